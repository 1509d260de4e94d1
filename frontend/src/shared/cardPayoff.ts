// The month a card is paid off, as every screen shows it: the first month the forecast shows the
// card owing nothing; beyond the forecast's end, the card's own monthly rule (interest, then the
// payment) run on from the forecast's last balance, never a constant payment in place of the rule.
import type { Account, Bill, ProjectionMonth } from "../api";
import { addMonths } from "../format";
import { shownBalance } from "./accounts";

// The projection's months in month order.
export type ProjectedMonths = ReadonlyArray<readonly [string, ProjectionMonth]>;

export interface PayoffCard {
  accountId: number;
  // What the card owes today (a positive amount).
  owed: number;
  // Yearly, as a fraction; a card without a rate charges nothing.
  annualRate: number;
  // The card pays by the minimum-payment rule, which follows what it owes month by month.
  minimumRule: boolean;
  // The bill that pays into the card and the amount it pays a month.
  billId: number | null;
  payment: number | null | undefined;
}

// A card with the bill that pays into it, as the payoff month reads them.
export function payoffCardOf(account: Account, bill: Bill): PayoffCard {
  return {
    accountId: account.id,
    owed: shownBalance(account),
    annualRate: account.interest_rate ?? 0,
    minimumRule: account.cc_payment_type === "minimum",
    billId: bill.id,
    payment: bill.display_amount,
  };
}

// Beyond the forecast's end the rule runs for at most fifty more years.
export const PAYOFF_LIMIT_MONTHS = 600;

// Halves away from zero, as the forecast rounds.
function roundCents(x: number): number {
  return (Math.sign(x) * Math.round(Math.abs(x) * 100)) / 100;
}

// The minimum-payment rule: 1 % of what is owed but at least 25, plus the month's interest, never
// more than the whole debt with that interest; to the cent.
export function minimumRulePayment(owed: number, annualRate: number): number {
  const interest = (annualRate / 12) * owed;
  return roundCents(Math.min(Math.max(owed * 0.01, 25) + interest, owed + interest));
}

// One month of the forecast's arithmetic for a card that owes `owed` at the start of the month:
// the payment (never more than the debt with a month's interest) is credited, then the month's
// interest is charged on what was owed before it; a payment that clears the debt leaves nothing
// to charge. Answers what is owed at month end.
export function owedAfterMonth(owed: number, annualRate: number, due: number): number {
  const factor = annualRate / 12 + 1;
  const paid = Math.min(due, roundCents(owed * factor));
  const afterPayment = Math.min(paid - owed, 0);
  if (!(afterPayment < 0)) return 0;
  const balance = roundCents(Math.min(factor * (afterPayment - paid) + paid, 0));
  return balance < 0 ? -balance : 0;
}

function owedIn(month: ProjectionMonth, accountId: number): number | null {
  const balance = month.account_balances?.[String(accountId)];
  return typeof balance === "number" && Number.isFinite(balance) ? Math.max(0, -balance) : null;
}

function appliedIn(month: ProjectionMonth, billId: number | null): number | null {
  if (billId === null) return null;
  const amount = month.bills_applied?.[String(billId)];
  return typeof amount === "number" && amount > 0 ? amount : null;
}

// What the forecast pays with the bill `billId` in `month`: 0 when the forecast holds the month and
// pays nothing then (the month's payment is already checked off, or nothing is owed), null when the
// forecast does not hold the month.
export function forecastPaidIn(months: ProjectedMonths, billId: number, month: string): number | null {
  const found = months.find(([m]) => m === month);
  return found === undefined ? null : (appliedIn(found[1], billId) ?? 0);
}

export interface ForecastPayment {
  month: string;
  amount: number;
}

// The payment the forecast makes with the bill from `currentMonth` on: this month's, or, when it
// pays nothing this month, the first later month's; null when it pays nothing at all.
export function forecastPayment(
  months: ProjectedMonths,
  billId: number,
  currentMonth: string,
): ForecastPayment | null {
  for (const [month, data] of months) {
    if (month < currentMonth) continue;
    const amount = appliedIn(data, billId);
    if (amount !== null) return { month, amount };
  }
  return null;
}

// The payoff month ("YYYY-MM-01") of `card`, or null when it is never paid off: a payment that
// does not bring the debt down, or still owing fifty years after the forecast's end. A card that
// owes nothing today is paid off this month. Without a forecast the rule runs from this month,
// the first month the forecast pays.
export function cardPayoffMonth(
  card: PayoffCard,
  months: ProjectedMonths,
  currentMonth: string,
): string | null {
  if (!(card.owed > 0)) return currentMonth;
  let owed = card.owed;
  let next = currentMonth;
  let payment = card.payment;
  for (const [month, data] of months) {
    if (month < currentMonth) continue;
    const owedThen = owedIn(data, card.accountId);
    if (owedThen === null) continue;
    if (owedThen === 0) return month;
    owed = owedThen;
    next = addMonths(month, 1);
    // The amount the forecast paid last is the one it goes on paying.
    payment = appliedIn(data, card.billId) ?? card.payment;
  }
  const rate = card.annualRate;
  if (!card.minimumRule && !(typeof payment === "number" && payment > 0)) return null;
  for (let k = 0; k < PAYOFF_LIMIT_MONTHS; k++) {
    const due = card.minimumRule ? minimumRulePayment(owed, rate) : (payment as number);
    const after = owedAfterMonth(owed, rate, due);
    if (after <= 0) return addMonths(next, k);
    if (after >= owed) return null;
    owed = after;
  }
  return null;
}
