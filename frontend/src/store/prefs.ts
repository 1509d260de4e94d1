// The page's display choices, kept in the web view's local storage. Nothing else of the user's
// lives in the page. Storage that cannot be read, or a value that does not read, gives the default;
// a failed write is ignored.

export interface Pref<T> {
  readonly key: string;
  get(): T;
  set(value: T): void;
}

function storage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

export function readStored(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    storage()?.setItem(key, value);
  } catch {
    // A full or locked storage only costs the user this one display choice.
  }
}

function pref<T>(key: string, read: (raw: string | null) => T, write: (value: T) => string): Pref<T> {
  return { key, get: () => read(readStored(key)), set: (value) => writeStored(key, write(value)) };
}

// "true" exactly is on; anything else stored is off; nothing stored is the default.
export function boolPref(key: string, fallback: boolean): Pref<boolean> {
  return pref(
    key,
    (raw) => (raw === null ? fallback : raw === "true"),
    (value) => String(value),
  );
}

function leadingWholeNumber(raw: string): number | null {
  const parsed = Number.parseInt(raw, 10);
  return Number.isNaN(parsed) ? null : parsed;
}

export function wholeNumberPref(key: string, fallback: number): Pref<number> {
  return pref(key, (raw) => (raw === null ? fallback : (leadingWholeNumber(raw) ?? fallback)), String);
}

// A number of months, or null for All (stored as the text "null").
export function rangePref(key: string, fallback: number | null): Pref<number | null> {
  return pref(
    key,
    (raw) => {
      if (raw === null) return fallback;
      if (raw === "null") return null;
      return leadingWholeNumber(raw) ?? fallback;
    },
    (value) => (value === null ? "null" : String(value)),
  );
}

function parseJson(raw: string | null): unknown {
  if (raw === null) return undefined;
  try {
    return JSON.parse(raw) as unknown;
  } catch {
    return undefined;
  }
}

// A list of ids kept as texts (the account id 3 as "3"); `fallback` null leaves the choice to the
// screen that owns the key.
export function idListPref<F extends string[] | null>(key: string, fallback: F): Pref<string[] | F> {
  return pref<string[] | F>(
    key,
    (raw) => {
      const parsed = parseJson(raw);
      if (!Array.isArray(parsed)) return fallback;
      return parsed
        .filter((id): id is string | number => typeof id === "string" || typeof id === "number")
        .map(String);
    },
    (value) => JSON.stringify((value ?? []).map(String)),
  );
}

export type SortDir = "asc" | "desc";
export interface SortOrder<K extends string> {
  key: K;
  dir: SortDir;
}

export function sortPref<K extends string>(
  key: string,
  keys: readonly K[],
  fallback: SortOrder<K>,
): Pref<SortOrder<K>> {
  return pref(
    key,
    (raw) => {
      const parsed = parseJson(raw) as Partial<Record<string, unknown>> | undefined;
      if (typeof parsed !== "object" || parsed === null) return fallback;
      const sortKey = keys.find((k) => k === parsed.key);
      const dir = parsed.dir === "asc" || parsed.dir === "desc" ? parsed.dir : undefined;
      return sortKey !== undefined && dir !== undefined ? { key: sortKey, dir } : fallback;
    },
    (value) => JSON.stringify({ key: value.key, dir: value.dir }),
  );
}

export type Theme = "spring" | "night";

export const HELP_VIEW_KEYS = [
  "accounts",
  "bills",
  "dashboard",
  "events",
  "harvest",
  "income",
  "prune",
  "transfers",
] as const;
export type HelpViewKey = (typeof HELP_VIEW_KEYS)[number];

// Whether one screen's help box is open.
export function helpVisiblePref(viewKey: string): Pref<boolean> {
  return boolPref(`help_visible_${viewKey}`, false);
}

export const prefs = {
  helpShow: boolPref("help_show_toggle", true),
  tipsShow: boolPref("tips_show", true),
  forecastMonthsDisplay: wholeNumberPref("forecast_months_display", 24),
  dashboardShowNetWorth: boolPref("dashboard_show_net_worth", false),
  dashboardChartRange: rangePref("dashboard_chart_range", 12),
  dashboardActiveSeries: idListPref("dashboard_active_series", null),
  dashboardHiddenPills: idListPref("dashboard_hidden_pills", []),
  dashboardHighlightedLines: idListPref("dashboard_highlighted_lines", []),
  dashboardStatusAccounts: idListPref("dashboard_status_accounts", null),
  dashboardTableColumns: idListPref("dashboard_table_columns", null),
  dashboardTableHiddenColumns: idListPref("dashboard_table_hidden_columns", []),
  cashflowSummaryAccounts: idListPref("cashflow_summary_accounts", null),
  cashflowCardPinned: boolPref("cashflow_card_pinned", false),
  cashflowSort: sortPref("cashflow_sort", ["label", "amount"] as const, { key: "label", dir: "asc" }),
  billsSort: sortPref("bills_sort", ["label", "default_amount"] as const, { key: "label", dir: "asc" }),
  harvestChartRange: rangePref("harvest_chart_range", 60),
  theme: pref<Theme>(
    "tallyroost_theme",
    (raw) => (raw === "night" ? "night" : "spring"),
    (value) => value,
  ),
} as const;
