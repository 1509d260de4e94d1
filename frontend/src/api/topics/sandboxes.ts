// What-if sandboxes and the items that live only inside one.
import type { Id, MonthText } from "./common";

export interface Sandbox {
  id: Id;
  label: string;
  notes?: string | null;
  is_archived?: number | null;
  color?: string | null;
  created_at?: string | null;
  updated_at?: string | null;
}

export interface SandboxBody {
  label?: string;
  notes?: string | null;
  is_archived?: boolean | number;
  color?: string | null;
}

export interface SandboxBillBody {
  label: string;
  amount: number;
  frequency: string;
  start_month: MonthText;
  end_month?: MonthText | null;
  pay_from_account_id?: number | null;
  category?: string | null;
  pay_anchor_date?: string | null;
}

export interface SandboxStreamBody {
  label: string;
  amount: number;
  frequency: string;
  start_month: MonthText;
  end_month?: MonthText | null;
  deposit_account_id?: number | null;
  escalation_rate?: number | null;
  raise_month?: number | null;
  pay_anchor_date?: string | null;
}

// A sandbox's end of a live income stream.
export interface SandboxCutoff {
  id: Id;
  income_stream_id?: Id;
  cutoff_month?: string;
  [key: string]: unknown;
}

export interface SandboxCutoffBody {
  income_stream_id: Id;
  cutoff_month: MonthText;
}

// A sandbox's stop of a live bill.
export interface SandboxBillStop {
  id?: Id;
  bill_id: Id;
  stop_month?: string;
  [key: string]: unknown;
}

export interface SandboxBillStopBody {
  bill_id: Id;
  stop_month: MonthText;
}
