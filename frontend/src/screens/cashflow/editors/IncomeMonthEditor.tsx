// An income stream seen from one month: only its label is edited here (amounts are changed on the
// Income screen); a different amount this month is added as one-time income. A row of a stream paid
// more than once a month is one paycheck, and shows that paycheck's amount.
import { useState } from "react";
import type { FormEvent } from "react";
import { useCommandData } from "../../../api";
import type { IncomeStream, MonthIncome } from "../../../api";
import { useApi } from "../../../api/context";
import { formatDayShort, formatMoney } from "../../../format";
import {
  Button,
  Field,
  FormError,
  Spinner,
  TextInput,
  useGuardedClose,
  useUnsavedChanges,
} from "../../../kit";
import { labelProblem } from "../../../shared/typedValues";
import {
  INCOME_DELETE_NOTES,
  STREAM_GONE,
  addOneTimeIncomeText,
  findLiveStream,
  incomeHint,
  incomeLabelBody,
  incomeStreamId,
  paycheckTexts,
} from "./income";
import { DeleteItemDialog, SaveOrDeleteFoot, useEditorCall } from "./parts";

export interface IncomeMonthEditorProps {
  item: MonthIncome;
  month: string;
  // The month's rows of the same stream, one per paycheck; the item alone when not given.
  paychecks?: readonly MonthIncome[];
  onSave: () => void;
  onDelete: () => void;
  onClose: () => void;
  onAddOneTime: (stream: IncomeStream) => void;
}

export function IncomeMonthEditor({
  item,
  month,
  paychecks,
  onSave,
  onDelete,
  onClose,
  onAddOneTime,
}: IncomeMonthEditorProps) {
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
        {streams.error !== null ? (
          <FormError error={streams.error} />
        ) : (
          <p className="cf-editor-hint">{STREAM_GONE}</p>
        )}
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
      paychecks={paychecks}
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
  paychecks = [item],
  onSave,
  onDelete,
  onClose,
  onAddOneTime,
}: IncomeMonthEditorProps & { stream: IncomeStream }) {
  const client = useApi();
  const call = useEditorCall();
  const [label, setLabel] = useState(stream.label);
  useUnsavedChanges(label);
  // The one-time income's form takes this panel's place, dropping what was typed here.
  const addOneTime = useGuardedClose(() => onAddOneTime(stream));
  const [deleting, setDeleting] = useState(false);
  const hint = incomeHint(month);
  const amount = paycheckTexts(item, paychecks, month, formatDayShort);

  const save = (event?: FormEvent) => {
    event?.preventDefault();
    const blank = labelProblem(label);
    if (blank !== null) return call.setError(blank);
    const body = incomeLabelBody(stream.label, label);
    void call.run(async () => body !== null && (await client.updateIncomeStream(stream.id, body)), onSave);
  };

  return (
    <form className="cf-editor" onSubmit={save} noValidate>
      <p className="cf-editor-hint">
        {hint.before}
        <strong>{stream.label}</strong>
        {hint.after}
      </p>
      <Field label="Label">
        <TextInput value={label} onChange={(text) => (setLabel(text), call.setError(null))} />
      </Field>
      <Field label={amount.field} hint={amount.monthTotal}>
        <TextInput value={formatMoney(item.amount ?? 0)} onChange={() => undefined} readOnly />
      </Field>
      <Button variant="secondary" className="cf-editor-add" onClick={addOneTime}>
        {addOneTimeIncomeText(month)}
      </Button>

      <SaveOrDeleteFoot call={call} onDelete={() => setDeleting(true)} onClose={onClose} />

      {deleting && (
        <DeleteItemDialog
          label={stream.label}
          deletion={{ what: "income_stream", id: stream.id }}
          notes={INCOME_DELETE_NOTES}
          remove={() => client.deleteIncomeStream(stream.id)}
          call={call}
          onDeleted={onDelete}
          onCancel={() => setDeleting(false)}
        />
      )}
    </form>
  );
}
