import { afterEach, describe, expect, it } from "vitest";
import {
  eventCountText,
  initialMilestoneForm,
  milestoneBody,
  milestoneDateProblem,
  milestoneDateText,
  milestoneProblem,
  milestoneYears,
  oneTimeBody,
  initialOneTimeForm,
  toggledEmoji,
  yearGroups,
} from "./events";

describe("year groups", () => {
  const rows = [
    { id: 1, planned_month: "2029-01-01" },
    { id: 2, planned_month: "2027-06-01" },
    { id: 3, planned_month: "2029-03-01" },
    { id: 4, planned_month: null, planned_date: "2029-11-20" },
    { id: 5, planned_month: null, planned_date: null },
  ];
  it("groups by year ascending and keeps the rows' order within a year", () => {
    const groups = yearGroups(rows, "2026-05-01");
    expect(groups.map((g) => [g.year, g.rows.map((r) => r.id)])).toEqual([
      ["2026", [5]],
      ["2027", [2]],
      ["2029", [1, 3, 4]],
    ]);
  });
  it.each([
    [1, "1 event"],
    [3, "3 events"],
    [0, "0 events"],
  ])("%i reads %s", (n, text) => {
    expect(eventCountText(n)).toBe(text);
  });
});

describe("milestone dates", () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });
  it.each(["UTC", "America/Los_Angeles", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Asia/Kolkata"])(
    "2027-03-05 reads Mar 5, 2027 in %s",
    (tz) => {
      process.env.TZ = tz;
      expect(milestoneDateText({ planned_date: "2027-03-05", planned_month: "2027-03-01" })).toBe(
        "Mar 5, 2027",
      );
    },
  );
  it("without a date shows the planned month as the other tables do", () => {
    expect(milestoneDateText({ planned_date: null, planned_month: "2027-03-01" })).toBe("March 2027");
  });
  it.each([
    ["0001-01-01", "Jan 1, 1"],
    ["0099-12-31", "Dec 31, 99"],
    ["1900-02-28", "Feb 28, 1900"],
    ["9999-12-31", "Dec 31, 9999"],
  ])("a stored %s is shown with its own year: %s", (date, shown) => {
    expect(milestoneDateText({ planned_date: date, planned_month: `${date.slice(0, 7)}-01` })).toBe(shown);
  });
});

describe("a milestone's date field", () => {
  const years = milestoneYears("2066-01-01");
  it("offers the years from 1900 through the forecast's last", () => {
    expect(years).toEqual({ first: 1900, last: 2066 });
  });
  it.each<[string, string | null, string | null]>([
    ["1900-01-01", null, null],
    ["2066-12-31", null, null],
    ["", null, null],
    ["1899-12-31", null, "Choose a date from 1900 to 2066."],
    ["0001-01-01", null, "Choose a date from 1900 to 2066."],
    ["2067-01-01", null, "Choose a date from 1900 to 2066."],
    ["9999-12-31", null, "Choose a date from 1900 to 2066."],
    ["+10000-01-01", null, "Choose a date from 1900 to 2066."],
    // A stored date stays as it is until it is changed.
    ["0001-01-01", "0001-01-01", null],
    ["0002-01-01", "0001-01-01", "Choose a date from 1900 to 2066."],
  ])("%s (stored %s): %s", (date, stored, problem) => {
    expect(milestoneDateProblem(date, years, stored)).toBe(problem);
  });
});

describe("milestone checks and body", () => {
  const filled = { ...initialMilestoneForm(null), label: "  Retire ", planned_date: "2040-06-15" };
  it.each([
    ["a blank label", { label: "   " }, "Type a short name in the Label field."],
    ["no date", { planned_date: "" }, "Choose a date in the Date field."],
    [
      "both missing: the label first",
      { label: "", planned_date: "" },
      "Type a short name in the Label field.",
    ],
    ["a label and a date", {}, null],
  ])("%s", (_name, patch, problem) => {
    expect(milestoneProblem({ ...filled, ...patch })).toBe(problem);
  });
  it.each([
    ["incomplete", "The date in the Date field is not complete: type it as mm/dd/yyyy."],
    ["impossible", "The date in the Date field does not exist: check its month and day."],
  ] as const)("a typed date that is %s is refused as such, not as no date", (fault, problem) => {
    expect(milestoneProblem({ ...filled, planned_date: "" }, fault)).toBe(problem);
    expect(milestoneProblem({ ...filled, label: "" }, fault)).toBe("Type a short name in the Label field.");
  });
  it("sends the trimmed label, the date and its month; empties as null", () => {
    expect(milestoneBody(filled)).toEqual({
      label: "Retire",
      planned_date: "2040-06-15",
      planned_month: "2040-06-01",
      emoji: null,
      notes: null,
      sandbox_session_id: null,
    });
    expect(milestoneBody({ ...filled, emoji: "🎓", sandbox_session_id: "4" })).toMatchObject({
      emoji: "🎓",
      sandbox_session_id: 4,
    });
  });
  it.each([
    ["", "🎓", "🎓"],
    ["🎓", "🎓", ""],
    ["🎓", "🚗", "🚗"],
  ])("clicking %s's %s leaves %s", (current, clicked, after) => {
    expect(toggledEmoji(current, clicked)).toBe(after);
  });
});

describe("one-time bodies", () => {
  it.each([
    ["income", { deposit_account_id: 2 }],
    ["expense", { pay_from_account_id: 2 }],
  ] as const)("%s names its account under its own key", (type, key) => {
    const state = {
      ...initialOneTimeForm({ type, row: null }, "2027-04-01"),
      label: "Trip",
      amount: "1,200.50",
      account_id: "2",
    };
    expect(oneTimeBody(type, state)).toEqual({
      label: "Trip",
      amount: 1200.5,
      planned_month: "2027-04-01",
      ...key,
      notes: null,
      sandbox_session_id: null,
    });
  });
  it("an edited item keeps its sandbox and sends the default account as null", () => {
    const row = {
      id: 5,
      label: "Gift",
      amount: 50,
      planned_month: "2028-02-01",
      deposit_account_id: null,
      sandbox_session_id: 3,
    };
    const state = initialOneTimeForm({ type: "income", row });
    expect(state.planned_month).toBe("2028-02");
    expect(oneTimeBody("income", state)).toMatchObject({ deposit_account_id: null, sandbox_session_id: 3 });
  });
  it("an edited item starts with the account of its own kind", () => {
    const dated = { id: 7, label: "Trip", amount: 900, planned_month: "2028-05-01" };
    expect(initialOneTimeForm({ type: "income", row: { ...dated, deposit_account_id: 4 } }).account_id).toBe(
      "4",
    );
    expect(
      initialOneTimeForm({ type: "expense", row: { ...dated, pay_from_account_id: 6 } }).account_id,
    ).toBe("6");
    expect(initialOneTimeForm({ type: "expense", row: null }, "2028-01-01").account_id).toBe("");
  });
});
