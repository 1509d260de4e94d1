// Answers of the native side that the command client itself names.

export type Id = number;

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
