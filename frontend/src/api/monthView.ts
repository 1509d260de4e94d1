// The answer of `this_month`: the checklist of one calendar month with each item's state. Keys
// marked optional are left out by the program when they do not apply.

export interface MonthBill {
  id: number;
  label: string;
  category?: string | null;
  default_amount?: number | null;
  display_amount?: number | null;
  frequency?: string | null;
  start_month?: string | null;
  end_month?: string | null;
  pay_from_account_id?: number | null;
  pay_to_account_id?: number | null;
  is_seasonal?: number;
  is_envelope?: number;
  is_auto_generated?: number;
  is_locked?: number;
  escalation_rate?: number | null;
  completed: boolean;
  completion_id?: number | null;
  occurrence?: number;
  date?: string;
  spent_amount?: number | null;
  remaining_amount?: number | null;
  spending_entries?: SpendingEntry[];
}

export interface SpendingEntry {
  bill_id: number;
  id: number;
  amount: number | null;
  label: string | null;
}

export interface MonthIncome {
  id: number;
  label: string;
  amount: number | null;
  frequency?: string | null;
  start_month?: string | null;
  deposit_account_id?: number | null;
  completed: boolean;
  completion_id?: number | null;
  original_stream_id?: number;
  monthly_amount?: number | null;
  occurrence?: number;
  date?: string;
}

export interface MonthOneTimeIncome {
  id: number;
  label: string | null;
  amount: number | null;
  deposit_account_id?: number | null;
  completed: boolean;
  completion_id?: number | null;
}

export interface MonthOneTimeExpense {
  id: number;
  label: string | null;
  amount: number | null;
  pay_from_account_id?: number | null;
  completed: boolean;
  completion_id?: number | null;
}

export interface MonthTransfer {
  id: number;
  label: string | null;
  amount: number | null;
  from_account_id: number | null;
  to_account_id: number | null;
  frequency: string;
  amount_mode?: string | null;
  planned?: number | null;
  moved?: number | null;
  reason?: string | null;
  keep?: number | null;
  from_before?: number | null;
  stop_after_total?: number | null;
  remaining?: number | null;
  completed: boolean;
  completion_id?: number | null;
}

export interface ThisMonth {
  month: string;
  bills: MonthBill[];
  income_streams: MonthIncome[];
  one_time_income: MonthOneTimeIncome[];
  one_time_expenses: MonthOneTimeExpense[];
  transfers: MonthTransfer[];
}

function listOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

// A list that is missing or not a list reads as empty, so the screen never meets a half answer.
export function decodeThisMonth(answer: unknown): ThisMonth {
  const object = typeof answer === "object" && answer !== null ? (answer as Record<string, unknown>) : {};
  return {
    month: typeof object.month === "string" ? object.month : "",
    bills: listOf(object.bills),
    income_streams: listOf(object.income_streams),
    one_time_income: listOf(object.one_time_income),
    one_time_expenses: listOf(object.one_time_expenses),
    transfers: listOf(object.transfers),
  };
}
