// A new balance for one account: a card's posted balance with its pending charges, or the balance.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Account, BalanceBody } from "../../api";
import { errorMessage } from "../../api/errors";
import { parseAmount } from "../../format";
import {
  Button,
  Field,
  FormError,
  NumberInput,
  useGuardedClose,
  useMounted,
  useUnsavedChanges,
} from "../../kit";
import { isCreditCard, shownBalance } from "../../shared/accounts";
import { CARD_BALANCE_HINT, CardCreditNote, cardCredit, owedCredit } from "../../shared/cardCredit";
import { PendingChargesEditor, pendingAmountFields, pendingTotal } from "../../shared/PendingChargesEditor";
import type { PendingCharge } from "../../shared/PendingChargesEditor";
import { useAmountChecks } from "../../shared/typedValues";

export interface UpdateBalanceFormProps {
  account: Account;
  onSave: (body: BalanceBody) => Promise<unknown>;
  onCancel: () => void;
}

export function UpdateBalanceForm({ account, onSave, onCancel }: UpdateBalanceFormProps) {
  const card = isCreditCard(account);
  // What a card or credit line owes; an overdrawn account keeps its minus sign.
  const [balance, setBalance] = useState(() => String(shownBalance(account)));
  const [pending, setPending] = useState<PendingCharge[]>([]);
  // An added pending row left blank holds nothing to lose.
  useUnsavedChanges({
    balance,
    pending: pending
      .filter((row) => `${row.label}${row.amount}`.trim() !== "")
      .map(({ label, amount }) => ({ label, amount })),
  });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mounted = useMounted();
  const cancel = useGuardedClose(onCancel);
  const amounts = useAmountChecks([
    { text: balance, rule: { signed: true } },
    ...(card ? pendingAmountFields(pending) : []),
  ]);
  const [balanceError, ...pendingErrors] = amounts.shown;

  const posted = parseAmount(balance);
  const pendingAmount = pendingTotal(pending);
  const credit = card ? cardCredit(posted, posted + pendingAmount) : owedCredit(account.type, posted);

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy || credit > 0) return;
    if (amounts.refuses(event?.currentTarget)) return;
    setBusy(true);
    setError(null);
    try {
      await onSave(
        card ? { posted_balance: posted, pending_amount: pendingAmount } : { current_balance: posted },
      );
    } catch (e) {
      if (mounted.current) setError(errorMessage(e));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  return (
    <form className="account-form" onSubmit={submit} noValidate>
      <p className="account-form-hint">
        Update the current balance for <strong>{account.name}</strong>. This becomes the starting point for
        your forecast.
      </p>
      <Field
        label={card ? "Posted balance" : "Current balance"}
        hint={card ? CARD_BALANCE_HINT : undefined}
        error={balanceError}
      >
        <NumberInput value={balance} onChange={setBalance} placeholder="0.00" />
      </Field>
      {card && (
        <PendingChargesEditor
          rows={pending}
          onChange={setPending}
          postedBalance={balanceError === null ? posted : null}
          errors={pendingErrors}
        />
      )}
      <CardCreditNote credit={credit} type={account.type} />
      <div className="sticky-actions">
        <FormError error={error} />
        <div className="account-form-actions">
          <Button variant="ghost" onClick={cancel}>
            Cancel
          </Button>
          <Button type="submit" disabled={busy || credit > 0}>
            {busy ? "Updating…" : "Update balance"}
          </Button>
        </div>
      </div>
    </form>
  );
}
