// What a side panel knows about the form inside it: whether anything differs from what the form
// opened with, so that closing the panel (✕, Escape, a click beside it or the form's Cancel) asks
// before it drops what the user typed. A form outside a panel is not watched, unless it tells the
// frame itself (`useLeaveGuard`): then leaving the screen asks first.
import { createContext, useContext, useEffect, useMemo, useRef, useState } from "react";

export interface PanelGuard {
  // Adds a check that answers whether a form has changes; the returned function removes it.
  watch: (changed: () => boolean) => () => void;
  // Runs `then` at once when nothing has changed; otherwise asks first and runs it on Discard.
  close: (then: () => void) => void;
}

export const PanelGuardContext = createContext<PanelGuard | null>(null);

// The frame's guard of the shown screen: going to another screen asks first while a form drawn in
// the screen itself (not in a panel) holds something typed.
export const LeaveGuardContext = createContext<PanelGuard | null>(null);

// The two answers to the question, while it is asked.
export interface UnsavedAnswer {
  keep: () => void;
  discard: () => void;
}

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
  useWatched(guard, changed);
  return changed;
}

// Tells the frame that a form drawn in the screen (not in a panel) holds something typed, so that
// leaving the screen asks before it drops it.
export function useLeaveGuard(changed: boolean): void {
  useWatched(useContext(LeaveGuardContext), changed);
}

function useWatched(guard: PanelGuard | null, changed: boolean): void {
  const latest = useRef(changed);
  latest.current = changed;
  useEffect(() => guard?.watch(() => latest.current), [guard]);
}

// A guard for a panel, a screen or an inline form: `close` runs its action at once while nothing
// has changed (neither `ownChanges` nor a watched form), else keeps it until the question asked
// with `answer` is answered.
export function useDiscardGuard(ownChanges = false): { guard: PanelGuard; answer: UnsavedAnswer | null } {
  // The close action waiting for the answer to the question, while it is asked.
  const [asking, setAsking] = useState<(() => void) | null>(null);
  const watchers = useRef(new Set<() => boolean>());
  const own = useRef(ownChanges);
  own.current = ownChanges;
  const guard = useMemo<PanelGuard>(
    () => ({
      watch: (changed) => {
        watchers.current.add(changed);
        return () => {
          watchers.current.delete(changed);
        };
      },
      close: (then) => {
        const changed = own.current || [...watchers.current].some((check) => check());
        if (changed) setAsking(() => then);
        else then();
      },
    }),
    [],
  );
  const answer =
    asking === null
      ? null
      : {
          keep: () => setAsking(null),
          discard: () => {
            setAsking(null);
            asking();
          },
        };
  return { guard, answer };
}

// The close action of a form's Cancel: inside a panel it asks first when something has changed.
export function useGuardedClose(close: () => void): () => void {
  const guard = useContext(PanelGuardContext);
  return guard === null ? close : () => guard.close(close);
}
