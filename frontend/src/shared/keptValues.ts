// The program's updates keep a stored value when they are sent none, so once saved these values
// can be changed but never removed. An edit form says so beside a field the user has emptied (or
// offers no empty choice), rather than report a save that quietly kept the old value.
import type { ReactNode } from "react";

export const KEPT_VALUE_HINT =
  "Once saved, this can be changed but not removed: left empty, it keeps its saved value.";

export function hasStoredValue(stored: unknown): boolean {
  if (stored === null || stored === undefined) return false;
  if (typeof stored === "string") return stored.trim() !== "";
  return true;
}

// The field's hint: `kept` once the user has emptied a stored value, else the usual one.
export function keptValueHint(
  stored: unknown,
  typed: string,
  hint?: ReactNode,
  kept: string = KEPT_VALUE_HINT,
): ReactNode {
  return hasStoredValue(stored) && typed.trim() === "" ? kept : hint;
}

// The empty first choice of a select, offered only while nothing is stored: once a value is
// saved, leaving the select empty would keep it anyway.
export function clearableChoice(stored: unknown, empty: string): string | undefined {
  return hasStoredValue(stored) ? undefined : empty;
}
