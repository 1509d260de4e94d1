// How a month's pay is spoken of where a stream pays more than once a month: a month's total is
// only ever given with its month and the number of paychecks it adds up.
import { formatMoney, formatMonthLong } from "../../format";

export interface MonthPayments {
  month: string;
  amount: number | null;
  // The paychecks the amount adds up; one when not given.
  payments?: number;
}

// "July 2027: 3 payments, $6,643.50".
export function monthPaymentsText(entry: MonthPayments): string {
  const payments = entry.payments ?? 1;
  return `${formatMonthLong(entry.month)}: ${payments} ${payments === 1 ? "payment" : "payments"}, ${formatMoney(entry.amount)}`;
}
