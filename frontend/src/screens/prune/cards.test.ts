import { describe, expect, it } from "vitest";
import { minimumOf, minimumsBudgetText, monthlyRateOf, pruneCards, smallestFirst } from "./cards";
import type { Account, Bill } from "../../api";
import { attackReason, firstChangeMonth } from "./texts";

const cardAccount = (id: number, balance: number, over: Partial<Account> = {}): Account => ({
  id,
  name: `Card ${id}`,
  type: "credit_card",
  is_active: 1,
  current_balance: balance,
  cc_payment_type: "minimum",
  interest_rate: 0.2,
  ...over,
});

const bill = (id: number, to: number | null, amount: number, over: Partial<Bill> = {}): Bill => ({
  id,
  pay_to_account_id: to,
  is_auto_generated: 0,
  is_active: 1,
  default_amount: amount,
  display_amount: amount,
  ...over,
});

const ids = (cards: { account: { id: number } }[]) => cards.map((c) => c.account.id);

describe("pruneCards", () => {
  it.each([
    [
      "cards with a payment bill, largest balance first",
      [cardAccount(1, 500), cardAccount(2, 3000)],
      [bill(10, 1, 25), bill(11, 2, 90)],
      [2, 1],
    ],
    [
      "equal balances keep list order",
      [cardAccount(1, 500), cardAccount(2, 500)],
      [bill(10, 2, 25), bill(11, 1, 25)],
      [1, 2],
    ],
    ["no payment bill", [cardAccount(1, 500)], [bill(10, null, 25)], []],
    [
      "a generated bill does not count",
      [cardAccount(1, 500)],
      [bill(10, 1, 25, { is_auto_generated: 1 })],
      [],
    ],
    ["an inactive bill does not count", [cardAccount(1, 500)], [bill(10, 1, 25, { is_active: 0 })], []],
    [
      "a card paid in full each month",
      [cardAccount(1, 500, { cc_payment_type: "full" })],
      [bill(10, 1, 25)],
      [],
    ],
    ["a fixed-payment card", [cardAccount(1, 500, { cc_payment_type: "fixed" })], [bill(10, 1, 25)], [1]],
    ["nothing owed", [cardAccount(1, 0)], [bill(10, 1, 25)], []],
    ["a closed card", [cardAccount(1, 500, { is_active: 0 })], [bill(10, 1, 25)], []],
    ["not a card", [cardAccount(1, 500, { type: "line_of_credit" })], [bill(10, 1, 25)], []],
  ])("%s", (_, accounts, bills, expected) => {
    expect(ids(pruneCards(accounts, bills))).toEqual(expected);
  });

  it("takes the bill with the largest amount as the payment bill, the first one on a tie", () => {
    const [largest] = pruneCards([cardAccount(1, 500)], [bill(10, 1, 25), bill(11, 1, 40), bill(12, 1, 40)]);
    expect(largest?.bill.id).toBe(11);
  });
});

describe("a card's figures", () => {
  it.each([
    ["the amount the bill shows", { display_amount: 35, default_amount: 25 }, 35],
    ["the bill's own amount when none is shown", { display_amount: null, default_amount: 25 }, 25],
  ])("minimum: %s", (_, amounts, expected) => {
    expect(minimumOf({ account: cardAccount(1, 500), bill: bill(10, 1, 0, amounts) })).toBe(expected);
  });

  it.each([
    [0.24, 0.02],
    [null, 0],
  ])("a yearly rate of %s is %s a month", (rate, monthly) => {
    expect(
      monthlyRateOf({ account: cardAccount(1, 500, { interest_rate: rate }), bill: bill(10, 1, 25) }),
    ).toBeCloseTo(monthly, 12);
  });

  it("orders smallest balance first, equal balances in the given order", () => {
    const cards = pruneCards(
      [cardAccount(1, 3000), cardAccount(2, 500), cardAccount(3, 500)],
      [bill(10, 1, 1), bill(11, 2, 1), bill(12, 3, 1)],
    );
    expect(ids(smallestFirst(cards))).toEqual([2, 3, 1]);
  });

  it.each([
    [[25, 90], "115"],
    [[25.1, 30.2], "55.3"],
    [[33.333], "33.34"],
    [[], "0"],
  ])("the budget of minimums %j reads %s", (minimums, text) => {
    const cards = minimums.map((m, i) => ({
      account: cardAccount(i + 1, 100),
      bill: bill(i + 10, i + 1, m),
    }));
    expect(minimumsBudgetText(cards)).toBe(text);
  });
});

describe("attackReason", () => {
  const c = (balance: number, rate: number, payment = 100) => ({ balance, rate, payment });
  it.each([
    [
      "the smallest balance first",
      [c(500, 0.1), c(3000, 0.2)],
      0,
      "smallest balance — clears fastest, freeing payment for the next card",
    ],
    [
      "an equal smallest balance",
      [c(500, 0.1), c(500, 0.2)],
      0,
      "smallest balance — clears fastest, freeing payment for the next card",
    ],
    [
      "the highest rate first",
      [c(3000, 0.29), c(500, 0.2)],
      0,
      "highest APR — costs the most per month, eliminate first",
    ],
    [
      "the best balance-to-payment ratio first",
      [c(3000, 0.1, 300), c(500, 0.2, 25)],
      0,
      "best balance-to-payment ratio — paid off soonest relative to its cost",
    ],
    // Travel $3,500 paying $120, Rewards $2,400 paying $200, Store $900 paying $45.24: Travel has
    // neither the smallest balance, the highest rate nor the best ratio.
    [
      "none of the three: what is true of the order",
      [c(3500, 0.1949, 120), c(2400, 0.2299, 200), c(900, 0.2699, 45.24)],
      0,
      "of the quickest orders found, this one pays the least interest",
    ],
    [
      "a card without a payment has no ratio",
      [c(3000, 0.1, 0), c(500, 0.2, 25)],
      0,
      "of the quickest orders found, this one pays the least interest",
    ],
    [
      "the last card",
      [c(500, 0.1), c(900, 0.1), c(3000, 0.2)],
      2,
      "attacked last — will receive the full cascaded budget",
    ],
    ["a card in between", [c(500, 0.1), c(900, 0.1), c(3000, 0.2)], 1, "attacked after previous card clears"],
    [
      "a single card",
      [c(500, 0.1)],
      0,
      "smallest balance — clears fastest, freeing payment for the next card",
    ],
  ])("%s", (_, cards, index, reason) => {
    expect(attackReason(cards, index)).toBe(reason);
  });
});

describe("firstChangeMonth", () => {
  it.each([
    [[], null],
    [["2027-06-01", "2027-04-01", "2027-09-01"], "2027-04-01"],
  ])("%j → %s", (months, first) => {
    expect(firstChangeMonth(months.map((effective_month) => ({ effective_month })))).toBe(first);
  });
});
