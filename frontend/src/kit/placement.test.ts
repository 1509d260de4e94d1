import { describe, expect, it } from "vitest";
import { dropDownPlacement } from "./placement";

const ROOM = { top: 0, left: 0, right: 900, bottom: 600 };
const button = (top: number, left: number) => ({ top, left, bottom: top + 40, right: left + 300 });

describe("dropDownPlacement", () => {
  it.each([
    ["room below", button(100, 100), 250, false, { up: false, alignRight: false, shortBy: 0 }],
    [
      "too little room below, more above",
      button(400, 100),
      250,
      false,
      { up: true, alignRight: false, shortBy: 0 },
    ],
    [
      "too little room either way, more below",
      button(200, 100),
      500,
      false,
      { up: false, alignRight: false, shortBy: 144 },
    ],
    [
      "left-aligned would pass the right edge",
      button(100, 700),
      250,
      false,
      { up: false, alignRight: true, shortBy: 0 },
    ],
    ["right-aligned as asked", button(100, 300), 250, true, { up: false, alignRight: true, shortBy: 0 }],
    [
      "right-aligned would pass the left edge",
      button(100, -200),
      250,
      true,
      { up: false, alignRight: false, shortBy: 0 },
    ],
  ])("%s", (_, at, height, alignRight, placement) => {
    expect(dropDownPlacement(at, 320, height, ROOM, alignRight)).toEqual(placement);
  });

  it("counts only the room it is given, such as a panel's body above its buttons", () => {
    expect(dropDownPlacement(button(300, 100), 320, 250, { ...ROOM, bottom: 480 }, false).up).toBe(true);
  });
});
