// The sentences the screen derives from the cards and from the native side's answers.
import { formatMoney, formatMonthLong } from "../../format";
import type { ForecastPayment } from "../../shared/cardPayoff";

export interface ReasonCard {
  balance: number;
  rate: number;
  // The monthly payment the card gets now.
  payment: number;
}

export const REASON_SMALLEST = "smallest balance — clears fastest, freeing payment for the next card";
export const REASON_HIGHEST_APR = "highest APR — costs the most per month, eliminate first";
export const REASON_RATIO = "best balance-to-payment ratio — paid off soonest relative to its cost";
// What holds of every suggestion: of the orders tried that are debt-free soonest, it pays the
// least interest.
export const REASON_LEAST_INTEREST = "of the quickest orders found, this one pays the least interest";
export const REASON_LAST = "attacked last — will receive the full cascaded budget";
export const REASON_NEXT = "attacked after previous card clears";

// Balance over payment; a card without a payment is never paid off by it.
function ratioOf(card: ReasonCard): number {
  return card.payment > 0 ? card.balance / card.payment : Infinity;
}

// Why the card at `index` of the recommended order stands there. The first card's reason is one
// that is true of it; when none of the card's own figures stands out, what is true of the order.
export function attackReason(cards: readonly ReasonCard[], index: number): string {
  if (index === 0) {
    const first = cards[0]!;
    if (cards.every((card) => first.balance <= card.balance)) return REASON_SMALLEST;
    if (cards.every((card) => first.rate >= card.rate)) return REASON_HIGHEST_APR;
    const ratio = ratioOf(first);
    if (ratio !== Infinity && cards.every((card) => ratio <= ratioOf(card))) return REASON_RATIO;
    return REASON_LEAST_INTEREST;
  }
  return index === cards.length - 1 ? REASON_LAST : REASON_NEXT;
}

// The month the first written payment change takes effect (months compare as texts), or null.
export function firstChangeMonth(entries: readonly { effective_month: string }[]): string | null {
  let first: string | null = null;
  for (const entry of entries) {
    if (first === null || entry.effective_month < first) first = entry.effective_month;
  }
  return first;
}

// "24.9% APR", or "No APR set" for a card without a rate.
export function aprText(rate: number | null | undefined): string {
  return rate ? `${(rate * 100).toFixed(1)}% APR` : "No APR set";
}

// The card a written payment change pays: the account its bill pays into, by name; null when the
// bill or the card is no longer listed.
export function scheduleEntryCardName(
  entry: { bill_id: number },
  bills: readonly { id: number; pay_to_account_id?: number | null }[],
  accounts: readonly { id: number; name: string }[],
): string | null {
  const target = bills.find((bill) => bill.id === entry.bill_id)?.pay_to_account_id;
  if (target === null || target === undefined) return null;
  return accounts.find((account) => account.id === target)?.name ?? null;
}

// The payment a card's tile quotes beside its payoff month, which the forecast works out from the
// payments it makes: this month's (an applied strategy's, not the bill's usual amount); when this
// month's is already checked off, the next one with its month; the bill's amount without a forecast.
export function tilePaymentText(
  payment: ForecastPayment | null,
  billAmount: number | null | undefined,
  thisMonth: string,
): string {
  if (payment === null) return `${formatMoney(billAmount)}/mo`;
  const perMonth = `${formatMoney(payment.amount)}/mo`;
  return payment.month === thisMonth ? perMonth : `${perMonth} from ${formatMonthLong(payment.month)}`;
}

// "Visa is not paid off", "Visa and Store are not paid off", "Visa, Store and Travel are not paid
// off": why a plan has no debt-free month.
export function neverPaidOffText(names: readonly string[]): string {
  const listed =
    names.length <= 1 ? (names[0] ?? "") : `${names.slice(0, -1).join(", ")} and ${names[names.length - 1]}`;
  return `${listed} ${names.length === 1 ? "is" : "are"} not paid off`;
}
