// The strategy answers as the screen reads them.
export interface StrategyCardAnswer {
  acct_id: number;
  name: string;
  balance: number | null;
  min_payment: number | null;
  apr?: number | null;
  payoff_month: string | null;
}

export interface StrategyScheduleEntry {
  bill_id?: number;
  effective_month: string;
  amount: number | null;
  label?: string | null;
}

export interface StrategyAnswer {
  attack_order: StrategyCardAnswer[];
  debt_free_month: string | null;
  total_interest: number | null;
  monthly_budget: number | null;
  schedule_entries: StrategyScheduleEntry[];
}

export interface StrategyConfig {
  attack_order: number[] | null;
  monthly_budget: number | null;
  applied_at: string;
  debt_free_month: string | null;
}

export interface StrategyRequest {
  attack_order: number[];
  monthly_budget: number | null;
}
