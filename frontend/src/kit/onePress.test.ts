import { describe, expect, it } from "vitest";
import { keyRule, pressRule } from "./onePress";
import type { Press } from "./onePress";

// Controls by name: "delete" takes one press only, "gone" is no longer there, the rest take a
// second press where it lands on them.
const acts = (control: string) => control !== "delete" && control !== "gone";
const at = (time: number, x = 860, y = 237, count = 1, control = "button"): Press<string> => ({
  time,
  x,
  y,
  count,
  control,
});
const on = (control: string, time: number, count = 1, x = 860, y = 237) => at(time, x, y, count, control);

describe("pressRule", () => {
  it.each<[string, Press<string>[], boolean[]]>([
    ["a single press", [at(0)], [true]],
    ["a delete pressed twice 150 ms apart in one place", [on("delete", 0), on("delete", 150)], [true, false]],
    [
      "a delete pressed twice 150 ms apart, 3 px aside",
      [on("delete", 0), on("delete", 150, 1, 863, 234)],
      [true, false],
    ],
    ["the second press on another row", [on("delete", 0), on("delete", 150, 1, 860, 270)], [true, true]],
    ["the second press after a double click's time", [on("delete", 0), on("delete", 650)], [true, true]],
    [
      "a press the engine counts as a second click",
      [on("delete", 0), on("delete", 2000, 2, 100, 100)],
      [true, false],
    ],
    [
      "a triple click on a delete deletes one",
      [on("delete", 0), on("delete", 150), on("delete", 300), on("delete", 600)],
      [true, false, false, false],
    ],
    [
      "deliberate presses each a second apart",
      [on("delete", 0), on("delete", 1000), on("delete", 2000)],
      [true, true, true],
    ],
    // What came under the pointer after the first press.
    ["a choice that opened under the pointer", [on("+ Add", 0), on("option", 130)], [true, false]],
    ["a backdrop under a question", [on("Delete…", 0), on("backdrop", 130, 2)], [true, false]],
    ["the next row's delete", [on("delete", 0), on("other delete", 130)], [true, false]],
    ["the control pressed, gone meanwhile", [on("gone", 0), on("gone", 130)], [true, false]],
    [
      "a third press on what came under the pointer",
      [on("+ Add", 0), on("option", 130), on("option", 260, 3)],
      [true, false, false],
    ],
    // The same control, still there: a stepper pressed twice, a word selected in a field.
    ["a stepper pressed twice", [on("▼", 0), on("▼", 130, 2)], [true, true]],
    ["a field double clicked", [on("field", 0), on("field", 130)], [true, true]],
    ["presses on two controls far apart", [on("a", 0), on("b", 130, 1, 10, 10)], [true, true]],
  ])("%s", (_, presses, allowed) => {
    const rule = pressRule(acts);
    expect(presses.map((press) => rule.allows(press))).toEqual(allowed);
  });

  // A pointer press judged first by its time and place; the engine's click count, known only later
  // in some engines, makes it a second press after all.
  it.each<[string, Press<string>[], boolean]>([
    ["a second press on another control", [on("+ Add", 0), on("option", 900, 1, 10, 10)], false],
    ["a second press on the same control", [on("▼", 0), on("▼", 900, 1, 10, 10)], true],
    ["a first press", [on("+ Add", 0)], true],
  ])("recounted as a second click: %s", (_, presses, allowed) => {
    const rule = pressRule(acts);
    for (const press of presses) rule.allows(press);
    expect(rule.recounted()).toBe(allowed);
  });
});

describe("keyRule", () => {
  type Key = [number, string] | "other key";
  it.each<[string, Key[], boolean[]]>([
    ["a single press", [[0, "✕ 1"]], [true]],
    [
      "again on the next row's remove, the first gone",
      [
        [0, "gone"],
        [250, "✕ 2"],
      ],
      [true, false],
    ],
    [
      "again after a double click's time",
      [
        [0, "gone"],
        [650, "✕ 2"],
      ],
      [true, true],
    ],
    [
      "again on the same control",
      [
        [0, "✕ 1"],
        [120, "✕ 1"],
      ],
      [true, true],
    ],
    [
      "again elsewhere, the first still there",
      [
        [0, "+ Add"],
        [250, "Name"],
      ],
      [true, true],
    ],
    [
      "again where the user put the keyboard, the first gone",
      [
        [0, "gone"],
        [250, "chosen"],
      ],
      [true, true],
    ],
    [
      "three presses on removes handed on",
      [
        [0, "gone"],
        [250, "✕ 2"],
        [500, "✕ 3"],
      ],
      [true, false, false],
    ],
    ["another key between", [[0, "gone"], "other key", [250, "✕ 2"]], [true, true]],
    [
      "keys pressed fast on the focused button",
      [
        [0, "✕ 1"],
        [100, "✕ 1"],
        [200, "✕ 1"],
      ],
      [true, true, true],
    ],
  ])("%s", (_, presses, allowed) => {
    const rule = keyRule((from: string, to: string) => from === "gone" && to !== "chosen");
    const answers: boolean[] = [];
    for (const press of presses) {
      if (press === "other key") rule.reset();
      else answers.push(rule.allows({ time: press[0], target: press[1] }));
    }
    expect(answers).toEqual(allowed);
  });
});
