// The balance dialog of one account, opened from its dashboard tile.
import { useEffect, useId, useRef, useState } from "react";
import type { KeyboardEvent } from "react";
import { useCommandData } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { formatMoney, parseAmount } from "../../format";
import { Button, Dialog, Field, NumberInput, keyOf } from "../../kit";
import {
  CARD_BALANCE_HINT,
  CardCreditNote,
  PendingChargesEditor,
  StatementWindowEditor,
  pendingAmountFields,
  statementAmountFields,
  emptyStatementWindow,
  sameStatementWindow,
  statementWindowBody,
  statementWindowFromAnswer,
} from "../../shared";
import type { PendingCharge, StatementWindow } from "../../shared";
import { useAmountChecks } from "../../shared/typedValues";
import { useApp } from "../../store";
import { isCreditCard, isPayInFullCard } from "./accounts";
import type { Account } from "./accounts";
import { initialBalanceText, quickUpdateAmounts } from "./quickUpdate";

export interface QuickBalanceUpdateProps {
  account: Account;
  onSave: (accountId: number) => void;
  onClose: () => void;
}

export function QuickBalanceUpdate({ account, onSave, onClose }: QuickBalanceUpdateProps) {
  const client = useApi();
  const { notify } = useApp();
  const titleId = useId();
  const input = useRef<HTMLDivElement>(null);
  const card = isCreditCard(account);
  const payInFull = isPayInFullCard(account);
  const [typed, setTyped] = useState(() => initialBalanceText(account));
  const [pending, setPending] = useState<PendingCharge[]>([]);
  const [baseline, setBaseline] = useState<StatementWindow>(emptyStatementWindow);
  const [statement, setStatement] = useState<StatementWindow>(emptyStatementWindow);
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    const field = input.current?.querySelector("input");
    field?.focus();
    field?.select();
  }, []);

  // The stored statement becomes the baseline and the editing state: its fields wait for it, so
  // nothing typed is replaced and no stored amount is sent as cleared unseen. Without the stored
  // statement the editor starts empty.
  const stored = useCommandData(
    () => (payInFull ? client.getStatementWindow(account.id) : Promise.resolve(null)),
    [client, account.id, payInFull],
  );
  useEffect(() => {
    if (stored.data === null) return;
    const loaded = statementWindowFromAnswer(stored.data);
    setBaseline(loaded);
    setStatement(loaded);
  }, [stored.data]);

  const { newBalance, credit } = quickUpdateAmounts(account, typed, pending);
  const blocked = credit > 0;
  const amounts = useAmountChecks([
    { text: typed, rule: { signed: true } },
    ...(payInFull ? statementAmountFields(statement, newBalance) : []),
    ...(card ? pendingAmountFields(pending) : []),
  ]);
  const balanceError = amounts.shown[0] ?? null;
  const statementErrors = payInFull ? amounts.shown.slice(1, 3) : [];
  const pendingErrors = amounts.shown.slice(payInFull ? 3 : 1);

  const save = async () => {
    if (blocked || saving) return;
    // The whole dialog, so a refused pending charge or statement amount is found too.
    if (amounts.refuses(input.current?.closest('[role="dialog"]'))) return;
    setSaving(true);
    try {
      await client.updateBalance(account.id, { current_balance: newBalance });
      if (payInFull && newBalance > 0 && !sameStatementWindow(statement, baseline)) {
        await client.setStatementWindow(account.id, { ...statementWindowBody(statement) });
      }
      notify(`${account.name} updated to ${formatMoney(newBalance)}`);
      onSave(account.id);
    } catch (error) {
      notify(`Update failed: ${errorMessage(error)}`, "error");
      setSaving(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (keyOf(event) === "Enter" && !card) {
      event.preventDefault();
      void save();
    }
  };

  return (
    <Dialog
      className="quick-update-dialog"
      backdropClassName="quick-update-backdrop"
      titleId={titleId}
      onClose={onClose}
    >
      <h2 className="quick-update-title" id={titleId}>
        {account.name}
      </h2>
      <div className="quick-update-field" ref={input} onKeyDown={onKeyDown}>
        {card ? (
          <Field
            label="Posted balance"
            hint="Enter the balance shown in your CC app, then add any pending charges not yet posted."
            error={balanceError}
          >
            <NumberInput value={typed} onChange={setTyped} placeholder="0.00" />
          </Field>
        ) : (
          <Field
            label="Current balance"
            hint="Enter your current balance as shown in your bank or app."
            error={balanceError}
          >
            <NumberInput value={typed} onChange={setTyped} placeholder="0.00" />
          </Field>
        )}
      </div>
      {!card && <CardCreditNote credit={credit} type={account.type} />}
      {card && (
        <>
          <p className="field-hint quick-update-card-hint">{CARD_BALANCE_HINT}</p>
          <CardCreditNote credit={credit} />
          <PendingChargesEditor
            rows={pending}
            onChange={setPending}
            postedBalance={balanceError === null ? parseAmount(typed) : null}
            errors={pendingErrors}
          />
        </>
      )}
      {payInFull && (
        <StatementWindowEditor
          balance={newBalance}
          state={statement}
          onChange={setStatement}
          errors={statementErrors}
          sound={amounts.sound}
          loading={stored.loading}
        />
      )}
      <div className="quick-update-actions sticky-actions">
        <Button variant="ghost" onClick={onClose}>
          Cancel
        </Button>
        <Button onClick={() => void save()} disabled={blocked || saving}>
          {saving ? "Saving…" : amounts.sound ? `Update to ${formatMoney(newBalance)}` : "Update balance"}
        </Button>
      </div>
    </Dialog>
  );
}
