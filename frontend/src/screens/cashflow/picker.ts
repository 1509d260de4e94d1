// The month and year choice above the checklist: months are "YYYY-MM-01", an empty value is
// today's month, and no nudge leaves the months the picker offers.
import { MONTH_NAMES, addMonths } from "../../format";
import { FIRST_CASH_FLOW_MONTH, cashFlowMonths } from "../../shared/forecastMonths";

export const FIRST_YEAR = Number(FIRST_CASH_FLOW_MONTH.slice(0, 4));

// The first and the last month offered, "YYYY-MM-01".
export interface MonthRange {
  first: string;
  last: string;
}

export function monthText(year: number, monthNumber: number): string {
  return `${String(year).padStart(4, "0")}-${String(monthNumber).padStart(2, "0")}-01`;
}

// The forecast runs through January of the settings' end year: a later month would have no
// projected balances to start or close from.
export function pickerRange(projectionEndYear: unknown, today: string): MonthRange {
  return cashFlowMonths(projectionEndYear, today);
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

export function inRange(month: string, range: MonthRange): boolean {
  return month >= range.first && month <= range.last;
}

// The nearest month the picker offers.
export function clampToRange(month: string, range: MonthRange): string {
  if (month < range.first) return range.first;
  return month > range.last ? range.last : month;
}

// One month back or on, across year ends; null when that leaves the range.
export function nudgeMonth(month: string, delta: number, range: MonthRange): string | null {
  const next = addMonths(month, delta);
  return inRange(next, range) ? next : null;
}

// One year back or on, the month kept; null when that leaves the range.
export function nudgeYear(month: string, delta: number, range: MonthRange): string | null {
  const next = monthText(yearOf(month) + delta, monthNumberOf(month));
  return inRange(next, range) ? next : null;
}

// Newest first, as the year select lists them.
export function yearChoices(range: MonthRange): number[] {
  const list: number[] = [];
  for (let y = yearOf(range.last); y >= yearOf(range.first); y -= 1) list.push(y);
  return list;
}

export interface MonthChoice {
  month: number;
  name: string;
  disabled: boolean;
}

// The twelve months of `year`; those outside the range stay listed but cannot be picked.
export function monthChoices(year: number, range: MonthRange): MonthChoice[] {
  return MONTH_NAMES.map((name, i) => ({
    month: i + 1,
    name,
    disabled: !inRange(monthText(year, i + 1), range),
  }));
}
