// The month and year choice above the checklist: months are "YYYY-MM-01", an empty value is
// today's month, and no nudge leaves the allowed years.
import { addMonths } from "../../format";

export const FIRST_YEAR = 2000;
const YEARS_AHEAD = 40;

export interface YearRange {
  min: number;
  max: number;
}

// The last year is the projection's end year when the settings have one.
export function pickerYears(projectionEndYear: unknown, today: string): YearRange {
  const year = Number(today.slice(0, 4));
  const end =
    typeof projectionEndYear === "number" && Number.isInteger(projectionEndYear)
      ? projectionEndYear
      : year + YEARS_AHEAD;
  return { min: FIRST_YEAR, max: end };
}

export function pickerValue(value: string | null | undefined, today: string): string {
  return value ? `${value.slice(0, 7)}-01` : today;
}

export function yearOf(month: string): number {
  return Number(month.slice(0, 4));
}

export function monthNumberOf(month: string): number {
  return Number(month.slice(5, 7));
}

export function monthText(year: number, monthNumber: number): string {
  return `${String(year).padStart(4, "0")}-${String(monthNumber).padStart(2, "0")}-01`;
}

function inRange(month: string, years: YearRange): boolean {
  const year = yearOf(month);
  return year >= years.min && year <= years.max;
}

// One month back or on, across year ends; null when that leaves the years.
export function nudgeMonth(month: string, delta: number, years: YearRange): string | null {
  const next = addMonths(month, delta);
  return inRange(next, years) ? next : null;
}

// One year back or on, the month kept; null when that leaves the years.
export function nudgeYear(month: string, delta: number, years: YearRange): string | null {
  const next = monthText(yearOf(month) + delta, monthNumberOf(month));
  return inRange(next, years) ? next : null;
}

// Newest first, as the year select lists them.
export function yearChoices(years: YearRange): number[] {
  const list: number[] = [];
  for (let y = years.max; y >= years.min; y -= 1) list.push(y);
  return list;
}
