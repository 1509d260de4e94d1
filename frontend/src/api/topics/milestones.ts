// Milestones and the saved charts.
import type { Id, MonthText } from "./common";

export interface Milestone {
  id: Id;
  label: string;
  planned_month: string;
  planned_date?: string | null;
  sandbox_session_id?: number | null;
  emoji?: string | null;
  notes?: string | null;
  created_at?: string | null;
}

export interface MilestoneBody {
  label?: string;
  planned_month?: MonthText;
  planned_date?: string | null;
  sandbox_session_id?: number | null;
  emoji?: string | null;
  notes?: string | null;
}

export interface ChartBody {
  label?: string;
  date_range_months?: number | null;
  is_default?: boolean | number;
  notes?: string | null;
}

export interface ChartSeriesBody {
  series_type: string;
  source_id?: number | null;
  label_override?: string | null;
  color_hex?: string | null;
  show_sandbox_overlay?: boolean | number;
  sort_order?: number;
}
