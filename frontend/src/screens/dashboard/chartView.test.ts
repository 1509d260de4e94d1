import { describe, expect, it } from "vitest";
import { changedParts, chartViewReducer, listsOf } from "./chartView";
import type { ChartView, ChartViewAction } from "./chartView";

const MONTHS = Array.from(
  { length: 36 },
  (_, i) => `${2027 + Math.floor(i / 12)}-${String((i % 12) + 1).padStart(2, "0")}-01`,
);

const VIEW: ChartView = {
  range: 12,
  offset: 0,
  zoom: null,
  active: ["net_worth", "acct-1"],
  hidden: ["acct-2"],
  highlighted: [],
};

describe("the chart view", () => {
  it.each<[string, ChartViewAction, Partial<ChartView>, string[]]>([
    [
      "a new range starts again from now, unzoomed",
      { type: "range", months: 24 },
      { range: 24, offset: 0, zoom: null },
      ["range"],
    ],
    ["a pan moves the window by a month", { type: "pan", direction: 1, months: MONTHS }, { offset: 1 }, []],
    ["a pan never goes before now", { type: "pan", direction: -1, months: MONTHS }, {}, []],
    [
      "a zoom is kept, not stored",
      { type: "zoom", zoom: { start: "2027-03-01", end: "2027-06-01" } },
      { zoom: { start: "2027-03-01", end: "2027-06-01" } },
      [],
    ],
    [
      "a pill turned off moves from the lines to the hidden ones",
      { type: "lists", lists: { active: ["net_worth"], hidden: ["acct-2", "acct-1"], highlighted: [] } },
      { active: ["net_worth"], hidden: ["acct-2", "acct-1"] },
      ["active", "hidden"],
    ],
    [
      "accounts that keep the number of lines change nothing",
      { type: "accounts", chosen: ["net_worth", "acct-3"] },
      {},
      [],
    ],
    [
      "accounts that change the number of lines choose again",
      { type: "accounts", chosen: ["net_worth"] },
      { active: ["net_worth"] },
      ["active"],
    ],
  ])("%s", (_case, action, changed, stored) => {
    const after = chartViewReducer(VIEW, action);
    expect(after).toEqual({ ...VIEW, ...changed });
    expect(changedParts(VIEW, after)).toEqual(stored);
  });

  it("takes the first chosen lines and stores them", () => {
    const first = chartViewReducer({ ...VIEW, active: null }, { type: "accounts", chosen: ["acct-1"] });
    expect(first.active).toEqual(["acct-1"]);
    expect(changedParts({ ...VIEW, active: null }, first)).toEqual(["active"]);
  });

  it("pans a zoomed window instead of the offset", () => {
    const zoomed = { ...VIEW, zoom: { start: "2027-03-01", end: "2027-05-01" } };
    const after = chartViewReducer(zoomed, { type: "pan", direction: 1, months: MONTHS });
    expect(after.offset).toBe(0);
    expect(after.zoom).not.toEqual(zoomed.zoom);
  });

  it("reads an unchosen view as no lines", () => {
    expect(listsOf({ ...VIEW, active: null }).active).toEqual([]);
  });
});
