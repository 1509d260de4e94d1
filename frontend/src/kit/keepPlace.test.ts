import { describe, expect, it } from "vitest";
import { heldAfterScroll, keptOrder, keptScroll, outOfSight } from "./keepPlace";

describe("where a box stands after the page changed under the control in use", () => {
  type Place = { scrollTop: number; scrollHeight: number; short?: number };
  // A box 500 px tall, scrolled to 300 of 1000, or to its end.
  const middle: Place = { scrollTop: 300, scrollHeight: 1000 };
  const end: Place = { scrollTop: 500, scrollHeight: 1000 };
  const cases: Array<[string, Place, Place, number | null, unknown]> = [
    [
      "nothing moved: it stays",
      middle,
      { scrollTop: 300, scrollHeight: 1000 },
      0,
      { kind: "scroll", to: 300, hold: 0 },
    ],
    [
      "a line came in above the control: scrolled by its height",
      middle,
      { scrollTop: 300, scrollHeight: 1044 },
      44,
      { kind: "scroll", to: 344, hold: 0 },
    ],
    [
      "a line went above the control: scrolled back by its height",
      middle,
      { scrollTop: 300, scrollHeight: 956 },
      -44,
      { kind: "scroll", to: 256, hold: 0 },
    ],
    [
      "more went above than it is scrolled: room kept above its content for the rest",
      middle,
      { scrollTop: 300, scrollHeight: 600 },
      -400,
      { kind: "scroll", to: -100, hold: 0 },
    ],
    [
      "scrolled to its end, a line below went and the engine pulled it back: held 44 px taller",
      end,
      { scrollTop: 456, scrollHeight: 956 },
      0,
      { kind: "scroll", to: 500, hold: 44 },
    ],
    [
      "pulled back without a control in use: held all the same",
      end,
      { scrollTop: 456, scrollHeight: 956 },
      null,
      { kind: "scroll", to: 500, hold: 44 },
    ],
    [
      "taller than its content, an entry came in above the row in use: scrolled by its height, held by it and the room below the content",
      { scrollTop: 0, scrollHeight: 500 },
      { scrollTop: 0, scrollHeight: 500, short: 120 },
      37,
      { kind: "scroll", to: 37, hold: 157 },
    ],
    [
      "taller than its content, nothing moved: it stays and holds nothing",
      { scrollTop: 0, scrollHeight: 500 },
      { scrollTop: 0, scrollHeight: 500, short: 120 },
      0,
      { kind: "scroll", to: 0, hold: 0 },
    ],
    [
      "scrolled by the user or on purpose meanwhile: left alone",
      middle,
      { scrollTop: 120, scrollHeight: 1000 },
      44,
      { kind: "leave" },
    ],
    [
      "scrolled back to a place short of the new end: left alone",
      end,
      { scrollTop: 200, scrollHeight: 956 },
      0,
      { kind: "leave" },
    ],
  ];
  it.each(cases)("%s", (_what, before, now, moved, expected) => {
    expect(keptScroll(before, { ...now, clientHeight: 500 }, moved)).toEqual(expected);
  });
});

describe("how much of a held height a scroll keeps", () => {
  const cases: Array<[string, number, number, number]> = [
    ["still at the end: all of it", 44, 500, 44],
    ["scrolled up past the held room: none", 44, 400, 0],
    ["scrolled up part of the way: the rest", 44, 480, 24],
  ];
  it.each(cases)("%s", (_what, extra, scrollTop, kept) => {
    expect(heldAfterScroll(extra, { scrollTop, scrollHeight: 1000, clientHeight: 500 })).toBe(kept);
  });
});

describe("what is kept in place", () => {
  const cases: Array<[string, boolean, string | null, string | null, boolean, string[]]> = [
    [
      "after the pointer: what stands under it, then the focused control",
      true,
      "under",
      "focused",
      false,
      ["under", "focused"],
    ],
    ["after a key: the focused control first", false, "under", "focused", false, ["focused", "under"]],
    [
      "the control pressed went away (a panel closed on its save): not what the pointer now rests on, which it covered",
      true,
      "covered",
      "opener",
      true,
      ["opener"],
    ],
    ["the control pressed went away, nothing focused: nothing", true, "covered", null, true, []],
    ["nothing under the pointer: the focused control", true, null, "focused", false, ["focused"]],
  ];
  it.each(cases)("%s", (_what, byPointer, under, focused, gone, expected) => {
    expect(keptOrder(byPointer, under, focused, gone)).toEqual(expected);
  });
});

describe("a control out of the part of its box shown", () => {
  // The box shows 100 to 600.
  const cases: Array<[string, number, number, boolean]> = [
    ["wholly above: out of sight", 40, 90, true],
    ["wholly below: out of sight", 620, 660, true],
    ["partly shown at the top: in sight", 80, 120, false],
    ["shown: in sight", 300, 340, false],
  ];
  it.each(cases)("%s", (_what, top, bottom, out) => {
    expect(outOfSight(top, bottom, 100, 600)).toBe(out);
  });
});
