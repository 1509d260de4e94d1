// After adding a card paid in full with a balance: what of it is already paid or already posted.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Account } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { Button, useGuardedClose, useUnsavedChanges } from "../../kit";
import { createThen, reloadFollowUp } from "../../shared/createThen";
import { useApp } from "../../store";
import { shownBalance } from "../../shared/accounts";
import { StatementWindowEditor } from "../../shared/StatementWindowEditor";
import {
  emptyStatementWindow,
  statementAmountFields,
  statementWindowBody,
} from "../../shared/statementWindow";
import { useAmountChecks } from "../../shared/typedValues";

export interface StatementSetupProps {
  card: Account;
  onDone: () => void;
  onSkip: () => void;
}

export function StatementSetup({ card, onDone, onSkip }: StatementSetupProps) {
  const client = useApi();
  const { notify, refreshWorld } = useApp();
  const [statement, setStatement] = useState(emptyStatementWindow);
  useUnsavedChanges(statement);
  const skip = useGuardedClose(onSkip);
  const [busy, setBusy] = useState(false);
  const balance = shownBalance(card);
  const amounts = useAmountChecks(statementAmountFields(statement, balance));

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy) return;
    if (amounts.refuses(event?.currentTarget)) return;
    setBusy(true);
    try {
      await createThen({
        create: () => client.setStatementWindow(card.id, statementWindowBody(statement)),
        followUps: [reloadFollowUp(refreshWorld)],
        added: "Statement set up",
        notify,
        done: onDone,
      });
    } catch (e) {
      notify(`Failed: ${errorMessage(e)}`, "error");
      setBusy(false);
    }
  };

  return (
    <form className="account-form" onSubmit={submit} noValidate>
      <p className="account-form-hint">
        <strong>{card.name}</strong> is set to pay off in full each month. If part of the balance is already
        paid or already posted, say so here so the forecast lands in the right months.
      </p>
      <StatementWindowEditor
        balance={balance}
        state={statement}
        onChange={setStatement}
        errors={amounts.shown}
        sound={amounts.sound}
      />
      <div className="sticky-actions">
        <div className="account-form-actions">
          <Button variant="ghost" onClick={skip}>
            Skip for now
          </Button>
          <Button type="submit" disabled={busy}>
            {busy ? "Saving…" : "Done"}
          </Button>
        </div>
      </div>
    </form>
  );
}
