// Adds or edits one one-time income or expense.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Account } from "../../api";
import {
  CancelSaveButtons,
  Field,
  FormError,
  MonthPicker,
  MoreOptions,
  NumberInput,
  SelectInput,
  TextInput,
  useUnsavedChanges,
} from "../../kit";
import { uncountedMonthNote, useForecastMonths } from "../../shared/forecastMonths";
import { clearableChoice, keptValueHint } from "../../shared/keptValues";
import { defaultAccountLabel } from "../../shared/transfers";
import { labelProblem, useAmountCheck } from "../../shared/typedValues";
import { useFormSave } from "../../shared/useFormSave";
import { useApp } from "../../store";
import { ONE_TIME_ACCOUNT_KEPT_HINT, initialOneTimeForm, oneTimeBody } from "./events";
import type { OneTimeBody, OneTimeFormState, OneTimeItem } from "./events";

export interface OneTimeItemFormProps {
  item: OneTimeItem;
  accounts: readonly Account[];
  onSave: (body: OneTimeBody) => Promise<unknown>;
  onCancel: () => void;
}

export function OneTimeItemForm({ item, accounts, onSave, onCancel }: OneTimeItemFormProps) {
  const { type } = item;
  const { settings } = useApp();
  const [state, setState] = useState<OneTimeFormState>(() => initialOneTimeForm(item));
  useUnsavedChanges(state);
  const { saving, error, setError, save } = useFormSave();
  const change = (patch: Partial<OneTimeFormState>) => setState((previous) => ({ ...previous, ...patch }));
  // What the edited item holds: once stored, its account and notes can be changed but not removed.
  const stored = item.row === null ? null : initialOneTimeForm(item);
  const amount = useAmountCheck(state.amount);
  // A new item is planned where the forecast counts it; a stored one elsewhere keeps its month.
  const months = useForecastMonths();
  const monthNote = uncountedMonthNote(state.planned_month, months);

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (saving) return;
    const label = labelProblem(state.label);
    // A refusal the user has since mended must not stay marked on its field.
    setError(label);
    if (label !== null) return;
    if (amount.refuses(event?.currentTarget)) return;
    await save(() => onSave(oneTimeBody(type, state)));
  };

  return (
    <form className="event-form" onSubmit={submit} noValidate>
      <Field label="Label" required>
        <TextInput
          value={state.label}
          onChange={(label) => change({ label })}
          placeholder={type === "income" ? "Sale of second car" : "Europe trip 2030"}
        />
      </Field>
      <Field label="Amount" required error={amount.shown}>
        <NumberInput value={state.amount} onChange={(amount) => change({ amount })} placeholder="0.00" />
      </Field>
      <Field label="Planned month" required hint={monthNote ?? undefined}>
        <MonthPicker
          value={state.planned_month}
          onChange={(planned_month) => change({ planned_month })}
          min={months.min}
          max={months.max}
        />
      </Field>
      <Field
        label={type === "income" ? "Deposit into" : "Pay from"}
        hint={stored?.account_id ? ONE_TIME_ACCOUNT_KEPT_HINT : undefined}
      >
        <SelectInput
          value={state.account_id}
          onChange={(account_id) => change({ account_id })}
          placeholder={clearableChoice(stored?.account_id, defaultAccountLabel(accounts, settings))}
          options={accounts.map((account) => ({
            value: String(account.id),
            label: String(account.name ?? ""),
          }))}
        />
      </Field>
      <MoreOptions label="notes" defaultOpen={state.notes !== ""}>
        <Field label="Notes" hint={keptValueHint(stored?.notes, state.notes)}>
          <TextInput value={state.notes} onChange={(notes) => change({ notes })} />
        </Field>
      </MoreOptions>
      <FormError error={error} />
      <div className="event-actions">
        <CancelSaveButtons busy={saving} label={`Save ${type}`} onCancel={onCancel} />
      </div>
    </form>
  );
}
