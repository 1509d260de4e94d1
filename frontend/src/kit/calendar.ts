// The date field's calendar: the weeks of a month and the day a key moves to.
import { addDays, addMonthsToDate, daysInMonth, weekdayOf } from "../format";

// The month's days in weeks from Sunday; null where a week runs into the month before or after.
export function monthWeeks(year: number, month: number): Array<Array<number | null>> {
  const first = weekdayOf(`${String(year).padStart(4, "0")}-${String(month).padStart(2, "0")}-01`);
  const cells: Array<number | null> = Array.from({ length: first }, () => null);
  for (let day = 1; day <= daysInMonth(year, month); day += 1) cells.push(day);
  while (cells.length % 7 !== 0) cells.push(null);
  const weeks: Array<Array<number | null>> = [];
  for (let at = 0; at < cells.length; at += 7) weeks.push(cells.slice(at, at + 7));
  return weeks;
}

// `date` kept within the first and last days offered ("YYYY-MM-DD"; either may be absent).
export function clampDate(date: string, min?: string, max?: string): string {
  if (min !== undefined && date < min) return min;
  if (max !== undefined && date > max) return max;
  return date;
}

// The day a key moves the calendar's focus to, or null for a key the calendar leaves alone: the
// arrows a day or a week, Home and End the week's first and last day, PageUp and PageDown a month
// (a year with Shift).
export function movedDay(date: string, key: string, shift: boolean): string | null {
  switch (key) {
    case "ArrowLeft":
      return addDays(date, -1);
    case "ArrowRight":
      return addDays(date, 1);
    case "ArrowUp":
      return addDays(date, -7);
    case "ArrowDown":
      return addDays(date, 7);
    case "Home":
      return addDays(date, -weekdayOf(date));
    case "End":
      return addDays(date, 6 - weekdayOf(date));
    case "PageUp":
      return addMonthsToDate(date, shift ? -12 : -1);
    case "PageDown":
      return addMonthsToDate(date, shift ? 12 : 1);
    default:
      return null;
  }
}
