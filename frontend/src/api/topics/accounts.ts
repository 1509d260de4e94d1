// Accounts as `list_accounts` answers them, and what the account commands take and answer.
import type { Id, MonthText } from "./common";

export type AccountType = "checking" | "savings" | "credit_card" | "investment" | "other" | "line_of_credit";

export interface Account {
  id: Id;
  name: string;
  // Kept as text: a row of an older database may hold a type the page does not know yet.
  type: AccountType | string;
  current_balance?: number | null;
  credit_limit?: number | null;
  balance_updated_at?: string | null;
  is_active?: number | boolean | null;
  sort_order?: number | null;
  notes?: string | null;
  cc_closing_day?: number | null;
  cc_payment_day?: number | null;
  cc_payment_account_id?: number | null;
  cc_is_autopay?: number | null;
  cc_fixed_amount?: number | null;
  cc_payment_type?: string | null;
  cc_monthly_payment?: number | null;
  loc_payment_type?: string | null;
  interest_rate?: number | null;
  created_at?: string | null;
  updated_at?: string | null;
}

export interface AccountBody {
  name?: string;
  type?: AccountType | string;
  current_balance?: number | null;
  credit_limit?: number | null;
  notes?: string | null;
  cc_closing_day?: number | null;
  cc_payment_day?: number | null;
  cc_payment_account_id?: number | null;
  cc_is_autopay?: boolean | number;
  cc_fixed_amount?: number | null;
  cc_payment_type?: string | null;
  cc_monthly_payment?: number | null;
  loc_payment_type?: string | null;
  interest_rate?: number | null;
  sort_order?: number;
}

export interface BalanceBody {
  current_balance: number;
}

export type AccountUseKind = "bill" | "income" | "one_time_income" | "one_time_expense" | "transfer";

// The account's part in the item: a bill's "paid_from", "paid_to" or "spending_on"; "paid_into" for
// income; "paid_from" for a one-time expense; "out_of" or "into" for a transfer.
export type AccountUseRole = "paid_from" | "paid_to" | "spending_on" | "paid_into" | "out_of" | "into";

// One plan item, still ahead this month or later, that refers to the account.
export interface AccountUse {
  label: string;
  kind: AccountUseKind | string;
  role: AccountUseRole | string;
  // The planned month of a one-time item or a once-only transfer; null for bills, income and
  // monthly transfers.
  month: MonthText | null;
  // The Harvest scenario that holds the item; null for the live plan.
  scenario: string | null;
}

// What still keeps an account from being closed or deleted (`close_account_check` and
// `close_account` answer it for the current month). Both flags are true exactly when the account
// holds no money, is not the default and nothing uses it.
export interface CloseAccountCheck {
  id: Id;
  name: string;
  type: AccountType | string;
  // Null when the stored balance is not a finite number.
  balance: number | null;
  has_money: boolean;
  is_default: boolean;
  uses: AccountUse[];
  can_close: boolean;
  can_delete: boolean;
}

// `confirm_wipe_schedule` true lets the change delete an applied payoff plan's future amounts.
export interface CardModeBody {
  mode: string;
  fixed_amount?: number;
  confirm_wipe_schedule?: boolean;
}

// What a pay-in-full card's statements ask this month and next.
export interface StatementWindowAnswer {
  bill_id?: number | null;
  paid_this_month?: boolean | number | null;
  m1_amount?: number | null;
  m2_amount?: number | null;
}

export interface StatementWindowBody {
  paid_this_month: boolean;
  m1_amount: number | null;
  m2_amount: number | null;
}
