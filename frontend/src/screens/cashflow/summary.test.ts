import { describe, expect, it } from "vitest";
import type { Account } from "../../shared/accounts";
import type { MonthRelation } from "./checklist";
import {
  chosenSummaryAccounts,
  closingTone,
  defaultSummaryAccounts,
  monthSummary,
  signedMoney,
  summaryButtonText,
  summaryChoices,
  toggleSummaryAccount,
} from "./summary";
import type { MonthSummary, SummaryInputs } from "./summary";
import type { MonthBill } from "../../api";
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

// The current month with checking (1) chosen and the default account; a test sets what it needs.
function summaryInputs(patch: Partial<SummaryInputs>): SummaryInputs {
  return {
    data: monthOf(),
    accounts: ACCOUNTS,
    months: {},
    month: CURRENT,
    relation: "current",
    chosen: ["1"],
    defaultAccountId: 1,
    ...patch,
  };
}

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
      bill({ id: 3, display_amount: 45, pay_to_account_id: 3, is_auto_generated: 1 }),
    ],
    one_time_expenses: [oneTimeExpense({ amount: 250 })],
    transfers: [
      transfer({ id: 1, label: "To savings", amount: 200 }),
      transfer({ id: 2, label: "Paused", amount: 0, reason: "paused" }),
      transfer({ id: 3, label: "Idle", amount: 0, reason: "nothing" }),
      transfer({ id: 4, label: "Savings to line", amount: 50, from_account_id: 2, to_account_id: 4 }),
    ],
  });
  const inputs = (patch: Partial<SummaryInputs>): SummaryInputs => summaryInputs({ data, ...patch });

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
        months: { "2027-04-01": { account_balances: { 1: 1500, 2: 9 } }, "2027-05-01": {} },
      },
      1500,
    ],
    [
      "a missing projected balance as 0",
      { month: "2027-05-01", relation: "later", months: { "2027-04-01": {}, "2027-05-01": {} } },
      0,
    ],
  ])("starts from %s", (_, patch, start) => {
    expect(monthSummary(inputs(patch)).start).toBe(start);
  });

  it.each<[string, Partial<SummaryInputs>]>([
    ["last month", { month: "2027-02-01", relation: "past" }],
    [
      "a month before the plan began, even with the forecast loaded",
      {
        month: "2026-06-01",
        relation: "past",
        months: { [CURRENT]: { account_balances: { 1: 900 } } },
      },
    ],
    ["a future month the forecast has not reached", { month: "2027-05-01", relation: "later" }],
  ])("has no balance to start or close from in %s, and no interest", (_, patch) => {
    const s = monthSummary(inputs({ ...patch, chosen: ["1", "2"] }));
    expect([s.start, s.closing, s.interestEarned, s.interestCharged]).toEqual([null, null, 0, 0]);
    // The month's own rows stay.
    expect([s.regularIncome, s.regularBills, s.transfers.length]).toEqual([
      patch.relation === "past" ? 2800 : 2500,
      patch.relation === "past" ? 1260 : 1200,
      3,
    ]);
  });

  it("works out no closing and no interest of its own while the forecast is not loaded", () => {
    const s = monthSummary(inputs({ chosen: ["2"] }));
    expect([s.start, s.closing, s.interestEarned]).toEqual([6000, null, 0]);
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

  it("with only savings chosen: transfers in are +, checking's income and bills are left out", () => {
    const s = monthSummary(
      inputs({
        chosen: ["2"],
        months: { [CURRENT]: { account_balances: { 2: 6170.5 }, interest_applied: { 2: 20.5 } } },
      }),
    );
    expect(s.transfers.map((t) => [t.item.label, t.mark, t.effect])).toEqual([
      ["To savings", "+", 200],
      ["Paused", "⇄", 0],
      ["Savings to line", "−", -50],
    ]);
    expect([s.regularIncome, s.regularBills, s.cardPayments, s.oneTimeExpenses]).toEqual([0, 0, 0, 0]);
    expect([s.start, s.interestEarned, s.closing]).toEqual([6000, 20.5, 6170.5]);
  });

  it("takes interest from what the forecast credits and charges each chosen account that month", () => {
    const months = {
      "2027-04-01": { account_balances: { 1: 10, 2: 6000, 4: -300 } },
      "2027-05-01": {
        account_balances: { 1: 10, 2: 6023.41, 4: -302.25 },
        interest_applied: { 1: 0.01, 2: 23.41, 3: -40, 4: -2.25 },
      },
    };
    const s = (chosen: string[]) =>
      monthSummary(inputs({ chosen, months, month: "2027-05-01", relation: "later" }));
    // Not the opening balance × rate / 12 (6000 × 4 % / 12 = 20): a card that is not chosen adds nothing.
    expect([s(["2"]).interestEarned, s(["2"]).interestCharged]).toEqual([23.41, 0]);
    expect([s(["4"]).interestEarned, s(["4"]).interestCharged]).toEqual([0, 2.25]);
    expect([s(["1", "2", "4"]).interestEarned, s(["1", "2", "4"]).interestCharged]).toEqual([23.42, 2.25]);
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

describe("the sums count what moves money in or out of the chosen accounts", () => {
  // Savings (2) is the default account here.
  const data = monthOf({
    income_streams: [
      income({ id: 1, amount: 2500, deposit_account_id: 1 }),
      income({ id: 2, amount: 300, deposit_account_id: null }),
    ],
    one_time_income: [
      oneTimeIncome({ id: 1, amount: 100, deposit_account_id: 2 }),
      oneTimeIncome({ id: 2, amount: 40, deposit_account_id: 0 }),
    ],
    bills: [
      bill({ id: 1, display_amount: 1200, pay_from_account_id: 1 }),
      bill({ id: 2, display_amount: 40, pay_from_account_id: 2 }),
      bill({ id: 3, display_amount: 60, pay_from_account_id: null }),
      // The forecast takes a bill that names a card out of the default account.
      bill({ id: 4, display_amount: 25, pay_from_account_id: 3 }),
      bill({ id: 5, display_amount: 45, pay_from_account_id: 1, pay_to_account_id: 3, is_auto_generated: 1 }),
      bill({ id: 6, display_amount: 30, pay_from_account_id: 1, pay_to_account_id: 4, is_auto_generated: 1 }),
    ],
    one_time_expenses: [
      oneTimeExpense({ id: 1, amount: 250, pay_from_account_id: 1 }),
      // Charged to a card: no chosen account pays it.
      oneTimeExpense({ id: 2, amount: 99, pay_from_account_id: 3 }),
    ],
  });

  it.each<[string[], number[]]>([
    [["1"], [2500, 0, 1200, 75, 250]],
    [["2"], [300, 140, 125, 0, 0]],
    // Paying the chosen line of credit from chosen checking leaves their sum as it is.
    [
      ["1", "4"],
      [2500, 0, 1200, 45, 250],
    ],
    [
      ["1", "2", "4"],
      [2800, 140, 1325, 45, 250],
    ],
  ])(
    "with %j chosen: income, one-time income, bills, card payments, one-time expenses are %j",
    (chosen, sums) => {
      const s = monthSummary(summaryInputs({ data, chosen, defaultAccountId: 2 }));
      expect([s.regularIncome, s.oneTimeIncome, s.regularBills, s.cardPayments, s.oneTimeExpenses]).toEqual(
        sums,
      );
    },
  );

  it("adds up to the forecast's closing when a bill is paid from an account not chosen", () => {
    const month = monthOf({
      income_streams: [income({ amount: 2150 })],
      one_time_income: [oneTimeIncome({ amount: 800 })],
      bills: [
        bill({ id: 1, display_amount: 557.47 }),
        bill({ id: 2, label: "Gym", display_amount: 40, pay_from_account_id: 2 }),
        bill({ id: 3, display_amount: 4092.53, pay_to_account_id: 3, is_auto_generated: 1 }),
      ],
    });
    const accounts = ACCOUNTS.map((a) => (a.id === 1 ? { ...a, current_balance: 3200 } : a));
    const s = monthSummary(
      summaryInputs({
        data: month,
        accounts,
        months: { [CURRENT]: { account_balances: { 1: 1500, 2: 5960 } } },
      }),
    );
    const rows = s.start! + s.regularIncome + s.oneTimeIncome - s.regularBills - s.cardPayments;
    expect(Math.round(rows * 100) / 100).toBe(s.closing);
    expect(s.closing).toBe(1500);
  });
});

describe("the rows add up to the forecast's closing", () => {
  // Checking pays the bills and the line of credit's interest and sweeps everything above $1,500
  // into savings at 4.25 %, which pays a $40 bill; the line of credit owes $5,000 at 8.5 %.
  const accounts: Account[] = [
    { id: 1, name: "Checking", type: "checking", current_balance: 3200 },
    { id: 2, name: "Savings", type: "savings", current_balance: 8000, interest_rate: 0.0425 },
    {
      id: 4,
      name: "Line",
      type: "line_of_credit",
      current_balance: 5000,
      interest_rate: 0.085,
      loc_payment_type: "interest_only",
    },
  ];
  const NEXT = "2027-04-01";
  const months = {
    [CURRENT]: {
      account_balances: { 1: 1500, 2: 11192.85, 4: -5000 },
      interest_applied: { 2: 39.5, 4: -35.42 },
    },
    [NEXT]: {
      account_balances: { 1: 1500, 2: 12690.99, 4: -5000 },
      interest_applied: { 2: 44.79, 4: -35.42 },
    },
  };
  const monthData = (month: string, swept: number) =>
    monthOf({
      month,
      income_streams: [income({ amount: 2150 })],
      bills: [
        bill({ id: 1, label: "Bills", display_amount: 621.23 }),
        bill({ id: 2, label: "Gym", display_amount: 40, pay_from_account_id: 2 }),
        // Made through the page: not marked as made by the program.
        bill({ id: 3, label: "Line interest", display_amount: 35.42, pay_to_account_id: 4 }),
      ],
      transfers: [transfer({ id: 1, label: "Sweep", amount: swept, amount_mode: "above" })],
    });
  const summaryOf = (month: string, chosen: string[]) =>
    monthSummary(
      summaryInputs({
        data: monthData(month, month === CURRENT ? 3193.35 : 1493.35),
        accounts,
        months,
        month,
        relation: month === CURRENT ? "current" : "next",
        chosen,
      }),
    );
  const rowsTotal = (s: MonthSummary) =>
    s.start! +
    s.regularIncome +
    s.oneTimeIncome +
    s.paymentsIn -
    s.regularBills -
    s.cardPayments -
    s.oneTimeExpenses +
    s.transfers.reduce((total, t) => total + t.effect, 0) +
    s.interestEarned -
    s.interestCharged;

  it.each<[string, string[], number, number, number]>([
    [CURRENT, ["1", "2"], 39.5, 0, 12692.85],
    [CURRENT, ["2"], 39.5, 0, 11192.85],
    [CURRENT, ["1", "4"], 0, 35.42, -3500],
    [CURRENT, ["4"], 0, 35.42, -5000],
    [CURRENT, ["1"], 0, 0, 1500],
    [CURRENT, ["1", "2", "4"], 39.5, 35.42, 7692.85],
    [NEXT, ["1", "2"], 44.79, 0, 14190.99],
    [NEXT, ["2"], 44.79, 0, 12690.99],
    [NEXT, ["1", "4"], 0, 35.42, -3500],
    [NEXT, ["4"], 0, 35.42, -5000],
  ])(
    "%s with %j chosen: interest earned %s, charged %s, closing %s",
    (month, chosen, earned, charged, closing) => {
      const s = summaryOf(month, chosen);
      expect([s.interestEarned, s.interestCharged, s.closing]).toEqual([earned, charged, closing]);
      expect(Math.round(rowsTotal(s) * 100) / 100).toBe(closing);
    },
  );

  it("counts the line of credit's payment where its money goes", () => {
    // Checking pays it: a card payment. Only the line chosen: a payment received.
    expect([summaryOf(CURRENT, ["1"]).cardPayments, summaryOf(CURRENT, ["1"]).paymentsIn]).toEqual([
      35.42, 0,
    ]);
    expect([summaryOf(CURRENT, ["4"]).cardPayments, summaryOf(CURRENT, ["4"]).paymentsIn]).toEqual([
      0, 35.42,
    ]);
    // Between two chosen accounts it moves nothing in or out.
    expect([summaryOf(CURRENT, ["1", "4"]).cardPayments, summaryOf(CURRENT, ["1", "4"]).paymentsIn]).toEqual([
      0, 0,
    ]);
  });
});

describe("card payments are the bills that pay into a card or line of credit", () => {
  it.each<[string, Partial<MonthBill>, number, number]>([
    ["a card payment made through the page", { pay_to_account_id: 3 }, 0, 45],
    ["a credit-line payment made through the page", { pay_to_account_id: 4 }, 0, 45],
    ["a card payment the program made", { pay_to_account_id: 3, is_auto_generated: 1 }, 0, 45],
    ["a bill marked as made by the program that pays into no debt", { is_auto_generated: 1 }, 45, 0],
    ["an ordinary bill", {}, 45, 0],
  ])("%s", (_, patch, regular, cards) => {
    const s = monthSummary(
      summaryInputs({ data: monthOf({ bills: [bill({ display_amount: 45, ...patch })] }) }),
    );
    expect([s.regularBills, s.cardPayments]).toEqual([regular, cards]);
  });
});

describe("signedMoney", () => {
  it("writes a minus as the typographic sign", () => {
    const money = (n: number) => `$${n.toFixed(2)}`;
    expect(signedMoney(-12.5, money)).toBe("−$12.50");
    expect(signedMoney(0, money)).toBe("$0.00");
    expect(signedMoney(-0.004, money)).toBe("$0.00");
  });
});

describe("closingTone", () => {
  // A closing shown as $0.00 is not drawn as below zero.
  it.each([
    [1250, "positive"],
    [0, "positive"],
    [-0, "positive"],
    [-0.004, "positive"],
    [-0.01, "negative"],
    [-505.52, "negative"],
  ])("a closing of %s is %s", (closing, tone) => {
    expect(closingTone(closing)).toBe(tone);
  });
});
