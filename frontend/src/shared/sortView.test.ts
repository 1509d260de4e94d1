// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import type { ClientRect, Modifier } from "@dnd-kit/core";
import { keepInList, scrollReachesRows } from "./sortView";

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

describe("keepInList", () => {
  const rect = (top: number, height: number): ClientRect => ({
    top,
    bottom: top + height,
    height,
    left: 100,
    right: 300,
    width: 200,
  });
  // A row of 30 px at 460 in a list from 400 to 600.
  const moved = (x: number, y: number, activatorEvent: Event = new MouseEvent("pointerdown")) =>
    keepInList({
      activatorEvent,
      transform: { x, y, scaleX: 1, scaleY: 1 },
      draggingNodeRect: rect(460, 30),
      containerNodeRect: rect(400, 200),
    } as Parameters<Modifier>[0]);
  it.each([
    ["inside the list", 12, 40, 40],
    ["past its end: at its last place", 8, 300, 110],
    ["past its start: at its first place", -8, -200, -60],
  ])("%s", (_, x, y, kept) => {
    expect(moved(x, y)).toMatchObject({ x, y: kept });
  });

  it("leaves a row moved by keyboard to the places of the rows", () => {
    expect(moved(0, 300, new KeyboardEvent("keydown"))).toMatchObject({ y: 300 });
  });
});
