// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import type { Bill, IncomeStream, Milestone } from "../../api";
import { prefs } from "../../store";
import {
  chartMilestones,
  colorsToStore,
  copySandboxColor,
  netWorthPoints,
  newSandboxColor,
  panControls,
  sandboxColor,
  sandboxItemDetail,
  stopLabel,
} from "./harvest";
import { billBody, initialStreamState, percentText, streamBody } from "./itemForms";

describe("sandbox colours", () => {
  const listed = (...colors: Array<string | null>) => colors.map((color) => ({ color }));
  const ALL = listed("#D97706", "#C2410C", "#B91C1C", "#CA8A04", "#92400E", "#EA580C", "#A16207", "#78350F");

  it.each<[string, Array<{ color: string | null }>, string, string]>([
    ["none listed", [], "#D97706", "#D97706"],
    ["two listed in the first two colours", listed("#D97706", "#C2410C"), "#B91C1C", "#B91C1C"],
    ["the second colour freed by a delete", listed("#B91C1C", "#D97706"), "#C2410C", "#C2410C"],
    ["two freed: the first of them", listed("#92400E", "#CA8A04", "#D97706"), "#C2410C", "#C2410C"],
    ["stored in lower case, still taken", listed("#d97706", "#c2410c"), "#B91C1C", "#B91C1C"],
    ["one without a colour takes that of its place", listed("#C2410C", null), "#D97706", "#D97706"],
    ["a colour of its own takes none of the palette", listed("#123456", "#D97706"), "#C2410C", "#C2410C"],
    ["all eight taken: by the count listed", ALL, "#D97706", "#C2410C"],
    ["all taken, nine listed", [...ALL, { color: "#D97706" }], "#C2410C", "#B91C1C"],
  ])("%s", (_case, sandboxes, made, copied) => {
    expect(newSandboxColor(sandboxes)).toBe(made);
    expect(copySandboxColor(sandboxes)).toBe(copied);
  });

  it.each<[string, string | null, number, string]>([
    ["its own colour wins", "#123456", 0, "#123456"],
    ["none: its place in the list", null, 1, "#C2410C"],
    ["an empty colour counts as none", "", 9, "#C2410C"],
  ])("%s", (_case, own, index, color) => {
    expect(sandboxColor({ color: own }, index)).toBe(color);
  });
});

describe("colours stored for sandboxes without one", () => {
  // Newest first, as listed.
  const listed = (...rows: Array<[number, string | null]>) => rows.map(([id, color]) => ({ id, color }));
  const EIGHT = ["#D97706", "#C2410C", "#B91C1C", "#CA8A04", "#92400E", "#EA580C", "#A16207", "#78350F"];

  it.each<[string, Array<{ id: number; color: string | null }>, Record<number, string>, string]>([
    ["every one has a colour: none stored", listed([2, "#D97706"], [1, "#C2410C"]), {}, "#B91C1C"],
    [
      "its place's colour is no other's: it keeps it",
      listed([3, "#D97706"], [2, "#C2410C"], [1, null]),
      { 1: "#B91C1C" },
      "#CA8A04",
    ],
    [
      "its place's colour is a newer one's own: the first colour none is drawn in",
      listed([7, "#EA580C"], [6, "#D97706"], [5, "#C2410C"], [4, "#B91C1C"], [3, "#CA8A04"], [1, null]),
      { 1: "#92400E" },
      "#A16207",
    ],
    [
      "a delete before it moved it onto a stored colour",
      listed([6, "#C2410C"], [1, null]),
      { 1: "#D97706" },
      "#B91C1C",
    ],
    [
      "two among stored ones: the oldest chooses first",
      listed([5, "#D97706"], [4, null], [2, null], [1, "#B91C1C"]),
      { 2: "#CA8A04", 4: "#C2410C" },
      "#92400E",
    ],
    [
      "a colour stored in lower case is taken",
      listed([2, "#c2410c"], [1, null]),
      { 1: "#D97706" },
      "#B91C1C",
    ],
    [
      "all eight used: it keeps its place's",
      listed(...EIGHT.map((color, i): [number, string] => [9 - i, color]), [1, null]),
      { 1: "#D97706" },
      "#C2410C",
    ],
  ])("%s", (_case, sandboxes, stored, next) => {
    const colors = colorsToStore(sandboxes);
    expect(Object.fromEntries(colors)).toEqual(stored);
    const after = sandboxes.map((s) => ({ ...s, color: colors.get(s.id) ?? s.color }));
    const drawn = after.map((s, i) => sandboxColor(s, i).toUpperCase());
    if (after.length <= EIGHT.length) expect(new Set(drawn).size).toBe(after.length);
    // Once stored, a delete before them leaves the colours as they are; a new one counts them.
    expect(after.slice(1).map((s, i) => sandboxColor(s, i).toUpperCase())).toEqual(drawn.slice(1));
    expect(colorsToStore(after).size).toBe(0);
    expect(newSandboxColor(after)).toBe(next);
  });
});

describe("the stored range", () => {
  afterEach(() => window.localStorage.clear());

  it.each<[string | null, number | null]>([
    [null, 60],
    ["null", null],
    ["abc", 60],
    ["120", 120],
  ])("%s reads as %s", (stored, months) => {
    if (stored !== null) window.localStorage.setItem("harvest_chart_range", stored);
    expect(prefs.harvestChartRange.get()).toBe(months);
  });
});

describe("the pan buttons", () => {
  it.each<[string, number | null, number, Partial<ReturnType<typeof panControls>>]>([
    ["2Y at the start", 24, 0, { previous: 0, next: 1, previousDisabled: true, nextDisabled: false }],
    ["5Y in the middle", 60, 100, { previous: 88, next: 112 }],
    ["10Y at the last window", 120, 361, { next: 361, nextDisabled: true, previousDisabled: false }],
    ["All: no arrows", null, 0, { showArrows: false, previousDisabled: true, nextDisabled: true }],
  ])("%s", (_case, range, offset, expected) => {
    expect(panControls(offset, 481, range)).toMatchObject(expected);
  });
});

describe("the chart's data", () => {
  it("reads each month's net worth in month order; a missing one is a gap", () => {
    const points = netWorthPoints({
      months: {
        "2027-02-01": { net_worth: 200 },
        "2027-01-01": { net_worth: 100 },
        "2027-03-01": { net_worth: null },
      },
    });
    expect(points).toEqual([
      { x: "2027-01-01", y: 100 },
      { x: "2027-02-01", y: 200 },
      { x: "2027-03-01", y: null },
    ]);
    expect(netWorthPoints(null)).toEqual([]);
  });

  it("shows the selected sandbox's milestones, or the live plan's without a selection", () => {
    const rows = [
      { id: 1, label: "Live", planned_month: "2030-01-01", sandbox_session_id: null },
      { id: 2, label: "Mine", planned_month: "2030-01-01", sandbox_session_id: 7 },
      { id: 3, label: "Other", planned_month: "2030-01-01", sandbox_session_id: 8 },
    ] as Milestone[];
    expect(chartMilestones(rows, 7).map((m) => m.label)).toEqual(["Mine"]);
    expect(chartMilestones(rows, null).map((m) => m.label)).toEqual(["Live"]);
  });
});

describe("SandboxItemRow details", () => {
  it.each<[string, "stream" | "bill", Partial<IncomeStream & Bill>, string]>([
    [
      "a monthly stream with an end and a raise",
      "stream",
      {
        amount: 1200,
        frequency: "monthly",
        start_month: "2030-03-01",
        end_month: "2040-05-01",
        escalation_rate: 0.018,
      },
      "$1,200.00/mo · March 2030 – May 2040 · 1.8% COLA",
    ],
    [
      "a stream without an end",
      "stream",
      {
        amount: 900,
        frequency: "every_2_weeks",
        start_month: "2031-01-01",
        end_month: null,
        escalation_rate: null,
      },
      "$900.00/every 2 weeks · January 2031 →",
    ],
    [
      "a bill reads its default amount and has no raise",
      "bill",
      { default_amount: 174.7, frequency: "quarterly", start_month: "2030-06-01", escalation_rate: 0.03 },
      "$174.70/quarterly · June 2030 →",
    ],
  ])("%s", (_case, type, item, text) => {
    expect(sandboxItemDetail(item, type)).toBe(text);
  });

  it.each<[number | undefined, string]>([
    [4, "Salary"],
    [9, "Stream 9"],
  ])("a stop of stream %s names %s", (id, text) => {
    expect(stopLabel([{ id: 4, label: "Salary" }], id, "Stream")).toBe(text);
  });
});

describe("the item forms' bodies", () => {
  const typed = {
    label: "Pension",
    amount: "",
    frequency: "monthly",
    start_month: "2031-04",
    end_month: "",
    account_id: "",
    extra: "1.8",
    pay_anchor_date: "2031-04-03",
  };

  it("sends an empty amount as 0, the default account, the raise as a fraction and no anchor when monthly", () => {
    expect(streamBody(typed, 3)).toEqual({
      label: "Pension",
      amount: 0,
      frequency: "monthly",
      start_month: "2031-04-01",
      end_month: null,
      deposit_account_id: 3,
      escalation_rate: expect.closeTo(0.018, 12),
      pay_anchor_date: null,
    });
  });

  it("sends the chosen account, no raise for an empty rate and the anchor when it is needed", () => {
    const body = streamBody({ ...typed, account_id: "5", extra: "", frequency: "weekly" }, 3);
    expect(body).toMatchObject({
      deposit_account_id: 5,
      escalation_rate: null,
      pay_anchor_date: "2031-04-03",
    });
  });

  it("sends a bill's category, or null when it is empty", () => {
    expect(billBody({ ...typed, extra: "Health" }, null).category).toBe("Health");
    expect(billBody({ ...typed, extra: "" }, null)).toMatchObject({
      category: null,
      pay_from_account_id: null,
    });
  });

  it("opens an edited stream with its rate as a percent text", () => {
    expect(percentText(0.018)).toBe("1.80");
    expect(percentText(0.012345)).toBe("1.2345");
    expect(
      initialStreamState({ id: 1, label: "P", amount: 10, frequency: "annual", escalation_rate: null }).extra,
    ).toBe("");
    expect(initialStreamState(null).start_month).toBe("");
  });
});
