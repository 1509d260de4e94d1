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
  scenario_id?: Id | null;
  label?: string;
  amount?: number;
  frequency?: string;
  pay_anchor_date?: string | null;
  schedule_checked?: boolean | number;
  // Null is refused by the program ("start_month required").
  start_month?: MonthText | null;
  end_month?: MonthText | null;
  deposit_account_id?: number | null;
  notes?: string | null;
  escalation_rate?: number | null;
  raise_month?: number | null;
  // Lasting amount changes of the stream that an update takes out, so that its own amount applies
  // in their months too.
  replace_change_ids?: number[];
}

// A dated change of a stream's amount: a new amount ("set") or a raise in percent, from its month
// on or for that month only; live or in one sandbox.
export interface IncomeAdjustment {
  id: Id;
  income_stream_id: Id;
  effective_month: string;
  kind: "set" | "percent";
  // The new amount of a "set" change, else null.
  new_amount?: number | null;
  // The percent of a "percent" change (2 is 2 %), else null.
  percent?: number | null;
  one_month: number | boolean;
  label?: string | null;
  sandbox_session_id?: number | null;
  created_at?: string | null;
}

// A new change sends the stream, its duration and its sandbox; an update only month, value and label.
export interface IncomeAdjustmentBody {
  income_stream_id?: Id;
  effective_month?: MonthText;
  new_amount?: number;
  percent?: number;
  one_month?: boolean;
  label?: string | null;
  sandbox_session_id?: Id | null;
}
