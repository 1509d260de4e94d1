import { describe, expect, it } from "vitest";
import { radioStep, radioTabStop } from "./radioKeys";

describe("radioStep", () => {
  it.each([
    ["ArrowRight", 0, 1],
    ["ArrowDown", 1, 2],
    ["ArrowRight", 2, 0],
    ["ArrowLeft", 1, 0],
    ["ArrowUp", 0, 2],
    ["Home", 2, 0],
    ["End", 0, 2],
    ["Tab", 1, null],
    ["Enter", 1, null],
    [" ", 1, null],
  ])("%j from place %i of three goes to %j", (key, at, next) => {
    expect(radioStep(key, at, 3)).toBe(next);
  });

  it("moves nowhere in an empty group", () => {
    expect(radioStep("ArrowRight", 0, 0)).toBeNull();
  });
});

describe("radioTabStop", () => {
  it.each([
    [-1, 0],
    [0, 0],
    [2, 2],
  ])("with choice %i, Tab stops at %i", (chosen, stop) => {
    expect(radioTabStop(chosen)).toBe(stop);
  });
});
