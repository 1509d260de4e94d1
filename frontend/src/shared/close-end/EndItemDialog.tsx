// Ends a bill or an income stream after a chosen month, or takes its end away.
import { useId, useMemo, useState } from "react";
import { errorMessage } from "../../api/errors";
import { formatMonthLong } from "../../format";
import { Button, Field, FormError, RadioOption, SelectInput, useMounted } from "../../kit";
import { EndCloseDialog } from "./EndCloseDialog";
import {
  endButtonLabel,
  endDialogTitle,
  endMonthChoices,
  endNoun,
  endStopsSentence,
  endUnchanged,
  initialEndMonth,
  lastMonthSentence,
  presentEnd,
} from "./endMonths";
import type { EndItem } from "./endMonths";

export interface EndItemDialogProps {
  // "bill", or anything else for income.
  kind: string;
  item: EndItem;
  // The last planned month ("YYYY-MM-01"), or null for no end. The caller sends the change and
  // closes the dialog; a rejection is shown in the form.
  onSave: (lastMonth: string | null) => unknown;
  onCancel: () => void;
}

type EndMode = "end" | "none";

export function EndItemDialog({ kind, item, onSave, onCancel }: EndItemDialogProps) {
  const titleId = useId();
  const groupName = useId();
  const noun = endNoun(kind);
  const hasEnd = presentEnd(item) !== null;
  const months = useMemo(() => endMonthChoices(item), [item]);
  const [month, setMonth] = useState(() => initialEndMonth(item));
  const [mode, setMode] = useState<EndMode>("end");
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mounted = useMounted();

  const choice = mode === "none" ? null : month;
  const options = months.map((m) => ({ value: m, label: formatMonthLong(m) }));

  const save = async () => {
    setSaving(true);
    setError(null);
    try {
      await onSave(choice);
    } catch (e) {
      if (mounted.current) setError(errorMessage(e));
    } finally {
      if (mounted.current) setSaving(false);
    }
  };

  const monthSelect = (disabled: boolean) => (
    <>
      <SelectInput
        value={month}
        onChange={setMonth}
        options={options}
        disabled={disabled}
        aria-label={`Last month of this ${noun}`}
      />
      {!disabled && <p className="field-hint">{lastMonthSentence(month)}</p>}
    </>
  );

  return (
    <EndCloseDialog titleId={titleId} onClose={onCancel}>
      <p className="confirm-message end-close-title" id={titleId}>
        <strong>{endDialogTitle(item)}</strong>
      </p>
      {hasEnd ? (
        <div className="choice-group end-close-choices" role="radiogroup" aria-labelledby={titleId}>
          <RadioOption
            name={groupName}
            value="end"
            chosen={mode}
            onChoose={setMode}
            label={`Last month of this ${noun}`}
          />
          <div className="choice-body">{monthSelect(mode === "none")}</div>
          <RadioOption
            name={groupName}
            value="none"
            chosen={mode}
            onChoose={setMode}
            label="No end (keep it going)"
          />
        </div>
      ) : (
        <Field label={`Last month of this ${noun}`}>{monthSelect(false)}</Field>
      )}
      <p className="end-close-text end-close-note">{endStopsSentence(noun)}</p>
      <FormError error={error} />
      <div className="confirm-actions">
        <Button variant="ghost" onClick={onCancel}>
          Cancel
        </Button>
        <Button onClick={save} disabled={saving || endUnchanged(item, choice)}>
          {endButtonLabel(choice, saving)}
        </Button>
      </div>
    </EndCloseDialog>
  );
}
