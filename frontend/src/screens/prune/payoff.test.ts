import { describe, expect, it } from "vitest";
import { cascadeMonths, debtFree, monthsUntil, payoffSimulation } from "./payoff";
import { neverPaidOffText } from "./texts";

const FROM = "2027-03-01";

const card = (balance: number, minimum: number, monthlyRate = 0) => ({ balance, minimum, monthlyRate });
// A card on the minimum-payment rule: its payment follows what it owes while it is not the target.
const onMinimum = (balance: number, minimum: number, monthlyRate = 0) => ({
  ...card(balance, minimum, monthlyRate),
  minimumRule: true,
});

describe("payoffSimulation", () => {
  it.each([
    // 300 at 100 a month: paid in the third month, debt-free the month after.
    ["one card", [card(300, 100)], 100, "2027-06-01", 0],
    // 1% a month: 1010 − 500 = 510; 515.10 − 500 = 15.10; 15.251 paid whole in the third month.
    ["one card with interest", [card(1000, 50, 0.01)], 500, "2027-06-01", 15.251],
    // The target gets 150 while the second keeps 50; once the first is paid it gets all 200.
    ["two cards with the cascade", [card(300, 50), card(600, 50)], 200, "2027-08-01", 0],
    // A budget of just the minimums: after the first card the second gets 100 instead of 50,
    // debt-free after 11 months rather than 20.
    ["a budget equal to the minimums", [card(100, 50), card(1000, 50)], 100, "2028-02-01", 0],
    // Month 1: the first card gets 50 and the second its 1 % of 5,000, 50; month 2: the first is
    // paid and the second pays 1 % of 4,950, 49.50. From month 3 it gets all 100 a month: 4,900.50
    // takes 50 more months, where a fixed 50 would have left 4,900 and taken 49.
    [
      "a card on the minimum rule pays 1 % of what it owes while another is attacked",
      [card(100, 50), onMinimum(5000, 50)],
      100,
      "2031-07-01",
      0,
    ],
    ["paid in the 599th month", [card(599, 1)], 1, "2077-02-01", 0],
    // The last card paid in the 600th pass: the check for open cards never sees it.
    ["paid only in the 600th month", [card(600, 1)], 1, null, 0],
  ] as const)("%s", (_, cards, budget, debtFree, interest) => {
    const outcome = payoffSimulation(cards, budget, FROM);
    expect(outcome.debtFreeMonth).toBe(debtFree);
    expect(outcome.totalInterest).toBeCloseTo(interest, 9);
  });

  it("never pays a card whose minimum does not cover its interest and which is never the target", () => {
    // The first card takes all the budget beyond the second's minimum and is paid; then the second
    // gets the whole budget, which is still below its interest.
    const outcome = payoffSimulation([card(100, 50), card(10_000, 50, 0.02)], 100, FROM);
    expect(outcome.debtFreeMonth).toBeNull();
    expect(outcome.totalInterest).toBeGreaterThan(0);
  });

  it("never pays more than a card owes: a capped payment's leftover is not moved that month", () => {
    // Month 1: first card paid with 30 of its 150; the second gets 50 → 150. Month 2: 150 whole.
    expect(cascadeMonths([card(30, 50), card(200, 50)], 200).passes).toBe(2);
  });
});

describe("monthsUntil", () => {
  it.each([
    ["2027-03-01", "2027-03-01", 0],
    ["2027-03-01", "2028-01-01", 10],
    ["2027-11-15", "2028-02", 3],
    ["2028-02-01", "2027-03-01", -11],
  ] as const)("%s → %s is %i months", (from, to, months) => {
    expect(monthsUntil(from, to)).toBe(months);
  });
});

describe("debtFree", () => {
  const paid = (name: string, payoffMonth: string | null) => ({ name, payoffMonth });
  it.each([
    [
      "every card paid off: the latest month",
      [paid("Store", "2027-05-01"), paid("Visa", "2028-08-01")],
      "2028-08-01",
      [],
    ],
    [
      "the latest month wins whatever the order",
      [paid("Visa", "2028-08-01"), paid("Store", "2027-05-01")],
      "2028-08-01",
      [],
    ],
    [
      "a card at $0.00 a month is never paid off",
      [paid("Visa Fixed", null), paid("Store", "2026-12-01")],
      null,
      ["Visa Fixed"],
    ],
    [
      "a small card paid off beside a large one never paid off",
      [paid("Store", "2028-07-01"), paid("Visa Fixed", null)],
      null,
      ["Visa Fixed"],
    ],
    [
      "two never paid off, in their order",
      [paid("B", null), paid("A", "2027-01-01"), paid("C", null)],
      null,
      ["B", "C"],
    ],
    ["one card paid off", [paid("Store", "2027-02-01")], "2027-02-01", []],
    ["no card", [], null, []],
  ] as const)("%s", (_, cards, month, never) => {
    expect(debtFree(cards)).toEqual({ month, neverPaidOff: never });
  });
});

describe("neverPaidOffText", () => {
  it.each([
    [["Visa Fixed"], "Visa Fixed is not paid off"],
    [["Visa", "Store"], "Visa and Store are not paid off"],
    [["Visa", "Store", "Travel"], "Visa, Store and Travel are not paid off"],
  ])("%j", (names, text) => {
    expect(neverPaidOffText(names)).toBe(text);
  });
});
