// Dates as a person types them (month, day and year: "12/25/2026", "1/5/2027", "12252026") and as
// they are stored ("YYYY-MM-DD").
import { addMonths } from "./months";

// Why a typed text holds no date: it stops short of a month, a day and a four-digit year (or is no
// date at all), or it names a day the calendar does not have (02/30/2027).
export type DateFault = "incomplete" | "impossible";

export interface DateReading {
  // "YYYY-MM-DD", or null for an empty text and for one with a fault.
  date: string | null;
  fault: DateFault | null;
}

// "/", "-" or "." between the parts, with or without blanks around it, or blanks alone.
const SEP = String.raw`(?:\s*[/.-]\s*|\s+)`;
const MONTH_DAY_YEAR = new RegExp(String.raw`^(\d{1,2})${SEP}(\d{1,2})${SEP}(\d{4})$`);
const DIGITS_ONLY = /^(\d{2})(\d{2})(\d{4})$/;
// As dates are stored; a year first cannot be read any other way.
const YEAR_FIRST = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;

function isLeapYear(year: number): boolean {
  return year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);
}

export function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

function pad(n: number, width = 2): string {
  return String(n).padStart(width, "0");
}

// "YYYY-MM-DD" of a day, or null when the calendar has no such day (year 0 included).
export function calendarDate(year: number, month: number, day: number): string | null {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
    return null;
  }
  return `${pad(year, 4)}-${pad(month)}-${pad(day)}`;
}

function parts(text: string): { year: number; month: number; day: number } | null {
  const byMonth = MONTH_DAY_YEAR.exec(text) ?? DIGITS_ONLY.exec(text);
  if (byMonth) return { month: Number(byMonth[1]), day: Number(byMonth[2]), year: Number(byMonth[3]) };
  const byYear = YEAR_FIRST.exec(text);
  if (byYear) return { year: Number(byYear[1]), month: Number(byYear[2]), day: Number(byYear[3]) };
  return null;
}

// What a date field's text holds. Eight digits alone are month, day and year; with separators a
// month or day may have one digit. Two-digit years are not guessed at.
export function readDateText(text: string | null | undefined): DateReading {
  const trimmed = (text ?? "").trim();
  if (trimmed === "") return { date: null, fault: null };
  const found = parts(trimmed);
  if (found === null) return { date: null, fault: "incomplete" };
  const date = calendarDate(found.year, found.month, found.day);
  return date === null ? { date: null, fault: "impossible" } : { date, fault: null };
}

// A stored date as the field shows it, "MM/DD/YYYY"; an empty text for none. A text that is not a
// stored date is shown as it is, so nothing held is hidden.
export function dateText(date: string | null | undefined): string {
  if (!date) return "";
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  return match ? `${match[2]}/${match[3]}/${match[1]}` : date;
}

// Today's local date as "YYYY-MM-DD", the form in which date fields hold it.
export function localDateText(now: Date = new Date()): string {
  return `${pad(now.getFullYear(), 4)}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

// The sentence a form refuses a date field's text with; it names the field by its label.
export function dateFaultText(fault: DateFault, label: string): string {
  return fault === "impossible"
    ? `The date in the ${label} field does not exist: check its month and day.`
    : `The date in the ${label} field is not complete: type it as mm/dd/yyyy.`;
}

// Calendar arithmetic on "YYYY-MM-DD" texts, in UTC so that no time zone moves a day. Years below
// 100 are set apart, since Date would read them as 19xx.
function utcDay(date: string): Date {
  const [year = 1, month = 1, day = 1] = date.split("-").map(Number);
  const at = new Date(Date.UTC(2000, month - 1, day));
  at.setUTCFullYear(year, month - 1, day);
  return at;
}

function fromUtcDay(at: Date): string {
  return `${pad(at.getUTCFullYear(), 4)}-${pad(at.getUTCMonth() + 1)}-${pad(at.getUTCDate())}`;
}

export function addDays(date: string, count: number): string {
  const at = utcDay(date);
  at.setUTCDate(at.getUTCDate() + count);
  return fromUtcDay(at);
}

// The same day `count` months on, or the month's last day when it is shorter.
export function addMonthsToDate(date: string, count: number): string {
  const month = addMonths(date, count);
  const [year = 1, monthNumber = 1] = month.split("-").map(Number);
  const day = Number(date.split("-")[2] ?? 1);
  return `${month.slice(0, 8)}${pad(Math.min(day, daysInMonth(year, monthNumber)))}`;
}

// 0 for Sunday to 6 for Saturday.
export function weekdayOf(date: string): number {
  return utcDay(date).getUTCDay();
}
