// The spending log of an envelope bill in the current month: what was spent from its budget, and
// what is left of it.
import { useEffect, useId, useRef, useState } from "react";
import type { KeyboardEvent } from "react";
import { useCommandData } from "../../../api";
import type { MonthBill, SpendingEntry } from "../../../api";
import { useApi } from "../../../api/context";
import { errorMessage } from "../../../api/errors";
import { formatMoney } from "../../../format";
import {
  Button,
  DeleteButton,
  FlowerBurst,
  FormError,
  focusOffControls,
  NumberInput,
  Spinner,
  TextInput,
  classNames,
  keyOf,
  useGuardedClose,
  useMounted,
  useUnsavedChanges,
} from "../../../kit";
import { useAmountCheck } from "../../../shared/typedValues";
import { useApp } from "../../../store";
import {
  BURST_MS,
  addButtonText,
  entryDeleteNames,
  entryLabel,
  envelopeSums,
  failedEntryNotice,
  isOverBudget,
  remainingText,
  spendingEntryBody,
  spendingHint,
  spentText,
} from "./spending";

export interface SpendingEnvelopeEditorProps {
  bill: MonthBill;
  month: string;
  onSave: () => void;
  onClose: () => void;
}

export function SpendingEnvelopeEditor({ bill, month, onSave, onClose }: SpendingEnvelopeEditorProps) {
  const client = useApi();
  const { notify } = useApp();
  const mounted = useMounted();
  const entries = useCommandData(() => client.listSpending(bill.id, month), [client, bill.id, month]);
  const [amountText, setAmountText] = useState("");
  const [note, setNote] = useState("");
  useUnsavedChanges({ amountText, note });
  const done = useGuardedClose(onClose);
  const addRow = useRef<HTMLDivElement>(null);
  const errorId = useId();
  const [busy, setBusy] = useState(false);
  const [burst, setBurst] = useState(false);
  const burstTimer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(burstTimer.current), []);

  const list: SpendingEntry[] = entries.data ?? [];
  const deleteNames = entryDeleteNames(list);
  const sums = envelopeSums(bill, list);
  const label = bill.label ?? "";
  // A purchase is money spent: a minus sign, an amount without a digit, cents past two digits and
  // $0 are refused in the field rather than read as some other amount or dropped unsaid. An empty
  // field adds nothing (its button is off), and stays quiet after an entry was added.
  const typed = useAmountCheck(amountText, { optional: true, aboveZero: true });
  const amountProblem = typed.shown;

  const focusAmount = () => addRow.current?.querySelector<HTMLInputElement>(".spending-amount")?.focus();

  // After an entry is added the amount field takes the focus, for the next one: the button that
  // added it is off while it works (the engine then gives its focus to the page or the panel), and
  // stays off while the field is empty. A control the user went to meanwhile keeps it.
  const readyForNext = () => {
    const row = addRow.current;
    if (row === null || !(focusOffControls() || row.contains(document.activeElement))) return;
    focusAmount();
  };

  const add = async () => {
    if (busy) return;
    if (typed.refuses(addRow.current)) return;
    const body = spendingEntryBody(month, amountText, note);
    if (body === null) return;
    setBusy(true);
    try {
      await client.createSpending(bill.id, body);
    } catch (failure) {
      notify(failedEntryNotice(errorMessage(failure)), "error");
      if (mounted.current) setBusy(false);
      return;
    }
    await entries.reload();
    if (!mounted.current) return;
    setBusy(false);
    setAmountText("");
    setNote("");
    readyForNext();
    setBurst(true);
    clearTimeout(burstTimer.current);
    burstTimer.current = setTimeout(() => setBurst(false), BURST_MS);
    onSave();
  };

  const remove = async (entry: SpendingEntry) => {
    // An entry goes without a question, so the focus leaves the row's × at once for the amount
    // field: left to the next entry's ×, a second Enter would delete that one too.
    focusAmount();
    try {
      await client.deleteSpending(bill.id, entry.id);
    } catch (failure) {
      notify(errorMessage(failure), "error");
      return;
    }
    await entries.reload();
    onSave();
  };

  const onEnter = (event: KeyboardEvent) => {
    if (keyOf(event) === "Enter") {
      event.preventDefault();
      void add();
    }
  };

  // Until the month's entries are in, the log shows neither sums worked out without them nor the
  // fields, which the entries would push down under a pointer aimed at them.
  if (entries.loading) {
    return (
      <div className="cf-editor spending-log">
        <p className="cf-editor-hint">{spendingHint(label)}</p>
        <div className="cf-editor-loading">
          <Spinner />
        </div>
      </div>
    );
  }

  return (
    <div className="cf-editor spending-log">
      <p className="cf-editor-hint">{spendingHint(label)}</p>
      {entries.data !== null && (
        <>
          <div
            className="envelope-bar"
            role="progressbar"
            aria-label={`${label} budget spent`}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={Math.round(sums.progress)}
          >
            <div className="envelope-bar-fill" style={{ width: `${sums.progress}%` }} />
          </div>
          <div className="envelope-figures">
            <span className="mono">{spentText(sums)}</span>
            <span
              className={classNames(
                "mono",
                isOverBudget(sums) ? "envelope-over" : sums.remaining === 0 && "positive",
              )}
            >
              {remainingText(sums)}
            </span>
          </div>
        </>
      )}

      {entries.error !== null && <FormError error={entries.error} />}
      {list.length > 0 && (
        <ul className="spending-entries" data-focus-list="spending-entries">
          {list.map((entry, at) => (
            <li key={entry.id} className="spending-entry" data-focus-row>
              <span className="spending-entry-label">{entryLabel(entry)}</span>
              <span className="spending-entry-amount mono">{formatMoney(entry.amount)}</span>
              <DeleteButton
                className="spending-entry-delete"
                title="Delete"
                label={deleteNames[at] ?? "Delete"}
                onDelete={() => void remove(entry)}
              >
                ×
              </DeleteButton>
            </li>
          ))}
        </ul>
      )}

      <div className="spending-add field-row" ref={addRow}>
        <NumberInput
          value={amountText}
          onChange={setAmountText}
          onKeyDown={onEnter}
          placeholder="0.00"
          aria-label="Amount spent"
          data-focus-add="spending-entries"
          aria-invalid={amountProblem !== null}
          aria-describedby={amountProblem === null ? undefined : errorId}
          className="spending-amount row-amount"
        />
        <TextInput
          value={note}
          onChange={setNote}
          onKeyDown={onEnter}
          placeholder="Note (optional)"
          aria-label="Note"
          className="spending-note"
        />
        <Button variant="secondary" disabled={busy || amountText.trim() === ""} onClick={() => void add()}>
          {addButtonText(busy)}
        </Button>
        <FlowerBurst active={burst} />
        {amountProblem !== null && (
          <p className="field-error row-error" id={errorId} role="alert">
            {amountProblem}
          </p>
        )}
      </div>

      <div className="cf-editor-actions">
        <Button onClick={done}>Done</Button>
      </div>
    </div>
  );
}
