// The projection (`project`) and the month checklist (`this_month`).
import type { Id, MonthText } from "./common";

export interface ProjectionRequest {
  start_month?: MonthText;
  end_month?: MonthText;
  sandbox_id?: Id | null;
}

export interface ProjectedOneTimeItem {
  id?: Id;
  label?: string | null;
  amount?: number | null;
  planned_month?: string;
  deposit_account_id?: number | null;
  pay_from_account_id?: number | null;
}

// How one transfer came out in a projected month.
export interface ProjectedTransfer {
  id?: Id;
  planned?: number | null;
  moved?: number | null;
  // "full", "short", "nothing", "paused", "owed_less", "completed" or "done".
  reason?: string | null;
  keep?: number | null;
  from_before?: number | null;
  from_after?: number | null;
  remaining?: number | null;
}

export interface ProjectionMonth {
  month?: string;
  // Keyed by id text.
  account_balances?: Record<string, number | null>;
  income_applied?: Record<string, number | null>;
  bills_applied?: Record<string, number | null>;
  // Account id text to the month-end interest credited (+) or charged (−).
  interest_applied?: Record<string, number | null>;
  one_time_income?: ProjectedOneTimeItem[];
  one_time_expenses?: ProjectedOneTimeItem[];
  transfers?: ProjectedTransfer[];
  total_income?: number | null;
  total_expenses?: number | null;
  net_worth?: number | null;
  active_scenario_id?: number | null;
  active_scenario_name?: string | null;
  estimated?: { bills?: Id[]; income?: Id[] };
}

export type ProjectionMonths = Record<string, ProjectionMonth>;

export interface Projection {
  start_month?: string;
  end_month?: string;
  sandbox_id?: number | null;
  generated_at?: null;
  // Id text to name.
  accounts?: Record<string, string>;
  scenarios?: Record<string, string>;
  // Keyed by "YYYY-MM-01".
  months?: ProjectionMonths;
  chart_series?: unknown[];
}

export interface MonthSpendingEntry {
  bill_id: Id;
  id: Id;
  amount: number;
  label: string | null;
}

export interface MonthBill {
  id: Id;
  label: string;
  category: string | null;
  default_amount: number | null;
  display_amount: number | null;
  frequency: string;
  start_month: string;
  end_month: string | null;
  pay_from_account_id: number | null;
  pay_to_account_id: number | null;
  is_seasonal: number;
  is_envelope: number;
  is_auto_generated: number;
  is_locked: number;
  escalation_rate: number | null;
  completed: boolean;
  completion_id: number | null;
  occurrence?: number;
  date?: string;
  spent_amount?: number | null;
  remaining_amount?: number | null;
  spending_entries?: MonthSpendingEntry[];
}

export interface MonthIncome {
  id: Id;
  label: string;
  amount: number | null;
  frequency: string;
  start_month: string;
  deposit_account_id: number | null;
  completed: boolean;
  completion_id: number | null;
  original_stream_id?: number;
  monthly_amount?: number | null;
  occurrence?: number;
  date?: string;
}

export interface MonthOneTimeItem {
  id: Id;
  label: string | null;
  amount: number | null;
  deposit_account_id?: number | null;
  pay_from_account_id?: number | null;
  completed: boolean;
  completion_id: number | null;
}

export interface MonthTransfer {
  id: Id;
  label: string | null;
  amount: number | null;
  from_account_id: number;
  to_account_id: number;
  frequency: "once" | "monthly";
  amount_mode: string;
  planned: number | null;
  moved: number | null;
  reason: string | null;
  keep: number | null;
  from_before: number | null;
  stop_after_total: number | null;
  remaining: number | null;
  completed: boolean;
  completion_id: number | null;
}

// The answer of `this_month`: what falls due in one month and what is done.
export interface MonthView {
  month: string;
  bills: MonthBill[];
  income_streams: MonthIncome[];
  one_time_income: MonthOneTimeItem[];
  one_time_expenses: MonthOneTimeItem[];
  transfers: MonthTransfer[];
}
