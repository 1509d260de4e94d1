import { describe, expect, it } from "vitest";
import { linePaidOffIndex, placeAxisLabels, splitAtPaidOff } from "./marks";

describe("the paid-off split", () => {
  it.each<[string, number[], number, number[], number[]]>([
    ["no payoff: all solid", [3, 2, 1], -1, [3, 2, 1], []],
    ["paid off inside: solid to the point, faint from it", [3, 1, 0, 0, 0], 2, [3, 1, 0], [0, 0, 0]],
    ["paid off in the last month: no faint part to draw", [2, 1, 0], 2, [2, 1, 0], [0]],
  ])("%s", (_case, values, paidOff, solid, rest) => {
    expect(splitAtPaidOff(values, paidOff)).toEqual({ solid, rest });
  });

  it.each<[string, number | undefined, number]>([
    ["an account that owes", 4, 2],
    ["a card paid in full each month", 7, -1],
    ["a line that is no account (net worth)", undefined, -1],
  ])("%s", (_case, accountId, index) => {
    expect(linePaidOffIndex([300, 100, 0, 0], accountId, new Set([7]))).toBe(index);
  });
});

describe("placing labels on the time axis", () => {
  // Every character, "…" included, 5 units wide.
  const measure = (text: string) => Array.from(text).length * 5;
  const band = { min: -72, max: 628, gap: 4 };
  const label = (anchor: number, text: string) => ({ anchor, text });

  // The placed labels that show something, as [left, right] boxes in axis order.
  function boxes(placed: ReturnType<typeof placeAxisLabels>): [number, number][] {
    return placed
      .filter((p) => p.shown !== "")
      .map((p): [number, number] => [p.x - p.width / 2, p.x + p.width / 2])
      .sort((a, b) => a[0] - b[0]);
  }

  function expectApartInBand(placed: ReturnType<typeof placeAxisLabels>) {
    const drawn = boxes(placed);
    for (const [left, right] of drawn) {
      expect(left).toBeGreaterThanOrEqual(band.min - 1e-9);
      expect(right).toBeLessThanOrEqual(band.max + 1e-9);
    }
    for (let i = 1; i < drawn.length; i += 1) {
      expect(drawn[i]![0] - drawn[i - 1]![1]).toBeGreaterThanOrEqual(band.gap - 1e-9);
    }
  }

  it("leaves labels with room whole and centred on their markers", () => {
    const placed = placeAxisLabels([label(100, "🚲 Bike"), label(400, "House")], measure, band);
    expect(placed).toEqual([
      { x: 100, width: 30, shown: "🚲 Bike", title: null },
      { x: 400, width: 25, shown: "House", title: null },
    ]);
  });

  it("moves labels of neighbouring months apart, evenly about their markers, keeping their order", () => {
    // Months 1.26 units apart, as under All over forty years.
    const placed = placeAxisLabels([label(301.26, "Second"), label(300, "First")], measure, band);
    expectApartInBand(placed);
    expect(placed.map((p) => p.shown)).toEqual(["Second", "First"]);
    expect(placed[1]!.x).toBeLessThan(placed[0]!.x);
    // Each moved as far as the other.
    expect(300 - placed[1]!.x).toBeCloseTo(placed[0]!.x - 301.26, 9);
  });

  it("keeps a label at the axis's end inside the band", () => {
    const [first, last] = placeAxisLabels(
      [label(0 - 72, "Start here"), label(628, "End here")],
      measure,
      band,
    );
    expect(first).toMatchObject({ x: -72 + 25, title: null });
    expect(last).toMatchObject({ x: 628 - 20, title: null });
  });

  it("cuts the longest labels first when all cannot be whole, each with its whole text as title", () => {
    const texts = ["A", "Pay off the car loan", "Trip to Lisbon", "New roof", "Pay off the card at last"];
    const crowded = { min: 0, max: 200, gap: 4 };
    const placed = placeAxisLabels(
      texts.map((t, i) => label(100 + i, t)),
      measure,
      crowded,
    );
    const drawn = placed.map((p) => [p.x - p.width / 2, p.x + p.width / 2] as const);
    for (let i = 1; i < drawn.length; i += 1)
      expect(drawn[i]![0] - drawn[i - 1]![1]).toBeGreaterThanOrEqual(4);
    expect(drawn[0]![0]).toBeGreaterThanOrEqual(0);
    expect(drawn[4]![1]).toBeLessThanOrEqual(200);
    expect(placed[0]).toMatchObject({ shown: "A", title: null });
    expect(placed[3]).toMatchObject({ shown: "New roof", title: null });
    for (const i of [1, 2, 4]) {
      expect(placed[i]!.shown).toMatch(/…$/);
      expect(texts[i]!.startsWith(placed[i]!.shown.slice(0, -1))).toBe(true);
      expect(placed[i]!.title).toBe(texts[i]);
    }
  });

  it("cuts a label over 22 characters to 21 and …, its whole text as title", () => {
    const whole = "🏡 Move into the new house";
    const [placed] = placeAxisLabels([label(300, whole)], measure, band, 22);
    expect(placed).toMatchObject({ shown: `${Array.from(whole).slice(0, 21).join("")}…`, title: whole });
  });

  it("never splits an emoji made of several code points", () => {
    const [placed] = placeAxisLabels([label(0, "👩‍👩‍👧 Family trip")], measure, { min: 0, max: 40, gap: 4 });
    expect(placed!.shown.startsWith("👩‍👩‍👧")).toBe(true);
  });

  it("leaves labels out evenly when not even their first characters fit, never overlapping", () => {
    const labels = Array.from({ length: 300 }, (_, i) => label(i * 2, `Milestone ${i}`));
    const placed = placeAxisLabels(labels, measure, band);
    expectApartInBand(placed);
    const shown = placed.filter((p) => p.shown !== "");
    expect(shown.length).toBeGreaterThan(40);
    expect(shown.length).toBeLessThan(300);
    expect(placed.filter((p) => p.shown === "").every((p) => p.title?.startsWith("Milestone "))).toBe(true);
  });
});
