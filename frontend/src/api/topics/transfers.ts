// Transfers between the user's accounts and their month-by-month changes.
import type { Id, MonthText } from "./common";

export type TransferFrequency = "monthly" | "once";

export interface TransferChange {
  id: Id;
  transfer_id?: Id;
  effective_month: string;
  // "amount", "keep", "pause" or "ends".
  kind: string;
  value: number | null;
  one_month: number | boolean;
  sandbox_session_id: number | null;
}

export interface Transfer {
  id: Id;
  label: string | null;
  from_account_id: number | null;
  to_account_id: number | null;
  frequency: TransferFrequency | string;
  amount_mode: string;
  amount: number | null;
  keep_at_least: number | null;
  start_month: string | null;
  end_month: string | null;
  stop_after_total: number | null;
  moved_so_far: number | null;
  notes: string | null;
  sandbox_session_id: number | null;
  changes?: TransferChange[];
}

// The body of `create_transfer` and `update_transfer`.
export interface TransferBody {
  frequency: TransferFrequency;
  from_account_id: number | null;
  to_account_id: number | null;
  amount_mode: string;
  amount: number | null;
  keep_at_least: number | null;
  start_month: MonthText | null;
  end_month: MonthText | null;
  stop_after_total: number | null;
  label: string | null;
  notes: string | null;
  // Sent only when a monthly transfer with a total is changed and the user typed it.
  moved_so_far?: number;
  // Lasting amount or keep changes of the transfer that an update takes out, so that its own
  // amount or keep applies in their months too.
  replace_change_ids?: number[];
}

// What `preview_transfer` is asked: a new transfer, or a saved one as it would be changed.
export type TransferPreviewRequest =
  { create: TransferBody } | { update: { id: Id } & TransferBody } | { change: TransferChangeBody };

export interface TransferChangeBody {
  transfer_id: Id;
  effective_month: MonthText;
  kind: string;
  value?: number | null;
  one_month?: boolean;
  sandbox_session_id?: number | null;
}

export interface BelowZeroSpan {
  first?: string | null;
  last?: string | null;
  lowest?: number | null;
  lowest_month?: string | null;
}

export interface ShortMonth {
  month: string;
  moved?: number | null;
  need?: number | null;
}

export interface TransferDip extends BelowZeroSpan {
  other_months?: number | null;
  pull_back?: number | null;
}

export interface TransferRule {
  moved?: number | null;
  to_balance?: number | null;
  keep?: number | null;
  stop?: string | null;
  dip?: TransferDip | null;
}

// The answer of `preview_transfer`.
export interface TransferPreview {
  month?: string | null;
  this_month?: { planned?: number | null; moved?: number | null; reason?: string | null } | null;
  below_zero?: BelowZeroSpan | null;
  lowest_balance?: { amount?: number | null; month?: string | null } | null;
  first_short?: ShortMonth | null;
  rule?: TransferRule | null;
}
