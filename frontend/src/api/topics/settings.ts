// The user's settings and the program's own preferences (update checks, start-up).
import type { Id } from "./common";

export interface Settings {
  id?: Id;
  birth_year?: number | null;
  projection_end_year?: number | null;
  default_account_id?: number | null;
  created_at?: string | null;
  updated_at?: string | null;
}

export interface SettingsBody {
  birth_year?: number | null;
  projection_end_year?: number;
  default_account_id?: number | null;
}

export interface StartupState {
  blocked: boolean;
  could_not_close?: boolean;
}

export interface LastCheck {
  date: string;
  result: string;
  version: string | null;
}

export interface AppPrefsView {
  update_check: boolean | null;
  skipped_version?: string | null;
  last_check?: LastCheck | null;
  current_version: string;
}

// A newer version that `check_for_update` found, or null when there is none.
export interface UpdateAnswer {
  version?: unknown;
  highlights?: unknown;
}
