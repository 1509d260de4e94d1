// What a side panel knows about the form inside it: whether anything differs from what the form
// opened with, so that closing the panel (✕, Escape, a click beside it or the form's Cancel) asks
// before it drops what the user typed. A form outside a panel is not watched.
import { createContext, useContext, useEffect, useRef, useState } from "react";

export interface PanelGuard {
  // Adds a check that answers whether a form has changes; the returned function removes it.
  watch: (changed: () => boolean) => () => void;
  // Runs `then` at once when nothing has changed; otherwise asks first and runs it on Discard.
  close: (then: () => void) => void;
}

export const PanelGuardContext = createContext<PanelGuard | null>(null);

export const DISCARD_QUESTION = "Discard what you typed?";

// Whether two form values hold the same content: plain objects, arrays, Maps and Sets compared
// member by member, everything else by identity (numbers by value, NaN equal to itself).
export function sameFormValue(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
    return a.every((item, at) => sameFormValue(item, b[at]));
  }
  if (a instanceof Map || b instanceof Map) {
    if (!(a instanceof Map) || !(b instanceof Map) || a.size !== b.size) return false;
    return [...a].every(([key, value]) => b.has(key) && sameFormValue(value, b.get(key)));
  }
  if (a instanceof Set || b instanceof Set) {
    if (!(a instanceof Set) || !(b instanceof Set) || a.size !== b.size) return false;
    return [...a].every((value) => b.has(value));
  }
  const aKeys = Object.keys(a).filter((key) => (a as Record<string, unknown>)[key] !== undefined);
  const bKeys = Object.keys(b).filter((key) => (b as Record<string, unknown>)[key] !== undefined);
  if (aKeys.length !== bKeys.length) return false;
  return aKeys.every((key) =>
    sameFormValue((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]),
  );
}

// Tells the panel around the calling form whether `current` differs from the values the form
// opened with: `opened` when given (for a form whose starting values arrive after it is shown),
// else the first `current` seen. Answers whether it differs.
export function useUnsavedChanges(current: unknown, opened?: unknown): boolean {
  const guard = useContext(PanelGuardContext);
  const [first] = useState(() => current);
  const baseline = opened === undefined ? first : opened;
  const changed = !sameFormValue(current, baseline);
  const latest = useRef(changed);
  latest.current = changed;
  useEffect(() => guard?.watch(() => latest.current), [guard]);
  return changed;
}

// The close action of a form's Cancel: inside a panel it asks first when something has changed.
export function useGuardedClose(close: () => void): () => void {
  const guard = useContext(PanelGuardContext);
  return guard === null ? close : () => guard.close(close);
}
