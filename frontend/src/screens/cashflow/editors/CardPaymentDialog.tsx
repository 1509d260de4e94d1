// Pays a computed card payment differently: this month only, or by a new mode from now on. The
// mode change goes through the shared helper, which asks before an applied Prune plan is undone.
import { useState } from "react";
import type { MonthBill } from "../../../api";
import { useApi } from "../../../api/context";
import { amountInputText, amountProblem, formatMonthLong } from "../../../format";
import { Button, Field, FormError, NumberInput, useUnsavedChanges } from "../../../kit";
import type { Account } from "../../../shared/accounts";
import { useCardModeChange } from "../../../shared/card-mode";
import {
  CARD_PAYMENT_FOOTNOTE,
  cardActionText,
  cardModeBody,
  cardPaymentActions,
  cardStartAmount,
  justThisMonthBody,
} from "./cardPayment";
import type { CardPaymentAction } from "./cardPayment";
import { setMonthAmount } from "./setMonthAmount";
import { isPastMonth } from "./months";
import { PastMonthNotice, useEditorCall } from "./parts";

export interface CardPaymentDialogProps {
  bill: MonthBill;
  month: string;
  accounts: readonly Account[];
  onSave: () => void;
  onClose: () => void;
}

// The panel's own close button closes it; the dialog has no Cancel of its own. A past month is a
// record: nothing is offered there.
export function CardPaymentDialog(props: CardPaymentDialogProps) {
  if (isPastMonth(props.month)) return <PastMonthNotice onClose={props.onClose} />;
  return <PaymentForm {...props} />;
}

function PaymentForm({ bill, month, accounts, onSave }: CardPaymentDialogProps) {
  const client = useApi();
  const call = useEditorCall();
  const account = accounts.find((a) => a.id === bill.pay_to_account_id);
  const [amountText, setAmountText] = useState(() => amountInputText(cardStartAmount(bill)));
  useUnsavedChanges(amountText);
  const mode = useCardModeChange(() => onSave());
  const busy = call.busy || mode.busy;
  // A request is out (not just the question open).
  const sending = call.busy || (mode.busy && mode.question === null);

  const justThisMonth = () => {
    const result = justThisMonthBody(bill.id, month, amountText);
    if ("error" in result) call.setError(result.error);
    else void call.run(() => setMonthAmount(client, bill.id, month, result.body.amount), onSave);
  };

  // Empty is left to each action's own check: the minimum needs no amount.
  const typed = amountProblem(amountText, { optional: true });

  const act = (action: CardPaymentAction) => {
    if (action !== "minimum" && typed !== null) return;
    if (action === "month") {
      justThisMonth();
      return;
    }
    if (account === undefined) return;
    call.setError(null);
    mode.change(account.id, cardModeBody(action, amountText));
  };

  const actions = cardPaymentActions(account);
  return (
    <div className="cf-editor">
      <p className="cf-editor-hint">
        Override the payment for <strong>{formatMonthLong(month)}</strong> only, or change the mode going
        forward.
      </p>
      <Field label="Amount this month" error={typed}>
        <NumberInput
          value={amountText}
          onChange={(text) => (setAmountText(text), call.setError(null), mode.clearError())}
          placeholder="0.00"
        />
      </Field>
      <FormError error={call.error ?? mode.error} />
      <div className="cf-card-actions">
        {actions.map((action) => (
          <Button
            key={action}
            variant={action === "month" ? "primary" : "secondary"}
            disabled={busy}
            onClick={() => act(action)}
          >
            {cardActionText(action, sending)}
          </Button>
        ))}
      </div>
      <p className="cf-editor-footnote">{CARD_PAYMENT_FOOTNOTE}</p>
      {mode.question}
    </div>
  );
}
