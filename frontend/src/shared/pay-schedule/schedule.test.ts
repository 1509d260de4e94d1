import { describe, expect, it, vi } from "vitest";
import {
  frequencyForChoice,
  localDateText,
  markedSchedule,
  needsPayAnchor,
  pastPayDateWarning,
  payDateMissingText,
  scheduleChoices,
} from "./schedule";
import type { ScheduleKind } from "./schedule";
import {
  asksThisMonth,
  markThisMonthPaid,
  scheduleMissing,
  thisMonthMissingText,
  thisMonthQuestion,
} from "./thisMonth";
import { FREQUENCY_LABELS } from "../../format";
import type { DateFault } from "../../format";

describe("the schedule choices", () => {
  it("lists each kind's frequencies in order, Something else last", () => {
    expect(scheduleChoices("income").map((c) => c.value)).toEqual([
      "every_2_weeks",
      "twice_a_month",
      "weekly",
      "monthly",
      "__other",
    ]);
    expect(scheduleChoices("bill").map((c) => c.value)).toEqual(["every_2_weeks", "monthly", "__other"]);
  });

  it("offers only frequencies that have a table label", () => {
    const values = [...scheduleChoices("income"), ...scheduleChoices("bill")]
      .map((c) => c.value)
      .filter((v) => v !== "__other");
    for (const value of values) expect(FREQUENCY_LABELS[value]).toBeDefined();
  });

  it.each<[ScheduleKind, string, string]>([
    ["income", "weekly", "weekly"],
    ["income", "twice_a_month", "twice_a_month"],
    ["income", "annual", "__other"],
    ["bill", "weekly", "__other"],
    ["bill", "twice_a_month", "__other"],
    ["bill", "monthly", "monthly"],
  ])("a %s item paid %s marks %s", (kind, frequency, marked) => {
    expect(markedSchedule(kind, frequency)).toBe(marked);
  });

  it.each([
    ["monthly", "weekly", "monthly"],
    ["__other", "annual", "annual"],
    ["__other", "monthly", "quarterly"],
    ["__other", "weekly", "quarterly"],
  ])("choosing %s while paid %s makes it %s", (choice, frequency, result) => {
    expect(frequencyForChoice(choice, frequency)).toBe(result);
  });
});

describe("the next pay date", () => {
  it.each([
    ["weekly", true],
    ["every_2_weeks", true],
    ["twice_a_month", false],
    ["monthly", false],
    ["annual", false],
  ])("%s needs a pay anchor: %s", (frequency, needs) => {
    expect(needsPayAnchor(frequency)).toBe(needs);
  });

  it.each<[string, string | null, ScheduleKind | undefined, DateFault | null, string | null]>([
    ["every_2_weeks", null, undefined, null, "Pick your next payday to save."],
    ["weekly", "", "income", null, "Pick your next payday to save."],
    ["every_2_weeks", null, "bill", null, "Pick the next payment date to save."],
    ["every_2_weeks", "2027-03-05", "income", null, null],
    ["monthly", null, "income", null, null],
    // A date typed only in part, or one the calendar lacks, is said to be so.
    [
      "every_2_weeks",
      null,
      "income",
      "incomplete",
      "The date in the Next payday field is not complete: type it as mm/dd/yyyy.",
    ],
    [
      "weekly",
      null,
      "bill",
      "impossible",
      "The date in the Next payment date field does not exist: check its month and day.",
    ],
    ["monthly", null, "income", "incomplete", null],
  ])("paid %s with date %j (%s, typed text %s) is missing %j", (frequency, date, kind, fault, text) => {
    expect(payDateMissingText(frequency, date, kind, fault)).toBe(text);
  });

  const today = "2027-03-10";
  const INCOME_PAST = "This date has already passed. Pick the next payday that hasn't come yet.";
  it.each<[string, ScheduleKind, string, string | null, string | null, string | null]>([
    ["a new past date", "income", "every_2_weeks", "2027-03-09", null, INCOME_PAST],
    [
      "a new past date of a bill",
      "bill",
      "every_2_weeks",
      "2027-03-09",
      null,
      "This date has already passed. Pick the next payment date that hasn't come yet.",
    ],
    ["today", "income", "weekly", "2027-03-10", null, null],
    ["the saved past date", "income", "weekly", "2027-02-01", "2027-02-01", null],
    ["another past date than the saved one", "income", "weekly", "2027-02-02", "2027-02-01", INCOME_PAST],
    ["no date", "income", "weekly", null, null, null],
    ["a frequency without anchor", "income", "monthly", "2027-01-01", null, null],
  ])("%s warns %j", (_, kind, frequency, date, saved, warning) => {
    expect(pastPayDateWarning(kind, frequency, date, saved, today)).toBe(warning);
  });

  it("writes today's local date the way date fields hold it", () => {
    expect(localDateText(new Date(2027, 0, 5, 23, 59))).toBe("2027-01-05");
  });
});

describe("this month's payment", () => {
  const current = "2027-03-01";
  it.each<[string, boolean, string | null, string, boolean]>([
    ["a new monthly item starting this month", true, "2027-03", "monthly", true],
    ["one given as a first day", true, "2027-03-01", "twice_a_month", true],
    ["an edited item", false, "2027-03", "monthly", false],
    ["one starting next month", true, "2027-04", "monthly", false],
    ["one without a start", true, null, "monthly", false],
    ["a weekly item", true, "2027-03", "weekly", false],
    ["a two-weekly item", true, "2027-03", "every_2_weeks", false],
    ["a quarterly item", true, "2027-03", "quarterly", true],
  ])("%s is asked: %s", (_, isNew, start, frequency, asked) => {
    expect(asksThisMonth(isNew, start, frequency, current)).toBe(asked);
  });

  it.each<[ScheduleKind, string, string, Array<[number, string]>]>([
    [
      "bill",
      "monthly",
      "Has this month's payment already come out of your account?",
      [
        [1, "Yes, it is already paid"],
        [0, "Not yet"],
      ],
    ],
    [
      "income",
      "twice_a_month",
      "Have this month's paychecks already arrived in your account?",
      [
        [0, "Not yet"],
        [1, "Yes, the first one has arrived"],
        [2, "Yes, both have arrived"],
      ],
    ],
    [
      "income",
      "monthly",
      "Has this month's paycheck already arrived in your account?",
      [
        [1, "Yes, it is already in my account"],
        [0, "Not yet"],
      ],
    ],
  ])("a %s paid %s asks %j", (kind, frequency, heading, answers) => {
    const question = thisMonthQuestion(kind, frequency);
    expect(question.heading).toBe(heading);
    expect(question.answers.map((a) => [a.value, a.text])).toEqual(answers);
  });

  it.each<[boolean, number | null, ScheduleKind, string, string | null]>([
    [true, null, "bill", "monthly", "Answer whether this month's payment has come out to save."],
    [true, null, "income", "twice_a_month", "Answer whether this month's paychecks have arrived to save."],
    [true, null, "income", "monthly", "Answer whether this month's paycheck has arrived to save."],
    [true, 0, "income", "monthly", null],
    [false, null, "income", "monthly", null],
  ])("asked %s, answered %j (%s, %s): %j", (asked, answer, kind, frequency, text) => {
    expect(thisMonthMissingText(asked, answer, kind, frequency)).toBe(text);
  });

  it("puts a missing pay date before an unanswered question", () => {
    expect(scheduleMissing("income", "weekly", null, true, null)).toEqual({
      text: "Pick your next payday to save.",
      field: "pay-date",
    });
    expect(scheduleMissing("bill", "monthly", null, true, null)).toEqual({
      text: "Answer whether this month's payment has come out to save.",
      field: "this-month",
    });
    expect(scheduleMissing("income", "monthly", null, true, 1)).toEqual({ text: null, field: null });
  });
});

describe("markThisMonthPaid", () => {
  it.each<[string, number, Array<number>]>([
    ["monthly", 0, []],
    ["monthly", 1, [0]],
    ["quarterly", 1, [0]],
    ["twice_a_month", 0, []],
    ["twice_a_month", 1, [1]],
    ["twice_a_month", 2, [1, 2]],
  ])("paid %s and answered %d marks occurrences %j", async (frequency, answer, occurrences) => {
    const markComplete = vi.fn(async () => null);
    await markThisMonthPaid({ markComplete }, "income", 7, frequency, answer);
    expect(markComplete.mock.calls).toEqual(occurrences.map((o) => ["income", 7, null, o, null]));
  });

  it("sends the second mark only after the first has answered", async () => {
    let release: () => void = () => undefined;
    const markComplete = vi.fn(
      (_type: string, _id: number, _month?: string | null, occurrence?: number) =>
        new Promise<null>((resolve) => {
          if (occurrence === 1) release = () => resolve(null);
          else resolve(null);
        }),
    );
    const done = markThisMonthPaid({ markComplete }, "income", 7, "twice_a_month", 2);
    await Promise.resolve();
    expect(markComplete).toHaveBeenCalledTimes(1);
    release();
    await done;
    expect(markComplete).toHaveBeenCalledTimes(2);
  });

  it("stops at a failed mark and reports it", async () => {
    const markComplete = vi.fn(async () => {
      throw new Error("mark_complete: sqlite: busy");
    });
    await expect(markThisMonthPaid({ markComplete }, "bill", 3, "twice_a_month", 2)).rejects.toThrow("busy");
    expect(markComplete).toHaveBeenCalledTimes(1);
  });
});
