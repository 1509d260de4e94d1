import { describe, expect, it } from "vitest";
import { placeBeside } from "./placement";
import type { Placement, PlaceOptions } from "./placement";

// A 900 × 600 window; the room is 4 px in from each edge, 4..596 down and 4..896 across.
const ROOM = { top: 0, left: 0, right: 900, bottom: 600 };
// As the page reads it: like a DOMRect, whose sides are getters, not its own properties.
class Rect {
  constructor(
    readonly x: number,
    readonly y: number,
    readonly width: number,
    readonly height: number,
  ) {}
  get top() {
    return this.y;
  }
  get left() {
    return this.x;
  }
  get bottom() {
    return this.y + this.height;
  }
  get right() {
    return this.x + this.width;
  }
}
const button = (top: number, left: number, width = 300) => new Rect(left, top, width, 40);
const W = 320;

type Case = [string, ReturnType<typeof button>, number, Partial<PlaceOptions>, Partial<Placement>];

describe("placeBeside", () => {
  it.each<Case>([
    ["below its button where it fits", button(100, 100), 250, {}, { top: 144, left: 100, up: false }],
    ["above where only that side fits", button(400, 100), 250, {}, { top: 146, up: true }],
    // 1 px short below (600 - 4 - 344 = 252), room above.
    ["above when 1 px short below", button(300, 100), 253, {}, { top: 43, up: true }],
    ["below, exactly filling it", button(300, 100), 252, {}, { top: 344, up: false }],
    // Neither side: the side that shows more, as much as fits there (never over its button).
    [
      "on neither side and nothing scrolls: where most shows, shortened to fit",
      button(200, 100),
      500,
      {},
      { top: 244, up: false, height: 352, scrollBy: 0 },
    ],
    [
      "on neither side, scrolled as far as its box can and shortened to fit the rest",
      button(200, 100),
      500,
      { scroll: { up: 0, down: 100 } },
      { top: 144, up: false, height: 452, scrollBy: 100 },
    ],
    [
      "on neither side: the box scrolls it into view below",
      button(300, 100),
      300,
      { scroll: { up: 0, down: Infinity } },
      { up: false, scrollBy: 48, top: 296, height: 300 },
    ],
    [
      "on neither side and nothing to scroll down: above, scrolled back",
      button(280, 100),
      300,
      { scroll: { up: 200, down: 0 } },
      { up: true, scrollBy: -28, top: 4 },
    ],
    [
      "scrolled no further than keeps its button in view",
      button(40, 100),
      560,
      { scroll: { up: 0, down: Infinity } },
      { up: false, scrollBy: 36, top: 48, height: 548 },
    ],
    // What it opens from half under the room's end (a panel's stuck buttons) or its top.
    [
      "its button half past the room's end: scrolled first to show its button, then above",
      button(580, 100),
      100,
      { scroll: { up: 0, down: Infinity } },
      { up: true, scrollBy: 20, top: 456 },
    ],
    [
      "its button half past the room's end, the box scrolls less: as far as it can, then above",
      button(580, 100),
      100,
      { scroll: { up: 0, down: 10 } },
      { up: true, scrollBy: 10, top: 466 },
    ],
    [
      "its button half above the room's top: scrolled back to show it, then below",
      button(-20, 100),
      100,
      { scroll: { up: 300, down: 0 } },
      { up: false, scrollBy: -20, top: 44 },
    ],
    [
      "left-aligned would pass the right edge: right-aligned",
      button(100, 700, 180),
      100,
      {},
      { left: 560, alignRight: true },
    ],
    ["right-aligned as asked", button(100, 300), 100, { align: "right" }, { left: 280, alignRight: true }],
    // A gear button beside the sidebar: right-aligned it would stand under the sidebar.
    [
      "right-aligned would pass the left edge: left-aligned",
      button(100, 252, 30),
      100,
      { align: "right" },
      { left: 252, alignRight: false },
    ],
    ["too wide for either side: moved in", button(100, 100, 700), 100, { align: "right" }, { left: 480 }],
    ["wider than the room: at its left edge", button(100, 100), 100, { align: "left" }, { left: 100 }],
  ])("%s", (_, at, height, options, placement) => {
    expect(placeBeside(at, W, height, ROOM, { align: "left", ...options })).toMatchObject(placement);
  });

  it("keeps the side it stands on while it fits there", () => {
    expect(placeBeside(button(300, 100), W, 200, ROOM, { align: "left", up: true })).toMatchObject({
      up: true,
      top: 96,
    });
    expect(placeBeside(button(100, 100), W, 200, ROOM, { align: "left", up: true })).toMatchObject({
      up: false,
      top: 144,
    });
  });

  it("counts only the room it is given: a side panel's body below its title, above its stuck buttons", () => {
    const body = { top: 69, left: 520, right: 900, bottom: 480 };
    // 219 px tall: below the Month field there are 480 - 4 - 311 = 165 px, above 267 - 4 - 73 = 190:
    // above, kept below the title.
    expect(
      placeBeside({ top: 267, bottom: 307, left: 700, right: 880 }, 240, 219, body, { align: "right" }),
    ).toMatchObject({
      up: true,
      top: 73,
      left: 640,
    });
    // With the panel's empty part below the short form counted, it opens below.
    expect(
      placeBeside(
        { top: 267, bottom: 307, left: 700, right: 880 },
        240,
        219,
        { ...body, bottom: 768 },
        { align: "right" },
      ),
    ).toMatchObject({ up: false, top: 311 });
  });

  // A chart's tool tip: centred over the pointer, at the chart's top line (no gap), inside the
  // chart's sides.
  const AREA = { top: 0, bottom: 600, left: 200, right: 900 };
  const tip = (x: number, y: number, width: number, height = 100) =>
    placeBeside({ top: y, bottom: y, left: x, right: x }, width, height, AREA, { align: "centre", gap: 0 });
  it.each([
    ["centred over the pointer", 600, 200, 500],
    ["kept off the left edge", 250, 200, 204],
    ["kept off the right edge", 880, 200, 696],
    ["wider than the area: at its left edge", 600, 900, 204],
  ])("a tool tip %s", (_, x, width, left) => {
    expect(tip(x, 300, width).left).toBe(left);
  });

  it.each([
    ["at the chart's top while that shows", 120, 120],
    ["at the window's top while the chart's top is scrolled out of sight", -112, 4],
    ["above its line where the chart's top is near the window's bottom", 560, 460],
  ])("a tool tip stands %s", (_, y, top) => {
    expect(tip(600, y, 200).top).toBe(top);
  });
});
