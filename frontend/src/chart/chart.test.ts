import { describe, expect, it } from "vitest";
import { addMonths, formatMonthTick, niceScale } from "../format";
import {
  indexAtBoxX,
  maxPanOffset,
  milestoneMarkerLabel,
  milestonesByMonth,
  monthLabelStep,
  offersPanArrows,
  paidOffIndex,
  panOffset,
  panState,
  panStep,
  panZoom,
  plotHeight,
  plotWidth,
  pointX,
  pointerToBoxX,
  scaleBounds,
  slideDirection,
  tableWindow,
  tooltipTransfers,
  transferRoutes,
  valueY,
  visibleSpan,
  zoomFromDrag,
} from ".";
import type { ChartBox } from ".";

const BOX: ChartBox = { width: 700, height: 220, top: 20, right: 24, bottom: 36, left: 72 };

// `count` months from January 2027 on.
function monthsFrom2027(count: number): string[] {
  return Array.from({ length: count }, (_, i) => addMonths("2027-01-01", i));
}

describe("chart geometry", () => {
  it("leaves a 604 by 164 plot inside the margins", () => {
    expect(plotWidth(BOX)).toBe(604);
    expect(plotHeight(BOX)).toBe(164);
  });

  it.each([
    [0, 5, 0],
    [4, 5, 604],
    [2, 5, 302],
    [0, 1, 0],
  ])("point %s of %s sits at x %s", (index, count, x) => {
    expect(pointX(index, count, 604)).toBe(x);
  });

  it("maps the scale's bottom to the plot's bottom edge and its top to the top edge", () => {
    const scale = niceScale(0, 12_345);
    expect(valueY(0, scale, 164)).toBe(164);
    expect(valueY(12_500, scale, 164)).toBe(0);
    expect(valueY(5, { min: 5, max: 5, ticks: [5] }, 164)).toBe(164);
  });

  it.each([
    // pointer px, drawn width px, points, month index
    [0, 1400, 12, 0],
    [144, 1400, 12, 0],
    [144 + 1208, 1400, 12, 11],
    [1400, 1400, 12, 11],
    [144 + 604, 1400, 12, 6],
    [350, 700, 5, 2],
    [500, 700, 1, 0],
  ])("the pointer at %s px of %s px over %s points is on month %s", (px, width, count, index) => {
    expect(indexAtBoxX(pointerToBoxX(px, width, BOX), count, BOX)).toBe(index);
  });

  it("labels every 15th month of 120, with years alone", () => {
    const step = monthLabelStep(120);
    expect(step).toBe(15);
    expect(formatMonthTick("2027-03-01", step)).toBe("2027");
    expect(monthLabelStep(60)).toBe(7);
    expect(monthLabelStep(12)).toBe(1);
    expect(monthLabelStep(5)).toBe(1);
  });

  it("always takes the axis down to zero or below", () => {
    expect(scaleBounds([100, 250])).toEqual([0, 250]);
    expect(scaleBounds([-300, 5000])).toEqual([-300, 5000]);
    expect(scaleBounds([])).toEqual([0, 0]);
  });
});

describe("the visible window and panning", () => {
  const months480 = monthsFrom2027(480);

  it("5Y over 480 months pans by 12 and stops at offset 420", () => {
    expect(panStep(60)).toBe(12);
    expect(maxPanOffset(480, 60)).toBe(420);
    expect(panOffset(0, 1, 480, 60)).toBe(12);
    expect(panOffset(408, 1, 480, 60)).toBe(420);
    expect(panOffset(420, 1, 480, 60)).toBe(420);
    expect(panState(months480, 60, 420, null)).toEqual({ leftDisabled: false, rightDisabled: true });
    expect(panState(months480, 60, 408, null).rightDisabled).toBe(false);
  });

  it("1Y and 2Y pan month by month; All has no arrows", () => {
    expect(panStep(12)).toBe(1);
    expect(panStep(24)).toBe(1);
    expect(panStep(120)).toBe(12);
    expect(panOffset(3, 1, 480, 12)).toBe(4);
    expect(panOffset(0, -1, 480, 12)).toBe(0);
    expect(panState(months480, 12, 0, null).leftDisabled).toBe(true);
    expect(offersPanArrows(12)).toBe(true);
    expect(offersPanArrows(null)).toBe(false);
  });

  it.each([
    [12, 0, 0, 11],
    [12, 6, 6, 17],
    [60, 470, 470, 479],
    [null, 0, 0, 479],
    [null, 30, 30, 479],
  ])("range %s from offset %s shows months %s to %s", (range, offset, first, last) => {
    expect(visibleSpan(months480, range, offset, null)).toEqual({ first, last });
  });

  it("a zoom window shows the months inside it, or all months when none are", () => {
    const months = monthsFrom2027(24);
    expect(visibleSpan(months, 12, 5, { start: "2027-03-15", end: "2027-06-01" })).toEqual({
      first: 3,
      last: 5,
    });
    expect(visibleSpan(months, 12, 0, { start: "2040-01-01", end: "2041-01-01" })).toEqual({
      first: 0,
      last: 23,
    });
  });

  it("a drag over months 10 to 13 zooms to 4 months; over 2 months it is a click", () => {
    const shown = monthsFrom2027(24);
    expect(zoomFromDrag(shown, 10, 13)).toEqual({ start: shown[10], end: shown[13] });
    expect(zoomFromDrag(shown, 13, 10)).toEqual({ start: shown[10], end: shown[13] });
    expect(zoomFromDrag(shown, 10, 12)).toBeNull();
    expect(zoomFromDrag(shown, 10, 10)).toBeNull();
  });

  it("a zoom window pans by the step, keeps its width and stops at the first month", () => {
    const months = monthsFrom2027(36);
    const zoom = { start: "2027-03-01", end: "2027-08-01" };
    const earlier = panZoom(zoom, -1, months, 12);
    expect(earlier).toEqual({ start: "2027-02-01", end: "2027-07-01" });
    const first = panZoom(earlier, -1, months, 12);
    expect(first).toEqual({ start: "2027-01-01", end: "2027-06-01" });
    expect(panZoom(first, -1, months, 12)).toEqual(first);
    expect(panState(months, 12, 0, first)).toEqual({ leftDisabled: true, rightDisabled: false });
    expect(panZoom(zoom, 1, months, 60)).toEqual({ start: "2028-03-01", end: "2028-08-01" });
    const last = panZoom({ start: "2029-06-01", end: "2029-10-01" }, 1, months, 60);
    expect(last).toEqual({ start: "2029-08-01", end: "2029-12-01" });
    expect(panState(months, 60, 0, last).rightDisabled).toBe(true);
  });

  it("the table follows the zoom window, or the panned months, or nothing", () => {
    const months = monthsFrom2027(36);
    expect(tableWindow(months, 12, 6, null)).toEqual({ start: "2027-07-01", end: "2028-06-01" });
    expect(tableWindow(months, 12, 30, null)).toEqual({ start: "2029-07-01", end: "2029-12-01" });
    expect(tableWindow(months, 12, 0, null)).toBeNull();
    const zoom = { start: "2027-05-01", end: "2027-09-01" };
    expect(tableWindow(months, 12, 6, zoom)).toEqual(zoom);
  });

  it.each([
    [{ offset: 0, zoomStart: null }, { offset: 1, zoomStart: null }, "right"],
    [{ offset: 5, zoomStart: null }, { offset: 4, zoomStart: null }, "left"],
    [{ offset: 0, zoomStart: "2027-03-01" }, { offset: 0, zoomStart: "2027-04-01" }, "right"],
    [{ offset: 0, zoomStart: "2027-03-01" }, { offset: 0, zoomStart: "2027-02-01" }, "left"],
    [{ offset: 2, zoomStart: null }, { offset: 2, zoomStart: null }, null],
  ] as const)("moving from %o to %o slides in from the %s", (before, after, side) => {
    expect(slideDirection(before, after)).toBe(side);
  });
});

describe("marks over the lines", () => {
  it("finds a card's payoff at the first zero after a positive month", () => {
    const owed = [1200, 1050, 900, 750, 600, 450, 300, 150, 50, 0, 0, 0];
    expect(paidOffIndex(owed)).toBe(9);
    expect(paidOffIndex([0, 0, 0])).toBe(-1);
    expect(paidOffIndex([0, 100, 0])).toBe(2);
    expect(paidOffIndex([100, 50, 0.01])).toBe(-1);
  });

  it("cuts a long milestone label to 21 characters and an ellipsis", () => {
    expect(milestoneMarkerLabel([{ emoji: "🎓", label: "Graduate school starts" }])).toBe(
      "🎓 Graduate school sta…",
    );
    expect(milestoneMarkerLabel([{ emoji: null, label: "Exactly twenty-two ch." }])).toBe(
      "Exactly twenty-two ch.",
    );
  });

  it("joins two milestones of one month into one marker", () => {
    const groups = milestonesByMonth([
      { planned_month: "2027-05-01", label: "Trip", emoji: "✈️" },
      { planned_month: "2027-08-01", label: "Car", emoji: "" },
      { planned_month: "2027-05-01", label: "Bike", emoji: null },
    ]);
    expect([...groups.keys()]).toEqual(["2027-05-01", "2027-08-01"]);
    expect(milestoneMarkerLabel(groups.get("2027-05-01") ?? [])).toBe("✈️ Trip · Bike");
  });

  it("lists only transfers that moved more than half a cent, with their route", () => {
    const names = new Map([
      [1, "Checking"],
      [2, "Savings"],
    ]);
    const routes = transferRoutes(
      [
        { id: 7, from_account_id: 1, to_account_id: 2 },
        { id: 8, from_account_id: 1, to_account_id: 99 },
      ],
      names,
    );
    expect(routes.get(7)).toBe("Checking → Savings");
    expect(routes.get(8)).toBe("Checking → ?");
    expect(
      tooltipTransfers(
        [
          { id: 7, moved: 0.004 },
          { id: 7, moved: 250 },
          { id: 8, moved: 0.006 },
          { id: 9, moved: 40 },
        ],
        routes,
      ),
    ).toEqual([
      { amount: 250, route: "Checking → Savings" },
      { amount: 0.006, route: "Checking → ?" },
    ]);
  });
});
