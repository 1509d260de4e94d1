import { describe, expect, it } from "vitest";
import type { Account } from "./accounts";
import {
  chooseActiveSeries,
  dashboardSeriesOptions,
  drawnSeries,
  monthEntries,
  setLineHighlighted,
  setPillShown,
  togglePill,
} from "./series";

const CHECKING: Account = { id: 3, name: "Checking", type: "checking" };
const SAVINGS: Account = { id: 4, name: "Savings", type: "savings" };
const CARD: Account = { id: 5, name: "Card", type: "credit_card", cc_payment_type: "minimum" };

const PROJECTION = {
  months: {
    "2027-02-01": {
      total_income: 3000,
      total_expenses: 2100,
      net_worth: 900,
      account_balances: { "3": 1500, "5": 0 },
    },
    "2027-01-01": {
      total_income: 3000,
      total_expenses: 2000,
      net_worth: 500,
      account_balances: { "3": 1700, "5": -1200 },
    },
  },
};

describe("series options", () => {
  const months = monthEntries(PROJECTION);

  it("reads the months in month order", () => {
    expect(months.map(([m]) => m)).toEqual(["2027-01-01", "2027-02-01"]);
    expect(monthEntries(null)).toEqual([]);
  });

  it("offers the totals, one line per account and net worth only while it is on", () => {
    const off = dashboardSeriesOptions([CHECKING, SAVINGS, CARD], months, false);
    expect(off.map((o) => [o.id, o.label, o.color])).toEqual([
      ["total_income", "Total income", "#34D399"],
      ["total_expenses", "Total expenses", "#F87171"],
      ["account_3", "Checking", "#8B5CF6"],
      ["account_4", "Savings", "#F97316"],
      ["account_5", "Card", "#06B6D4"],
    ]);
    const on = dashboardSeriesOptions([CHECKING], months, true);
    expect(on.at(-1)).toMatchObject({ id: "net_worth", label: "Net worth", color: "#F59E0B" });
    expect(on.at(-1)?.points.map((p) => p.value)).toEqual([500, 900]);
  });

  it("draws a debt as the amount owed and a missing balance as 0", () => {
    const options = dashboardSeriesOptions([CHECKING, SAVINGS, CARD], months, false);
    const value = (id: string) => options.find((o) => o.id === id)?.points.map((p) => p.value);
    expect(value("account_5")).toEqual([1200, 0]);
    expect(value("account_3")).toEqual([1700, 1500]);
    expect(value("account_4")).toEqual([0, 0]);
  });
});

describe("the lines that are on", () => {
  it.each([
    ["no stored list: the first checking account", null, [CARD, CHECKING], false, ["account_3"]],
    ["no checking account: the first account", null, [SAVINGS, CARD], false, ["account_4"]],
    ["a stored empty list: none", [], [CHECKING], false, []],
    ["a deleted account's id is dropped", ["account_9", "account_5"], [CHECKING, CARD], false, ["account_5"]],
    ["only deleted ids: the default again", ["account_9"], [CHECKING, CARD], false, ["account_3"]],
    ["net worth only while it is on", ["net_worth", "total_income"], [CHECKING], false, ["total_income"]],
    [
      "net worth kept while on",
      ["net_worth", "total_income"],
      [CHECKING],
      true,
      ["net_worth", "total_income"],
    ],
    ["no accounts and nothing stored", null, [], false, []],
  ] as const)("%s", (_, taken, accounts, netWorth, active) => {
    expect(chooseActiveSeries(taken, accounts, netWorth)).toEqual(active);
  });

  it("draws the active lines in the order they were switched on, with their highlight", () => {
    const options = dashboardSeriesOptions([CHECKING, CARD], monthEntries(PROJECTION), false);
    const drawn = drawnSeries(options, ["account_5", "gone", "total_income"], ["total_income"]);
    expect(drawn.map((s) => [s.id, s.highlighted])).toEqual([
      ["account_5", false],
      ["total_income", true],
    ]);
  });
});

describe("pills and the picker", () => {
  it("a pill click switches its line off, or on at the end", () => {
    expect(togglePill(["a", "b"], "a")).toEqual(["b"]);
    expect(togglePill(["b"], "a")).toEqual(["b", "a"]);
  });

  it("hiding an active pill switches its line off; showing it switches the line on", () => {
    const hidden = setPillShown({ active: ["a", "b"], hidden: [], highlighted: [] }, "a", false);
    expect(hidden).toEqual({ active: ["b"], hidden: ["a"], highlighted: [] });
    expect(setPillShown(hidden, "a", true)).toEqual({ active: ["b", "a"], hidden: [], highlighted: [] });
  });

  it("highlighting a hidden series shows its pill and switches it on; clearing only unhighlights", () => {
    const lists = { active: ["b"], hidden: ["a"], highlighted: [] };
    const lit = setLineHighlighted(lists, "a", true);
    expect(lit).toEqual({ active: ["b", "a"], hidden: [], highlighted: ["a"] });
    expect(setLineHighlighted(lit, "a", false)).toEqual({ active: ["b", "a"], hidden: [], highlighted: [] });
  });
});
