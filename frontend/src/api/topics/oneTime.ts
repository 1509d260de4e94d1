// One-time income and expenses.
import type { Id, MonthText } from "./common";

export interface OneTimeIncome {
  id: Id;
  label: string;
  amount: number;
  planned_month: string;
  deposit_account_id?: number | null;
  sandbox_session_id?: number | null;
  notes?: string | null;
  is_milestone?: number | null;
  income_stream_id?: number | null;
  created_at?: string | null;
}

export interface OneTimeExpense {
  id: Id;
  label: string;
  amount: number;
  planned_month: string;
  pay_from_account_id?: number | null;
  sandbox_session_id?: number | null;
  notes?: string | null;
  is_milestone?: number | null;
  created_at?: string | null;
}

export interface OneTimeIncomeBody {
  label?: string;
  amount?: number;
  // null in an update keeps the planned month.
  planned_month?: MonthText | null;
  deposit_account_id?: number | null;
  sandbox_session_id?: number | null;
  notes?: string | null;
  is_milestone?: boolean | number;
}

export interface OneTimeExpenseBody {
  label?: string;
  amount?: number;
  // null in an update keeps the planned month.
  planned_month?: MonthText | null;
  pay_from_account_id?: number | null;
  sandbox_session_id?: number | null;
  notes?: string | null;
  is_milestone?: boolean | number;
}
