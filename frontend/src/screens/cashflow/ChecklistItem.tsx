// One row of the month checklist: its checkbox (or a dot), name and badges, the lines that explain
// it, its amount and its buttons. A future month asks inside the row before it ticks.
import { useRef, useState } from "react";
import type { MouseEvent, ReactNode } from "react";
import type { MonthBill, MonthTransfer } from "../../api";
import { formatDayShort, formatMoney, formatMoneyFlow, moneyFlowTone } from "../../format";
import {
  LongName,
  LongWords,
  Spinner,
  classNames,
  placeOf,
  returnFocusAfter,
  useEscapeClose,
} from "../../kit";
import { Tip } from "../../shared/help";
import { ProvenanceChip } from "../../shared/ProvenanceChip";
import type { ScheduleEntry } from "../../shared/schedule";
import { transferProgressText, transferReasonText, transferRuleText } from "../../shared/transfers";
import type { Account as TransferAccount, Transfer } from "../../shared/transfers";
import {
  checkboxTitle,
  isAutoBill,
  isEnvelopeBill,
  isFuture,
  isIdleTransfer,
  rowAmount,
  rowNames,
} from "./checklist";
import type { ChecklistRow, MonthRelation } from "./checklist";
import { envelopeSums, isOverBudget, overBudgetText } from "./editors";

export interface ChecklistItemProps {
  row: ChecklistRow;
  month: string;
  relation: MonthRelation;
  // Whether this row has a working checkbox (else a dot).
  checkable: boolean;
  accounts: readonly TransferAccount[];
  // The transfer's rule from the transfer list, when it is known.
  rule?: Transfer | null;
  // The schedule entry behind an open bill's amount.
  provenance?: ScheduleEntry | null;
  // Resolves when done; the screen reports a failure itself.
  onTick: (row: ChecklistRow) => Promise<void>;
  onEdit?: (row: ChecklistRow) => void;
  // The row's writing controls, each shown only when given (a past month gives none).
  onDelete?: (row: ChecklistRow) => void;
  onToggleLock?: (bill: MonthBill) => void;
  onPayDifferent?: (bill: MonthBill) => void;
}

const INCOME_TYPES = new Set(["income", "one_time_income"]);
const ONE_TIME_TYPES = new Set(["one_time_income", "one_time_expense"]);

// Buttons inside the row must not also open the row's editor.
function quiet(action: () => void) {
  return (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
}

// A small button of the row; its name is its title unless the row's label must tell it apart.
// `rowClick`: it does what a click on the row does.
function IconButton({
  icon,
  title,
  name,
  rowClick = false,
  onClick,
}: {
  icon: string;
  title: string;
  name?: string;
  rowClick?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      className="checklist-icon"
      title={title}
      aria-label={name ?? title}
      data-focus-click={rowClick ? "" : undefined}
      onClick={quiet(onClick)}
    >
      {icon}
    </button>
  );
}

// Signed the way the money moves: an expense below zero adds to the balance, and says so. Zero
// moves nothing: "$0.00", in neither colour.
function AmountCell({ row }: { row: ChecklistRow }) {
  const amount = rowAmount(row.item);
  if (row.type === "transfer")
    return <span className="checklist-amount mono muted">{formatMoney(Math.abs(amount))}</span>;
  const direction = INCOME_TYPES.has(row.type) ? "in" : "out";
  const tone = moneyFlowTone(amount, direction);
  return <span className={`checklist-amount mono ${tone}`}>{formatMoneyFlow(amount, direction)}</span>;
}

function TransferLines({
  item,
  rule,
  accounts,
  month,
  current,
}: {
  item: MonthTransfer;
  rule: Transfer | null;
  accounts: readonly TransferAccount[];
  month: string;
  current: boolean;
}) {
  const lines = [
    rule === null ? transferRuleText(item, accounts) : transferRuleText(rule, accounts, month),
    item.stop_after_total != null ? transferProgressText(item) : "",
    transferReasonText(item, accounts, month, current),
  ].filter(Boolean);
  return (
    <>
      {lines.map((line) => (
        <LongWords key={line} className="checklist-note" text={line} />
      ))}
      {item.reason === "nothing" && item.frequency !== "once" && (
        <Tip className="checklist-note">To stop this transfer, set an End month.</Tip>
      )}
    </>
  );
}

export function ChecklistItem({
  row,
  month,
  relation,
  checkable,
  accounts,
  rule = null,
  provenance = null,
  onTick,
  onEdit,
  onDelete,
  onToggleLock,
  onPayDifferent,
}: ChecklistItemProps) {
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  const checkbox = useRef<HTMLButtonElement>(null);
  const { type } = row;
  const completed = row.item.completed;
  const future = isFuture(relation);
  const bill = row.type === "bill" ? row.item : null;
  const idle = row.type === "transfer" && isIdleTransfer(row.item);
  // The pay date or "Paycheck 1 of 2" tells apart the rows of a stream paid twice in the month.
  const names = rowNames(row, future, formatDayShort);

  // The question goes with its buttons: the focus goes back to the checkbox that asked it, whether
  // the answer came by mouse or by keyboard.
  const answered = () => {
    const place = placeOf(checkbox.current);
    if (place !== null) returnFocusAfter(place);
  };

  const tick = async () => {
    setBusy(true);
    try {
      await onTick(row);
    } finally {
      setBusy(false);
      setAsking(false);
    }
  };

  const onCheckbox = () => {
    if (busy) return;
    if (future) setAsking(true);
    else void tick();
  };

  let envelopeLine: ReactNode = null;
  if (bill && isEnvelopeBill(bill) && relation === "current" && (bill.default_amount ?? 0) > 0) {
    const sums = envelopeSums(bill, bill.spending_entries ?? []);
    envelopeLine = isOverBudget(sums) ? (
      <span className="checklist-note envelope-remaining envelope-over">{overBudgetText(sums)}</span>
    ) : (
      <span className="checklist-note envelope-remaining">
        {`${formatMoney(bill.remaining_amount ?? sums.budget)} of ${formatMoney(sums.budget)} remaining`}
      </span>
    );
  }

  return (
    <div
      className={classNames(
        "checklist-item",
        completed && (future ? "checklist-early" : "checklist-done"),
        idle && "checklist-transfer-zero",
        onEdit && "checklist-editable",
      )}
      title={onEdit ? "Click to edit" : undefined}
      onClick={onEdit ? () => onEdit(row) : undefined}
      data-focus-row
    >
      <div className="checklist-line">
        {checkable ? (
          <button
            ref={checkbox}
            type="button"
            role="checkbox"
            aria-checked={completed}
            className={classNames("check-box", completed && "check-box-on")}
            title={checkboxTitle(type, completed, future)}
            aria-label={names.checkbox}
            onClick={quiet(onCheckbox)}
          >
            {busy ? <Spinner size="sm" /> : completed ? "✓" : ""}
          </button>
        ) : (
          <span className="check-dot" aria-hidden="true" />
        )}

        <div className="checklist-main">
          <span className="checklist-name">
            <LongName className="checklist-label" text={names.name} lines={2} />
            {completed && future && <span className="badge badge-info checklist-badge">Early</span>}
            {ONE_TIME_TYPES.has(type) && <span className="checklist-tag">one-time</span>}
            {bill && isEnvelopeBill(bill) && (
              <span className="badge badge-warning checklist-badge">Spending</span>
            )}
          </span>
          {envelopeLine}
          {row.type === "transfer" && (
            <TransferLines
              item={row.item}
              rule={rule}
              accounts={accounts}
              month={month}
              current={relation === "current"}
            />
          )}
          {bill && !isEnvelopeBill(bill) && bill.category && (
            <LongWords className="checklist-note checklist-category" text={bill.category} />
          )}
        </div>

        {provenance && <ProvenanceChip entry={provenance} />}
        <AmountCell row={row} />
        {bill &&
          isAutoBill(bill) &&
          (onToggleLock ? (
            <button
              type="button"
              className={classNames("checklist-lock", bill.is_locked ? "checklist-lock-on" : "")}
              title={bill.is_locked ? "Locked — click to unlock" : "Auto — click to lock"}
              aria-label={names.lock}
              onClick={quiet(() => onToggleLock(bill))}
            >
              {bill.is_locked ? "Locked" : "Auto"}
            </button>
          ) : (
            <span className={classNames("checklist-lock", bill.is_locked ? "checklist-lock-on" : "")}>
              {bill.is_locked ? "Locked" : "Auto"}
            </span>
          ))}
        {bill && !completed && onPayDifferent && (
          <IconButton icon="⇕" title={names.payDifferent} onClick={() => onPayDifferent(bill)} />
        )}
        {onEdit && <IconButton icon="✎" title={names.edit} rowClick onClick={() => onEdit(row)} />}
        {onDelete && <IconButton icon="✕" title="Delete" name={names.remove} onClick={() => onDelete(row)} />}
      </div>

      {asking && (
        <CheckQuestion
          question={names.question}
          busy={busy}
          onYes={() => {
            answered();
            void tick();
          }}
          onCancel={() => {
            answered();
            setAsking(false);
          }}
        />
      )}
    </div>
  );
}

// The question before a row not yet due is ticked, with "Yes" focused; Cancel and Escape drop it.
function CheckQuestion(props: { question: string; busy: boolean; onYes: () => void; onCancel: () => void }) {
  const { question, busy, onYes, onCancel } = props;
  // Ranked with the side panels, newest first: a panel opened while it stands closes before it.
  useEscapeClose(onCancel, "panel");
  return (
    <div className="check-confirm" onClick={(e) => e.stopPropagation()}>
      <span className="check-confirm-text">{question}</span>
      <button type="button" className="btn btn-primary btn-sm" disabled={busy} onClick={onYes} autoFocus>
        {busy ? "…" : "Yes"}
      </button>
      <button type="button" className="btn btn-ghost btn-sm" disabled={busy} onClick={onCancel}>
        Cancel
      </button>
    </div>
  );
}
