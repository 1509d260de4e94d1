// The choices and sentences of the dialog that ends a bill or an income stream after a chosen
// month. Months are "YYYY-MM-01" texts; null stands for "no end".
import type { Bill, IncomeStream } from "../../api";
import { addMonths, currentMonthStart, formatMonthLong } from "../../format";

export type EndItem = Pick<Bill | IncomeStream, "label" | "start_month" | "end_month">;

// How many months from the first offered one the dialog lists.
export const END_MONTH_CHOICES = 60;

// Stored months may lack their day ("YYYY-MM").
function monthStart(month: string | null | undefined): string | null {
  return month ? `${month.slice(0, 7)}-01` : null;
}

export function endNoun(kind: string): "bill" | "income" {
  return kind === "bill" ? "bill" : "income";
}

export function presentEnd(item: EndItem): string | null {
  return monthStart(item.end_month);
}

// 60 months from the later of the item's start and `now`; an existing end outside them comes
// first, so that the present choice is always on offer.
export function endMonthChoices(item: EndItem, now: string = currentMonthStart()): string[] {
  const start = monthStart(item.start_month) ?? now;
  const first = start > now ? start : now;
  const months = Array.from({ length: END_MONTH_CHOICES }, (_, i) => addMonths(first, i));
  const end = presentEnd(item);
  return end !== null && !months.includes(end) ? [end, ...months] : months;
}

// The month chosen when the dialog opens: the present end, else the first offered month.
export function initialEndMonth(item: EndItem, now: string = currentMonthStart()): string {
  return presentEnd(item) ?? endMonthChoices(item, now)[0]!;
}

export function endDialogTitle(item: EndItem): string {
  const label = item.label ?? "";
  return presentEnd(item) === null ? `End "${label}"` : `Change the end of "${label}"`;
}

export function lastMonthSentence(month: string): string {
  return `${formatMonthLong(month)} is the last month it is planned.`;
}

export function endStopsSentence(noun: string): string {
  return `Tallyroost stops planning this ${noun} after that month. Past months stay in Cash Flow, with the items you checked off.`;
}

// The primary button: null is "No end".
export function endButtonLabel(choice: string | null, saving: boolean): string {
  if (saving) return "Saving…";
  return choice === null ? "Keep it going" : `End after ${formatMonthLong(choice)}`;
}

// Saving the present end again would change nothing.
export function endUnchanged(item: EndItem, choice: string | null): boolean {
  return presentEnd(item) === choice;
}
