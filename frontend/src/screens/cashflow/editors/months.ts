// Months arrive as "YYYY-MM-01" or "YYYY-MM"; the editors compare only year and month.
import { MONTH_NAMES } from "../../../format";

export function sameMonth(a: string, b: string): boolean {
  return a.slice(0, 7) === b.slice(0, 7);
}

export function monthName(month: string): string {
  return MONTH_NAMES[Number(month.slice(5, 7)) - 1] ?? month;
}
