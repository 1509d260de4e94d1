// Adding or editing an account: the fields its type asks for, and the body it sends.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Account } from "../../api";
import { errorMessage } from "../../api/errors";
import {
  CancelSaveButtons,
  Field,
  FormError,
  MoreOptions,
  NumberInput,
  SelectInput,
  TextInput,
  Toggle,
  useMounted,
  useUnsavedChanges,
} from "../../kit";
import { CARD_BALANCE_HINT, CardCreditNote, cardCredit, owedCredit } from "../../shared/cardCredit";
import { keptValueHint } from "../../shared/keptValues";
import { CardSetupWizard } from "./CardSetupWizard";
import {
  ACCOUNT_TYPE_OPTIONS,
  LOC_INTEREST_OFF_HINT,
  accountFormBody,
  accountSaveBlocked,
  canPayBills,
  creditLineModeChange,
  initialAccountForm,
  payerOptions,
  rateAsked,
  withType,
} from "./form";
import type { AccountFormBody, AccountFormState } from "./form";
import { PAY_FROM_HINT, PayerField } from "./PayerField";
import { useAmountChecks } from "../../shared/typedValues";

export const NAME_MISSING = "Type a name in the Account name field.";

export interface AccountFormProps {
  // The account being edited, or null when adding.
  initial: Account | null;
  // The accounts that may pay a card or credit line.
  accounts: readonly Account[];
  defaultAccountId: number | null | undefined;
  // Resolves once saved; a rejection is shown in the form.
  onSave: (body: AccountFormBody) => Promise<unknown>;
  onCancel: () => void;
}

export function AccountForm({ initial, accounts, defaultAccountId, onSave, onCancel }: AccountFormProps) {
  const [state, setState] = useState<AccountFormState>(() => initialAccountForm(initial, defaultAccountId));
  useUnsavedChanges(state);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mounted = useMounted();

  const setField = <K extends keyof AccountFormState>(key: K, value: AccountFormState[K]) =>
    setState((s) => ({ ...s, [key]: value }));

  const adding = initial === null;
  const type = state.type;
  const card = type === "credit_card";
  const line = type === "line_of_credit";
  const newCard = card && adding;
  const payers = payerOptions(accounts, initial);
  const blocked = accountSaveBlocked(state, adding);
  // A balance may be below zero, and left empty it is 0; a credit limit may be left empty.
  const limitShown = line || (card && !adding);
  const amounts = useAmountChecks([
    { text: state.balance, rule: { signed: true, optional: true } },
    { text: limitShown ? state.creditLimit : "", rule: { optional: true } },
    { text: rateAsked(state, adding) ? state.rate : "", percent: {} },
  ]);
  const [balanceError, limitError, rateError] = amounts.shown;
  const storedRate = initial?.interest_rate != null && initial.interest_rate !== 0;
  const rateTyped = state.rate.trim() !== "";

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy || blocked) return;
    if (state.name.trim() === "") {
      setError(NAME_MISSING);
      return;
    }
    if (amounts.refuses(event?.currentTarget)) return;
    setBusy(true);
    setError(null);
    try {
      await onSave(accountFormBody(state, initial));
    } catch (e) {
      if (mounted.current) setError(errorMessage(e));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const rateField = (label: string, hint: string) => (
    <Field label={label} hint={hint} error={rateError}>
      <NumberInput
        kind="percent"
        value={state.rate}
        onChange={(t) => setField("rate", t)}
        placeholder="0.00"
      />
    </Field>
  );

  return (
    <form className="account-form" onSubmit={submit} noValidate>
      <Field label="Account name" required>
        <TextInput
          value={state.name}
          onChange={(t) => setField("name", t)}
          placeholder={newCard ? "My card" : "My checking"}
        />
      </Field>
      <Field
        label="Type"
        required
        hint={adding ? undefined : "An account's type can't be changed. To switch, create a new account."}
      >
        <SelectInput
          value={type}
          onChange={(t) => setState((s) => withType(s, t))}
          options={ACCOUNT_TYPE_OPTIONS}
          disabled={!adding}
        />
      </Field>

      {newCard ? (
        <CardSetupWizard
          state={state}
          setField={setField}
          style={state.payStyle}
          onStyle={(style) => setField("payStyle", style)}
          accounts={accounts}
          balanceError={balanceError}
          rateError={rateError}
        />
      ) : line ? (
        <section className="account-form-section">
          <h3 className="account-form-section-title">Line of credit settings</h3>
          <Field
            label="Current balance drawn"
            hint="Amount currently owed — enter 0 if unused"
            error={balanceError}
          >
            <NumberInput value={state.balance} onChange={(t) => setField("balance", t)} placeholder="0.00" />
          </Field>
          <CardCreditNote credit={owedCredit(type, state.balance)} type={type} />
          {rateField("Annual interest rate (%)", "e.g. enter 8.5 for 8.5% APR")}
          <Field label="Credit limit (max draw)" hint="Optional — for your reference" error={limitError}>
            <NumberInput
              value={state.creditLimit}
              onChange={(t) => setField("creditLimit", t)}
              placeholder="50000.00"
            />
          </Field>
          <Field
            label="Auto-generate interest bill"
            hint={
              creditLineModeChange(initial, state.locPaymentType) === null ? undefined : LOC_INTEREST_OFF_HINT
            }
          >
            <SelectInput
              value={state.locPaymentType}
              onChange={(t) => setField("locPaymentType", t)}
              options={[
                { value: "interest_only", label: "Yes — add monthly interest bill automatically" },
                { value: "", label: "No — I'll manage payments via Bills" },
              ]}
            />
          </Field>
          {state.locPaymentType === "interest_only" && (
            <PayerField
              label="Pay interest from"
              hint="Which account makes the interest payment"
              value={state.payFrom}
              onChange={(t) => setField("payFrom", t)}
              options={payers}
            />
          )}
        </section>
      ) : (
        <>
          <Field
            label="Current balance"
            hint={card ? CARD_BALANCE_HINT : "Enter today's balance"}
            error={balanceError}
          >
            <NumberInput value={state.balance} onChange={(t) => setField("balance", t)} placeholder="0.00" />
          </Field>
          {card && <CardCreditNote credit={cardCredit(state.balance)} />}
          {card && (
            <>
              <Field label="Credit limit" error={limitError}>
                <NumberInput
                  value={state.creditLimit}
                  onChange={(t) => setField("creditLimit", t)}
                  placeholder="5000.00"
                />
              </Field>
              <PayerField
                label="Pay from"
                hint={PAY_FROM_HINT}
                value={state.payFrom}
                onChange={(t) => setField("payFrom", t)}
                options={payers}
              />
            </>
          )}
          <Field label="Notes" hint={keptValueHint(initial?.notes, state.notes)}>
            <TextInput value={state.notes} onChange={(t) => setField("notes", t)} placeholder="Optional" />
          </Field>
        </>
      )}

      {type === "savings" && (
        <MoreOptions label="interest rate" defaultOpen={storedRate} reveal={rateTyped}>
          {rateField(
            "Annual interest rate (%)",
            "e.g. enter 4.25 for 4.25% APY. Compounds monthly in the projection.",
          )}
        </MoreOptions>
      )}
      {type === "investment" && (
        <MoreOptions label="growth rate" defaultOpen reveal={rateTyped}>
          {rateField(
            "Expected annual growth rate (%)",
            "e.g. enter 7.0 for 7% projected annual growth. Compounds monthly in the projection.",
          )}
        </MoreOptions>
      )}
      {card && !adding && (
        <MoreOptions label="interest rate" defaultOpen={storedRate} reveal={rateTyped}>
          {rateField(
            "Annual interest rate / APR (%)",
            "e.g. enter 24.99 for 24.99% APR. Used to project balance decline.",
          )}
        </MoreOptions>
      )}

      {canPayBills(type) && (
        <Field hint="Bills and income with no specific account assigned will use this account">
          <Toggle
            checked={state.setAsDefault}
            onChange={(on) => setField("setAsDefault", on === 1)}
            label="Use as default account for bill pay"
          />
        </Field>
      )}

      <div className="sticky-actions">
        <FormError error={error} />
        <div className="account-form-actions">
          <CancelSaveButtons
            busy={busy}
            label={newCard ? "Add card →" : "Save account"}
            onCancel={onCancel}
            disabled={blocked}
          />
        </div>
      </div>
    </form>
  );
}
