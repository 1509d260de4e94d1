// Months arrive as "YYYY-MM-01" or "YYYY-MM"; the editors compare only year and month.
import { MONTH_NAMES, currentMonthStart } from "../../../format";

export const PAST_MONTH_TEXT = "Past months can't be changed.";

export function isPastMonth(month: string, currentMonth: string = currentMonthStart()): boolean {
  return month.slice(0, 7) < currentMonth.slice(0, 7);
}

export function sameMonth(a: string, b: string): boolean {
  return a.slice(0, 7) === b.slice(0, 7);
}

export function monthName(month: string): string {
  return MONTH_NAMES[Number(month.slice(5, 7)) - 1] ?? month;
}
