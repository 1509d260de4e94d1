import { describe, expect, it } from "vitest";
import type { ProjectionMonth } from "../api";
import { addMonths } from "../format";
import {
  cardPayoffMonth,
  forecastPaidIn,
  forecastPayment,
  minimumRulePayment,
  owedAfterMonth,
} from "./cardPayoff";
import type { PayoffCard, ProjectedMonths } from "./cardPayoff";

const NOW = "2026-12-01";

// A forecast of `owed` month-end amounts from this month on, the card's payment bill (id 50)
// paying `paid` each month.
function forecast(owed: readonly number[], paid: number | null = null): ProjectedMonths {
  return owed.map((amount, i) => [
    addMonths(NOW, i),
    {
      account_balances: { "7": -amount },
      bills_applied: paid === null ? {} : { "50": paid },
    } as unknown as ProjectionMonth,
  ]);
}

const card = (over: Partial<PayoffCard>): PayoffCard => ({
  accountId: 7,
  owed: 1000,
  annualRate: 0,
  minimumRule: false,
  billId: 50,
  payment: 100,
  ...over,
});

// The forecast's own arithmetic, month after month, for a card with no other charges.
function ruleForecast(c: PayoffCard, count: number): number[] {
  const out: number[] = [];
  let owed = c.owed;
  for (let i = 0; i < count; i++) {
    owed = owedAfterMonth(
      owed,
      c.annualRate,
      c.minimumRule ? minimumRulePayment(owed, c.annualRate) : c.payment!,
    );
    out.push(owed);
  }
  return out;
}

describe("one month of a card, as the forecast works it out", () => {
  it.each([
    // Interest on what was owed before the payment: 1,200 × 1.01 − 200.
    ["a fixed payment", 1200, 0.12, 200, 1012],
    // The payment is capped at the debt with a month's interest (303) and clears it.
    ["a payment above the debt", 300, 0.12, 500, 0],
    ["a payment of the whole debt without interest", 250, 0, 250, 0],
    ["a payment that only covers the interest", 1200, 0.24, 24, 1200],
  ] as const)("%s", (_, owed, rate, due, after) => {
    expect(owedAfterMonth(owed, rate, due)).toBeCloseTo(after, 9);
  });

  it.each([
    // 1 % floor of 25, plus interest 15; 1 % of 5,000 is 50 plus 100; the whole debt plus interest.
    [1000, 0.18, 40],
    [5000, 0.24, 150],
    [20, 0.12, 20.2],
  ] as const)("the minimum rule on %s at %s pays %s", (owed, rate, payment) => {
    expect(minimumRulePayment(owed, rate)).toBeCloseTo(payment, 9);
  });
});

describe("the payoff month", () => {
  // One table for a fixed-payment card, a minimum-payment card and a card whose payment only
  // covers its interest: the month comes from the forecast where it reaches $0 and from the same
  // monthly rule beyond the forecast's end.
  const fixed = card({ owed: 1000, annualRate: 0, payment: 100 });
  const minimum = card({ owed: 900, annualRate: 0.2699, minimumRule: true, payment: 45.24 });
  const minimumLarge = card({ owed: 1800, annualRate: 0.2499, minimumRule: true, payment: 62.49 });
  const interestOnly = card({ owed: 1200, annualRate: 0.24, payment: 24 });
  it.each<[string, PayoffCard, ProjectedMonths, string | null]>([
    // Ten payments of 100 from this month: the tenth, in September, leaves nothing.
    ["fixed, within the forecast", fixed, forecast(ruleForecast(fixed, 24), 100), "2027-09-01"],
    [
      "fixed, beyond a forecast that ends in January",
      fixed,
      forecast(ruleForecast(fixed, 2), 100),
      "2027-09-01",
    ],
    ["fixed, without a forecast", fixed, [], "2027-09-01"],
    // The minimum follows the debt down, so it takes far longer than 45.24 a month would.
    ["minimum, within the forecast", minimum, forecast(ruleForecast(minimum, 60)), "2029-11-01"],
    [
      "minimum, beyond a forecast that ends in January",
      minimum,
      forecast(ruleForecast(minimum, 2)),
      "2029-11-01",
    ],
    ["minimum, without a forecast", minimum, [], "2029-11-01"],
    [
      "a larger minimum card, beyond the forecast",
      minimumLarge,
      forecast(ruleForecast(minimumLarge, 2)),
      "2032-11-01",
    ],
    ["interest only, within the forecast", interestOnly, forecast(ruleForecast(interestOnly, 24), 24), null],
    ["interest only, without a forecast", interestOnly, [], null],
  ])("%s", (_, c, months, expected) => {
    expect(cardPayoffMonth(c, months, NOW)).toBe(expected);
  });

  it("reads the forecast's month even where the card's own rule would say otherwise", () => {
    // A raise pays the card off early in the forecast; the rule alone would take ten months.
    expect(cardPayoffMonth(fixed, forecast([900, 300, 0], 100), NOW)).toBe("2027-02-01");
  });

  it("runs on from the forecast's last balance and the amount it paid last", () => {
    // Two months in the forecast leave 700 paying 350 from then on: paid off in March.
    expect(cardPayoffMonth(fixed, forecast([900, 700], 350), NOW)).toBe("2027-03-01");
  });

  it.each<[string, PayoffCard, string | null]>([
    ["a card owing nothing is paid off this month", card({ owed: 0 }), NOW],
    ["no payment", card({ payment: null }), null],
    ["a payment of 0", card({ payment: 0 }), null],
    // Fifty years of 1 a month after the forecast's end still leave some owed.
    ["past the limit", card({ owed: 600.5, payment: 1 }), null],
    ["the last month of the limit", card({ owed: 600, payment: 1 }), addMonths(NOW, 599)],
  ])("%s", (_, c, expected) => {
    expect(cardPayoffMonth(c, [], NOW)).toBe(expected);
  });
});

describe("what the forecast pays with a card's bill", () => {
  // This month, next month and the one after; the bill (50) pays what each month holds.
  const months = (paid: Array<number | undefined>): ProjectedMonths =>
    paid.map((amount, i) => [
      addMonths(NOW, i),
      { bills_applied: amount === undefined ? {} : { "50": amount } } as unknown as ProjectionMonth,
    ]);

  it.each<[string, ProjectedMonths, number | null, { month: string; amount: number } | null]>([
    ["this month's payment", months([180, 180, 380]), 180, { month: NOW, amount: 180 }],
    // Checked off this month, so the forecast counts it no more: next month's is the one it makes.
    ["a month paid already", months([undefined, 180]), 0, { month: addMonths(NOW, 1), amount: 180 }],
    ["a payment of 0", months([0, 0]), 0, null],
    ["no forecast", [], null, null],
  ])("%s", (_, projected, thisMonth, payment) => {
    expect(forecastPaidIn(projected, 50, NOW)).toBe(thisMonth);
    expect(forecastPayment(projected, 50, NOW)).toEqual(payment);
  });
});
