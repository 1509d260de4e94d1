import { describe, expect, it } from "vitest";
import { linePaidOffIndex, splitAtPaidOff } from "./marks";

describe("the paid-off split", () => {
  it.each<[string, number[], number, number[], number[]]>([
    ["no payoff: all solid", [3, 2, 1], -1, [3, 2, 1], []],
    ["paid off inside: solid to the point, faint from it", [3, 1, 0, 0, 0], 2, [3, 1, 0], [0, 0, 0]],
    ["paid off in the last month: no faint part to draw", [2, 1, 0], 2, [2, 1, 0], [0]],
  ])("%s", (_case, values, paidOff, solid, rest) => {
    expect(splitAtPaidOff(values, paidOff)).toEqual({ solid, rest });
  });

  it.each<[string, number | undefined, number]>([
    ["an account that owes", 4, 2],
    ["a card paid in full each month", 7, -1],
    ["a line that is no account (net worth)", undefined, -1],
  ])("%s", (_case, accountId, index) => {
    expect(linePaidOffIndex([300, 100, 0, 0], accountId, new Set([7]))).toBe(index);
  });
});
