// Income streams, their amount changes and the preview of a change, as the program answers them.
import type { Id } from "./types";

export interface IncomeStream {
  id: Id;
  scenario_id?: Id;
  label: string;
  // One payment.
  amount: number;
  frequency: string;
  pay_anchor_date: string | null;
  deposit_account_id: Id | null;
  start_month: string | null;
  end_month: string | null;
  // A fraction: 0.025 is 2.5 % a year.
  escalation_rate: number | null;
  raise_month: number | null;
  schedule_checked?: number;
}

export interface IncomeAdjustment {
  id: Id;
  income_stream_id: Id;
  effective_month: string;
  kind: "set" | "percent";
  new_amount?: number | null;
  // In percent: 2 is 2 %.
  percent?: number | null;
  one_month: number | boolean;
  label: string | null;
  sandbox_session_id: Id | null;
}

export interface MonthAmount {
  month: string;
  amount: number;
}

// The change the live plan already has at exactly the previewed month with one duration.
export interface ExistingIncomeChange {
  id: Id;
  kind: "set" | "percent";
  value: number;
}

export interface IncomeChangePreview {
  income_stream_id?: Id;
  month?: string;
  current?: MonthAmount[];
  onward: MonthAmount[];
  this_month_only: MonthAmount[];
  existing: { onward: ExistingIncomeChange | null; this_month_only: ExistingIncomeChange | null };
}

function monthAmounts(value: unknown): MonthAmount[] {
  if (!Array.isArray(value)) return [];
  return value.filter(
    (entry): entry is MonthAmount =>
      typeof entry === "object" &&
      entry !== null &&
      typeof (entry as MonthAmount).month === "string" &&
      typeof (entry as MonthAmount).amount === "number",
  );
}

function existingChange(value: unknown): ExistingIncomeChange | null {
  if (typeof value !== "object" || value === null) return null;
  const { id, kind, value: amount } = value as Record<string, unknown>;
  if (typeof id !== "number" || (kind !== "set" && kind !== "percent") || typeof amount !== "number")
    return null;
  return { id, kind, value: amount };
}

// The preview answer with every list present, whatever arrived.
export function decodeIncomeChangePreview(answer: unknown): IncomeChangePreview {
  const fields = typeof answer === "object" && answer !== null ? (answer as Record<string, unknown>) : {};
  const existing =
    typeof fields.existing === "object" && fields.existing !== null
      ? (fields.existing as Record<string, unknown>)
      : {};
  return {
    onward: monthAmounts(fields.onward),
    this_month_only: monthAmounts(fields.this_month_only),
    existing: {
      onward: existingChange(existing.onward),
      this_month_only: existingChange(existing.this_month_only),
    },
  };
}
