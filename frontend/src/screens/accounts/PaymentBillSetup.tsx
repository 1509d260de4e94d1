// After adding a card paid by a fixed amount: how much, and from which account.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Account } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { amountProblem as typedAmountProblem } from "../../format";
import { Button, Field, NumberInput, useGuardedClose, useUnsavedChanges } from "../../kit";
import { createThen, reloadFollowUp } from "../../shared/createThen";
import { useApp } from "../../store";
import {
  firstCheckingId,
  payerOptions,
  paymentBillBody,
  suggestedCardPayment,
  suggestedPaymentHint,
} from "./form";
import { PayerField } from "./PayerField";

export interface PaymentBillSetupProps {
  card: Account;
  accounts: readonly Account[];
  onDone: () => void;
  onSkip: () => void;
}

export function PaymentBillSetup({ card, accounts, onDone, onSkip }: PaymentBillSetupProps) {
  const client = useApi();
  const { notify, refreshWorld } = useApp();
  const suggestion = suggestedCardPayment(card.current_balance);
  const [amount, setAmount] = useState(String(suggestion));
  const [payFrom, setPayFrom] = useState(() => firstCheckingId(accounts));
  useUnsavedChanges({ amount, payFrom });
  const skip = useGuardedClose(onSkip);
  const [busy, setBusy] = useState(false);
  const amountProblem = typedAmountProblem(amount);
  const ready = amount.trim() !== "" && payFrom !== "" && amountProblem === null;

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy || !ready) return;
    setBusy(true);
    try {
      await createThen({
        create: () => client.updateAccount(card.id, paymentBillBody(amount, payFrom, suggestion)),
        followUps: [reloadFollowUp(refreshWorld)],
        added: "Payment bill updated",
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
        Set up a monthly payment bill for {card.name}. This will debit your checking account and reduce the
        card balance each month.
      </p>
      <Field label="Monthly payment amount" hint={suggestedPaymentHint(suggestion)} error={amountProblem}>
        <NumberInput value={amount} onChange={setAmount} placeholder={String(suggestion)} />
      </Field>
      <PayerField
        label="Pay from"
        hint="Which account this payment comes out of"
        value={payFrom}
        onChange={setPayFrom}
        options={payerOptions(accounts, card)}
      />
      <div className="sticky-actions">
        <div className="account-form-actions">
          <Button variant="ghost" onClick={skip}>
            Skip for now
          </Button>
          <Button type="submit" disabled={busy || !ready}>
            {busy ? "Creating…" : "Create payment bill"}
          </Button>
        </div>
      </div>
    </form>
  );
}
