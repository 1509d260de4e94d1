// The lasting changes that decide a bill's or an income stream's coming months instead of its own
// amount, read the way the forecast reads them: a lasting "set" stands in for the own amount until
// a later "set" or a "resume" (the own amount again); a lasting "percent" scales whatever amount is
// in force, so an edited own amount already reaches its months; an "ends" stops the item.
import type { IncomeAdjustment, ScheduleEntry } from "../../api";
import { addMonths, formatMoney } from "../../format";
import type { DoesText, LastingChange, LastingOverride } from "./lasting";

export interface AmountChangeRow {
  id: number;
  effective_month: string;
  kind: string;
  value: number | null;
  one_month: number | boolean | null | undefined;
  sandbox_session_id?: number | null;
}

function monthOf(text: string): string {
  return text.slice(0, 7);
}

function cents(value: number): number {
  return Math.round(value * 100);
}

// A bill's schedule entries as amount changes: an entry without an amount gives the own amount back.
export function billAmountChanges(entries: readonly ScheduleEntry[]): AmountChangeRow[] {
  return entries.map((entry) => {
    const resumes = entry.is_terminator === 1 || entry.is_terminator === true || entry.amount == null;
    return {
      id: entry.id,
      effective_month: entry.effective_month,
      kind: resumes ? "resume" : "set",
      value: resumes ? null : (entry.amount ?? null),
      one_month: entry.one_month,
      sandbox_session_id: entry.sandbox_session_id ?? null,
    };
  });
}

// An income stream's changes as amount changes: a percent keeps its percent as the value.
export function incomeAmountChanges(adjustments: readonly IncomeAdjustment[]): AmountChangeRow[] {
  return adjustments.map((adjustment) => ({
    id: adjustment.id,
    effective_month: adjustment.effective_month,
    kind: adjustment.kind,
    value: (adjustment.kind === "percent" ? adjustment.percent : adjustment.new_amount) ?? null,
    one_month: adjustment.one_month,
    sandbox_session_id: adjustment.sandbox_session_id ?? null,
  }));
}

export interface AmountEdit {
  // The amount as stored and as typed (null when the field is empty).
  saved: number | null;
  typed: number | null;
  // "YYYY-MM-01" months of the item as the form holds them.
  startMonth: string | null;
  endMonth: string | null;
  changes: readonly AmountChangeRow[];
}

// The lasting changes that keep the edited amount out of coming months, or null when every coming
// month the item runs would use it (or the amount was not edited).
export function amountOverride(edit: AmountEdit, today: string): LastingOverride<"amount"> | null {
  const { saved, typed, startMonth, endMonth } = edit;
  if (typed === null || startMonth === null) return null;
  if (saved !== null && cents(saved) === cents(typed)) return null;
  const firstMonth = monthOf(startMonth) > monthOf(today) ? startMonth : today;
  const withinEnd = (month: string) => endMonth === null || monthOf(month) <= monthOf(endMonth);
  if (!withinEnd(firstMonth)) return null;

  // Changes made inside a what-if sandbox are not part of the live plan.
  const live = edit.changes.filter(
    (c) => c.sandbox_session_id === null || c.sandbox_session_id === undefined,
  );
  const lasting = live
    .filter((c) => !c.one_month && c.kind !== "percent")
    .sort((a, b) => monthOf(a.effective_month).localeCompare(monthOf(b.effective_month)) || a.id - b.id);
  const before = lasting.filter((c) => monthOf(c.effective_month) <= monthOf(firstMonth));
  const inForce = before[before.length - 1];
  if (inForce?.kind === "ends") return null;

  const changes: LastingChange[] = [];
  let open: LastingChange | null = null;
  const steps = [
    ...(inForce === undefined ? [] : [inForce]),
    ...lasting.filter(
      (c) => monthOf(c.effective_month) > monthOf(firstMonth) && withinEnd(c.effective_month),
    ),
  ];
  for (const step of steps) {
    if (step.kind === "ends") break;
    if (step.kind === "set") {
      open = { id: step.id, effective_month: step.effective_month, value: step.value, through: null };
      changes.push(open);
    } else if (step.kind === "resume" && open !== null) {
      open.through = addMonths(step.effective_month, -1);
      open = null;
    }
  }
  if (changes.length === 0) return null;
  const first = changes[0]!;
  const coversAll = monthOf(first.effective_month) <= monthOf(firstMonth) && changes.every((c) => !c.through);
  const ownMonths = live.some(
    (c) =>
      Boolean(c.one_month) &&
      monthOf(c.effective_month) >= monthOf(firstMonth) &&
      withinEnd(c.effective_month),
  );
  return { kind: "amount", changes, firstMonth, coversAll, typed, ownMonths };
}

// "pays $150.00", with "a paycheck" or "each time" for an item paid other than once a month.
export function paysDoes(kind: "bill" | "income", frequency: string): DoesText {
  const per = frequency === "monthly" ? "" : kind === "income" ? " a paycheck" : " each time";
  return (value) => `pays ${formatMoney(value)}${per}`;
}
