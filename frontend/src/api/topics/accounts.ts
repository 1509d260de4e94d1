// Accounts as `list_accounts` answers them, and what the account commands take and answer.
import type { Id } from "./common";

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

// What closing an account would leave behind, asked before the account is closed.
export interface CloseAccountCheck {
  can_close?: boolean;
  blockers?: string[];
  [key: string]: unknown;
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
