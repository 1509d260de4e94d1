import { describe, expect, it } from "vitest";
import type { Account } from "../../shared/accounts";
import type { MonthRelation } from "./checklist";
import {
  chosenSummaryAccounts,
  defaultSummaryAccounts,
  monthSummary,
  signedMoney,
  summaryButtonText,
  summaryChoices,
  toggleSummaryAccount,
} from "./summary";
import type { SummaryInputs } from "./summary";
import {
  ACCOUNTS,
  CURRENT,
  bill,
  income,
  monthOf,
  oneTimeExpense,
  oneTimeIncome,
  transfer,
} from "./testFixtures";

describe("the account choice", () => {
  it("offers every account but credit cards", () => {
    expect(summaryChoices(ACCOUNTS).map((a) => a.name)).toEqual(["Checking", "Savings", "Line"]);
  });

  it.each<[string, Account[], string[]]>([
    ["the first checking account", ACCOUNTS, ["1"]],
    ["without one, the first account that is not a card", [ACCOUNTS[2]!, ACCOUNTS[1]!, ACCOUNTS[3]!], ["2"]],
    ["nothing when only cards exist", [ACCOUNTS[2]!], []],
  ])("defaults to %s", (_, accounts, chosen) => {
    expect(defaultSummaryAccounts(accounts)).toEqual(chosen);
  });

  it.each<[string[] | null, string[]]>([
    [null, ["1"]],
    [
      ["2", "4"],
      ["2", "4"],
    ],
    [["3", "99"], ["1"]],
    [["99", "2"], ["2"]],
  ])("reads the stored %j as %j", (stored, chosen) => {
    expect(chosenSummaryAccounts(stored, ACCOUNTS)).toEqual(chosen);
  });

  it("never unticks the last account", () => {
    expect(toggleSummaryAccount(["1"], "1")).toEqual(["1"]);
    expect(toggleSummaryAccount(["1", "2"], "1")).toEqual(["2"]);
    expect(toggleSummaryAccount(["1"], "2")).toEqual(["1", "2"]);
  });

  it("names the chosen accounts on its button", () => {
    expect(summaryButtonText(["1", "4"], ACCOUNTS)).toBe("Checking, Line ▾");
  });
});

describe("monthSummary", () => {
  const data = monthOf({
    income_streams: [income({ amount: 2500 }), income({ id: 2, amount: 300, completed: true })],
    one_time_income: [oneTimeIncome({ amount: 100 })],
    bills: [
      bill({ display_amount: 1200 }),
      bill({ id: 2, display_amount: null, default_amount: 60, completed: true }),
      bill({ id: 3, display_amount: 45, is_auto_generated: 1 }),
    ],
    one_time_expenses: [oneTimeExpense({ amount: 250 })],
    transfers: [
      transfer({ id: 1, label: "To savings", amount: 200 }),
      transfer({ id: 2, label: "Paused", amount: 0, reason: "paused" }),
      transfer({ id: 3, label: "Idle", amount: 0, reason: "nothing" }),
      transfer({ id: 4, label: "Savings to line", amount: 50, from_account_id: 2, to_account_id: 4 }),
    ],
  });
  const inputs = (patch: Partial<SummaryInputs>): SummaryInputs => ({
    data,
    accounts: ACCOUNTS,
    months: {},
    month: CURRENT,
    relation: "current",
    chosen: ["1"],
    ...patch,
  });

  it.each<[MonthRelation, number, number, number]>([
    ["current", 2500, 1200, 45],
    ["next", 2500, 1200, 45],
    ["past", 2800, 1260, 45],
  ])("in a %s month counts income %s, bills %s and card payments %s", (relation, incomeSum, bills, cards) => {
    const s = monthSummary(inputs({ relation }));
    expect([s.regularIncome, s.regularBills, s.cardPayments]).toEqual([incomeSum, bills, cards]);
    expect([s.oneTimeIncome, s.oneTimeExpenses]).toEqual([100, 250]);
  });

  it.each<[string, Partial<SummaryInputs>, number]>([
    ["today's balances in the current month", {}, 1000],
    [
      "the projection's month before in a future month",
      {
        month: "2027-05-01",
        relation: "later",
        months: { "2027-04-01": { account_balances: { 1: 1500, 2: 9 } } },
      },
      1500,
    ],
    [
      "today's balances when the projection lacks the month before",
      { month: "2027-05-01", relation: "later" },
      1000,
    ],
    [
      "a missing projected balance as 0",
      { month: "2027-05-01", relation: "later", months: { "2027-04-01": {} } },
      0,
    ],
  ])("starts from %s", (_, patch, start) => {
    expect(monthSummary(inputs(patch)).start).toBe(start);
  });

  it("shows each transfer by its effect on the chosen accounts; a paused one is skipped, an idle one left out", () => {
    const rows = monthSummary(inputs({})).transfers.map((t) => [
      t.item.label,
      t.mark,
      t.effect,
      t.amountText,
    ]);
    expect(rows).toEqual([
      ["To savings", "−", -200, "effect"],
      ["Paused", "⇄", 0, "skipped"],
      ["Savings to line", "⇄", 0, "amount"],
    ]);
  });

  it("with only savings chosen: transfers in are +, bills still count in full", () => {
    const s = monthSummary(inputs({ chosen: ["2"] }));
    expect(s.transfers.map((t) => [t.item.label, t.mark, t.effect])).toEqual([
      ["To savings", "+", 200],
      ["Paused", "⇄", 0],
      ["Savings to line", "−", -50],
    ]);
    expect(s.regularBills).toBe(1200);
    expect(s.start).toBe(6000);
    // 6000 × 4 % / 12
    expect(s.interest).toBe(20);
    expect(s.closing).toBe(6000 + 2500 + 100 - 1200 - 45 - 250 + 200 - 50 + 20);
  });

  it("rounds interest to cents and takes it only from savings and investments", () => {
    const accounts: Account[] = [
      { id: 1, name: "Checking", type: "checking", current_balance: 1000, interest_rate: 0.05 },
      { id: 2, name: "Broker", type: "investment", current_balance: 1234.56, interest_rate: 0.07 },
    ];
    expect(monthSummary(inputs({ accounts, chosen: ["1", "2"] })).interest).toBe(7.2);
  });

  it("takes the closing balance from the projection when it has the month", () => {
    const s = monthSummary(
      inputs({ chosen: ["1", "2"], months: { [CURRENT]: { account_balances: { 1: 800, 3: -400 } } } }),
    );
    expect(s.closing).toBe(800);
  });

  it("counts a chosen line of credit as what it owes, so start and projected closing agree", () => {
    const start = monthSummary(inputs({ chosen: ["4"] }));
    expect(start.start).toBe(-300);
    const later = monthSummary(
      inputs({
        chosen: ["4"],
        month: "2027-05-01",
        relation: "later",
        months: {
          "2027-04-01": { account_balances: { 4: -280 } },
          "2027-05-01": { account_balances: { 4: -260 } },
        },
      }),
    );
    expect([later.start, later.closing]).toEqual([-280, -260]);
  });
});

describe("signedMoney", () => {
  it("writes a minus as the typographic sign", () => {
    const money = (n: number) => `$${n.toFixed(2)}`;
    expect(signedMoney(-12.5, money)).toBe("−$12.50");
    expect(signedMoney(0, money)).toBe("$0.00");
  });
});
