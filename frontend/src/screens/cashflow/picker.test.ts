import { describe, expect, it } from "vitest";
import {
  clampToRange,
  monthChoices,
  nudgeMonth,
  nudgeYear,
  pickerRange,
  pickerValue,
  yearChoices,
} from "./picker";

// The forecast of a plan whose end year is 2067 runs through January 2067.
const RANGE = { first: "2000-01-01", last: "2067-01-01" };

describe("the month and year picker", () => {
  it.each<[string, number, string | null]>([
    ["2027-03-01", 1, "2027-04-01"],
    ["2027-12-01", 1, "2028-01-01"],
    ["2028-01-01", -1, "2027-12-01"],
    ["2066-12-01", 1, "2067-01-01"], // into the forecast's last month
    ["2067-01-01", 1, null], // the forecast's last month: nothing after it
    ["2000-01-01", -1, null], // January of the first year
  ])("the month nudge from %s by %i gives %s", (month, delta, next) => {
    expect(nudgeMonth(month, delta, RANGE)).toBe(next);
  });

  it.each<[string, number, string | null]>([
    ["2027-03-01", 1, "2028-03-01"],
    ["2027-03-01", -1, "2026-03-01"],
    ["2066-01-01", 1, "2067-01-01"],
    ["2066-02-01", 1, null], // February 2067 is past the forecast
    ["2000-01-01", -1, null],
  ])("the year nudge from %s by %i gives %s", (month, delta, next) => {
    expect(nudgeYear(month, delta, RANGE)).toBe(next);
  });

  it.each<[unknown, string, string]>([
    [2067, "2027-03-01", "2067-01-01"],
    [null, "2027-03-01", "2067-01-01"],
    [undefined, "2027-03-01", "2067-01-01"],
    ["2050", "2027-03-01", "2067-01-01"],
    [2040, "2027-03-01", "2040-01-01"],
    // A forecast that ends before today still lets the user see this month.
    [2027, "2027-03-01", "2027-03-01"],
  ])("with the end year %j and today %s the last month is %s", (end, today, last) => {
    expect(pickerRange(end, today)).toEqual({ first: "2000-01-01", last });
  });

  it("lists the years newest first", () => {
    expect(yearChoices({ first: "2000-01-01", last: "2003-01-01" })).toEqual([2003, 2002, 2001, 2000]);
  });

  it("offers in the last year only the months the forecast has", () => {
    const offered = (year: number) =>
      monthChoices(year, RANGE)
        .filter((m) => !m.disabled)
        .map((m) => m.month);
    expect(offered(2067)).toEqual([1]);
    expect(offered(2066)).toHaveLength(12);
  });

  it.each([
    ["2067-03-01", "2067-01-01"],
    ["2070-06-01", "2067-01-01"],
    ["1999-06-01", "2000-01-01"],
    ["2030-06-01", "2030-06-01"],
  ])("a year chosen with the month kept: %s becomes %s", (month, shown) => {
    expect(clampToRange(month, RANGE)).toBe(shown);
  });

  it("reads an empty value as today's month", () => {
    expect(pickerValue("", "2027-03-01")).toBe("2027-03-01");
    expect(pickerValue("2030-07-01", "2027-03-01")).toBe("2030-07-01");
  });
});
