// What a side panel knows about the form inside it: whether anything differs from what the form
// opened with, so that closing the panel (✕, Escape, a click beside it or the form's Cancel) asks
// before it drops what the user typed. A form outside a panel is not watched, unless it tells the
// frame itself (`useLeaveGuard`): then leaving the screen asks first.
import { createContext, useContext, useEffect, useMemo, useRef, useState } from "react";
import type { RefObject } from "react";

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

// The answers to the question, while it is asked.
export interface UnsavedAnswer {
  // "Keep editing": the focus goes back to the field the user was typing in.
  keep: () => void;
  // Escape, or a press beside the question: it goes, and the focus goes back to what asked it.
  dismiss: () => void;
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

// The form fields that took the focus, the newest last, while a guard is shown: the one still shown
// that the user was in last is where "Keep editing" gives the focus back (the question, or the
// button that raised it, has it by then).
const FIELD =
  'input:not([type="hidden"]):not([type="button"]):not([type="submit"]):not([type="reset"]), select, textarea';
const MEMORY = 8;
const usedFields: HTMLElement[] = [];
let guardsShown = 0;

function onFieldFocus(event: FocusEvent): void {
  const target = event.target;
  if (!(target instanceof HTMLElement) || !target.matches(FIELD)) return;
  const at = usedFields.indexOf(target);
  if (at >= 0) usedFields.splice(at, 1);
  usedFields.push(target);
  if (usedFields.length > MEMORY) usedFields.shift();
}

function useFieldMemory(): void {
  useEffect(() => {
    guardsShown += 1;
    if (guardsShown === 1) document.addEventListener("focusin", onFieldFocus);
    return () => {
      guardsShown -= 1;
      if (guardsShown > 0) return;
      document.removeEventListener("focusin", onFieldFocus);
      usedFields.length = 0;
    };
  }, []);
}

// The field the user was in last that is still shown and can take the focus, inside `scope` when
// given.
function lastField(scope: Element | null): HTMLElement | null {
  for (let at = usedFields.length - 1; at >= 0; at -= 1) {
    const field = usedFields[at];
    if (field === undefined || !field.isConnected || (field as HTMLInputElement).disabled) continue;
    if (scope === null || scope.contains(field)) return field;
  }
  return null;
}

// A guard for a panel, a screen or an inline form: `close` runs its action at once while nothing
// has changed (neither `ownChanges` nor a watched form), else keeps it until the question asked
// with `answer` is answered. The fields counted for "Keep editing" are those inside `scope`, when
// given (a panel's own).
export function useDiscardGuard(
  ownChanges = false,
  scope?: RefObject<HTMLElement>,
): { guard: PanelGuard; answer: UnsavedAnswer | null } {
  // The close action waiting for the answer to the question, and the field the user was in when it
  // was asked, while it is asked.
  const [asking, setAsking] = useState<{ then: () => void; field: HTMLElement | null } | null>(null);
  const watchers = useRef(new Set<() => boolean>());
  const own = useRef(ownChanges);
  own.current = ownChanges;
  useFieldMemory();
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
        if (changed) setAsking({ then, field: lastField(scope?.current ?? null) });
        else then();
      },
    }),
    [scope],
  );
  const answer =
    asking === null
      ? null
      : {
          keep: () => {
            setAsking(null);
            // Before the question goes: it then finds the focus taken and leaves it there.
            if (asking.field?.isConnected) asking.field.focus();
          },
          dismiss: () => setAsking(null),
          discard: () => {
            setAsking(null);
            asking.then();
          },
        };
  return { guard, answer };
}

// The close action of a form's Cancel: inside a panel it asks first when something has changed.
export function useGuardedClose(close: () => void): () => void {
  const guard = useContext(PanelGuardContext);
  return guard === null ? close : () => guard.close(close);
}
