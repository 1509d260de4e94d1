// The forms that stop a live income stream or a live expense from a month on inside a sandbox.
// Saving an edited stop sends a new one for the same item: the program replaces the old.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Bill, IncomeStream, Sandbox, SandboxBillStop, SandboxCutoff } from "../../api";
import { useApi } from "../../api/context";
import { fromMonthInput, toMonthInput } from "../../format";
import { CancelSaveButtons, Field, FormError, MonthPicker, SelectInput, useUnsavedChanges } from "../../kit";
import { useFormSave } from "../../shared/useFormSave";
import { stopLabel } from "./harvest";

interface StopFormBodyProps {
  // The stopped item's id when editing (then fixed), else null.
  fixedId: number | null;
  fixedLabel: string;
  month: string | null | undefined;
  itemLabel: string;
  choosePrompt: string;
  choices: ReadonlyArray<{ id: number; label?: string | null }>;
  monthHint: string;
  addText: string;
  send: (id: number, month: string) => Promise<unknown>;
  onSaved: () => void;
  onClose: () => void;
}

function StopFormBody(props: StopFormBodyProps) {
  const [itemId, setItemId] = useState(props.fixedId === null ? "" : String(props.fixedId));
  const [month, setMonth] = useState(toMonthInput(props.month));
  useUnsavedChanges({ itemId, month });
  const { saving, error, save } = useFormSave();
  const ready = itemId !== "" && month !== "";

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!ready || saving) return;
    if (!(await save(() => props.send(Number(itemId), fromMonthInput(month) as string)))) return;
    props.onSaved();
  };

  return (
    <form className="harvest-item-form" onSubmit={submit} noValidate>
      <Field label={props.itemLabel} required>
        {props.fixedId === null ? (
          <SelectInput
            value={itemId}
            onChange={setItemId}
            placeholder={props.choosePrompt}
            options={props.choices.map((row) => ({ value: String(row.id), label: String(row.label ?? "") }))}
          />
        ) : (
          <p className="harvest-stop-fixed">{props.fixedLabel}</p>
        )}
      </Field>
      <Field label="Stop from month" required hint={props.monthHint}>
        <MonthPicker value={month} onChange={setMonth} />
      </Field>
      <FormError error={error} />
      <div className="harvest-form-actions">
        <CancelSaveButtons
          busy={saving}
          label={props.fixedId === null ? props.addText : "Save changes"}
          onCancel={props.onClose}
          disabled={!ready}
        />
      </div>
    </form>
  );
}

interface StopFormProps<Stop, Live> {
  item: Stop | null;
  sandbox: Sandbox;
  live: readonly Live[];
  onSaved: () => void;
  onClose: () => void;
}

export function SandboxCutoffForm({
  item,
  sandbox,
  live,
  onSaved,
  onClose,
}: StopFormProps<SandboxCutoff, IncomeStream>) {
  const client = useApi();
  const fixedId = item?.income_stream_id ?? null;
  return (
    <StopFormBody
      fixedId={fixedId}
      fixedLabel={stopLabel(live, fixedId ?? undefined, "Stream")}
      month={item?.effective_month}
      itemLabel="Income stream"
      choosePrompt="Select income stream…"
      choices={live}
      monthHint="Income is zeroed from this month onward in this scenario"
      addText="Add cutoff"
      send={(id, month) =>
        client.createSandboxCutoff(sandbox.id, { income_stream_id: id, cutoff_month: month })
      }
      onSaved={onSaved}
      onClose={onClose}
    />
  );
}

export function SandboxBillStopForm({
  item,
  sandbox,
  live,
  onSaved,
  onClose,
}: StopFormProps<SandboxBillStop, Bill>) {
  const client = useApi();
  const fixedId = item?.bill_id ?? null;
  return (
    <StopFormBody
      fixedId={fixedId}
      fixedLabel={stopLabel(live, fixedId ?? undefined, "Bill")}
      month={item?.effective_month}
      itemLabel="Expense"
      choosePrompt="Select expense…"
      choices={live.filter((bill) => !bill.is_auto_generated)}
      monthHint="Expense is zeroed from this month onward in this scenario"
      addText="Add stop"
      send={(id, month) => client.createSandboxBillStop(sandbox.id, { bill_id: id, stop_month: month })}
      onSaved={onSaved}
      onClose={onClose}
    />
  );
}
