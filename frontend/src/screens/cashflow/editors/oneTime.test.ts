import { describe, expect, it } from "vitest";
import {
  addDisabled,
  addHint,
  deleteConfirmLabel,
  deleteTitle,
  localMonthText,
  oneTimeCreateCall,
  oneTimeEditorHint,
  oneTimeUpdateCall,
} from "./oneTime";

describe("the one-time item editor", () => {
  it.each([
    ["2027-05", "2027-05-01"],
    ["", null],
  ])("sends the picked month %j as %j", (month, planned) => {
    expect(
      oneTimeUpdateCall("one_time_income", 4, { label: " Bonus ", amountText: "1,200.50", month }),
    ).toEqual({
      command: "update_one_time_income",
      id: 4,
      body: { label: "Bonus", amount: 1200.5, planned_month: planned },
    });
  });

  it("names the expense command and texts", () => {
    expect(
      oneTimeUpdateCall("one_time_expense", 6, { label: "Repair", amountText: "", month: "2027-05" }),
    ).toEqual({
      command: "update_one_time_expense",
      id: 6,
      body: { label: "Repair", amount: 0, planned_month: "2027-05-01" },
    });
    expect(oneTimeEditorHint("one_time_expense")).toBe(
      "Editing a one-time expense. You can change the amount, label, or move it to a different month.",
    );
    expect(deleteTitle("Repair")).toBe('Delete "Repair"?');
    expect(deleteConfirmLabel("Repair")).toBe("Delete Repair");
  });
});

describe("adding a one-time item", () => {
  it.each([
    [
      "one_time_income",
      "",
      {
        command: "create_one_time_income",
        body: { label: "Gift", amount: 50, planned_month: "2027-03-01", deposit_account_id: null },
      },
    ],
    [
      "one_time_income",
      "3",
      {
        command: "create_one_time_income",
        body: { label: "Gift", amount: 50, planned_month: "2027-03-01", deposit_account_id: 3 },
      },
    ],
    [
      "one_time_expense",
      "3",
      {
        command: "create_one_time_expense",
        body: { label: "Gift", amount: 50, planned_month: "2027-03-01", pay_from_account_id: 3 },
      },
    ],
  ] as const)("%s with account %j", (type, accountId, call) => {
    expect(
      oneTimeCreateCall(type, { label: "Gift ", amountText: "50", month: "2027-03-01", accountId }),
    ).toEqual(call);
  });

  it.each([
    [false, "Gift", "50", false],
    [true, "Gift", "50", true],
    [false, "  ", "50", true],
    [false, "Gift", "", true],
  ])("busy %s, label %j, amount %j: disabled %s", (busy, label, amount, disabled) => {
    expect(addDisabled(busy, label, amount)).toBe(disabled);
  });

  it("puts the month in the hint as the browser names it", () => {
    expect(addHint("one_time_income", "2027-03-01")).toEqual({
      before: "Adding a one-time income event to ",
      month: localMonthText("2027-03-01"),
      after: ". You can change the month after saving from the Events page.",
    });
    expect(localMonthText("2027-03-01")).toContain("2027");
  });
});
