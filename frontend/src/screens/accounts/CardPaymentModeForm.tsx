// How a card's payment is computed: in full, a fixed amount, or the minimum. Leaving an applied
// Prune plan is asked about first (the shared card-mode change does that).
import { useState } from "react";
import type { FormEvent } from "react";
import type { Account, CardModeBody } from "../../api";
import { parseAmount } from "../../format";
import { useAmountCheck } from "../../shared/typedValues";
import { CancelSaveButtons, Field, FormError, NumberInput, SelectInput, useUnsavedChanges } from "../../kit";
import { useCardModeChange } from "../../shared/card-mode";
import { useApp } from "../../store";
import { CARD_MODE_OPTIONS } from "./form";
import type { CardPaymentStyle } from "./form";

export interface CardPaymentModeFormProps {
  card: Account;
  onDone: () => void;
  onCancel: () => void;
}

function startMode(card: Account): CardPaymentStyle {
  const mode = card.cc_payment_type;
  return mode === "fixed" || mode === "minimum" ? mode : "full";
}

export function cardModeBody(mode: CardPaymentStyle, fixedText: string): CardModeBody {
  return mode === "fixed" && fixedText.trim() !== ""
    ? { mode, fixed_amount: parseAmount(fixedText) }
    : { mode };
}

export function CardPaymentModeForm({ card, onDone, onCancel }: CardPaymentModeFormProps) {
  const { notify } = useApp();
  const [mode, setMode] = useState<CardPaymentStyle>(() => startMode(card));
  const fixed = card.cc_fixed_amount;
  const [amount, setAmount] = useState(
    typeof fixed === "number" && Number.isFinite(fixed) ? String(fixed) : "",
  );
  useUnsavedChanges({ mode, amount });
  const modeChange = useCardModeChange(() => {
    notify("Payment mode updated");
    onDone();
  });
  const missingAmount = mode === "fixed" && amount.trim() === "";
  const typed = useAmountCheck(mode === "fixed" ? amount : "0");

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (modeChange.busy || missingAmount) return;
    if (typed.refuses(event?.currentTarget)) return;
    modeChange.change(card.id, cardModeBody(mode, amount));
  };

  return (
    <form className="account-form" onSubmit={submit} noValidate>
      <p className="account-form-hint">
        Change how <strong>{card.name}</strong> payments are computed.
      </p>
      <Field label="Payment mode">
        <SelectInput
          value={mode}
          onChange={(v) => setMode(v as CardPaymentStyle)}
          options={CARD_MODE_OPTIONS}
        />
      </Field>
      {mode === "fixed" && (
        <Field label="Fixed monthly payment" hint="Amount to pay each month" error={typed.shown}>
          <NumberInput value={amount} onChange={setAmount} placeholder="150.00" />
        </Field>
      )}
      <div className="sticky-actions">
        <FormError error={modeChange.error} />
        <div className="account-form-actions">
          <CancelSaveButtons
            busy={modeChange.busy}
            label="Change mode"
            onCancel={onCancel}
            disabled={missingAmount}
          />
        </div>
      </div>
      {modeChange.question}
    </form>
  );
}
