// Where a side panel puts the focus, and when: as it opens, and once more when what it loads has
// been drawn, so that the first field then holds the stored value with its text selected (typing
// replaces it rather than adding to it). The second time only while the user has pressed no key
// and no pointer since the panel opened and the focus is still where the panel put it.
import { createContext, useContext, useEffect, useMemo, useRef } from "react";
import type { RefObject } from "react";
import { keyOf } from "./keys";

export type PanelFocus = "first" | "none";

const FIRST_FIELD = "input, select, textarea";

function isEnabled(element: Element): boolean {
  return !(element as HTMLInputElement).disabled;
}

function isFirstFocusable(element: Element): boolean {
  if (!isEnabled(element)) return false;
  if (element instanceof HTMLInputElement) return !["hidden", "checkbox", "radio"].includes(element.type);
  return true;
}

// The element a side panel gives the focus to: one of its body marked `panel-autofocus`, else with
// "first" its first text field or choice list, else the panel itself.
export function initialFocus(panel: HTMLElement, focus: PanelFocus): HTMLElement {
  const body = panel.querySelector(".panel-body");
  const marked = body
    ? [...body.querySelectorAll<HTMLElement>(".panel-autofocus")].find(isEnabled)
    : undefined;
  if (marked) return marked;
  if (focus === "first" && body) {
    const first = [...body.querySelectorAll<HTMLElement>(FIRST_FIELD)].find(isFirstFocusable);
    if (first) return first;
  }
  return panel;
}

function focusAndSelect(target: HTMLElement): void {
  target.focus();
  if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement) {
    try {
      target.select();
    } catch {
      // Some input types have no selectable text.
    }
  }
}

// What the content of a panel tells it: it is still loading what it shows.
export interface PanelLoading {
  // Counts a load under way; the returned function ends it.
  hold: () => () => void;
}

export const PanelLoadingContext = createContext<PanelLoading | null>(null);

// Tells the panel around the caller that the caller is loading what it shows while `loading`.
export function usePanelLoading(loading: boolean): void {
  const panel = useContext(PanelLoadingContext);
  useEffect(() => (loading && panel !== null ? panel.hold() : undefined), [panel, loading]);
}

// Bare modifier keys neither type nor move the focus.
const MODIFIERS = new Set(["Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock", "NumLock"]);

// Places the initial focus of the panel `ref`, and places it again when the last load its content
// (or `loading` of the panel itself) reported ends, unless the user has acted meanwhile. Answers
// what the content reports its loads to.
export function usePanelFocus(
  ref: RefObject<HTMLElement>,
  focus: PanelFocus,
  loading: boolean,
): PanelLoading {
  const holds = useRef(0);
  const open = useRef(false);
  const acted = useRef(false);
  const placed = useRef<HTMLElement | null>(null);
  const focusRef = useRef(focus);
  focusRef.current = focus;

  const reporter = useMemo<PanelLoading>(() => {
    const settle = () => {
      const panel = ref.current;
      if (!open.current || acted.current || holds.current > 0 || panel === null) return;
      // A focus moved elsewhere stays there; a focused element that went with the loading state
      // (the body then has the focus) is no move of the user's.
      const active = document.activeElement;
      if (active !== null && active !== document.body && active !== panel && active !== placed.current)
        return;
      placed.current = initialFocus(panel, focusRef.current);
      focusAndSelect(placed.current);
    };
    return {
      hold: () => {
        holds.current += 1;
        let held = true;
        return () => {
          if (!held) return;
          held = false;
          holds.current -= 1;
          settle();
        };
      },
    };
  }, [ref]);

  useEffect(() => {
    const panel = ref.current;
    if (panel === null) return;
    open.current = true;
    placed.current = initialFocus(panel, focusRef.current);
    focusAndSelect(placed.current);
    const act = (event: Event) => {
      if (event instanceof KeyboardEvent && MODIFIERS.has(keyOf(event))) return;
      acted.current = true;
    };
    const kinds = ["keydown", "pointerdown", "mousedown"] as const;
    for (const kind of kinds) window.addEventListener(kind, act, true);
    return () => {
      open.current = false;
      for (const kind of kinds) window.removeEventListener(kind, act, true);
    };
    // Once, when the panel opens.
  }, []);

  useEffect(() => (loading ? reporter.hold() : undefined), [reporter, loading]);
  return reporter;
}
