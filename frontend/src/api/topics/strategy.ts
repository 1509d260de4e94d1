// The card payoff plan ("Prune").
import type { Id } from "./common";

export interface StrategyBody {
  // Card account ids, the one to pay off first first.
  attack_order: Id[];
  // Null: the cards' combined minimum payments.
  monthly_budget: number | null;
}

export interface StrategyCard {
  acct_id: Id;
  name: string;
  balance: number;
  min_payment: number;
  apr: number;
  payoff_month: string | null;
  [key: string]: unknown;
}

export interface StrategyScheduleEntry {
  bill_id: Id;
  effective_month: string;
  amount: number;
  label: string;
}

export interface StrategyResult {
  attack_order: StrategyCard[];
  debt_free_month: string | null;
  total_interest: number;
  monthly_budget: number;
  schedule_entries: StrategyScheduleEntry[];
}

export interface StrategyConfig {
  attack_order?: Id[] | string;
  monthly_budget?: number | null;
  applied_at?: string;
  debt_free_month?: string | null;
}
