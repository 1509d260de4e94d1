// Keeps the keyboard inside an open dialog or panel: Tab from the last control goes to the first
// and Shift+Tab from the first to the last, and when the box closes the focus goes back to what
// had it when the box opened (the opener), or to what stands in its place if it is gone.
import { useEffect, useState } from "react";
import type { RefObject } from "react";
import { CONTROLS, firstControlPlace, openerPlace, rememberBoxReturn, returnFocus } from "./focusReturn";
import { keyOf } from "./keys";

const FOCUSABLE = `${CONTROLS}, summary`;

// Drawn, so Tab can stop on it: not hidden by `display` or `visibility` (a closed fold's content,
// say), and not taken out of the Tab order. A summary is a control as the head of its fold.
function isTabStop(element: HTMLElement): boolean {
  const fold = element.parentElement;
  if (
    element.tagName === "SUMMARY" &&
    (fold?.tagName !== "DETAILS" || fold.querySelector("summary") !== element)
  )
    return false;
  return element.tabIndex >= 0 && (element.checkVisibility?.({ visibilityProperty: true }) ?? true);
}

export function focusableIn(box: HTMLElement): HTMLElement[] {
  return [...box.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(isTabStop);
}

function radioName(element: Element): string | null {
  return element instanceof HTMLInputElement && element.type === "radio" && element.name !== ""
    ? element.name
    : null;
}

// A named radio group is one Tab stop: the browser skips its other radios, so an end of the box
// is reached from any radio of a group standing at that end.
function sameStop(a: Element, b: Element): boolean {
  const name = radioName(a);
  return (
    a === b ||
    (name !== null && name === radioName(b) && (a as HTMLInputElement).form === (b as HTMLInputElement).form)
  );
}

// The group's checked radio stands for it when one is; otherwise the control itself.
function stopOf(box: HTMLElement, element: HTMLElement): HTMLElement {
  if (radioName(element) === null) return element;
  return (
    focusableIn(box).find((other) => sameStop(other, element) && (other as HTMLInputElement).checked) ??
    element
  );
}

// Where Tab goes from `active` inside `box`, or null when the browser's own move stays inside.
export function wrapTarget(box: HTMLElement, active: Element | null, backwards: boolean): HTMLElement | null {
  const all = focusableIn(box);
  const first = all[0];
  const last = all[all.length - 1];
  if (first === undefined || last === undefined) return box;
  if (active === null || !box.contains(active) || active === box)
    return stopOf(box, backwards ? last : first);
  if (!backwards && sameStop(active, last)) return stopOf(box, first);
  if (backwards && sameStop(active, first)) return stopOf(box, last);
  return null;
}

// `returnTo`: for a box the page opens by itself, with nothing holding the focus (a question at
// start), the element whose first control takes the focus when the box closes.
export function useFocusTrap(ref: RefObject<HTMLElement>, returnTo?: RefObject<HTMLElement>): void {
  // Where the opener stands, read while the box is first drawn, before a control inside it takes
  // the focus (for a box opened by a click on a row, the row's control); a place inside the box,
  // once the box is gone, leads there too (see focusReturn).
  const [opener] = useState(() => {
    if (typeof document === "undefined") return null;
    const home = returnTo?.current ?? null;
    return openerPlace() ?? (home === null ? null : firstControlPlace(home));
  });
  useEffect(() => {
    if (ref.current !== null) rememberBoxReturn(ref.current, opener);
    return () => returnFocus(opener);
  }, [ref, opener]);

  useEffect(() => {
    const box = ref.current;
    if (box === null) return;
    // A native listener: a box drawn inside this one through a portal handles its own Tab.
    const onKeyDown = (event: KeyboardEvent) => {
      if (keyOf(event) !== "Tab" || event.defaultPrevented) return;
      const target = wrapTarget(box, document.activeElement, event.shiftKey);
      if (target === null) return;
      event.preventDefault();
      target.focus();
    };
    box.addEventListener("keydown", onKeyDown);
    return () => box.removeEventListener("keydown", onKeyDown);
  }, [ref]);
}
