import { describe, expect, it } from "vitest";
import { onePressGuard } from "./onePress";
import type { Press } from "./onePress";

const at = (time: number, x = 860, y = 237, count = 1): Press => ({ time, x, y, count });

describe("onePressGuard", () => {
  it.each<[string, Press[], boolean[]]>([
    ["a single press", [at(0)], [true]],
    ["two presses 150 ms apart on one place", [at(0), at(150)], [true, false]],
    ["two presses 150 ms apart, 3 px aside", [at(0), at(150, 863, 234)], [true, false]],
    ["the second press on another row", [at(0), at(150, 860, 270)], [true, true]],
    ["the second press after a double click's time", [at(0), at(650)], [true, true]],
    ["a press the engine counts as a second click", [at(0), at(2000, 100, 100, 2)], [true, false]],
    [
      "a triple click deletes one",
      [at(0), at(150), at(300, 860, 237, 1), at(600)],
      [true, false, false, false],
    ],
    ["deliberate presses each a second apart", [at(0), at(1000), at(2000)], [true, true, true]],
    [
      "keys pressed fast on the focused button",
      [at(0, 0, 0, 0), at(100, 0, 0, 0), at(200, 0, 0, 0)],
      [true, true, true],
    ],
    ["a key after a press in place", [at(0), at(100, 0, 0, 0)], [true, true]],
    ["a press after a key in place", [at(0, 0, 0, 0), at(100, 0, 0, 1)], [true, true]],
  ])("%s", (_, presses, allowed) => {
    const guard = onePressGuard();
    expect(presses.map((press) => guard.allows(press))).toEqual(allowed);
  });
});
