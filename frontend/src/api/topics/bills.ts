// Bills, their spending entries, seasonal overrides and amount schedule.
import type { Id, MonthText } from "./common";

export interface Bill {
  id: Id;
  label?: string;
  category?: string | null;
  default_amount?: number | null;
  // The amount the list shows for the current month, after the schedule and overrides.
  display_amount?: number | null;
  frequency?: string;
  pay_anchor_date?: string | null;
  start_month?: string | null;
  end_month?: string | null;
  is_seasonal?: number | null;
  pay_from_account_id?: number | null;
  pay_to_account_id?: number | null;
  is_active?: number | null;
  sort_order?: number | null;
  loan_is_amortized?: number | null;
  loan_original_principal?: number | null;
  loan_annual_rate?: number | null;
  loan_term_months?: number | null;
  loan_origination_date?: string | null;
  notes?: string | null;
  escalation_rate?: number | null;
  raise_month?: number | null;
  is_auto_generated?: number | null;
  auto_source_account_id?: number | null;
  is_user_edited?: number | null;
  is_locked?: number | null;
  is_envelope?: number | null;
  parent_account_id?: number | null;
  sandbox_session_id?: number | null;
}

export interface BillBody {
  label?: string;
  category?: string | null;
  default_amount?: number;
  frequency?: string;
  pay_anchor_date?: string | null;
  start_month?: MonthText;
  end_month?: MonthText | null;
  is_seasonal?: boolean | number;
  pay_from_account_id?: number | null;
  pay_to_account_id?: number | null;
  notes?: string | null;
  escalation_rate?: number | null;
  raise_month?: number | null;
  is_envelope?: boolean | number;
  loan_is_amortized?: boolean | number;
  loan_original_principal?: number | null;
  loan_annual_rate?: number | null;
  loan_term_months?: number | null;
  loan_origination_date?: string | null;
  // Lasting amount changes of the bill that an update takes out, so that its own amount applies
  // in their months too.
  replace_change_ids?: number[];
}

export interface SpendingEntry {
  id: Id;
  bill_id: Id;
  month?: string;
  amount: number;
  label?: string | null;
  recorded_at?: string | null;
}

export interface SpendingBody {
  month?: MonthText;
  amount: number;
  label?: string | null;
}

// A seasonal bill's amount for one calendar month (1 to 12).
export interface BillOverride {
  id: Id;
  bill_id: Id;
  month_number: number;
  amount: number;
  notes?: string | null;
  updated_at?: string | null;
}

export interface OverrideBody {
  month_number?: number;
  amount: number;
  notes?: string | null;
}

// One entry of a bill's amount schedule as `get_all_bill_schedules` answers it.
export interface ScheduleEntry {
  id: Id;
  bill_id: Id;
  effective_month: string;
  amount: number | null;
  label?: string | null;
  created_at?: string | null;
  sandbox_session_id?: number | null;
  is_terminator?: number | boolean | null;
  source?: string | null;
  one_month?: number | boolean | null;
}

export interface ScheduleEntryBody {
  bill_id?: Id;
  effective_month?: MonthText;
  amount?: number | null;
  label?: string | null;
  one_month?: boolean;
  is_terminator?: boolean;
}

export interface MonthOverrideBody {
  bill_id: Id;
  effective_month: MonthText;
  amount: number;
}

export interface UsualAmountBody {
  bill_id: Id;
  effective_month: MonthText;
  amount: number;
}
