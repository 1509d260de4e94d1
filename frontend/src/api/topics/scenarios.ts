// Scenarios and the switches between them.
import type { Id, MonthText } from "./common";

export interface Scenario {
  id: Id;
  name: string;
  description?: string | null;
  is_baseline?: number | null;
  created_at?: string | null;
  updated_at?: string | null;
}

export interface ScenarioBody {
  name?: string;
  description?: string | null;
}

export interface ScenarioSwitch {
  id: Id;
  from_scenario_id?: number | null;
  to_scenario_id: Id;
  switch_month: string;
  sandbox_session_id?: number | null;
  notes?: string | null;
  created_at?: string | null;
}

export interface ScenarioSwitchBody {
  from_scenario_id?: number | null;
  to_scenario_id?: Id;
  switch_month?: MonthText;
  sandbox_session_id?: number | null;
  notes?: string | null;
}
