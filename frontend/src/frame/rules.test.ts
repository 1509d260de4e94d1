import { describe, expect, it } from "vitest";
import { NAV_ITEMS, consumeNav, initialNavState, navigate, screenKey, shownView } from "./navigation";
import { paydayMissing, paydayNote, saveDisabled, twiceAMonthQueue } from "./twiceAMonthRules";
import type { ScheduleChoice } from "./twiceAMonthRules";
import { versionText } from "./VersionBadge";

describe("the version badge", () => {
  it.each([
    ["1.3.8", "Version 1.3.8 · beta"],
    ["2.0.0-preview.3", "Version 2.0.0 preview 3"],
    ["2.0.0-preview.12", "Version 2.0.0 preview 12"],
    ["2.0.0-beta.1", "Version 2.0.0-beta.1 · beta"],
    ["dev", "Version dev · beta"],
  ])("%s reads %s", (version, text) => {
    expect(versionText(version)).toBe(text);
  });
});

describe("navigation", () => {
  it("replaces a screen's parameters instead of merging them", () => {
    let state = navigate(initialNavState, "cashflow", { month: "2027-03-01", addOneTime: { amount: 5 } });
    state = navigate(state, "cashflow", { month: "2027-04-01" });
    expect(state.params.cashflow).toEqual({ month: "2027-04-01" });
    state = navigate(state, "cashflow");
    expect(state.params.cashflow).toEqual({});
  });

  it("keeps the parameters of other screens", () => {
    let state = navigate(initialNavState, "settings", { section: "versions" });
    state = navigate(state, "bills", { editBillId: 4 });
    expect(state.params.settings).toEqual({ section: "versions" });
  });

  it("builds Cash Flow afresh on every visit, and no other screen", () => {
    let state = navigate(initialNavState, "cashflow");
    const first = screenKey("cashflow", state);
    state = navigate(state, "cashflow");
    expect(screenKey("cashflow", state)).not.toBe(first);
    const accounts = screenKey("accounts", state);
    state = navigate(state, "accounts");
    expect(screenKey("accounts", state)).toBe(accounts);
    expect(state.cashflowCount).toBe(2);
  });

  it("rebuilds Bills only when the bill to edit changes", () => {
    let state = navigate(initialNavState, "bills", { editBillId: 4 });
    const four = screenKey("bills", state);
    state = navigate(state, "bills", { editBillId: 4 });
    expect(screenKey("bills", state)).toBe(four);
    state = navigate(state, "bills", { editBillId: 9 });
    expect(screenKey("bills", state)).not.toBe(four);
  });

  it("consumes one parameter and keeps the others", () => {
    let state = navigate(initialNavState, "cashflow", { month: "2027-03-01", addOneTime: { amount: 5 } });
    state = consumeNav(state, "cashflow", "addOneTime");
    expect(state.params.cashflow).toEqual({ month: "2027-03-01", addOneTime: undefined });
    expect(consumeNav(state, "settings", "section")).toBe(state);
  });

  it("shows the Dashboard for an id it does not know", () => {
    expect(shownView("nowhere")).toBe("dashboard");
    for (const item of NAV_ITEMS) expect(shownView(item.id)).toBe(item.id);
    expect(shownView("settings")).toBe("settings");
  });
});

describe("the twice-a-month question", () => {
  it("asks, in list order, about twice-a-month streams not yet checked", () => {
    const streams = [
      { id: 1, frequency: "twice_a_month", schedule_checked: 0 },
      { id: 2, frequency: "twice_a_month", schedule_checked: 1 },
      { id: 3, frequency: "every_2_weeks", schedule_checked: 0 },
      { id: 4, frequency: "twice_a_month", schedule_checked: "0" },
      { id: 5, frequency: "twice_a_month", schedule_checked: false },
      { id: 6, frequency: "twice_a_month" },
      { id: 7, frequency: "monthly", schedule_checked: 0 },
    ];
    // Rows as older databases may still hold them.
    expect(twiceAMonthQueue(streams as never).map((s) => s.id)).toEqual([1, 4, 5]);
  });

  it.each([
    [null, null, false, true, false],
    ["twice_a_month", null, false, false, false],
    ["twice_a_month", null, true, true, false],
    ["every_2_weeks", null, false, true, true],
    ["every_2_weeks", "2027-03-13", false, false, false],
    ["every_2_weeks", "2027-03-13", true, true, false],
  ] as const)(
    "choice %s, payday %s, saving %s: disabled %s, payday missing %s",
    (choice, payday, saving, disabled, missing) => {
      expect(saveDisabled(choice as ScheduleChoice | null, payday, saving)).toBe(disabled);
      expect(paydayMissing(choice as ScheduleChoice | null, payday)).toBe(missing);
    },
  );

  it.each([
    ["every_2_weeks", null, null, "Pick your next payday to save."],
    [
      "every_2_weeks",
      null,
      "incomplete",
      "The date in the Next payday field is not complete: type it as mm/dd/yyyy.",
    ],
    [
      "every_2_weeks",
      null,
      "impossible",
      "The date in the Next payday field does not exist: check its month and day.",
    ],
    ["every_2_weeks", "2027-03-13", null, null],
    ["twice_a_month", null, "incomplete", null],
  ] as const)("choice %s, payday %s, typed text %s: the note reads %j", (choice, payday, fault, note) => {
    expect(paydayNote(choice, payday, fault)).toBe(note);
  });
});
