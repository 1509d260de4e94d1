// Months travel as "YYYY-MM-01" texts; the month picker works with "YYYY-MM".

export const MONTH_NAMES = [
  "January",
  "February",
  "March",
  "April",
  "May",
  "June",
  "July",
  "August",
  "September",
  "October",
  "November",
  "December",
] as const;

export const MONTH_SHORT = MONTH_NAMES.map((name) => name.slice(0, 3));

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

// The year text and the month number (1-12) of the first two dash-separated parts, or null.
function yearAndMonth(text: string): { year: string; month: number } | null {
  const [year = "", monthText = ""] = text.split("-");
  const month = Number(monthText);
  if (!/^\d+$/.test(year) || !Number.isInteger(month) || month < 1 || month > 12) return null;
  return { year, month };
}

// "March 2027"; the day part is ignored. A text that is no month is shown as it is.
export function formatMonthLong(month: string | null | undefined): string {
  if (!month) return "\u2014";
  const parts = yearAndMonth(month);
  if (parts === null) return month;
  return `${MONTH_NAMES[parts.month - 1]} ${Number(parts.year)}`;
}

// An axis tick: "Mar '27", or the year alone when labelled ticks are 9 or more months apart.
export function formatMonthTick(month: string | null | undefined, spacing = 1): string {
  if (!month) return "";
  const parts = yearAndMonth(month);
  if (parts === null) return month;
  if (spacing >= 9) return String(Number(parts.year));
  return `${MONTH_SHORT[parts.month - 1]} '${parts.year.slice(-2)}`;
}

// A date-only text ("2027-03-07") names a local calendar day; Date would read it as UTC midnight,
// which is the day before in time zones west of Greenwich.
function toLocalDate(value: Date | string): Date {
  if (value instanceof Date) return value;
  const dateOnly = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
  if (dateOnly) return new Date(Number(dateOnly[1]), Number(dateOnly[2]) - 1, Number(dateOnly[3]));
  return new Date(value);
}

// "YYYY-MM-01" of the given date in local time.
export function monthStartOf(value: Date | string): string {
  const date = toLocalDate(value);
  return `${String(date.getFullYear()).padStart(4, "0")}-${pad2(date.getMonth() + 1)}-01`;
}

export function currentMonthStart(): string {
  return monthStartOf(new Date());
}

export function toMonthInput(month: string | null | undefined): string {
  return month ? month.slice(0, 7) : "";
}

export function fromMonthInput(value: string | null | undefined): string | null {
  return value ? `${value}-01` : null;
}

// An item that ends before it starts is counted in no month, so its end month is refused.
export const END_BEFORE_START = "The end month can't be before the start month.";

// Months as "YYYY-MM" or "YYYY-MM-01"; no start or no end is never out of order.
export function endMonthProblem(
  start: string | null | undefined,
  end: string | null | undefined,
): string | null {
  if (!start || !end) return null;
  return end.slice(0, 7) < start.slice(0, 7) ? END_BEFORE_START : null;
}

// "Fri, Mar 7" in the system's locale.
export function formatDayShort(day: string | null | undefined): string {
  if (!day) return "";
  return toLocalDate(day).toLocaleDateString(undefined, {
    weekday: "short",
    month: "short",
    day: "numeric",
  });
}

// Calendar arithmetic on "YYYY-MM-01" texts, for windows of months such as a chart's zoom.
function monthIndex(month: string): number {
  const [year = "0", monthText = "1"] = month.split("-");
  return Number(year) * 12 + Number(monthText) - 1;
}

export function addMonths(month: string, count: number): string {
  const index = monthIndex(month) + count;
  const year = Math.floor(index / 12);
  return `${String(year).padStart(4, "0")}-${pad2(index - year * 12 + 1)}-01`;
}

// How many months `to` lies after `from` (negative when before).
export function monthsBetween(from: string, to: string): number {
  return monthIndex(to) - monthIndex(from);
}
