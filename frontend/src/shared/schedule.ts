// Bill amount schedule entries as `get_all_bill_schedules` answers them: which source set an entry,
// and which entry sets a bill's amount in a given month.

import type { ScheduleEntry } from "../api";

export type { ScheduleEntry };

export type SourceTone = "user" | "prune" | "statement" | "system";

export interface SourceLabel {
  label: string;
  tone: SourceTone;
}

export const SOURCE_LABELS: Readonly<Record<SourceTone, SourceLabel>> = {
  user: { label: "Your override", tone: "user" },
  prune: { label: "Prune plan", tone: "prune" },
  statement: { label: "Statement", tone: "statement" },
  system: { label: "Automatic", tone: "system" },
};

// Any other or missing source reads as the user's own override.
export function sourceLabel(source: string | null | undefined): SourceLabel {
  return Object.hasOwn(SOURCE_LABELS, source ?? "")
    ? SOURCE_LABELS[source as SourceTone]
    : SOURCE_LABELS.user;
}

function isSet(flag: number | boolean | null | undefined): boolean {
  return flag === 1 || flag === true;
}

// An entry that ends an earlier change: the bill is back to its usual amount.
export function isTerminator(entry: ScheduleEntry): boolean {
  return isSet(entry.is_terminator) || entry.amount === null || entry.amount === undefined;
}

export function isOneMonth(entry: ScheduleEntry): boolean {
  return isSet(entry.one_month);
}

// The entry that sets one bill's amount in `month` ("YYYY-MM-01"), or null when the bill pays its
// usual amount: a one-month entry of exactly that month wins over the permanent ones, and a
// terminator in force means no entry.
export function scheduleEntryFor(
  entries: readonly ScheduleEntry[] | null | undefined,
  month: string,
): ScheduleEntry | null {
  if (!entries || entries.length === 0) return null;
  const live = entries.filter((e) => e.sandbox_session_id === null || e.sandbox_session_id === undefined);
  const thisMonthOnly = live.filter((e) => isOneMonth(e) && e.effective_month === month);
  const oneMonth = thisMonthOnly[thisMonthOnly.length - 1];
  if (oneMonth !== undefined) return isTerminator(oneMonth) ? null : oneMonth;
  // Array.prototype.sort is stable, so entries of one month keep their list order.
  const permanent = live
    .filter((e) => !isOneMonth(e) && e.effective_month <= month)
    .sort((a, b) =>
      a.effective_month < b.effective_month ? -1 : a.effective_month > b.effective_month ? 1 : 0,
    );
  const last = permanent[permanent.length - 1];
  return last === undefined || isTerminator(last) ? null : last;
}

// Why a bill shows this amount: a one-month entry says it is for that month only, a lasting entry
// that it holds until a later one replaces it.
export function provenanceTitle(entry: ScheduleEntry): string {
  const month = entry.effective_month.slice(0, 7);
  return isOneMonth(entry)
    ? `This amount is set for ${month} only, not from the bill's usual amount. Other months are unaffected.`
    : `This amount comes from a schedule entry starting ${month}, not from the bill's usual amount. It keeps applying until a later entry replaces it.`;
}
