import { describe, expect, it } from "vitest";
import { clampDate, monthWeeks, movedDay } from "./calendar";

describe("monthWeeks", () => {
  it("sets the first day under its weekday and fills the last week out", () => {
    const weeks = monthWeeks(2026, 12);
    expect(weeks[0]).toEqual([null, null, 1, 2, 3, 4, 5]);
    expect(weeks[weeks.length - 1]).toEqual([27, 28, 29, 30, 31, null, null]);
    expect(weeks.flat().filter((day) => day !== null)).toHaveLength(31);
  });

  it.each([
    // A February of 28 days starting on a Sunday fills exactly four weeks.
    [2015, 2, 4],
    [2026, 12, 5],
    // 31 days starting on a Saturday need six.
    [2027, 5, 6],
  ])("%i-%i has %i weeks", (year, month, count) => {
    expect(monthWeeks(year, month)).toHaveLength(count);
  });
});

describe("movedDay", () => {
  // 2026-12-25 is a Friday.
  it.each([
    ["ArrowLeft", false, "2026-12-24"],
    ["ArrowRight", false, "2026-12-26"],
    ["ArrowUp", false, "2026-12-18"],
    ["ArrowDown", false, "2027-01-01"],
    ["Home", false, "2026-12-20"],
    ["End", false, "2026-12-26"],
    ["PageUp", false, "2026-11-25"],
    ["PageDown", false, "2027-01-25"],
    ["PageUp", true, "2025-12-25"],
    ["PageDown", true, "2027-12-25"],
    ["Enter", false, null],
    ["a", false, null],
  ])("%s (Shift %s) from Friday 2026-12-25 goes to %s", (key, shift, day) => {
    expect(movedDay("2026-12-25", key, shift)).toBe(day);
  });

  it("keeps a month's last day when the next month is shorter", () => {
    expect(movedDay("2027-01-31", "PageDown", false)).toBe("2027-02-28");
  });
});

describe("clampDate", () => {
  it.each([
    ["1899-12-31", "1900-01-01"],
    ["2067-01-01", "2066-12-31"],
    ["2030-06-15", "2030-06-15"],
  ])("%s is offered as %s between 1900 and 2066", (date, offered) => {
    expect(clampDate(date, "1900-01-01", "2066-12-31")).toBe(offered);
  });
});
