// Charges the card app shows as pending, added to the posted balance to give the balance owed.
import { useEffect, useId, useRef, useState } from "react";
import { amountProblem, formatMoney, parseAmount } from "../format";
import type { AmountRule } from "../format";
import { DeleteButton, NumberInput, TextInput, rowButtonName } from "../kit";
import type { AmountField } from "./typedValues";

export interface PendingCharge {
  id: number;
  label: string;
  amount: string;
}

// A pending amount may be a credit (below zero), and a row left empty counts 0; a text that says no
// amount, or cents past two digits, is refused in its row.
export const PENDING_AMOUNT_RULE: AmountRule = { signed: true, optional: true };

// A row left empty, or refused, counts 0: a total never shows a figure read from a refused text.
export function pendingTotal(rows: readonly PendingCharge[]): number {
  return rows.reduce(
    (sum, row) =>
      sum + (amountProblem(row.amount, PENDING_AMOUNT_RULE) === null ? parseAmount(row.amount) : 0),
    0,
  );
}

export function pendingAmountFields(rows: readonly PendingCharge[]): AmountField[] {
  return rows.map((row) => ({ text: row.amount, rule: PENDING_AMOUNT_RULE }));
}

// Ids come from the clock; two rows added within one millisecond still get different ids.
function newRowId(rows: readonly PendingCharge[]): number {
  const now = Date.now();
  return rows.some((row) => row.id >= now) ? Math.max(...rows.map((row) => row.id)) + 1 : now;
}

export interface PendingChargesEditorProps {
  rows: readonly PendingCharge[];
  onChange: (rows: PendingCharge[]) => void;
  // Null while the posted balance is refused: no total is read from it.
  postedBalance: number | null;
  // Each row's refusal of its amount, in the order of `rows`.
  errors?: ReadonlyArray<string | null>;
}

export function PendingChargesEditor({ rows, onChange, postedBalance, errors }: PendingChargesEditorProps) {
  const list = useRef<HTMLDivElement>(null);
  const errorId = useId();
  const [added, setAdded] = useState<number | null>(null);

  useEffect(() => {
    if (added === null) return;
    // The kit's inputs take no ref, so the new row's amount field is found through its row.
    list.current?.querySelector<HTMLInputElement>(`[data-row="${added}"] .pending-amount`)?.focus();
    setAdded(null);
  }, [added]);

  const change = (id: number, patch: Partial<PendingCharge>) =>
    onChange(rows.map((row) => (row.id === id ? { ...row, ...patch } : row)));
  const add = () => {
    const id = newRowId(rows);
    onChange([...rows, { id, label: "", amount: "" }]);
    setAdded(id);
  };
  const total = pendingTotal(rows);

  return (
    <div className="pending-charges" ref={list} data-focus-list="pending-charges">
      {rows.map((row, index) => {
        const error = errors?.[index] ?? null;
        const label = row.label.trim();
        const remove = rowButtonName(
          "Remove",
          label === "" ? `pending charge ${index + 1}` : `pending charge ${index + 1} (${label})`,
        );
        return (
          <div className="pending-row field-row" key={row.id} data-row={row.id} data-focus-row>
            <TextInput
              className="pending-label"
              value={row.label}
              placeholder="Description (optional)"
              aria-label="Description (optional)"
              onChange={(label) => change(row.id, { label })}
            />
            <NumberInput
              className="pending-amount row-amount"
              value={row.amount}
              placeholder="0.00"
              aria-label="Pending amount"
              aria-invalid={error !== null}
              aria-describedby={error === null ? undefined : `${errorId}-${row.id}`}
              onChange={(amount) => change(row.id, { amount })}
            />
            <DeleteButton
              className="pending-remove"
              label={remove}
              onDelete={() => onChange(rows.filter((r) => r.id !== row.id))}
            >
              ×
            </DeleteButton>
            {error !== null && (
              <p className="field-error row-error" id={`${errorId}-${row.id}`} role="alert">
                {error}
              </p>
            )}
          </div>
        );
      })}
      <button type="button" className="pending-add" data-focus-add="pending-charges" onClick={add}>
        + Add pending charge
      </button>
      <p className="pending-hint">Only charges that are not in the posted balance yet.</p>
      {rows.length > 0 && postedBalance !== null && (
        <div className="pending-total">
          <div className="pending-total-row">
            <span className="pending-total-label">Total balance</span>
            <span className="pending-total-amount mono">{formatMoney(postedBalance + total)}</span>
          </div>
          <div className="pending-total-detail mono">
            {`${formatMoney(postedBalance)} posted + ${formatMoney(total)} pending`}
          </div>
        </div>
      )}
    </div>
  );
}
