// The previews of a change before it is saved: a bill's or an income's new amount, and a deletion.
import type { Id, MonthText } from "./common";

export interface MonthAmount {
  month: string;
  amount: number | null;
  // Income previews: the paychecks that the month's amount adds up.
  payments?: number;
}

export interface ExistingChange {
  id: Id;
  kind: string;
  value: number | null;
  effective_month?: string;
}

export interface ExistingChanges {
  this_month_only: ExistingChange | null;
  onward: ExistingChange | null;
}

// The answer's lists hold the change month and at most `count` months after it.
export interface BillChangeBody {
  bill_id: Id;
  effective_month: MonthText;
  amount: number;
  count?: number;
}

// A new amount or a percent, never both; the answer's lists hold the change month and at most
// `count` months after it.
export interface IncomeChangeBody {
  income_stream_id: Id;
  effective_month: MonthText;
  new_amount?: number;
  percent?: number;
  count?: number;
}

export interface BillChangePreview {
  bill_id: Id;
  month: string;
  amount: number | null;
  current: MonthAmount[];
  this_month_only: MonthAmount[];
  onward: MonthAmount[];
  usual: {
    now: MonthAmount[];
    after: MonthAmount[];
    blocked: boolean;
    governed_by: ExistingChange | null;
  } | null;
  existing: ExistingChanges;
}

export interface IncomeChangePreview {
  income_stream_id: Id;
  month: string;
  current: MonthAmount[];
  this_month_only: MonthAmount[];
  onward: MonthAmount[];
  existing: ExistingChanges;
}

// What `preview_delete` is asked about, such as {what: "transfer", id: 12}.
export interface DeletePreviewBody {
  what: string;
  id: Id;
  [key: string]: unknown;
}

// One plan item whose amounts change. Account names and labels may be null.
export interface PreviewItem {
  item_type: string;
  id?: number;
  label?: string | null;
  before?: number | null;
  after?: number | null;
  months?: number | null;
  first_month?: string | null;
  last_month?: string | null;
  every_months?: number | null;
  open_ended?: boolean | null;
  varies?: boolean | null;
  // No amount before the deletion (is_new), or after it (is_gone), in any of the item's months;
  // `before` and `after` are its first month's.
  is_new?: boolean | null;
  is_gone?: boolean | null;
  from?: string | null;
  to?: string | null;
  from_before?: string | null;
  from_after?: string | null;
  to_before?: string | null;
  to_after?: string | null;
}

export interface BalanceChange {
  account_id?: number;
  name?: string | null;
  is_debt?: boolean | null;
  before?: number | null;
  after?: number | null;
}

export interface FirstBalanceChange {
  month: string;
  accounts?: BalanceChange[] | null;
}

export interface Shortfall {
  account_id?: number;
  name?: string | null;
  month: string;
  balance?: number | null;
  before?: number | null;
}

export interface DeletePreview {
  items?: PreviewItem[] | null;
  first_balance_change?: FirstBalanceChange | null;
  new_shortfall?: Shortfall | null;
}
