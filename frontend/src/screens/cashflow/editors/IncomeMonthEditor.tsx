// An income stream seen from one month: only its label is edited here (amounts are changed on the
// Income screen); a different amount this month is added as one-time income.
import { useState } from "react";
import type { FormEvent } from "react";
import { useCommandData } from "../../../api";
import type { IncomeStream, MonthIncome } from "../../../api";
import { useApi } from "../../../api/context";
import { errorMessage } from "../../../api/errors";
import { formatMoney, formatMonthLong } from "../../../format";
import { Button, Field, FormError, Spinner, TextInput } from "../../../kit";
import { DeletePreviewDialog } from "../../../shared/delete-preview";
import {
  INCOME_DELETE_NOTES,
  STREAM_GONE,
  addOneTimeIncomeText,
  findLiveStream,
  incomeHint,
  incomeLabelBody,
  incomeStreamId,
} from "./income";
import { deleteConfirmLabel, deleteTitle } from "./oneTime";
import { useMounted } from "./useMounted";

export interface IncomeMonthEditorProps {
  item: MonthIncome;
  month: string;
  onSave: () => void;
  onDelete: () => void;
  onClose: () => void;
  onAddOneTime: (stream: IncomeStream) => void;
}

export function IncomeMonthEditor({ item, month, onSave, onDelete, onClose, onAddOneTime }: IncomeMonthEditorProps) {
  const client = useApi();
  const streams = useCommandData(() => client.listAllIncomeStreams(), [client]);
  const stream = findLiveStream(streams.data ?? [], incomeStreamId(item));

  if (streams.loading) {
    return (
      <div className="cf-editor-loading">
        <Spinner size="lg" />
      </div>
    );
  }
  if (stream === null) {
    return (
      <div className="cf-editor">
        {streams.error !== null ? <FormError error={streams.error} /> : <p className="cf-editor-hint">{STREAM_GONE}</p>}
        <div className="cf-editor-actions">
          <Button onClick={onClose}>Close</Button>
        </div>
      </div>
    );
  }
  return (
    <StreamForm
      stream={stream}
      item={item}
      month={month}
      onSave={onSave}
      onDelete={onDelete}
      onClose={onClose}
      onAddOneTime={onAddOneTime}
    />
  );
}

function StreamForm({
  stream,
  item,
  month,
  onSave,
  onDelete,
  onClose,
  onAddOneTime,
}: IncomeMonthEditorProps & { stream: IncomeStream }) {
  const client = useApi();
  const mounted = useMounted();
  const [label, setLabel] = useState(stream.label);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [deleting, setDeleting] = useState(false);
  const hint = incomeHint(month);

  const save = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy) return;
    const body = incomeLabelBody(stream.label, label);
    setBusy(true);
    setError(null);
    try {
      if (body !== null) await client.updateIncomeStream(stream.id, body);
      onSave();
    } catch (failure) {
      if (mounted.current) setError(errorMessage(failure));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const remove = async () => {
    try {
      await client.deleteIncomeStream(stream.id);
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
      <p className="cf-editor-hint">
        {hint.before}
        <strong>{stream.label}</strong>
        {hint.after}
      </p>
      <Field label="Label">
        <TextInput value={label} onChange={(text) => (setLabel(text), setError(null))} />
      </Field>
      <Field label={`Amount in ${formatMonthLong(month)}`}>
        <TextInput value={formatMoney(item.amount ?? 0)} onChange={() => undefined} readOnly />
      </Field>
      <Button variant="secondary" className="cf-editor-add" onClick={() => onAddOneTime(stream)}>
        {addOneTimeIncomeText(month)}
      </Button>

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
          title={deleteTitle(stream.label)}
          deletion={{ what: "income_stream", id: stream.id }}
          notes={INCOME_DELETE_NOTES}
          confirmLabel={deleteConfirmLabel(stream.label)}
          onConfirm={remove}
          onCancel={() => setDeleting(false)}
        />
      )}
    </form>
  );
}
