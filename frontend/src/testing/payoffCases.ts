// Cards whose payoff month every screen must read alike, with the forecast the native side gives
// for them (month-end balances from this month on) and the month it pays each off.
import type { Account, Bill, ProjectionMonth } from "../api";
import { addMonths, currentMonthStart } from "../format";

export interface PayoffCase {
  name: string;
  account: Account;
  bill: Bill;
  // The forecast's months in order, from this month.
  months: Array<[string, ProjectionMonth]>;
  // Months from this month to the payoff month, or null for never.
  payoffIn: number | null;
}

function forecast(accountId: number, billId: number, balances: readonly number[], paid: readonly number[]) {
  const from = currentMonthStart();
  return balances.map((balance, i): [string, ProjectionMonth] => [
    addMonths(from, i),
    {
      account_balances: { [String(accountId)]: balance },
      bills_applied: { [String(billId)]: paid[i] ?? 0 },
    } as unknown as ProjectionMonth,
  ]);
}

function card(id: number, name: string, over: Partial<Account>): Account {
  return { id, name, type: "credit_card", is_active: 1, balance_updated_at: null, ...over } as Account;
}

function paymentBill(id: number, accountId: number, amount: number): Bill {
  return {
    id,
    label: "Card payment",
    pay_to_account_id: accountId,
    is_active: 1,
    is_auto_generated: 0,
    default_amount: amount,
    display_amount: amount,
  };
}

export const PAYOFF_CASES: PayoffCase[] = [
  {
    // 100 a month from this month: the tenth payment clears it.
    name: "a fixed payment, paid off within the forecast",
    account: card(1, "Rewards", { current_balance: 1000, interest_rate: 0, cc_payment_type: "fixed" }),
    bill: paymentBill(11, 1, 100),
    months: forecast(
      1,
      11,
      [-900, -800, -700, -600, -500, -400, -300, -200, -100, 0, 0, 0],
      [100, 100, 100, 100, 100, 100, 100, 100, 100, 100],
    ),
    payoffIn: 9,
  },
  {
    // 1 % but at least 25, plus the interest: 25 of the debt goes each month, so 900 takes 36
    // payments, 34 of them after a forecast that ends in January of next year. A constant 45.24 a
    // month would say 28 months.
    name: "the minimum rule, paid off beyond the forecast's end",
    account: card(2, "Store Card", {
      current_balance: 900,
      interest_rate: 0.2699,
      cc_payment_type: "minimum",
    }),
    bill: paymentBill(12, 2, 45.24),
    months: forecast(2, 12, [-875, -850], [45.24, 44.68]),
    payoffIn: 35,
  },
  {
    // 24 a month on 1,200 at 24 % pays the interest only.
    name: "a payment that covers only the interest",
    account: card(3, "Gas Card", { current_balance: 1200, interest_rate: 0.24, cc_payment_type: "fixed" }),
    bill: paymentBill(13, 3, 24),
    months: forecast(3, 13, [-1200, -1200, -1200, -1200], [24, 24, 24, 24]),
    payoffIn: null,
  },
];
