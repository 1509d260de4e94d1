// A one-time income or expense: its label, amount and month, or its removal.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Api, MonthOneTimeItem } from "../../../api";
import { useApi } from "../../../api/context";
import { amountInputText, toMonthInput } from "../../../format";
import { Field, MonthPicker, NumberInput, TextInput, useUnsavedChanges } from "../../../kit";
import { uncountedMonthNote, useForecastMonths } from "../../../shared/forecastMonths";
import { labelProblem, useAmountCheck } from "../../../shared/typedValues";
import { DELETE_NOTE, oneTimeEditorHint, oneTimeUpdateCall } from "./oneTime";
import type { OneTimeType, OneTimeUpdateCall } from "./oneTime";
import { DeleteItemDialog, SaveOrDeleteFoot, useEditorCall } from "./parts";

export interface OneTimeItemEditorProps {
  item: MonthOneTimeItem;
  type: OneTimeType;
  // The month the item is planned for: the month it is listed in.
  month: string;
  onSave: () => void;
  onDelete: () => void;
  onClose: () => void;
}

function sendUpdate(client: Api, call: OneTimeUpdateCall): Promise<unknown> {
  return call.command === "update_one_time_income"
    ? client.updateOneTimeIncome(call.id, call.body)
    : client.updateOneTimeExpense(call.id, call.body);
}

export function OneTimeItemEditor({ item, type, month, onSave, onDelete, onClose }: OneTimeItemEditorProps) {
  const client = useApi();
  const call = useEditorCall();
  const [label, setLabel] = useState(item.label ?? "");
  const [amountText, setAmountText] = useState(() => amountInputText(item.amount ?? 0));
  const [planned, setPlanned] = useState(() => toMonthInput(month));
  useUnsavedChanges({ label, amountText, planned });
  const [deleting, setDeleting] = useState(false);

  const edit = (apply: () => void) => {
    apply();
    call.setError(null);
  };

  const amount = useAmountCheck(amountText);
  // The item may move only to a month the forecast counts; one listed elsewhere keeps its month.
  const months = useForecastMonths();
  const monthNote = uncountedMonthNote(planned, months);

  const save = (event?: FormEvent) => {
    event?.preventDefault();
    const blank = labelProblem(label);
    if (blank !== null) return call.setError(blank);
    if (amount.refuses(event?.currentTarget)) return;
    const update = oneTimeUpdateCall(type, item.id, { label, amountText, month: planned });
    void call.run(() => sendUpdate(client, update), onSave);
  };

  const remove = () =>
    type === "one_time_income" ? client.deleteOneTimeIncome(item.id) : client.deleteOneTimeExpense(item.id);

  return (
    <form className="cf-editor" onSubmit={save} noValidate>
      <p className="cf-editor-hint">{oneTimeEditorHint(type)}</p>
      <Field label="Label">
        <TextInput value={label} onChange={(text) => edit(() => setLabel(text))} />
      </Field>
      <Field label="Amount" error={amount.shown}>
        <NumberInput
          value={amountText}
          onChange={(text) => edit(() => setAmountText(text))}
          placeholder="0.00"
        />
      </Field>
      <Field label="Planned month" hint={monthNote ?? undefined}>
        <MonthPicker
          value={planned}
          onChange={(value) => edit(() => setPlanned(value))}
          min={months.min}
          max={months.max}
        />
      </Field>

      <SaveOrDeleteFoot call={call} onDelete={() => setDeleting(true)} onClose={onClose} />

      {deleting && (
        <DeleteItemDialog
          label={item.label ?? ""}
          deletion={{ what: type, id: item.id }}
          notes={[DELETE_NOTE]}
          remove={remove}
          call={call}
          onDeleted={onDelete}
          onCancel={() => setDeleting(false)}
        />
      )}
    </form>
  );
}
