// What a monthly transfer's stored changes make of one month, read the way the forecast reads
// them: a one-month change of a kind wins in its month; otherwise the latest lasting change of
// that kind on or before the month; otherwise the transfer's own amount or keep. A one-month pause
// moves nothing, and the transfer stops after its end month or a lasting "ends" change. A transfer
// with a stop-after total moves no more than the total still allows, and nothing once it is sent.
import type { MonthTransfer } from "../../api";
import type { Transfer, TransferChange } from "./accounts";

export type TransferValueKind = "keep" | "amount";

type Month = string;

// "YYYY-MM" of a month or date text, so months compare as texts whatever day they carry.
export function monthOf(text: string): Month {
  return text.slice(0, 7);
}

function isOneMonth(change: TransferChange): boolean {
  return Boolean(change.one_month);
}

// Changes made inside a what-if sandbox are not part of the live plan.
export function liveChanges(rule: Pick<Transfer, "changes">): TransferChange[] {
  return (rule.changes ?? []).filter(
    (change) => change.sandbox_session_id === null || change.sandbox_session_id === undefined,
  );
}

function inEffectOrder(a: TransferChange, b: TransferChange): number {
  return monthOf(a.effective_month).localeCompare(monthOf(b.effective_month)) || a.id - b.id;
}

// The live lasting changes of `kind`, by month (then id).
export function lastingChanges(rule: Pick<Transfer, "changes">, kind: string): TransferChange[] {
  return liveChanges(rule)
    .filter((change) => change.kind === kind && !isOneMonth(change))
    .sort(inEffectOrder);
}

// The live one-month changes of `kind` in `month` (the newest last).
export function oneMonthChanges(
  rule: Pick<Transfer, "changes">,
  month: string,
  kind: string,
): TransferChange[] {
  return liveChanges(rule)
    .filter(
      (change) =>
        change.kind === kind && isOneMonth(change) && monthOf(change.effective_month) === monthOf(month),
    )
    .sort(inEffectOrder);
}

// The lasting change of `kind` in force in `month`, or null when the transfer's own value is.
export function lastingChangeIn(
  rule: Pick<Transfer, "changes">,
  month: string,
  kind: TransferValueKind,
): TransferChange | null {
  const before = lastingChanges(rule, kind).filter(
    (change) => monthOf(change.effective_month) <= monthOf(month),
  );
  return before[before.length - 1] ?? null;
}

// The months from `from` on (before `until`, when given) that keep a change of their own over any
// lasting change: a live one-month change of `kind`, or a pause. As "YYYY-MM", in order, once each.
export function ownChangeMonths(
  rule: Pick<Transfer, "changes">,
  kind: TransferValueKind,
  from: string,
  until: string | null,
): Month[] {
  const months = liveChanges(rule)
    .filter((change) => isOneMonth(change) && (change.kind === kind || change.kind === "pause"))
    .map((change) => monthOf(change.effective_month))
    .filter((month) => month >= monthOf(from) && (until === null || month < monthOf(until)));
  return [...new Set(months)].sort();
}

type ValueRule = Pick<Transfer, "changes" | "amount" | "keep_at_least">;

function ownValue(rule: ValueRule, kind: TransferValueKind): number {
  return (kind === "keep" ? rule.keep_at_least : rule.amount) ?? 0;
}

// The value of `kind` in `month` leaving that month's own change aside.
export function lastingValueIn(rule: ValueRule, month: string, kind: TransferValueKind): number {
  return lastingChangeIn(rule, month, kind)?.value ?? ownValue(rule, kind);
}

export type PlannedMonth =
  | { state: "stopped" }
  | { state: "paused" }
  // The stop-after total has been sent: the transfer moves nothing more.
  | { state: "done" }
  // `own`: the month has a one-month change of its own. `last`: the amount is what is left of the
  // stop-after total, so this month sends the last of it.
  | { state: "value"; value: number; own: boolean; last: boolean };

type PlanRule = ValueRule & Pick<Transfer, "start_month" | "end_month">;

// Whether the transfer moves nothing in `month` because it has not begun or has ended.
export function isStopped(rule: PlanRule, month: string): boolean {
  if (rule.start_month && monthOf(month) < monthOf(rule.start_month)) return true;
  if (rule.end_month && monthOf(rule.end_month) < monthOf(month)) return true;
  return lastingChanges(rule, "ends").some((change) => monthOf(change.effective_month) <= monthOf(month));
}

const CENT = 0.005;

// What the plan does with the transfer in `month`, as far as its stored fields and changes say.
// `allowance` is what its stop-after total still allows when the month begins (null without a
// total): a set amount is cut to it, as the forecast does.
export function plannedMonth(
  rule: PlanRule,
  month: string,
  kind: TransferValueKind,
  allowance: number | null = null,
): PlannedMonth {
  if (isStopped(rule, month)) return { state: "stopped" };
  if (allowance !== null && allowance < CENT) return { state: "done" };
  if (oneMonthChanges(rule, month, "pause").length > 0) return { state: "paused" };
  const own = oneMonthChanges(rule, month, kind);
  const last = own[own.length - 1];
  const value = last !== undefined ? (last.value ?? 0) : lastingValueIn(rule, month, kind);
  const capped = kind === "amount" && allowance !== null && value > allowance - CENT;
  return { state: "value", value: capped ? allowance : value, own: last !== undefined, last: capped };
}

type AllowanceItem = Pick<MonthTransfer, "stop_after_total" | "remaining" | "moved">;

// What the stop-after total still allows when the month of `item` (a transfer of that month as the
// forecast worked it out) begins: what moved that month plus what was left after it. A month that
// moved nothing leaves no remaining in the answer; the transfer's own count then stands in.
export function allowanceAtStart(
  item: AllowanceItem,
  rule: Pick<Transfer, "stop_after_total" | "moved_so_far">,
): number | null {
  const total = item.stop_after_total ?? rule.stop_after_total;
  if (total === null || total === undefined) return null;
  if (item.remaining !== null && item.remaining !== undefined) return item.remaining + (item.moved ?? 0);
  return Math.max(total - (rule.moved_so_far ?? 0), 0);
}
