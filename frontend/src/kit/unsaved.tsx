// What a side panel knows about the form inside it: whether anything differs from what the form
// opened with, so that closing the panel (✕, Escape, a click beside it or the form's Cancel) asks
// before it drops what the user typed. A form outside a panel is not watched, unless it tells the
// frame itself (`useLeaveGuard`): then leaving the screen asks first.
import { createContext, useContext, useEffect, useMemo, useRef, useState } from "react";
import type { RefObject } from "react";
import { CONTROLS } from "./focusReturn";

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
  // "Keep editing": the focus goes back to the control that had it when the question came.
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

// Where "Keep editing" gives the focus back: to the control that had it when the question came.
// A question raised by a press of the pointer (✕, beside a panel, the sidebar) came from no
// control of the form: then to the control the user was on before the press, and when that lies
// outside the guarded form, or is none, to the control inside it that had the focus last. So the
// controls that took the focus are kept, the newest last, while a guard is shown.
const MEMORY = 32;
const usedControls: HTMLElement[] = [];
let guardsShown = 0;
// What had the focus when the pointer was last pressed, before the press moved it.
let beforePress: Element | null = null;
// The newest click; it is being handled while its dispatch is under way.
let lastClick: MouseEvent | null = null;

function onControlFocus(event: FocusEvent): void {
  const target = event.target;
  if (!(target instanceof HTMLElement) || !target.matches(CONTROLS)) return;
  const at = usedControls.indexOf(target);
  if (at >= 0) usedControls.splice(at, 1);
  usedControls.push(target);
  if (usedControls.length > MEMORY) usedControls.shift();
}

function onPress(): void {
  beforePress = document.activeElement;
}

function onClick(event: MouseEvent): void {
  lastClick = event;
}

// Whether a click of the pointer is being handled now (one made with Enter or Space counts none).
function inPointerClick(): boolean {
  return lastClick !== null && lastClick.eventPhase !== Event.NONE && lastClick.detail > 0;
}

const LISTENERS: [string, (event: never) => void][] = [
  ["focusin", onControlFocus],
  ["pointerdown", onPress],
  ["mousedown", onPress],
  ["click", onClick],
];

function useControlMemory(): void {
  useEffect(() => {
    guardsShown += 1;
    if (guardsShown === 1)
      for (const [kind, listener] of LISTENERS)
        document.addEventListener(kind, listener as EventListener, true);
    return () => {
      guardsShown -= 1;
      if (guardsShown > 0) return;
      for (const [kind, listener] of LISTENERS)
        document.removeEventListener(kind, listener as EventListener, true);
      usedControls.length = 0;
      beforePress = null;
      lastClick = null;
    };
  }, []);
}

function canTakeFocus(element: Element | null, scope: Element | null): element is HTMLElement {
  return (
    element instanceof HTMLElement &&
    element.isConnected &&
    element.matches(CONTROLS) &&
    (scope === null || scope.contains(element))
  );
}

// The control the focus goes back to on "Keep editing", inside `scope` when given.
function keepTarget(scope: Element | null): HTMLElement | null {
  const pointer = inPointerClick();
  const asker = pointer ? beforePress : document.activeElement;
  if (canTakeFocus(asker, scope)) return asker;
  // The control pressed took the focus with the press: it is not where the user was.
  const pressed = pointer && lastClick?.target instanceof Node ? lastClick.target : null;
  for (let at = usedControls.length - 1; at >= 0; at -= 1) {
    const control = usedControls[at] ?? null;
    if (canTakeFocus(control, scope) && !(pressed !== null && control.contains(pressed))) return control;
  }
  return null;
}

// A guard for a panel, a screen or an inline form: `close` runs its action at once while nothing
// has changed (neither `ownChanges` nor a watched form), else keeps it until the question asked
// with `answer` is answered. "Keep editing" goes back to a control inside `scope`, when given (a
// panel's own, the screen's).
export function useDiscardGuard(
  ownChanges = false,
  scope?: RefObject<HTMLElement>,
): { guard: PanelGuard; answer: UnsavedAnswer | null } {
  // The close action waiting for the answer to the question, and the control "Keep editing" gives
  // the focus back to, while it is asked.
  const [asking, setAsking] = useState<{ then: () => void; back: HTMLElement | null } | null>(null);
  const watchers = useRef(new Set<() => boolean>());
  const own = useRef(ownChanges);
  own.current = ownChanges;
  useControlMemory();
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
        if (changed) setAsking({ then, back: keepTarget(scope?.current ?? null) });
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
            if (asking.back?.isConnected) asking.back.focus();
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
