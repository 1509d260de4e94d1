import { describe, expect, it } from "vitest";
import { niceScale } from "./niceScale";

describe("niceScale", () => {
  it.each([
    ["0 to 12,345", 0, 12_345, { min: 0, max: 12_500, ticks: [0, 2500, 5000, 7500, 10_000, 12_500] }],
    ["0 to 100 takes the smaller step", 0, 100, { min: 0, max: 100, ticks: [0, 20, 40, 60, 80, 100] }],
    [
      "a small dip below zero",
      -300,
      5000,
      { min: -406, max: 5000, ticks: [0, 1000, 2000, 3000, 4000, 5000] },
    ],
    ["0 to 0", 0, 0, { min: 0, max: 1, ticks: [0, 1] }],
    ["an open bound", Number.NaN, 10, { min: 0, max: 1, ticks: [0, 1] }],
    ["an endless bound", 0, Number.POSITIVE_INFINITY, { min: 0, max: 1, ticks: [0, 1] }],
    ["below zero", -5000, -1000, { min: -5000, max: -1000, ticks: [-5000, -4000, -3000, -2000, -1000] }],
  ])("%s", (_name, lowest, highest, scale) => {
    expect(niceScale(lowest, highest)).toEqual(scale);
  });

  it("keeps every tick within the scale", () => {
    const { min, max, ticks } = niceScale(-1234.56, 98_765.43);
    expect(ticks.length).toBeGreaterThanOrEqual(3);
    expect(ticks.length).toBeLessThanOrEqual(8);
    for (const tick of ticks) {
      expect(tick).toBeGreaterThanOrEqual(min);
      expect(tick).toBeLessThanOrEqual(max);
    }
  });
});
