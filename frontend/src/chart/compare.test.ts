import { describe, expect, it } from "vitest";
import { formatMonthTick, niceScale } from "../format";
import {
  comparePanOffset,
  comparePanStep,
  linePath,
  milestoneMarkerLabel,
  milestonesByMonth,
  monthLabelStep,
  scaleBounds,
  windowOf,
  zoomFromIndexDrag,
  zoomedOf,
} from ".";

describe("the comparison chart's window and zoom", () => {
  const points = Array.from({ length: 100 }, (_, i) => i);

  it.each<[string, number | null, number, number, number]>([
    ["a range from the start", 12, 0, 0, 12],
    ["a range from an offset", 24, 10, 10, 24],
    ["a range cut by the end", 60, 70, 70, 30],
    ["all months from an offset", null, 40, 40, 60],
  ])("%s", (_case, range, offset, first, length) => {
    const window = windowOf(points, range, offset);
    expect(window[0]).toBe(first);
    expect(window).toHaveLength(length);
  });

  it.each<
    [string, number, number, { start: number; end: number } | null, { start: number; end: number } | null]
  >([
    ["a drag over 2 points keeps the window", 4, 5, null, null],
    ["a drag over 3 points zooms to them", 4, 6, null, { start: 4, end: 7 }],
    ["backwards the same", 6, 4, null, { start: 4, end: 7 }],
    ["inside a zoom it counts from the zoom's start", 1, 5, { start: 10, end: 30 }, { start: 11, end: 16 }],
    ["the end stays inside the window", 0, 30, { start: 10, end: 40 }, { start: 10, end: 40 }],
  ])("%s", (_case, from, to, current, zoom) => {
    expect(zoomFromIndexDrag(from, to, 40, current)).toEqual(zoom);
  });

  it("cuts a shorter line's zoom at its own end", () => {
    const long = windowOf(points, 12, 0);
    const short = windowOf(points.slice(0, 8), 12, 0);
    const zoom = { start: 5, end: 11 };
    expect(zoomedOf(long, zoom)).toEqual([5, 6, 7, 8, 9, 10]);
    expect(zoomedOf(short, zoom)).toEqual([5, 6, 7]);
    expect(zoomedOf(short, null)).toEqual(short);
  });
});

describe("the comparison chart's panning", () => {
  it.each<[string, number | null, number, number[]]>([
    // label, range, step, then offsets: from 0 on twice, from the last back once
    ["2Y", 24, 1, [1, 2, 479]],
    ["5Y", 60, 12, [12, 24, 432]],
    ["10Y", 120, 12, [12, 24, 372]],
    ["All", null, 12, [0, 0, 0]],
  ])("%s pans by its step and stays inside the months", (_label, range, step, [once, twice, back]) => {
    const count = 504;
    const last = range === null ? 0 : count - range;
    expect(comparePanStep(range)).toBe(step);
    expect(comparePanOffset(0, 1, count, range)).toBe(once);
    expect(comparePanOffset(once ?? 0, 1, count, range)).toBe(twice);
    expect(comparePanOffset(last, 1, count, range)).toBe(last);
    expect(comparePanOffset(last, -1, count, range)).toBe(back);
    expect(comparePanOffset(0, -1, count, range)).toBe(0);
  });
});

describe("the comparison chart's drawing", () => {
  it("writes a path as M then L, one decimal each", () => {
    expect(
      linePath([
        [0, 168],
        [12.345, 100.06],
        [608, 0],
      ]),
    ).toBe("M0.0,168.0 L12.3,100.1 L608.0,0.0");
    expect(linePath([])).toBe("");
  });

  it("starts the axis at 0 when every value is above it", () => {
    const scale = niceScale(...scaleBounds([120_000, 450_000, 380_000]));
    expect(scale.min).toBeLessThanOrEqual(0);
    expect(scale.ticks[0]).toBe(scale.min);
    expect(scale.max).toBeGreaterThanOrEqual(450_000);
  });

  it.each([
    [60, 7, "Jan '27"],
    [120, 15, "2027"],
  ])("%s points get a label every %s, written as %s", (count, step, text) => {
    expect(monthLabelStep(count)).toBe(step);
    expect(formatMonthTick("2027-01-01", step)).toBe(text);
  });

  it("groups milestones of one month into one marker; months not shown have none", () => {
    const groups = milestonesByMonth([
      { planned_month: "2030-06-01", label: "Retire", emoji: "🎉" },
      { planned_month: "2030-06-01", label: "Move", emoji: null },
      { planned_month: "2045-01-01", label: "Later", emoji: null },
    ]);
    const shown = ["2030-05-01", "2030-06-01", "2030-07-01"];
    const marked = shown.filter((month) => groups.has(month));
    expect(marked).toEqual(["2030-06-01"]);
    expect(milestoneMarkerLabel(groups.get("2030-06-01") ?? [])).toBe("🎉 Retire · Move");
  });
});
