import { describe, expect, it } from "vitest";
import { fitGraphemes, graphemes } from ".";

const FAMILY = "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}\u200D\u{1F466}";
const FLAG = "\u{1F1FA}\u{1F1F8}";
const THUMB = "\u{1F44D}\u{1F3FD}";

describe("graphemes", () => {
  it.each([
    [FAMILY, [FAMILY]],
    [`a${FLAG}${THUMB}`, ["a", FLAG, THUMB]],
    ["🏖️", ["🏖️"]],
    ["", []],
  ])("%j is %j", (text, parts) => {
    expect(graphemes(text)).toEqual(parts);
  });
});

describe("fitGraphemes", () => {
  // previous, next, what a field of 3 characters holds.
  it.each([
    ["", FAMILY, FAMILY],
    ["", `${FAMILY}${FLAG}${THUMB}`, `${FAMILY}${FLAG}${THUMB}`],
    // A paste longer than the room is taken in whole emoji as far as it fits.
    ["", `${FAMILY}${FLAG}${THUMB}${FAMILY}`, `${FAMILY}${FLAG}${THUMB}`],
    ["ab", `a${FAMILY}${FLAG}b`, `a${FAMILY}b`],
    // A full field takes nothing more, wherever the caret stands.
    ["abc", `abc${FAMILY}`, "abc"],
    ["abc", "axbc", "abc"],
    // Joining an emoji onto the last one keeps the count.
    [`ab\u{1F468}`, `ab${FAMILY}`, `ab${FAMILY}`],
    // A text held from before the limit may be shortened, never lengthened.
    ["abcde", "abde", "abde"],
    ["abcde", "abcdef", "abcde"],
  ])("%j edited to %j holds %j", (previous, next, held) => {
    expect(fitGraphemes(previous, next, 3)).toBe(held);
  });
});
