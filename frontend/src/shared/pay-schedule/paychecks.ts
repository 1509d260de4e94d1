// How a month's pay is spoken of where an income or a bill is paid more than once a month: one
// payment is the unit typed and named, and a month's total is only ever given with its month and
// the number of payments it adds up. The income change form and the bill month editor both use it.
import { FREQUENCY_LABELS, formatMoney, formatMonthLong } from "../../format";

export interface MonthPayments {
  month: string;
  amount: number | null;
  // The payments the amount adds up; one when not given.
  payments?: number;
}

// Amounts closer than half a cent are the same amount.
const EVEN = 0.005;

// "July 2027: 3 payments, $6,643.50".
export function monthPaymentsText(entry: MonthPayments): string {
  const payments = entry.payments ?? 1;
  return `${formatMonthLong(entry.month)}: ${payments} ${payments === 1 ? "payment" : "payments"}, ${formatMoney(entry.amount)}`;
}

// One payment of a month: the month's amount over the payments it adds up.
export function paymentAmount(entry: MonthPayments): number | null {
  if (entry.amount === null) return null;
  const payments = entry.payments ?? 1;
  return payments > 0 ? Math.round((entry.amount / payments) * 100) / 100 : entry.amount;
}

// A bill or income of these frequencies can be due several times in one month.
export function paidSeveralTimesAMonth(frequency: string | null | undefined): boolean {
  return frequency === "weekly" || frequency === "every_2_weeks" || frequency === "twice_a_month";
}

// A month's amount in the unit the item is typed in: "$412.50 a payment", or the month's amount.
export function amountInUnit(entry: MonthPayments | undefined, perPayment: boolean): string {
  if (!perPayment) return formatMoney(entry?.amount ?? null);
  return `${formatMoney(entry === undefined ? null : paymentAmount(entry))} a payment`;
}

// The month's total with its count of payments ahead of a sentence, for an item paid per payment.
export function withMonthTotal(
  entry: MonthPayments | undefined,
  perPayment: boolean,
  sentence: string,
): string {
  if (!perPayment || entry === undefined) return sentence;
  return `${monthPaymentsText(entry)}. ${sentence}`;
}

function sameAmount(a: number | null, b: number | null): boolean {
  return a !== null && b !== null && Math.abs(a - b) < EVEN;
}

// "After that, January 2027 is $412.50 a payment again": the month after a change made for one
// month only. It says "again" only when that amount is what the changed month would pay without
// the change (`before`, the changed month's own entry as things stand), never for an amount of
// the later month's own.
export function afterThatText(
  after: MonthPayments,
  before: MonthPayments | undefined,
  perPayment: boolean,
): string {
  const rate = (entry: MonthPayments) => (perPayment ? paymentAmount(entry) : entry.amount);
  const again = before !== undefined && sameAmount(rate(after), rate(before));
  return `After that, ${formatMonthLong(after.month)} is ${amountInUnit(after, perPayment)}${again ? " again" : ""}`;
}

// The hint of an amount field that takes one payment: "This bill is paid every 2 weeks: enter one
// payment, not the month's total."
export function onePaymentHint(subject: "income" | "bill", frequency: string): string {
  const often = (FREQUENCY_LABELS[frequency] ?? frequency).toLowerCase();
  const pays = subject === "income" ? `This stream pays ${often}` : `This bill is paid ${often}`;
  return `${pays}: enter one payment, not the month's total.`;
}
