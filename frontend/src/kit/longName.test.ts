import { describe, expect, it } from "vitest";
import { longWordParts, nextCut, twoLineSplit } from "./longName";

// The two lines of `text` at a split, or null.
function lines(text: string): [string, string] | null {
  const split = twoLineSplit(text);
  return split === null ? null : [text.slice(0, split.end), text.slice(split.start)];
}

describe("twoLineSplit", () => {
  it.each([
    ["Subscriptions & memberships", ["Subscriptions", "& memberships"]],
    ["Savings → Emergency Fund", ["Savings →", "Emergency Fund"]],
    ["Emergency top-up", ["Emergency", "top-up"]],
    ["Food and drink out", ["Food and", "drink out"]],
    // The longer first line on a tie.
    ["Rent and fees", ["Rent and", "fees"]],
    ["Home  Insurance", ["Home", "Insurance"]],
    // Twenty characters on each line, and one more.
    ["Insurance and others Insurance and others", ["Insurance and others", "Insurance and others"]],
    ["Insurance and others! Insurance and others", null],
    ["Entertainment", null],
    [" Entertainment ", null],
    ["", null],
    ["Sweep MunicipalWaterAndSewerUtility", null],
  ] as const)("%j on two lines: %j", (text, expected) => {
    expect(lines(text)).toEqual(expected);
  });
});

describe("nextCut", () => {
  // A measure the case does not expect to be taken.
  const NOT_READ = null;
  it.each([
    ["two lines that fit stay", null, 200, false, NOT_READ, null],
    ["a word running out of two lines cuts them at the box's width", null, 120, true, NOT_READ, 120],
    ["a cut name stays cut in a box as wide", 120, 120, NOT_READ, NOT_READ, 120],
    ["a cut name stays cut in a narrower box", 120, 90, NOT_READ, NOT_READ, 120],
    [
      "a wider box still too narrow for the word keeps it cut, at the new width",
      120,
      150,
      NOT_READ,
      300,
      150,
    ],
    ["a box as wide as the longest word draws two lines again", 120, 300, NOT_READ, 300, null],
    ["a name whose text changed (cut at 0) is measured anew", 0, 120, NOT_READ, 90, null],
  ] as const)("%s", (_, cutAt, width, overflows, longest, expected) => {
    const read =
      <T>(value: T | null) =>
      () => {
        if (value === null) throw new Error("measured where it need not be");
        return value;
      };
    expect(nextCut(cutAt, width, read(overflows), read(longest))).toBe(expected);
  });
});

describe("longWordParts", () => {
  const name = "CreditUnionShareSavingsAccountMember0042Joint";
  it.each([
    ["Moves $100.00 every month.", [["Moves $100.00 every month.", false]]],
    [
      `Moves $100.00 from Checking to ${name} every month.`,
      [
        ["Moves $100.00 from Checking to ", false],
        [name, true],
        [" every month.", false],
      ],
    ],
    [name, [[name, true]]],
    [
      `${name} ${name}`,
      [
        [name, true],
        [" ", false],
        [name, true],
      ],
    ],
    ["Internationalization", [["Internationalization", false]]],
    ["", [["", false]]],
  ] as const)("%j", (text, expected) => {
    const parts = longWordParts(text);
    expect(parts.map((part) => [part.text, part.long])).toEqual(expected);
    expect(parts.map((part) => part.text).join("")).toBe(text);
  });
});
