import { describe, expect, it } from "vitest";
import { scrollReachesRows } from "./sortScroll";

// The screen's area shows 0..768; the pointer's half says which way it would scroll.
const SHOWN = { top: 0, bottom: 768 };
const rows = (top: number, count: number) =>
  Array.from({ length: count }, (_, i) => ({ top: top + 30 * i, bottom: top + 30 * (i + 1) }));

describe("scrollReachesRows", () => {
  it.each<[string, ReturnType<typeof rows>, number | null, boolean]>([
    ["a list wholly in view, pointer near the bottom", rows(433, 6), 700, false],
    ["a list wholly in view, pointer near the top", rows(100, 6), 20, false],
    ["rows below the view, pointer near the bottom", rows(600, 10), 740, true],
    ["rows below the view, pointer near the top", rows(600, 10), 20, false],
    ["rows above the view, pointer near the top", rows(-200, 10), 20, true],
    ["no pointer (a drag by keyboard)", rows(600, 10), null, false],
    ["no rows", [], 740, false],
  ])("%s", (_, list, pointer, scrolls) => {
    expect(scrollReachesRows(list, SHOWN, pointer)).toBe(scrolls);
  });
});
