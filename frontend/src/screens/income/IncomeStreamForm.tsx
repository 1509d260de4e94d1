// Adds or edits one recurring income stream.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Account, Id, IncomeStream, IncomeStreamBody } from "../../api";
import { errorMessage } from "../../api/errors";
import { MONTH_NAMES, currentMonthStart } from "../../format";
import {
  Button,
  Field,
  FormError,
  MissingNote,
  MonthPicker,
  NumberInput,
  SelectInput,
  TextInput,
  useMissingGuard,
} from "../../kit";
import {
  PayScheduleFields,
  ThisMonthPaidQuestion,
  asksThisMonth,
  scheduleMissing,
} from "../../shared/pay-schedule";
import { defaultAccountOf } from "../../shared/transfers";
import { useApp } from "../../store";
import { initialStreamForm, raiseInUse, raiseMonthOf, streamBody } from "./streamForm";
import type { StreamFormState } from "./streamForm";
import "./income.css";

export interface IncomeStreamFormProps {
  initial?: IncomeStream | null;
  scenarioId: Id | null;
  accounts: readonly Account[];
  // Gets the request body and the answer to this month's question (0 when it was not asked).
  onSave: (body: IncomeStreamBody, thisMonthAnswer: number) => Promise<unknown>;
  onCancel: () => void;
}

const RAISE_MONTHS = MONTH_NAMES.map((name, index) => ({ value: String(index + 1), label: name }));

const DEPOSIT_HINT = (
  <>
    The account where this money arrives.
    <br />
    For example, if the paycheck from your employer goes into two accounts, add one income stream for each:
    “Paycheck to Checking” $1,440 and “Paycheck to Savings” $200.
  </>
);

export function IncomeStreamForm({
  initial = null,
  scenarioId,
  accounts,
  onSave,
  onCancel,
}: IncomeStreamFormProps) {
  const { settings } = useApp();
  const isNew = initial === null;
  const [state, setState] = useState<StreamFormState>(() => initialStreamForm(initial));
  const [answer, setAnswer] = useState<number | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const asked = asksThisMonth(isNew, state.start_month, state.frequency, currentMonthStart());
  const missing = scheduleMissing("income", state.frequency, state.pay_anchor_date, asked, answer);
  const guard = useMissingGuard(missing.text);
  const markOn = (field: "pay-date" | "this-month") =>
    guard.showMissing && missing.field === field ? missing.text : null;

  const defaultAccount = defaultAccountOf(accounts, settings);
  const raise = raiseInUse(state.escalation_rate);
  const raiseMonth = raiseMonthOf(state, isNew);

  const change = (patch: Partial<StreamFormState>) => setState((previous) => ({ ...previous, ...patch }));

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (saving || guard.blocked()) return;
    setSaving(true);
    setError(null);
    try {
      await onSave(
        streamBody(state, scenarioId, defaultAccount?.id ?? null, isNew),
        asked ? (answer ?? 0) : 0,
      );
    } catch (failure) {
      setError(errorMessage(failure));
      setSaving(false);
    }
  };

  return (
    <form ref={guard.rootRef} className="adj-form" onSubmit={submit} noValidate>
      <Field label="Label" required>
        <TextInput value={state.label} onChange={(label) => change({ label })} placeholder="Union salary" />
      </Field>
      <Field
        label="Amount of one paycheck"
        required
        hint="If you are paid more than once a month, enter ONE paycheck. Tallyroost adds them up for each month."
      >
        <NumberInput value={state.amount} onChange={(amount) => change({ amount })} placeholder="0.00" />
      </Field>
      <PayScheduleFields
        kind="income"
        frequency={state.frequency}
        date={state.pay_anchor_date}
        savedDate={initial?.pay_anchor_date ?? null}
        onFrequency={(frequency) => {
          change({ frequency });
          setAnswer(null);
        }}
        onDate={(pay_anchor_date) => change({ pay_anchor_date })}
        missing={markOn("pay-date")}
      />
      <Field label="Start month" required>
        <MonthPicker value={state.start_month} onChange={(start_month) => change({ start_month })} />
      </Field>
      {asked && (
        <ThisMonthPaidQuestion
          kind="income"
          frequency={state.frequency}
          answer={answer}
          onAnswer={setAnswer}
          missing={markOn("this-month")}
        />
      )}
      <Field label="Deposit account" required hint={DEPOSIT_HINT}>
        <SelectInput
          value={state.deposit_account_id || (defaultAccount === null ? "" : String(defaultAccount.id))}
          onChange={(deposit_account_id) => change({ deposit_account_id })}
          options={accounts.map((account) => ({
            value: String(account.id),
            label: String(account.name ?? ""),
          }))}
        />
      </Field>
      <Field
        label="Yearly raise, estimate (%)"
        hint="Optional. Your long-run average raise (e.g. 2), used for the years you don't know yet. When you learn a real raise, add it as a change below; it replaces the estimate for that year only."
      >
        <NumberInput
          kind="percent"
          value={state.escalation_rate}
          onChange={(escalation_rate) => change({ escalation_rate })}
          placeholder="Leave blank for none"
        />
      </Field>
      {raise && (
        <Field label="Raise lands in" hint={`Each year in ${MONTH_NAMES[raiseMonth - 1]}.`}>
          <SelectInput
            value={String(raiseMonth)}
            onChange={(raise_month) => change({ raise_month })}
            options={RAISE_MONTHS}
          />
        </Field>
      )}
      <Field
        label="End month (optional)"
        hint="Leave this empty if the income keeps going. Use it only when you already know the last month, for example when a contract or a stipend ends."
      >
        <MonthPicker value={state.end_month} onChange={(end_month) => change({ end_month })} />
      </Field>
      <FormError error={error} />
      <div className="adj-actions">
        <MissingNote missing={missing.text} shown={guard.showMissing} />
        <Button variant="ghost" onClick={onCancel}>
          Cancel
        </Button>
        <Button type="submit" disabled={saving}>
          {saving ? "Saving…" : "Save stream"}
        </Button>
      </div>
    </form>
  );
}
