// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HELP_VIEW_KEYS, helpVisiblePref, prefs } from "./prefs";

type PrefName = keyof typeof prefs;

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

// Every key, its default, and a stored value that does not read as the key's kind of value.
const TABLE: Array<[PrefName, string, unknown, string]> = [
  ["helpShow", "help_show_toggle", true, "yes"],
  ["tipsShow", "tips_show", true, "TRUE"],
  ["forecastMonthsDisplay", "forecast_months_display", 24, "many"],
  ["dashboardShowNetWorth", "dashboard_show_net_worth", false, "1"],
  ["dashboardChartRange", "dashboard_chart_range", 12, "abc"],
  ["dashboardActiveSeries", "dashboard_active_series", null, "[net_worth"],
  ["dashboardHiddenPills", "dashboard_hidden_pills", [], "{"],
  ["dashboardHighlightedLines", "dashboard_highlighted_lines", [], '{"a":1}'],
  ["dashboardStatusAccounts", "dashboard_status_accounts", null, "3,4"],
  ["dashboardTableColumns", "dashboard_table_columns", null, "nope"],
  ["dashboardTableHiddenColumns", "dashboard_table_hidden_columns", [], "17"],
  ["cashflowSummaryAccounts", "cashflow_summary_accounts", null, "[1,"],
  ["cashflowCardPinned", "cashflow_card_pinned", false, "on"],
  ["cashflowSort", "cashflow_sort", { key: "label", dir: "asc" }, '{"key":"date","dir":"asc"}'],
  ["billsSort", "bills_sort", { key: "label", dir: "asc" }, "{key: label}"],
  ["harvestChartRange", "harvest_chart_range", 60, "all"],
  ["theme", "tallyroost_theme", "spring", "dark"],
];

describe("local preferences", () => {
  it("cover the keys of the page", () => {
    expect(TABLE.map(([, key]) => key).sort()).toEqual(
      Object.values(prefs)
        .map((p) => p.key)
        .sort(),
    );
  });

  it.each(TABLE)("%s is stored under %s with the default %j", (name, key, fallback) => {
    expect(prefs[name].key).toBe(key);
    expect(prefs[name].get()).toEqual(fallback);
  });

  it.each(TABLE)(
    "%s reads a bad value stored under %s as its default (booleans as off)",
    (name, key, fallback, bad) => {
      localStorage.setItem(key, bad);
      // Booleans read anything but the exact text "true" as off.
      const expected = typeof fallback === "boolean" ? false : fallback;
      expect(prefs[name].get()).toEqual(expected);
    },
  );

  it.each(TABLE)("%s gives its default when the storage cannot be read", (name, key, fallback) => {
    localStorage.setItem(key, "true");
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("storage locked");
    });
    expect(prefs[name].get()).toEqual(fallback);
  });

  it.each([
    ["dashboard_chart_range", "null", null],
    ["dashboard_chart_range", "36", 36],
    ["dashboard_chart_range", "24 months", 24],
    ["harvest_chart_range", "null", null],
    ["harvest_chart_range", "120", 120],
  ] as const)("range %s stored as %j reads %j", (key, stored, months) => {
    localStorage.setItem(key, stored);
    const range = key === "dashboard_chart_range" ? prefs.dashboardChartRange : prefs.harvestChartRange;
    expect(range.get()).toBe(months);
  });

  it("writes ranges with null as All", () => {
    prefs.dashboardChartRange.set(null);
    expect(localStorage.getItem("dashboard_chart_range")).toBe("null");
    prefs.dashboardChartRange.set(6);
    expect(localStorage.getItem("dashboard_chart_range")).toBe("6");
  });

  it("reads the booleans stored as exactly true", () => {
    localStorage.setItem("tips_show", "false");
    localStorage.setItem("cashflow_card_pinned", "true");
    expect(prefs.tipsShow.get()).toBe(false);
    expect(prefs.cashflowCardPinned.get()).toBe(true);
  });

  it("keeps ids as texts", () => {
    prefs.dashboardStatusAccounts.set(["3", "12"]);
    expect(localStorage.getItem("dashboard_status_accounts")).toBe('["3","12"]');
    localStorage.setItem("dashboard_table_columns", "[3, 7]");
    expect(prefs.dashboardTableColumns.get()).toEqual(["3", "7"]);
  });

  it("keeps an empty stored list apart from a missing one", () => {
    localStorage.setItem("dashboard_active_series", "[]");
    expect(prefs.dashboardActiveSeries.get()).toEqual([]);
  });

  it("reads a stored sort order", () => {
    localStorage.setItem("bills_sort", '{"key":"default_amount","dir":"desc"}');
    expect(prefs.billsSort.get()).toEqual({ key: "default_amount", dir: "desc" });
    prefs.cashflowSort.set({ key: "amount", dir: "asc" });
    expect(JSON.parse(localStorage.getItem("cashflow_sort") ?? "")).toEqual({ key: "amount", dir: "asc" });
  });

  it("ignores a failed write", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota exceeded");
    });
    expect(() => prefs.tipsShow.set(false)).not.toThrow();
    expect(prefs.tipsShow.get()).toBe(true);
  });

  it.each(HELP_VIEW_KEYS)("keeps the help box of %s closed by default, under its own key", (view) => {
    const pref = helpVisiblePref(view);
    expect(pref.key).toBe(`help_visible_${view}`);
    expect(pref.get()).toBe(false);
    pref.set(true);
    expect(localStorage.getItem(`help_visible_${view}`)).toBe("true");
    expect(pref.get()).toBe(true);
  });
});
