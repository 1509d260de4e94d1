import { describe, expect, it } from "vitest";
import { formatMoneyWhole } from "../../format";
import { accountNameOf, defaultAccountLabel, defaultAccountOf, transferAmountText } from "./accounts";
import {
  belowZeroText,
  shortMonthLine,
  transferChangeText,
  transferPreviewLines,
  transferProgressText,
  transferAmountLines,
  transferReasonText,
  transferRuleText,
} from "./sentences";
import { allowanceAtStart } from "./changes";
import type { Transfer, TransferChange } from "./accounts";
import type { TransferMonthItem, TransferPreview, TransferPreviewBody } from "./sentences";
import { TEST_ACCOUNTS } from "./testFixtures";

const ACCOUNTS = TEST_ACCOUNTS;

describe("account helpers", () => {
  it("picks the default account: the setting, else the first checking, else the first", () => {
    expect(defaultAccountOf(ACCOUNTS, { default_account_id: 2 })?.name).toBe("Savings");
    expect(defaultAccountOf(ACCOUNTS, { default_account_id: 99 })?.name).toBe("Checking");
    expect(defaultAccountOf([...ACCOUNTS].reverse(), null)?.name).toBe("Checking");
    expect(defaultAccountOf([ACCOUNTS[2]!, ACCOUNTS[1]!], null)?.name).toBe("Savings");
    expect(defaultAccountOf([], null)).toBeNull();
    expect(defaultAccountLabel(ACCOUNTS, null)).toBe("Default account (Checking)");
    expect(defaultAccountLabel([], null)).toBe("Default account");
  });

  it("names accounts", () => {
    expect(accountNameOf(ACCOUNTS, 3)).toBe("Visa");
    expect(accountNameOf(ACCOUNTS, "2")).toBe("Savings");
    expect(accountNameOf(ACCOUNTS, 42)).toBe("the account");
    expect(accountNameOf(ACCOUNTS, null)).toBe("the account");
  });

  it("says how much a transfer moves", () => {
    expect(transferAmountText({ amount_mode: "fixed", amount: 250, keep_at_least: null })).toBe("$250.00");
    expect(transferAmountText({ amount_mode: "above", amount: null, keep_at_least: 1500 })).toBe(
      "Everything above $1,500.00",
    );
  });

  it.each<[number | null, string]>([
    [1234.5, "$1,235"],
    [-0.4, "$0"],
    [-2.5, "-$3"],
    [null, "\u2014"],
  ])("formatMoneyWhole(%s) is %s", (amount, text) => {
    expect(formatMoneyWhole(amount)).toBe(text);
  });
});

describe("transferReasonText", () => {
  const base: TransferMonthItem = {
    from_account_id: 1,
    to_account_id: 2,
    amount_mode: "fixed",
    planned: 500,
    moved: 120,
    keep: 0,
    from_before: 120,
    stop_after_total: 1000,
    completed: false,
  };
  const above = { ...base, amount_mode: "above", keep: 1000 };

  it.each<[string, TransferMonthItem, boolean, string]>([
    [
      "short, keep above 0",
      { ...base, reason: "short", keep: 200 },
      false,
      "Planned $500.00. After this month's bills, Checking has only $120.00 above the $200.00 you keep there.",
    ],
    [
      "short, keep 0",
      { ...base, reason: "short" },
      false,
      "Planned $500.00. After this month's bills, Checking has only $120.00 left.",
    ],
    [
      "nothing, above, below $0",
      { ...above, reason: "nothing", from_before: -35 },
      false,
      "After this month's bills, Checking is below $0, so nothing moves.",
    ],
    [
      "nothing, above, less than keep",
      { ...above, reason: "nothing", from_before: 640 },
      false,
      "After this month's bills, Checking has $640.00. That is less than $1,000.00, so nothing moves.",
    ],
    [
      "nothing, fixed, keep above 0",
      { ...base, reason: "nothing", keep: 300 },
      false,
      "Planned $500.00. After this month's bills, Checking has less than the $300.00 you keep there.",
    ],
    [
      "nothing, fixed, keep 0",
      { ...base, reason: "nothing" },
      false,
      "Planned $500.00. After this month's bills, Checking has nothing left.",
    ],
    ["paused", { ...base, reason: "paused" }, false, "Paused for March 2027."],
    ["owed_less", { ...base, reason: "owed_less", to_account_id: 3 }, false, "Visa owes only $120.00."],
    ["done", { ...base, reason: "done" }, false, "Last one: $1,000.00 moved in total."],
    ["full, above", { ...above, reason: "full" }, false, "Everything above $1,000.00 in Checking."],
    [
      "full, above, current month",
      { ...above, reason: "full" },
      true,
      "Estimate: everything above $1,000.00 in Checking.",
    ],
    ["full, fixed", { ...base, reason: "full" }, true, ""],
    ["completed", { ...base, reason: "short", completed: true }, false, ""],
    ["no reason", { ...base, reason: null }, false, ""],
  ])("%s", (_, item, current, text) => {
    expect(transferReasonText(item, ACCOUNTS, "2027-03-01", current)).toBe(text);
  });
});

describe("transferProgressText and transferRuleText", () => {
  it("counts what has moved towards the total", () => {
    expect(transferProgressText({ stop_after_total: 1000, remaining: 400 })).toBe(
      "$600.00 of $1,000.00 moved",
    );
    expect(transferProgressText({ stop_after_total: 1000, remaining: null })).toBe("");
    expect(transferProgressText({ stop_after_total: null, remaining: 400 })).toBe("");
  });

  it.each<[TransferMonthItem, string]>([
    [
      { amount_mode: "above", keep_at_least: 2000, from_account_id: 1, to_account_id: 2 },
      "Moves everything above $2,000.00 in Checking to Savings.",
    ],
    [
      { mode: "above", keep: 750, from_account_id: 1, to_account_id: 2 },
      "Moves everything above $750.00 in Checking to Savings.",
    ],
    [
      { frequency: "once", amount: 300, from_account_id: 1, to_account_id: 3 },
      "Moves $300.00 from Checking to Visa.",
    ],
    [
      { once: true, planned: 80, from_account_id: 1, to_account_id: 2 },
      "Moves $80.00 from Checking to Savings.",
    ],
    [
      { frequency: "monthly", amount: 250, from_account_id: 1, to_account_id: 2 },
      "Moves $250.00 from Checking to Savings every month.",
    ],
    [{ from_account_id: 1, to_account_id: 2 }, "Moves $0.00 from Checking to Savings every month."],
  ])("%j", (item, text) => {
    expect(transferRuleText(item, ACCOUNTS)).toBe(text);
  });
});

// $250 a month from Checking to Savings since January 2027.
function monthly(over: Partial<Transfer> = {}): Transfer {
  return {
    id: 5,
    label: "To Savings",
    from_account_id: 1,
    to_account_id: 2,
    frequency: "monthly",
    amount_mode: "fixed",
    amount: 250,
    keep_at_least: null,
    start_month: "2027-01-01",
    end_month: null,
    stop_after_total: null,
    moved_so_far: null,
    notes: null,
    sandbox_session_id: null,
    changes: [],
    ...over,
  };
}

function change(over: Partial<TransferChange>): TransferChange {
  return {
    id: 1,
    effective_month: "2027-04-01",
    kind: "amount",
    value: 300,
    one_month: 0,
    sandbox_session_id: null,
    ...over,
  };
}

describe("the amount a transfer moves in a month", () => {
  it.each<[string, Partial<Transfer>, string, [string, string | null], string]>([
    ["no change", {}, "2027-03-01", ["$250.00", null], "Moves $250.00 from Checking to Savings every month."],
    [
      "a lasting change from April, seen in March",
      { changes: [change({})] },
      "2027-03-01",
      ["$250.00", "From April 2027: $300.00"],
      "Moves $250.00 from Checking to Savings a month, $300.00 from April 2027.",
    ],
    [
      "a lasting change from April, seen in May",
      { changes: [change({})] },
      "2027-05-01",
      ["$300.00", null],
      "Moves $300.00 from Checking to Savings every month.",
    ],
    [
      "a one-month change this month, the usual amount after it",
      { changes: [change({ effective_month: "2027-05-01", value: 100, one_month: 1 })] },
      "2027-05-01",
      ["$100.00", "From June 2027: $250.00"],
      "Moves $100.00 from Checking to Savings in May 2027, then $250.00 a month.",
    ],
    [
      "a change after the transfer has ended is not named",
      { end_month: "2027-03-01", changes: [change({})] },
      "2027-02-01",
      ["$250.00", null],
      "Moves $250.00 from Checking to Savings every month.",
    ],
    [
      "a transfer that starts later shows its first month",
      { start_month: "2027-06-01", changes: [change({ effective_month: "2027-06-01", value: 275 })] },
      "2027-03-01",
      ["$275.00", null],
      "Moves $275.00 from Checking to Savings every month.",
    ],
    [
      "a sandbox's change is not the plan's",
      { changes: [change({ sandbox_session_id: 3 })] },
      "2027-03-01",
      ["$250.00", null],
      "Moves $250.00 from Checking to Savings every month.",
    ],
    [
      "everything above, with a later keep",
      {
        amount_mode: "above",
        amount: null,
        keep_at_least: 1500,
        changes: [change({ kind: "keep", value: 2000 })],
      },
      "2027-03-01",
      ["Everything above $1,500.00", "From April 2027: everything above $2,000.00"],
      "Moves everything above $1,500.00 in Checking to Savings; from April 2027, everything above $2,000.00.",
    ],
  ])("%s", (_name, over, month, [now, later], rule) => {
    expect(transferAmountLines(monthly(over), month)).toEqual({ now, later });
    expect(transferRuleText(monthly(over), ACCOUNTS, month)).toBe(rule);
  });
});

describe("what a stop-after total still allows when a month begins", () => {
  const rule = { stop_after_total: 1000, moved_so_far: 650 };
  it.each<[string, Parameters<typeof allowanceAtStart>[0], number | null]>([
    ["what moved plus what is left", { stop_after_total: 1000, remaining: 100, moved: 250 }, 350],
    ["the month that sends the last of it", { stop_after_total: 1000, remaining: 0, moved: 100 }, 100],
    [
      "a month that moved nothing: the transfer's own count",
      { stop_after_total: 1000, remaining: null, moved: 0 },
      350,
    ],
    ["no total", { stop_after_total: null, remaining: null, moved: 250 }, null],
  ])("%s", (_name, item, allowance) => {
    expect(
      allowanceAtStart(
        item,
        item.stop_after_total === null ? { stop_after_total: null, moved_so_far: null } : rule,
      ),
    ).toBe(allowance);
  });
});

describe("belowZeroText and shortMonthLine", () => {
  it("names one month or a span of months", () => {
    expect(belowZeroText("Checking", { first: "2027-03-01", last: "2027-03-01", lowest: -50 })).toBe(
      "Checking is -$50.00 in March 2027.",
    );
    expect(
      belowZeroText("Checking", {
        first: "2027-03-01",
        last: "2027-05-01",
        lowest: -410.25,
        lowest_month: "2027-04-01",
      }),
    ).toBe("Checking is below $0 from March 2027 to May 2027. The lowest is -$410.25, in April 2027.");
  });

  it("says how much of a short month can move", () => {
    expect(shortMonthLine({ month: "2027-06-01", moved: 120, need: 380 }, "Checking")).toEqual({
      text: "In June 2027 only $120.00 can move. Checking would need $380.00 more.",
      tip: false,
    });
    expect(shortMonthLine({ month: "2027-06-01", moved: 0, need: 500 }, "Checking").text).toBe(
      "In June 2027 nothing can move. Checking would need $500.00 more.",
    );
  });
});

describe("transferPreviewLines", () => {
  const once: TransferPreviewBody = { frequency: "once", amount: 500, from_account_id: 1, to_account_id: 3 };
  const fixed: TransferPreviewBody = {
    frequency: "monthly",
    amount_mode: "fixed",
    amount: 250,
    from_account_id: 1,
    to_account_id: 2,
  };
  const above: TransferPreviewBody = {
    frequency: "monthly",
    amount_mode: "above",
    amount: null,
    from_account_id: 1,
    to_account_id: 2,
  };
  const noSpan = { first: null, last: null, lowest: null, lowest_month: null };

  it.each<[string, TransferPreview | null, TransferPreviewBody, Array<{ text: string; tip?: boolean }>]>([
    ["no answer", null, once, []],
    [
      "one-time into a card that owes less",
      {
        month: "2027-03-01",
        this_month: { planned: 500, moved: 320, reason: "owed_less" },
        below_zero: { first: "2027-03-01", last: "2027-03-01", lowest: -5 },
      },
      once,
      [
        {
          text: "In March 2027 Visa will owe only $320.00, so only $320.00 moves. $180.00 stays in Checking.",
        },
      ],
    ],
    [
      "one-time below zero for three months",
      {
        month: "2027-03-01",
        this_month: { planned: 500, moved: 500, reason: "full" },
        below_zero: { first: "2027-03-01", last: "2027-05-01", lowest: -300, lowest_month: "2027-04-01" },
        lowest_balance: { amount: -300, month: "2027-04-01" },
      },
      once,
      [
        {
          text: "After moving $500.00, Checking is below $0 from March 2027 to May 2027. The lowest is -$300.00, in April 2027.",
        },
      ],
    ],
    [
      "one-time that stays above zero",
      { month: "2027-03-01", below_zero: noSpan, lowest_balance: { amount: 1240.5, month: "2027-05-01" } },
      once,
      [{ text: "After this transfer, the lowest Checking gets is $1,240.50, in May 2027.", tip: true }],
    ],
    ["one-time without a lowest balance", { month: "2027-03-01", below_zero: noSpan }, once, []],
    [
      "monthly, stops, with the To balance",
      {
        month: "2027-03-01",
        rule: { moved: 1000.4, stop: "2027-06-01", to_balance: 5210.6, keep: 0, dip: null },
        first_short: null,
      },
      fixed,
      [
        {
          text: "With this rule, about $1,000 moves to Savings by June 2027. Then the rule stops. Savings will have about $5,211 then.",
        },
      ],
    ],
    [
      "monthly, stops, without the To balance",
      { month: "2027-03-01", rule: { moved: 600, stop: "2027-04-01", to_balance: null } },
      fixed,
      [{ text: "With this rule, about $600 moves to Savings by April 2027. Then the rule stops." }],
    ],
    [
      "monthly, open-ended, with a short month",
      {
        month: "2027-03-01",
        rule: { moved: 2499.5, stop: null },
        first_short: { month: "2027-08-01", moved: 100, need: 150 },
      },
      fixed,
      [
        { text: "In the 12 months from March 2027, about $2,500 moves to Savings." },
        { text: "In August 2027 only $100.00 can move. Checking would need $150.00 more.", tip: false },
      ],
    ],
    [
      "monthly, nothing moved, nothing short",
      { month: "2027-03-01", rule: { moved: 0, stop: null } },
      fixed,
      [],
    ],
    [
      "above, one dip month with a pull-back",
      {
        month: "2027-03-01",
        rule: {
          moved: 1800,
          stop: null,
          keep: 1000.5,
          dip: {
            first: "2027-07-01",
            last: "2027-07-01",
            lowest: -120,
            lowest_month: "2027-07-01",
            other_months: 0,
            pull_back: 1121,
          },
        },
        first_short: { month: "2027-07-01", moved: 0, need: 10 },
      },
      above,
      [
        { text: "In the 12 months from March 2027, about $1,800 moves to Savings." },
        { text: "This rule keeps about $1,001 in Checking. In July 2027, Checking is -$120.00." },
        {
          text: "To keep $1,000.50 in Checking, plan a transfer of $1,121.00 from Savings to Checking in July 2027.",
          tip: true,
        },
      ],
    ],
    [
      "above, a run of dips with one other month and no pull-back",
      {
        month: "2027-03-01",
        rule: {
          moved: 0,
          stop: null,
          keep: 500,
          dip: {
            first: "2027-07-01",
            last: "2027-08-01",
            lowest: -220,
            lowest_month: "2027-08-01",
            other_months: 1,
            pull_back: null,
          },
        },
      },
      above,
      [
        {
          text: "This rule keeps about $500 in Checking. Checking is below $0 from July 2027 to August 2027. The lowest is -$220.00, in August 2027. Checking is also below $0 in 1 other month.",
        },
        { text: "Moving less to Savings before July 2027 would help.", tip: true },
      ],
    ],
    [
      "above, several other months",
      {
        month: "2027-03-01",
        rule: {
          moved: 0,
          keep: 500,
          dip: { first: "2027-07-01", last: "2027-07-01", lowest: -20, other_months: 3, pull_back: null },
        },
      },
      above,
      [
        {
          text: "This rule keeps about $500 in Checking. In July 2027, Checking is -$20.00. Checking is also below $0 in 3 other months.",
        },
        { text: "Moving less to Savings before July 2027 would help.", tip: true },
      ],
    ],
    [
      "monthly without a rule, short",
      { month: "2027-03-01", rule: null, first_short: { month: "2027-03-01", moved: 0, need: 250 } },
      fixed,
      [{ text: "In March 2027 nothing can move. Checking would need $250.00 more.", tip: false }],
    ],
    ["monthly without a rule, not short", { month: "2027-03-01", rule: null, first_short: null }, fixed, []],
  ])("%s", (_, preview, body, lines) => {
    expect(transferPreviewLines(preview, body, ACCOUNTS)).toEqual(lines);
  });
});

describe("transferChangeText", () => {
  it.each<[string, number | null, number, string]>([
    ["pause", null, 1, "March 2027: don't move anything"],
    ["ends", null, 0, "Stops from March 2027"],
    ["keep", 400, 1, "March 2027 only: keep at least $400.00"],
    ["amount", 150, 1, "March 2027 only: move $150.00"],
    ["amount", 150, 0, "From March 2027: move $150.00"],
    ["keep", 400, 0, "From March 2027: keep at least $400.00"],
  ])("%s, value %s, one month %s", (kind, value, oneMonth, text) => {
    expect(transferChangeText({ effective_month: "2027-03-01", kind, value, one_month: oneMonth })).toBe(
      text,
    );
  });
});
