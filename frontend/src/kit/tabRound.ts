// Tab comes round the page: from its last control to its first, and Shift+Tab from the first to
// the last, never to the page's body or out of the page (the program's window has nothing beside
// the page to take the keyboard, and Chromium would pass through its own toolbar). An open dialog
// or side panel wraps Tab inside itself (focusTrap); here only a focus outside every open box, on
// the body say, is sent into the newest one.
import { focusableIn, wrapTarget } from "./focusTrap";
import { keyOf } from "./keys";

// The open box that holds the keyboard: the newest dialog or side panel (each is drawn at the end
// of the body when it opens).
function newestBox(): HTMLElement | null {
  const boxes = document.querySelectorAll<HTMLElement>('[aria-modal="true"]');
  return boxes[boxes.length - 1] ?? null;
}

function nowhere(element: Element | null): boolean {
  return element === null || element === document.body || element === document.documentElement;
}

// Where Tab goes inside `container` when the browser's own move would leave it or stop nowhere:
// from its last control to its first; from the body, to the first control when none follows
// `lastPlace` (where the user last was, from which the browser goes on); from an element that is
// not a control (one the page focused for reading), to the first when none follows it. Backwards
// alike. Null when the browser's own move lands on a control of `container`.
export function roundTarget(
  container: HTMLElement,
  active: Element | null,
  backwards: boolean,
  lastPlace: Element | null = null,
): HTMLElement | null {
  const stops = focusableIn(container);
  if (stops.length === 0) return null;
  const inside = active !== null && container.contains(active) && active !== container;
  if (inside && stops.includes(active as HTMLElement)) return wrapTarget(container, active, backwards);
  const from =
    inside && !nowhere(active) ? active : lastPlace !== null && lastPlace.isConnected ? lastPlace : null;
  if (from === null) return wrapTarget(container, null, backwards);
  const ahead = stops.some((stop) => {
    const place = from.compareDocumentPosition(stop);
    return backwards
      ? (place & Node.DOCUMENT_POSITION_PRECEDING) !== 0 && (place & Node.DOCUMENT_POSITION_CONTAINS) === 0
      : (place & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
  });
  return ahead ? null : wrapTarget(container, null, backwards);
}

// Where the user last was: the element last focused or pressed.
let lastPlace: Element | null = null;

function onPlace(event: Event): void {
  lastPlace = event.target instanceof Element ? event.target : null;
}

// After every box's own listener (on the box): a Tab it has handled is not moved again.
function onKeyDown(event: KeyboardEvent): void {
  if (keyOf(event) !== "Tab" || event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey)
    return;
  const active = document.activeElement;
  const box = newestBox();
  if (box !== null && active !== null && box.contains(active)) return;
  const target = roundTarget(box ?? document.body, active, event.shiftKey, box === null ? lastPlace : null);
  if (target === null) return;
  event.preventDefault();
  target.focus();
}

// Installed once for the page (main.tsx); answers how to take it off again (for tests).
export function watchTabRound(): () => void {
  window.addEventListener("pointerdown", onPlace, true);
  document.addEventListener("focusin", onPlace);
  window.addEventListener("keydown", onKeyDown);
  return () => {
    window.removeEventListener("pointerdown", onPlace, true);
    document.removeEventListener("focusin", onPlace);
    window.removeEventListener("keydown", onKeyDown);
    lastPlace = null;
  };
}
