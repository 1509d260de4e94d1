// The months the forecast counts: from this month through January of the settings' end year. A
// month outside them reaches no projected balance, so an item planned there counts nowhere.
import { currentMonthStart, formatMonthLong, toMonthInput } from "../format";
import { useApp } from "../store";

const YEARS_AHEAD = 40;

// "YYYY-MM-01"; without a stored end year the forecast runs forty years on. Today's month is
// always within, even when a short forecast has already ended.
export function lastForecastMonth(projectionEndYear: unknown, today: string): string {
  const end =
    typeof projectionEndYear === "number" && Number.isInteger(projectionEndYear)
      ? projectionEndYear
      : Number(today.slice(0, 4)) + YEARS_AHEAD;
  const last = `${String(end).padStart(4, "0")}-01-01`;
  return last > today ? last : today;
}

// The months a new dated item may be planned in, "YYYY-MM-01".
export interface ForecastMonths {
  first: string;
  last: string;
}

export function forecastMonths(projectionEndYear: unknown, today: string): ForecastMonths {
  return { first: today, last: lastForecastMonth(projectionEndYear, today) };
}

// Cash Flow shows every month from January 2000 through the forecast's last; a later month has no
// projected balances to start or close from. A link opens Cash Flow only at a month it shows.
export const FIRST_CASH_FLOW_MONTH = "2000-01-01";

export function cashFlowMonths(projectionEndYear: unknown, today: string): ForecastMonths {
  return { first: FIRST_CASH_FLOW_MONTH, last: lastForecastMonth(projectionEndYear, today) };
}

// Said in place of a link into Cash Flow at a month it does not show; null for a month it shows.
export function cashFlowMonthNote(month: string, range: ForecastMonths): string | null {
  const start = `${month.slice(0, 7)}-01`;
  if (start < range.first) return `Cash Flow shows months from ${formatMonthLong(range.first)} on.`;
  if (start > range.last)
    return `Cash Flow shows months up to ${formatMonthLong(range.last)}, where the forecast ends.`;
  return null;
}

// Said beside a stored item's month that the forecast does not count; null for a counted month.
export function uncountedMonthNote(month: string | null | undefined, range: ForecastMonths): string | null {
  if (!month) return null;
  const start = `${month.slice(0, 7)}-01`;
  if (start < range.first) {
    return `${formatMonthLong(start)} has passed, so the forecast does not count this item. Pick a month from ${formatMonthLong(range.first)} on to count it.`;
  }
  if (start > range.last) {
    return `The forecast ends in ${formatMonthLong(range.last)}, so it does not count this item. Pick a month up to then to count it.`;
  }
  return null;
}

// This month through the forecast's last month, as the picker's "YYYY-MM" bounds, and the range.
export function useForecastMonths(): ForecastMonths & { min: string; max: string } {
  const { settings } = useApp();
  const range = forecastMonths(settings?.projection_end_year, currentMonthStart());
  return { ...range, min: toMonthInput(range.first), max: toMonthInput(range.last) };
}

// The months Cash Flow shows, for the links that open it.
export function useCashFlowMonths(): ForecastMonths {
  const { settings } = useApp();
  return cashFlowMonths(settings?.projection_end_year, currentMonthStart());
}
