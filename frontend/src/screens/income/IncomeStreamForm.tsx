// Adds or edits one recurring income stream.
import { useState } from "react";
import type { FormEvent } from "react";
import { endMonthProblem } from "../../format";
import type { Account, Id, IncomeAdjustment, IncomeStream, IncomeStreamBody } from "../../api";
import {
  CancelSaveButtons,
  Field,
  FormError,
  MissingNote,
  showFieldError,
  MonthPicker,
  NumberInput,
  SelectInput,
  TextInput,
  useUnsavedChanges,
} from "../../kit";
import {
  DEPOSIT_ACCOUNT_HINT,
  INCOME_END_MONTH_HINT,
  ScheduleStartFields,
  useScheduleAnswer,
} from "../../shared/pay-schedule";
import { LastingAmountChoice, paysDoes, useLastingAmount } from "../../shared/lasting";
import { defaultAccountOf } from "../../shared/transfers";
import { YearlyIncreaseFields } from "../../shared/YearlyIncreaseFields";
import { labelProblem, useAmountChecks } from "../../shared/typedValues";
import { useFormSave } from "../../shared/useFormSave";
import { useApp } from "../../store";
import {
  initialStreamForm,
  raiseInUse,
  raiseMonthOf,
  streamAmountEdit,
  streamBody,
  streamEditSave,
} from "./streamForm";
import type { StreamFormState } from "./streamForm";
import "./income.css";

export interface IncomeStreamFormProps {
  initial?: IncomeStream | null;
  scenarioId: Id | null;
  accounts: readonly Account[];
  // The edited stream's changes: a lasting one can keep an edited amount out of coming months.
  adjustments?: readonly IncomeAdjustment[];
  // Gets the request body and the answer to this month's question (0 when it was not asked).
  onSave: (body: IncomeStreamBody, thisMonthAnswer: number) => Promise<unknown>;
  onCancel: () => void;
}

const NO_ADJUSTMENTS: readonly IncomeAdjustment[] = [];

const RAISE_WORDS = {
  rate: "Yearly raise, estimate (%)",
  rateHint:
    "Optional. Your long-run average raise (e.g. 2), used for the years you don't know yet. When you learn a real raise, add it as a change below; it replaces the estimate for that year only.",
  placeholder: "Leave blank for none",
  month: "Raise lands in",
};

export function IncomeStreamForm({
  initial = null,
  scenarioId,
  accounts,
  adjustments = NO_ADJUSTMENTS,
  onSave,
  onCancel,
}: IncomeStreamFormProps) {
  const { settings } = useApp();
  const isNew = initial === null;
  const [state, setState] = useState<StreamFormState>(() => initialStreamForm(initial));
  const { saving, error, setError, save } = useFormSave();
  const lasting = useLastingAmount(streamAmountEdit(state, initial, adjustments));

  const schedule = useScheduleAnswer(
    "income",
    isNew,
    state.start_month,
    state.frequency,
    state.pay_anchor_date,
  );
  const { guard, missing } = schedule;
  // A date typed only in part is something typed too.
  useUnsavedChanges([state, schedule.dateFault]);

  const defaultAccount = defaultAccountOf(accounts, settings);
  const raise = raiseInUse(state.escalation_rate);
  const raiseMonth = raiseMonthOf(state, isNew);

  const endError = endMonthProblem(state.start_month, state.end_month);
  const change = (patch: Partial<StreamFormState>) => setState((previous) => ({ ...previous, ...patch }));
  const typed = useAmountChecks([{ text: state.amount }, { text: state.escalation_rate, percent: {} }]);
  const [amountError, raiseError] = typed.shown;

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
      await save(() => onSave(streamBody(state, scenarioId, defaultId, isNew), schedule.sent));
      return;
    }
    const edit = streamEditSave(state, initial, scenarioId, defaultId, lasting.overrides, lasting.choices);
    if (edit.kind === "problem") return setError(edit.problem);
    // Keeping a change may leave nothing to save: closing then reports no change.
    if (edit.kind === "unchanged") return onCancel();
    await save(() => onSave(edit.body, schedule.sent));
  };

  return (
    <form ref={guard.rootRef} className="adj-form" onSubmit={submit} noValidate>
      <Field label="Label" required>
        <TextInput value={state.label} onChange={(label) => change({ label })} placeholder="Union salary" />
      </Field>
      <Field
        label="Amount of one paycheck"
        required
        error={amountError}
        hint="If you are paid more than once a month, enter ONE paycheck. Tallyroost adds them up for each month."
      >
        <NumberInput value={state.amount} onChange={(amount) => change({ amount })} placeholder="0.00" />
      </Field>
      <LastingAmountChoice
        lasting={lasting}
        name="income"
        does={paysDoes("income", state.frequency)}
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
      <Field label="Deposit account" required hint={DEPOSIT_ACCOUNT_HINT}>
        <SelectInput
          value={state.deposit_account_id || (defaultAccount === null ? "" : String(defaultAccount.id))}
          onChange={(deposit_account_id) => change({ deposit_account_id })}
          options={accounts.map((account) => ({
            value: String(account.id),
            label: String(account.name ?? ""),
          }))}
        />
      </Field>
      <YearlyIncreaseFields
        words={RAISE_WORDS}
        rate={state.escalation_rate}
        error={raiseError}
        inUse={raise}
        month={raiseMonth}
        onRate={(escalation_rate) => change({ escalation_rate })}
        onMonth={(raise_month) => change({ raise_month })}
      />
      <Field label="End month (optional)" hint={INCOME_END_MONTH_HINT} error={endError}>
        <MonthPicker value={state.end_month} onChange={(end_month) => change({ end_month })} />
      </Field>
      <FormError error={error} />
      <div className="adj-actions">
        <MissingNote missing={missing.text} shown={guard.showMissing} />
        <CancelSaveButtons busy={saving} label="Save stream" onCancel={onCancel} />
      </div>
    </form>
  );
}
