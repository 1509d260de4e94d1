import { describe, expect, it } from "vitest";
import type { Account, TransferChange } from "../../../api";
import {
  monthOwnChanges,
  monthOwnHint,
  pauseChangeBody,
  pauseTexts,
  transferChangeBody,
  transferChoices,
  transferPreviewRequest,
  transferStartValue,
  transferValueLabel,
  usualValueAfter,
} from "./transferMonth";

const MONTH = "2027-03-01";
const accounts: Account[] = [{ id: 1, name: "Checking", type: "checking" }];

function change(over: Partial<TransferChange>): TransferChange {
  return {
    id: 1,
    effective_month: MONTH,
    kind: "amount",
    value: 50,
    one_month: 0,
    sandbox_session_id: null,
    ...over,
  };
}

describe("the edited value", () => {
  it.each([
    ["above, known account", { amount_mode: "above", from_account_id: 1 }, "Keep at least in Checking"],
    ["above, missing account", { amount_mode: "above", from_account_id: 9 }, "Keep at least in the account"],
    ["fixed", { amount_mode: "fixed", from_account_id: 1 }, "Amount"],
  ])("labels %s", (_name, item, label) => {
    expect(transferValueLabel(item, accounts)).toBe(label);
  });

  it.each([
    [{ amount_mode: "above", keep: 500, planned: 80 }, 500],
    [{ amount_mode: "fixed", keep: null, planned: 80 }, 80],
    [{ amount_mode: "fixed", keep: null, planned: null }, 200],
  ])("starts %o at %d", (item, value) => {
    expect(transferStartValue(item, { amount: 200, keep_at_least: 300 })).toBe(value);
  });
});

describe("the month's own changes", () => {
  it.each([
    ["a pause", [change({ kind: "pause", value: null, one_month: 1 })], "March 2027 is paused. "],
    ["its own amount", [change({ value: 75, one_month: 1 })], "March 2027 has its own amount ($75.00). "],
    ["a standing change", [change({ value: 75 })], null],
    ["another month's", [change({ effective_month: "2027-04-01", one_month: 1 })], null],
    ["a sandbox's", [change({ one_month: 1, sandbox_session_id: 4 })], null],
    ["another kind's", [change({ kind: "keep", one_month: 1 })], null],
  ])("%s", (_name, changes, hint) => {
    expect(monthOwnHint(monthOwnChanges({ changes }, MONTH, "amount"), MONTH)).toBe(hint);
  });
});

describe("usualValueAfter", () => {
  const rule = { amount: 200, keep_at_least: 300 };
  it.each([
    ["no changes: the rule's amount", [], "amount", 200],
    ["no changes: the rule's keep", [], "keep", 300],
    [
      "the latest standing change up to next month",
      [
        change({ id: 3, value: 90, effective_month: "2027-04-01" }),
        change({ id: 2, value: 80, effective_month: "2027-01-01" }),
      ],
      "amount",
      90,
    ],
    ["not one after next month", [change({ value: 90, effective_month: "2027-05-01" })], "amount", 200],
    ["not a one-month change", [change({ value: 90, one_month: 1 })], "amount", 200],
    [
      "of one month, the later id",
      [change({ id: 5, value: 70 }), change({ id: 4, value: 60 })],
      "amount",
      70,
    ],
  ] as const)("%s", (_name, changes, kind, value) => {
    expect(usualValueAfter({ ...rule, changes: [...changes] }, MONTH, kind)).toBe(value);
  });
});

describe("choices and bodies", () => {
  it.each([
    [
      "keep",
      ["Keep $400.00 in March 2027 only", "After that, April 2027 keeps $300.00 again"],
      ["Keep $400.00 in March 2027 and every month after it", "Every later month too"],
    ],
    [
      "amount",
      ["Move $400.00 in March 2027 only", "After that, April 2027 is $300.00 again"],
      ["Move $400.00 in March 2027 and every month after it", "Every later month too"],
    ],
  ] as const)("%s", (kind, month, onward) => {
    expect(transferChoices(kind, 400, MONTH, 300).map((c) => [c.title, c.detail])).toEqual([month, onward]);
  });

  it("sends the change, its preview and the pause", () => {
    const body = transferChangeBody(12, MONTH, "keep", 400, "month");
    expect(body).toEqual({
      transfer_id: 12,
      effective_month: MONTH,
      kind: "keep",
      value: 400,
      one_month: true,
    });
    expect(transferChangeBody(12, MONTH, "amount", 40, "onward").one_month).toBe(false);
    expect(transferPreviewRequest(body)).toEqual({ change: body });
    expect(pauseChangeBody(12, MONTH)).toEqual({
      transfer_id: 12,
      effective_month: MONTH,
      kind: "pause",
      one_month: true,
    });
    expect(pauseTexts("2027-12-01")).toEqual({
      action: "Don't move anything in December 2027",
      line: "January 2028 moves money again.",
    });
  });
});
