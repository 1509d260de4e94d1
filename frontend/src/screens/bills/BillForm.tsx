// Adds or edits one recurring bill.
import { useState } from "react";
import type { FormEvent } from "react";
import { endMonthProblem } from "../../format";
import type { Account, Bill, BillBody, ScheduleEntry } from "../../api";
import {
  CancelSaveButtons,
  Field,
  FormError,
  MissingNote,
  showFieldError,
  MonthPicker,
  MoreOptions,
  NumberInput,
  SelectInput,
  TextInput,
  Toggle,
  useUnsavedChanges,
} from "../../kit";
import { ScheduleStartFields, useScheduleAnswer } from "../../shared/pay-schedule";
import { billPayingAccounts } from "../../shared/accounts";
import { hasStoredValue, keptValueHint } from "../../shared/keptValues";
import { LastingAmountChoice, paysDoes, useLastingAmount } from "../../shared/lasting";
import { defaultAccountOf } from "../../shared/transfers";
import { YearlyIncreaseFields } from "../../shared/YearlyIncreaseFields";
import { labelProblem, useAmountChecks } from "../../shared/typedValues";
import { useFormSave } from "../../shared/useFormSave";
import { useApp } from "../../store";
import {
  EXTRA_PAYMENT_HINT,
  EXTRA_PAYMENT_KEPT_HINT,
  billAmountEdit,
  billBody,
  billEditSave,
  cardPayFromNote,
  extraPaymentChoices,
  increaseInUse,
  increaseMonthOf,
  initialBillForm,
  payFromAccounts,
} from "./bills";
import type { BillFormState } from "./bills";

export interface BillFormProps {
  initial?: Bill | null;
  accounts: readonly Account[];
  // The edited bill's schedule entries: a lasting one can keep an edited amount out of coming months.
  entries?: readonly ScheduleEntry[];
  // Gets the request body and the answer to this month's question (0 when it was not asked).
  onSave: (body: BillBody, thisMonthAnswer: number) => Promise<unknown>;
  onCancel: () => void;
}

const INCREASE_WORDS = {
  rate: "Yearly increase, estimate (%)",
  rateHint:
    "Optional, e.g. 3 for 3%. Compounds once a year in the month below. When you learn the real amount, change it for that month onward; the estimate continues from there.",
  placeholder: "0",
  month: "Increase lands in",
};
const NO_ENTRIES: readonly ScheduleEntry[] = [];

export function BillForm({
  initial = null,
  accounts,
  entries = NO_ENTRIES,
  onSave,
  onCancel,
}: BillFormProps) {
  const { settings } = useApp();
  const isNew = initial === null;
  const [state, setState] = useState<BillFormState>(() => initialBillForm(initial));
  const { saving, error, setError, save } = useFormSave();
  const lasting = useLastingAmount(billAmountEdit(state, initial, entries));

  const schedule = useScheduleAnswer(
    "bill",
    isNew,
    state.start_month,
    state.frequency,
    state.pay_anchor_date,
  );
  const { guard, missing } = schedule;
  // A date typed only in part is something typed too.
  useUnsavedChanges([state, schedule.dateFault]);

  const payers = payFromAccounts(accounts, initial?.pay_from_account_id);
  const defaultAccount = defaultAccountOf(billPayingAccounts(accounts), settings);
  const shownPayer = state.pay_from_account_id || (defaultAccount === null ? "" : String(defaultAccount.id));
  const payerNote = cardPayFromNote(
    accounts.find((account) => String(account.id) === shownPayer),
    defaultAccount,
  );
  const increase = increaseInUse(state.escalation_rate);
  const increaseMonth = increaseMonthOf(state, isNew);
  // Once stored, the card a bill pays can be changed but not removed.
  const storedCard = initial?.pay_to_account_id;
  const moreOpen = increase || state.pay_to_account_id !== "" || state.notes !== "";

  const endError = endMonthProblem(state.start_month, state.end_month);
  const change = (patch: Partial<BillFormState>) => setState((previous) => ({ ...previous, ...patch }));
  const typed = useAmountChecks([
    { text: state.default_amount },
    { text: state.escalation_rate, percent: {} },
  ]);
  const [amountError, increaseError] = typed.shown;

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (saving) return;
    const label = labelProblem(state.label);
    // A refusal the user has since mended must not stay marked on its field.
    setError(label);
    if (label !== null) return;
    if (typed.refuses(event?.currentTarget)) return;
    if (endError !== null) return showFieldError(event?.currentTarget);
    if (guard.blocked()) return;
    const defaultId = defaultAccount?.id ?? null;
    if (initial === null) {
      await save(() => onSave(billBody(state, initial, defaultId), schedule.sent));
      return;
    }
    const edit = billEditSave(state, initial, defaultId, lasting.overrides, lasting.choices);
    if (edit.kind === "problem") return setError(edit.problem);
    // Keeping a change may leave nothing to save: closing then reports no change.
    if (edit.kind === "unchanged") return onCancel();
    await save(() => onSave(edit.body, schedule.sent));
  };

  return (
    <form ref={guard.rootRef} className="bill-form" onSubmit={submit} noValidate>
      <p className="bill-card-note">
        <span aria-hidden="true">💳</span>
        <span>
          Setting up a <strong>credit card</strong>? Add it as an <strong>Account</strong> instead —
          Tallyroost tracks the balance and auto-generates your payment.
        </span>
      </p>
      <Field label="Label" required>
        <TextInput value={state.label} onChange={(label) => change({ label })} placeholder="Property taxes" />
      </Field>
      <Field label="Category" hint={keptValueHint(initial?.category, state.category)}>
        <TextInput
          value={state.category}
          onChange={(category) => change({ category })}
          placeholder="Utilities, Housing…"
        />
      </Field>
      <Field label="Amount" required error={amountError}>
        <NumberInput
          value={state.default_amount}
          onChange={(default_amount) => change({ default_amount })}
          placeholder="0.00"
        />
      </Field>
      <LastingAmountChoice
        lasting={lasting}
        name="bill"
        does={paysDoes("bill", state.frequency)}
        onChosen={() => setError(null)}
      />
      <ScheduleStartFields
        schedule={schedule}
        frequency={state.frequency}
        date={state.pay_anchor_date}
        savedDate={initial?.pay_anchor_date ?? null}
        startMonth={state.start_month}
        onFrequency={(frequency) => change({ frequency })}
        onDate={(pay_anchor_date) => change({ pay_anchor_date })}
        onStartMonth={(start_month) => change({ start_month })}
      />
      <Field
        label="End month (optional)"
        hint="Leave empty if this bill never ends. For a loan, pick the month of your last payment. If you only know the year, pick December."
        error={endError}
      >
        <MonthPicker value={state.end_month} onChange={(end_month) => change({ end_month })} />
      </Field>
      <Field label="Pay from account" required hint={payerNote}>
        <SelectInput
          value={shownPayer}
          onChange={(pay_from_account_id) => change({ pay_from_account_id })}
          options={payers.map((account) => ({
            value: String(account.id),
            label: String(account.name ?? ""),
          }))}
        />
      </Field>
      <div className="bill-toggles">
        <Toggle
          checked={state.is_seasonal}
          onChange={(is_seasonal) => change({ is_seasonal })}
          label="Seasonal bill (varies by month of year)"
        />
        <Toggle
          checked={state.is_envelope}
          onChange={(is_envelope) => change({ is_envelope })}
          label="Spending envelope — track individual purchases throughout the month"
        />
      </div>
      <MoreOptions
        label="yearly increase, extra card payment, notes"
        defaultOpen={moreOpen}
        reveal={increaseError !== null}
      >
        <YearlyIncreaseFields
          words={INCREASE_WORDS}
          rate={state.escalation_rate}
          error={increaseError}
          inUse={increase}
          month={increaseMonth}
          onRate={(escalation_rate) => change({ escalation_rate })}
          onMonth={(raise_month) => change({ raise_month })}
        />
        <Field
          label="Extra payment to one of your cards (optional)"
          hint={hasStoredValue(storedCard) ? EXTRA_PAYMENT_KEPT_HINT : EXTRA_PAYMENT_HINT}
        >
          <SelectInput
            value={state.pay_to_account_id}
            onChange={(pay_to_account_id) => change({ pay_to_account_id })}
            placeholder={hasStoredValue(storedCard) ? undefined : "— None —"}
            options={extraPaymentChoices(accounts, storedCard)}
          />
        </Field>
        <Field label="Notes" hint={keptValueHint(initial?.notes, state.notes)}>
          <TextInput value={state.notes} onChange={(notes) => change({ notes })} />
        </Field>
      </MoreOptions>
      <FormError error={error} />
      <div className="bill-actions">
        <MissingNote missing={missing.text} shown={guard.showMissing} />
        <CancelSaveButtons busy={saving} label="Save bill" onCancel={onCancel} />
      </div>
    </form>
  );
}
