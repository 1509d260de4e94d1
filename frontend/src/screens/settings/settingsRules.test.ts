import { describe, expect, it } from "vitest";
import {
  endYearForChoice,
  endYearFromText,
  endYearProblem,
  isEndYearRefusal,
  horizonChoice,
  lastCheckText,
  storedEndYear,
} from "./settingsRules";

const NOW = 2026;

describe("the projection horizon", () => {
  it.each([
    [NOW + 40, "40"],
    [NOW + 20, "20"],
    [NOW + 50, "50"],
    [NOW + 33, "custom"],
    [NOW, "custom"],
    [NOW - 1, "custom"],
  ])("the end year %s is the choice %s", (endYear, choice) => {
    expect(horizonChoice(endYear, NOW)).toBe(choice);
  });

  it("picking a span sets the year from now; picking a custom year keeps it", () => {
    expect(endYearForChoice("20", NOW + 33, NOW)).toBe(NOW + 20);
    expect(endYearForChoice("custom", NOW + 33, NOW)).toBe(NOW + 33);
  });

  it.each([
    ["2071", 2071],
    ["", null],
    ["0", null],
    ["abc", null],
    // A text that is no whole number in digits is refused in words, never read as another year.
    ["20x9", null],
    ["20.50", null],
    ["-2050", null],
    [" 2071 ", 2071],
    ["\u0662\u0660\u0667\u0661", null],
  ])("the year box holding %j stands for %s", (text, year) => {
    expect(endYearFromText(text)).toBe(year);
  });

  // This year's January is already here: the forecast would have no month.
  it.each<[number | null, string | null]>([
    [NOW + 1, null],
    [NOW + 100, null],
    [NOW, `Choose a year from ${NOW + 1} to ${NOW + 100}.`],
    [NOW - 1, `Choose a year from ${NOW + 1} to ${NOW + 100}.`],
    [NOW + 101, `Choose a year from ${NOW + 1} to ${NOW + 100}.`],
    [1999, `Choose a year from ${NOW + 1} to ${NOW + 100}.`],
    [null, `Choose a year from ${NOW + 1} to ${NOW + 100}.`],
  ])("the end year %s is refused with %j", (endYear, problem) => {
    expect(endYearProblem(endYear, NOW)).toBe(problem);
  });

  it("knows the program's refusal of a year from its other refusals", () => {
    expect(isEndYearRefusal(`Choose a year from ${NOW + 1} to ${NOW + 100}.`)).toBe(true);
    expect(isEndYearRefusal("The end month must be after the start month.")).toBe(false);
  });

  it("a missing settings row gives the default of 40 years from now; an earlier year reads as next year", () => {
    expect(storedEndYear(null, NOW)).toBe(NOW + 40);
    expect(storedEndYear({ projection_end_year: 2070 }, NOW)).toBe(2070);
    expect(storedEndYear({ projection_end_year: NOW }, NOW)).toBe(NOW + 1);
    expect(storedEndYear({ projection_end_year: NOW - 3 }, NOW)).toBe(NOW + 1);
  });
});

describe("lastCheckText", () => {
  const date = "2027-03-05";
  it.each([
    [
      { date, result: "available", version: "1.4.0" },
      "Last check: March 5, 2027. Version 1.4.0 is available at example.org.",
    ],
    [
      { date, result: "skipped", version: "1.4.0" },
      "Last check: March 5, 2027. Version 1.4.0 is available. You chose to skip it.",
    ],
    [{ date, result: "newest", version: null }, "Last check: March 5, 2027. You have the newest version."],
    [{ date, result: "no_answer", version: null }, "Last check: March 5, 2027. No answer from the website."],
    [{ date, result: "something_else", version: null }, "Last check: March 5, 2027. "],
    [{ date, result: "toString", version: null }, "Last check: March 5, 2027. "],
    [null, "No check yet."],
  ])("%o reads %j", (lastCheck, text) => {
    expect(lastCheckText(lastCheck, "example.org")).toBe(text);
  });
});
