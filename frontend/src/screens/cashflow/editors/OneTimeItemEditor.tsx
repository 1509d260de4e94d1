// A one-time income or expense: its label, amount and month, or its removal.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Api, MonthOneTimeItem } from "../../../api";
import { useApi } from "../../../api/context";
import { errorMessage } from "../../../api/errors";
import { amountInputText, toMonthInput } from "../../../format";
import { Button, Field, FormError, MonthPicker, NumberInput, TextInput } from "../../../kit";
import { DeletePreviewDialog } from "../../../shared/delete-preview";
import { DELETE_NOTE, deleteConfirmLabel, deleteTitle, oneTimeEditorHint, oneTimeUpdateCall } from "./oneTime";
import type { OneTimeType, OneTimeUpdateCall } from "./oneTime";
import { useMounted } from "./useMounted";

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
  const mounted = useMounted();
  const [label, setLabel] = useState(item.label ?? "");
  const [amountText, setAmountText] = useState(() => amountInputText(item.amount ?? 0));
  const [planned, setPlanned] = useState(() => toMonthInput(month));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [deleting, setDeleting] = useState(false);
  const shownLabel = item.label ?? "";

  const edit = (apply: () => void) => {
    apply();
    setError(null);
  };

  const save = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy) return;
    setBusy(true);
    setError(null);
    try {
      await sendUpdate(client, oneTimeUpdateCall(type, item.id, { label, amountText, month: planned }));
      onSave();
    } catch (failure) {
      if (mounted.current) setError(errorMessage(failure));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const remove = async () => {
    try {
      if (type === "one_time_income") await client.deleteOneTimeIncome(item.id);
      else await client.deleteOneTimeExpense(item.id);
    } catch (failure) {
      if (mounted.current) {
        setDeleting(false);
        setError(errorMessage(failure));
      }
      return;
    }
    onDelete();
  };

  return (
    <form className="cf-editor" onSubmit={save} noValidate>
      <p className="cf-editor-hint">{oneTimeEditorHint(type)}</p>
      <Field label="Label">
        <TextInput value={label} onChange={(text) => edit(() => setLabel(text))} />
      </Field>
      <Field label="Amount">
        <NumberInput value={amountText} onChange={(text) => edit(() => setAmountText(text))} placeholder="0.00" />
      </Field>
      <Field label="Planned month">
        <MonthPicker value={planned} onChange={(value) => edit(() => setPlanned(value))} />
      </Field>

      <div className="cf-editor-foot sticky-actions">
        <FormError error={error} />
        <div className="cf-editor-actions">
          <Button variant="danger" className="cf-editor-aside" disabled={busy} onClick={() => setDeleting(true)}>
            Delete
          </Button>
          <Button variant="ghost" onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" disabled={busy}>
            {busy ? "Saving…" : "Save changes"}
          </Button>
        </div>
      </div>

      {deleting && (
        <DeletePreviewDialog
          title={deleteTitle(shownLabel)}
          deletion={{ what: type, id: item.id }}
          notes={[DELETE_NOTE]}
          confirmLabel={deleteConfirmLabel(shownLabel)}
          onConfirm={remove}
          onCancel={() => setDeleting(false)}
        />
      )}
    </form>
  );
}
