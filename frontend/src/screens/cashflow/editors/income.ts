// The rules of the income month editor: which stream an income row belongs to, its texts, and what
// a save sends.
import type { IncomeStream, MonthIncome } from "../../../api";
import { formatMonthLong } from "../../../format";
import { monthPaymentsText } from "../../../shared/pay-schedule/paychecks";

export const STREAM_GONE = "This income is no longer in your plan.";
export const INCOME_DELETE_NOTES = [
  "This deletes the whole income, not just this month. To stop this income but keep its history, set an End month on the Income page instead.",
  "This cannot be undone. You could add the income again, but its scheduled changes and past months would not come back.",
] as const;

// A paycheck row of a stream paid twice a month carries the stream's id separately.
export function incomeStreamId(item: Pick<MonthIncome, "id" | "original_stream_id">): number {
  return item.original_stream_id ?? item.id;
}

// The month's rows of the stream that `item` belongs to, in the month's order.
export function streamPaychecks(rows: readonly MonthIncome[], item: MonthIncome): MonthIncome[] {
  const stream = incomeStreamId(item);
  return rows.filter((row) => incomeStreamId(row) === stream);
}

export interface PaycheckTexts {
  // The label of the read-only amount: the edited paycheck's, or the month's for a stream paid once.
  field: string;
  // The month's total with its number of paychecks; null for a stream paid once in the month.
  monthTotal: string | null;
}

// A stream paid more than once a month has a row per paycheck, each carrying one paycheck's amount:
// the row speaks of this paycheck, and the month's total comes only with its count of paychecks.
export function paycheckTexts(
  item: MonthIncome,
  paychecks: readonly MonthIncome[],
  month: string,
  formatDay: (date: string) => string,
): PaycheckTexts {
  const occurrence = item.occurrence ?? 0;
  if (occurrence === 0) return { field: `Amount in ${formatMonthLong(month)}`, monthTotal: null };
  const payments = Math.max(paychecks.length, occurrence);
  const field = item.date
    ? `This paycheck, ${formatDay(item.date)}`
    : `This paycheck (${occurrence} of ${payments})`;
  const amount = item.monthly_amount ?? paychecks.reduce((sum, row) => sum + (row.amount ?? 0), 0);
  return { field, monthTotal: `${monthPaymentsText({ month, amount, payments })}.` };
}

export function findLiveStream(streams: readonly IncomeStream[], id: number): IncomeStream | null {
  return streams.find((s) => s.id === id && s.sandbox_session_id == null) ?? null;
}

export function incomeHint(month: string): { before: string; after: string } {
  const long = formatMonthLong(month);
  return {
    before: "Editing ",
    after: ` — a recurring income stream. To receive a different amount in ${long} only, add the difference as one-time income. To change the amount for good, or from a future month on, use the Income view.`,
  };
}

export function addOneTimeIncomeText(month: string): string {
  return `＋ Add one-time income for ${formatMonthLong(month)}`;
}

// The label is sent only when it changed; an emptied label is never sent, so the stream keeps its name.
export function incomeLabelBody(oldLabel: string, label: string): { label: string } | null {
  const trimmed = label.trim();
  return trimmed === "" || trimmed === oldLabel ? null : { label: trimmed };
}

// The one-time income the editor's add button opens, pre-filled from the stream.
export function extraIncomeLabel(streamLabel: string): string {
  return `Extra – ${streamLabel}`;
}
