// Income streams and their adjustments.
import type { Id, MonthText } from "./common";

export interface IncomeStream {
  id: Id;
  scenario_id?: Id;
  label: string;
  amount: number;
  frequency: string;
  pay_anchor_date?: string | null;
  schedule_checked?: number | null;
  start_month?: string | null;
  end_month?: string | null;
  deposit_account_id?: number | null;
  notes?: string | null;
  escalation_rate?: number | null;
  raise_month?: number | null;
  sandbox_session_id?: number | null;
  applied_from_sandbox_id?: number | null;
  created_at?: string | null;
  updated_at?: string | null;
}

export interface IncomeStreamBody {
  scenario_id?: Id;
  label?: string;
  amount?: number;
  frequency?: string;
  pay_anchor_date?: string | null;
  schedule_checked?: boolean | number;
  start_month?: MonthText;
  end_month?: MonthText | null;
  deposit_account_id?: number | null;
  notes?: string | null;
  escalation_rate?: number | null;
  raise_month?: number | null;
}

export interface IncomeAdjustment {
  id: Id;
  income_stream_id: Id;
  effective_month: string;
  new_amount: number;
  label?: string | null;
  sandbox_session_id?: number | null;
  created_at?: string | null;
}

export interface IncomeAdjustmentBody {
  income_stream_id?: Id;
  effective_month?: MonthText;
  new_amount?: number;
  label?: string | null;
}
