import { describe, expect, it } from "vitest";
import type { IncomeAdjustment, IncomeStream } from "../../api";
import {
  adjustmentLine,
  adjustmentTitle,
  deleteChangeTitle,
  endNotice,
  frequencyText,
  intoAccountName,
  raiseBadgeText,
  shownScenario,
  streamsHeading,
} from "./rows";

const stream = (patch: Partial<IncomeStream> = {}): IncomeStream => ({
  id: 7,
  label: "Union salary",
  amount: 4000,
  frequency: "monthly",
  pay_anchor_date: null,
  deposit_account_id: null,
  start_month: "2027-01-01",
  end_month: null,
  escalation_rate: null,
  raise_month: null,
  ...patch,
});

const change = (patch: Partial<IncomeAdjustment> = {}): IncomeAdjustment => ({
  id: 40,
  income_stream_id: 7,
  effective_month: "2027-03-01",
  kind: "set",
  new_amount: 5500,
  percent: null,
  one_month: 0,
  label: null,
  sandbox_session_id: null,
  ...patch,
});

describe("the scenario shown", () => {
  it.each([
    [
      "the baseline",
      [
        { id: 1, name: "Job change" },
        { id: 2, name: "Base", is_baseline: 1 },
      ],
      "Income streams — Base",
    ],
    ["else the first", [{ id: 1, name: "Job change", is_baseline: 0 }], "Income streams — Job change"],
    ["none", [], "Income streams — "],
  ])("is %s", (_, scenarios, heading) => {
    expect(streamsHeading(shownScenario(scenarios))).toBe(heading);
  });
});

describe("the streams table", () => {
  it.each<[Partial<IncomeStream>, string]>([
    [{ escalation_rate: 0.025, raise_month: 9 }, " +2.5%/yr · Sep"],
    [{ escalation_rate: 0.03, raise_month: null }, " +3%/yr · Jan"],
    [{ escalation_rate: 0.01234, raise_month: 12 }, " +1.2%/yr · Dec"],
  ])("badges a raise of %j as %j", (patch, text) => {
    expect(raiseBadgeText(stream(patch))).toBe(text);
  });

  it("names the frequency and, for a stream with a next payday, the day", () => {
    expect(frequencyText(stream())).toBe("Monthly");
    expect(frequencyText(stream({ frequency: "every_2_weeks", pay_anchor_date: "2027-03-12" }))).toMatch(
      /^Every 2 weeks, from \S/,
    );
  });

  const accounts = [
    { id: 1, name: "Savings", type: "savings" },
    { id: 2, name: "Everyday", type: "checking" },
  ];
  it.each<[number | null, boolean, string]>([
    [1, true, "Savings"],
    [null, true, "Everyday"],
    [null, false, "—"],
    [9, true, "—"],
  ])("a stream into account %j (a default: %s) shows %j", (id, withDefault, name) => {
    expect(
      intoAccountName(stream({ deposit_account_id: id }), accounts, withDefault ? accounts[1]! : null),
    ).toBe(name);
  });
});

describe("the changes", () => {
  it.each<[Partial<IncomeAdjustment>, string, string, string]>([
    [{}, "monthly", "March 2027 on → $5,500.00/mo", "Delete the change in March 2027 ($5,500.00)?"],
    [
      {},
      "every_2_weeks",
      "March 2027 on → $5,500.00/payment",
      "Delete the change in March 2027 ($5,500.00)?",
    ],
    [
      { kind: "percent", percent: 2, new_amount: null, one_month: 1 },
      "monthly",
      "March 2027 only → +2%",
      "Delete the change in March 2027 only (+2%)?",
    ],
    [
      { kind: "percent", percent: -3, new_amount: null },
      "weekly",
      "March 2027 on → -3%",
      "Delete the change in March 2027 (-3%)?",
    ],
  ])("%j of a stream paid %s reads %j", (patch, frequency, line, title) => {
    expect(adjustmentLine(change(patch), frequency)).toBe(line);
    expect(deleteChangeTitle(change(patch))).toBe(title);
  });

  it("calls a change without a label an adjustment", () => {
    expect(adjustmentTitle(change())).toBe("Adjustment");
    expect(adjustmentTitle(change({ label: "COLA yr 1" }))).toBe("COLA yr 1");
  });
});

describe("the end notice", () => {
  it("names the last month, or says the stream keeps going", () => {
    expect(endNotice("Union salary", "2027-12-01")).toBe("Union salary ends after December 2027");
    expect(endNotice("Union salary", null)).toBe("Union salary keeps going");
  });
});
