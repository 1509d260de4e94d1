// Keeps the keyboard inside an open dialog or panel: Tab from the last control goes to the first
// and Shift+Tab from the first to the last, and when the box closes the focus goes back to what
// had it when the box opened (the opener), if that is still on the page.
import { useEffect, useState } from "react";
import type { RefObject } from "react";

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), ' +
  'textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export function focusableIn(box: HTMLElement): HTMLElement[] {
  return [...box.querySelectorAll<HTMLElement>(FOCUSABLE)];
}

// Where Tab goes from `active` inside `box`, or null when the browser's own move stays inside.
export function wrapTarget(box: HTMLElement, active: Element | null, backwards: boolean): HTMLElement | null {
  const all = focusableIn(box);
  const first = all[0];
  const last = all[all.length - 1];
  if (first === undefined || last === undefined) return box;
  if (active === null || !box.contains(active) || active === box) return backwards ? last : first;
  if (!backwards && active === last) return first;
  if (backwards && active === first) return last;
  return null;
}

export function useFocusTrap(ref: RefObject<HTMLElement>): void {
  // Read while the box is first drawn, before a control inside it takes the focus.
  const [opener] = useState(() => (typeof document === "undefined" ? null : document.activeElement));

  useEffect(() => {
    const box = ref.current;
    if (box === null) return;
    // A native listener: a box drawn inside this one through a portal handles its own Tab.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Tab" || event.defaultPrevented) return;
      const target = wrapTarget(box, document.activeElement, event.shiftKey);
      if (target === null) return;
      event.preventDefault();
      target.focus();
    };
    box.addEventListener("keydown", onKeyDown);
    return () => box.removeEventListener("keydown", onKeyDown);
  }, [ref]);

  useEffect(
    () => () => {
      if (opener instanceof HTMLElement && opener !== document.body && opener.isConnected) opener.focus();
    },
    [opener],
  );
}
