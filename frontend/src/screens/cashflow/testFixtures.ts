// Small months for the Cash Flow tests: one item of each kind, and accounts of every type.
import type { MonthBill, MonthIncome, MonthOneTimeItem, MonthTransfer, MonthView } from "../../api";
import type { Account } from "../../shared/accounts";

export const CURRENT = "2027-03-01";

export const ACCOUNTS: Account[] = [
  { id: 1, name: "Checking", type: "checking", current_balance: 1000 },
  { id: 2, name: "Savings", type: "savings", current_balance: 6000, interest_rate: 0.04 },
  { id: 3, name: "Visa", type: "credit_card", current_balance: 500, cc_payment_type: "minimum" },
  { id: 4, name: "Line", type: "line_of_credit", current_balance: 300, loc_payment_type: "interest_only" },
  { id: 5, name: "Amex", type: "credit_card", current_balance: 0, cc_payment_type: "full" },
];

export function bill(patch: Partial<MonthBill> = {}): MonthBill {
  return {
    id: 10,
    label: "Rent",
    category: "Housing",
    default_amount: 1200,
    display_amount: 1200,
    frequency: "monthly",
    start_month: "2027-01-01",
    end_month: null,
    pay_from_account_id: 1,
    pay_to_account_id: null,
    escalation_rate: null,
    completion_id: null,
    is_auto_generated: 0,
    is_envelope: 0,
    is_locked: 0,
    is_seasonal: 0,
    completed: false,
    ...patch,
  };
}

export function income(patch: Partial<MonthIncome> = {}): MonthIncome {
  return {
    id: 20,
    label: "Salary",
    amount: 2500,
    frequency: "monthly",
    start_month: "2027-01-01",
    deposit_account_id: 1,
    completed: false,
    completion_id: null,
    ...patch,
  };
}

export function oneTimeIncome(patch: Partial<MonthOneTimeItem> = {}): MonthOneTimeItem {
  return {
    id: 30,
    label: "Gift",
    amount: 100,
    deposit_account_id: 1,
    completed: false,
    completion_id: null,
    ...patch,
  };
}

export function oneTimeExpense(patch: Partial<MonthOneTimeItem> = {}): MonthOneTimeItem {
  return {
    id: 40,
    label: "Repair",
    amount: 250,
    pay_from_account_id: 1,
    completed: false,
    completion_id: null,
    ...patch,
  };
}

export function transfer(patch: Partial<MonthTransfer> = {}): MonthTransfer {
  return {
    id: 50,
    label: "To savings",
    amount: 200,
    from_account_id: 1,
    to_account_id: 2,
    frequency: "monthly",
    amount_mode: "fixed",
    planned: 200,
    moved: 200,
    reason: "full",
    keep: 0,
    from_before: null,
    stop_after_total: null,
    remaining: null,
    completed: false,
    completion_id: null,
    ...patch,
  };
}

export function monthOf(patch: Partial<MonthView> = {}): MonthView {
  return {
    month: CURRENT,
    bills: [],
    income_streams: [],
    one_time_income: [],
    one_time_expenses: [],
    transfers: [],
    ...patch,
  };
}
