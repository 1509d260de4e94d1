import { describe, expect, it } from "vitest";
import {
  addDays,
  addMonthsToDate,
  dateFaultText,
  dateText,
  fieldFromMessage,
  localDateText,
  readDateText,
  weekdayOf,
} from ".";

describe("readDateText", () => {
  it.each([
    // As a person types it: month, day, year.
    ["12252026", "2026-12-25"],
    ["12/25/2026", "2026-12-25"],
    ["12-25-2026", "2026-12-25"],
    ["12.25.2026", "2026-12-25"],
    ["12 / 25 / 2026", "2026-12-25"],
    ["12 25 2026", "2026-12-25"],
    ["  12/25/2026 ", "2026-12-25"],
    ["1/5/2027", "2027-01-05"],
    ["01/05/2027", "2027-01-05"],
    ["01052027", "2027-01-05"],
    // As dates are stored: a year first reads one way only.
    ["2027-03-05", "2027-03-05"],
    // Leap days.
    ["02/29/2028", "2028-02-29"],
    ["02/29/2000", "2000-02-29"],
    ["01/01/0001", "0001-01-01"],
    ["12/31/9999", "9999-12-31"],
  ])("%j is %s", (text, date) => {
    expect(readDateText(text)).toEqual({ date, fault: null });
  });

  it.each([
    // Less than a month, a day and a four-digit year; two-digit years are not guessed at.
    ["1", "incomplete"],
    ["12", "incomplete"],
    ["12/25", "incomplete"],
    ["12/25/", "incomplete"],
    ["12/25/20", "incomplete"],
    ["12/25/202", "incomplete"],
    ["1225202", "incomplete"],
    ["122526", "incomplete"],
    ["1/5/27", "incomplete"],
    // Seven digits could be 1/25 or 12/5: not guessed at either.
    ["1252026", "incomplete"],
    ["122520266", "incomplete"],
    ["12/25/20266", "incomplete"],
    ["Dec 25, 2026", "incomplete"],
    ["12//25/2026", "incomplete"],
    // A whole date the calendar does not have.
    ["02/30/2027", "impossible"],
    ["02/29/2027", "impossible"],
    ["02/29/2100", "impossible"],
    ["04/31/2027", "impossible"],
    ["13/01/2027", "impossible"],
    ["00/10/2027", "impossible"],
    ["12/00/2027", "impossible"],
    ["12/32/2027", "impossible"],
    ["13012027", "impossible"],
    ["01/01/0000", "impossible"],
  ])("%j holds no date: %s", (text, fault) => {
    expect(readDateText(text)).toEqual({ date: null, fault });
  });

  it.each(["", "   ", null, undefined])("%j is empty, with no fault", (text) => {
    expect(readDateText(text)).toEqual({ date: null, fault: null });
  });
});

describe("dateText", () => {
  it.each([
    ["2026-12-25", "12/25/2026"],
    ["0001-01-01", "01/01/0001"],
    [null, ""],
    ["", ""],
    // Not a stored date: shown as it is, never hidden.
    ["2026-12", "2026-12"],
  ])("%j shows as %j", (date, text) => {
    expect(dateText(date)).toBe(text);
  });

  it("reads back as the date it shows", () => {
    for (const date of ["2026-12-25", "2028-02-29", "0001-01-01"]) {
      expect(readDateText(dateText(date)).date).toBe(date);
    }
  });
});

describe("dateFaultText", () => {
  it.each([
    ["incomplete", "The date in the Next payday field is not complete: type it as mm/dd/yyyy."],
    ["impossible", "The date in the Next payday field does not exist: check its month and day."],
  ] as const)("%s names the field it is about", (fault, text) => {
    expect(dateFaultText(fault, "Next payday")).toBe(text);
    expect(fieldFromMessage(text)).toBe("Next payday");
  });
});

describe("calendar arithmetic", () => {
  it.each([
    ["2026-12-31", 1, "2027-01-01"],
    ["2028-03-01", -1, "2028-02-29"],
    ["2027-03-01", -1, "2027-02-28"],
    ["0001-01-07", -6, "0001-01-01"],
    ["0099-12-31", 1, "0100-01-01"],
  ])("%s plus %i days is %s", (date, count, next) => {
    expect(addDays(date, count)).toBe(next);
  });

  it.each([
    ["2027-01-31", 1, "2027-02-28"],
    ["2028-01-31", 1, "2028-02-29"],
    ["2027-03-15", -3, "2026-12-15"],
    ["2027-02-28", 12, "2028-02-28"],
    ["2028-02-29", -12, "2027-02-28"],
  ])("%s plus %i months is %s", (date, count, next) => {
    expect(addMonthsToDate(date, count)).toBe(next);
  });

  it.each([
    ["2026-12-25", 5],
    ["2027-03-07", 0],
    ["2000-01-01", 6],
    ["0001-01-01", 1],
  ])("%s falls on weekday %i", (date, weekday) => {
    expect(weekdayOf(date)).toBe(weekday);
  });

  it("writes today as the local calendar day", () => {
    expect(localDateText(new Date(2027, 0, 5, 23, 59))).toBe("2027-01-05");
  });
});
