import { describe, expect, it } from "vitest";
import { nudgeMonth, nudgeYear, pickerValue, pickerYears, yearChoices } from "./picker";

const YEARS = { min: 2000, max: 2067 };

describe("the month and year picker", () => {
  it.each<[string, number, string | null]>([
    ["2027-03-01", 1, "2027-04-01"],
    ["2027-12-01", 1, "2028-01-01"],
    ["2028-01-01", -1, "2027-12-01"],
    ["2067-12-01", 1, null], // December of the last year
    ["2000-01-01", -1, null], // January of the first
    ["2067-11-01", 1, "2067-12-01"],
  ])("the month nudge from %s by %i gives %s", (month, delta, next) => {
    expect(nudgeMonth(month, delta, YEARS)).toBe(next);
  });

  it.each<[string, number, string | null]>([
    ["2027-03-01", 1, "2028-03-01"],
    ["2027-03-01", -1, "2026-03-01"],
    ["2067-12-01", 1, null],
    ["2000-01-01", -1, null],
  ])("the year nudge from %s by %i gives %s", (month, delta, next) => {
    expect(nudgeYear(month, delta, YEARS)).toBe(next);
  });

  it.each<[unknown, string]>([
    [2067, "2000-2067"],
    [null, "2000-2067"],
    [undefined, "2000-2067"],
    ["2050", "2000-2067"],
    [2040, "2000-2040"],
  ])("with the end year %j allows %s", (end, range) => {
    const years = pickerYears(end, "2027-03-01");
    expect(`${years.min}-${years.max}`).toBe(range);
  });

  it("lists the years newest first", () => {
    expect(yearChoices({ min: 2000, max: 2003 })).toEqual([2003, 2002, 2001, 2000]);
  });

  it("reads an empty value as today's month", () => {
    expect(pickerValue("", "2027-03-01")).toBe("2027-03-01");
    expect(pickerValue("2030-07-01", "2027-03-01")).toBe("2030-07-01");
  });
});
