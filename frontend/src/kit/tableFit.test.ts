import { describe, expect, it } from "vitest";
import { shareSpare } from "./tableFit";

describe("shareSpare", () => {
  it.each([
    ["one column takes what it wants", 233, [164], [164]],
    ["one column takes all there is", 100, [1300], [100]],
    ["two columns share in equal parts", 100, [300, 500], [50, 50]],
    ["a column wanting less leaves the rest to the other", 100, [20, 500], [20, 80]],
    ["every column has what it wants, the rest is left", 100, [20, 30], [20, 30]],
    ["a column wanting nothing takes nothing", 90, [0, 400, 400], [0, 45, 45]],
    ["whole pixels, never more than there is", 100, [500, 500, 500], [33, 33, 33]],
    ["nothing spare", 0, [300], [0]],
    ["less than nothing spare", -40, [300], [0]],
    ["no column", 100, [], []],
  ] as const)("%s", (_, spare, wants, expected) => {
    expect(shareSpare(spare, wants)).toEqual(expected);
  });
});
