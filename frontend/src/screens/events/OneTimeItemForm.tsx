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
} from "../../kit";
import { defaultAccountLabel } from "../../shared/transfers";
import { useFormSave } from "../../shared/useFormSave";
import { useApp } from "../../store";
import { initialOneTimeForm, oneTimeBody } from "./events";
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
  const { saving, error, save } = useFormSave();
  const change = (patch: Partial<OneTimeFormState>) => setState((previous) => ({ ...previous, ...patch }));

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (saving) return;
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
      <Field label="Amount" required>
        <NumberInput value={state.amount} onChange={(amount) => change({ amount })} placeholder="0.00" />
      </Field>
      <Field label="Planned month" required>
        <MonthPicker value={state.planned_month} onChange={(planned_month) => change({ planned_month })} />
      </Field>
      <Field label={type === "income" ? "Deposit into" : "Pay from"}>
        <SelectInput
          value={state.account_id}
          onChange={(account_id) => change({ account_id })}
          placeholder={defaultAccountLabel(accounts, settings)}
          options={accounts.map((account) => ({
            value: String(account.id),
            label: String(account.name ?? ""),
          }))}
        />
      </Field>
      <MoreOptions label="notes" defaultOpen={state.notes !== ""}>
        <Field label="Notes">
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
