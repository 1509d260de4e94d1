import { useEffect } from "react";
import { seenArea } from "./placement";

// Keeps the control the keyboard puts the focus on wholly in view, its ring included: above a bar
// that sticks to the bottom of its scrolling box (a side panel's Cancel / Save), below one that
// sticks to its top, and clear of the window's edge (the program's own window scrolls a control
// reached by Tab only until it touches the edge, cutting its ring). Each box it lies in is
// scrolled the least that shows it, and only when it is not already shown whole. A click never
// scrolls anything: the user put the pointer where they look.
//
// The frame mounts `useFocusInView` once; a piece that moves the focused control by keyboard
// without moving the focus (a keyboard drop in a sortable list) calls `bringFocusIntoView`, and
// one whose choice brings in fields below it out of sight calls `showInView`.

export interface Span {
  start: number;
  end: number;
}

// The page's focus ring: 2 px drawn 2 px off the control's edge.
const RING = 4;
// Room left beyond the ring, so that it does not touch a bar or the window's edge.
const GAP = 4;
// How long a check waits for what moves the control (a row sliding to its new place).
const MOVE_WAIT_MS = 1000;
// How long after a focus move by keyboard a scroll of the engine's own (the program's window
// reveals the control a moment later) is followed by another look.
const FOLLOW_MS = 500;
// Transitions that change only how something looks, not where it lies.
export const LOOKS_ONLY = /color|background|opacity|shadow|outline|filter|fill|stroke/;

// How far a box must scroll (positive: towards its end) to show `target` inside `shown`: nothing
// when it is shown already; else the least move that shows it, or, for a target larger than the
// box, the move that shows its start, unless it already fills the box.
export function scrollToShow(target: Span, shown: Span): number {
  if (target.start >= shown.start && target.end <= shown.end) return 0;
  if (target.end - target.start > shown.end - shown.start) {
    if (target.start <= shown.start && target.end >= shown.end) return 0;
    return target.start - shown.start;
  }
  return target.start < shown.start ? target.start - shown.start : target.end - shown.end;
}

export function scrolls(overflow: string): boolean {
  return overflow === "auto" || overflow === "scroll" || overflow === "overlay";
}

function scrollsY(box: Element): boolean {
  return scrolls(getComputedStyle(box).overflowY) && box.scrollHeight > box.clientHeight;
}

function scrollsX(box: Element): boolean {
  return scrolls(getComputedStyle(box).overflowX) && box.scrollWidth > box.clientWidth;
}

// The boxes that scroll `element` into view, the innermost first: up to a box fixed to the window
// (a side panel), else the window itself.
function scrollBoxes(element: Element): Element[] {
  const boxes: Element[] = [];
  for (let up = element.parentElement; up !== null; up = up.parentElement) {
    if (up === document.documentElement || up === document.body) break;
    if (scrollsY(up) || scrollsX(up)) boxes.push(up);
    if (getComputedStyle(up).position === "fixed") return boxes;
  }
  // An engine may name no scrolling element at all (undefined, not null).
  const page = document.scrollingElement ?? null;
  if (page !== null && (page.scrollHeight > page.clientHeight || page.scrollWidth > page.clientWidth))
    boxes.push(page);
  return boxes;
}

// The nearest box that scrolls `element`, or null.
function ownScrollBox(element: Element): Element | null {
  for (let up = element.parentElement; up !== null; up = up.parentElement) {
    if (scrollsY(up) || scrollsX(up)) return up;
  }
  return null;
}

// Where the ring of `element` is drawn, with the room around it. A hidden box (a switch's) draws
// its ring on what holds it.
function ringBox(element: HTMLElement): DOMRect {
  const own = element.getBoundingClientRect();
  const drawn =
    (own.width <= 2 || own.height <= 2) && element.parentElement ? element.parentElement : element;
  const box = drawn.getBoundingClientRect();
  const style = getComputedStyle(drawn);
  const ring =
    style.outlineStyle === "none"
      ? 0
      : (parseFloat(style.outlineWidth) || 0) + Math.max(0, parseFloat(style.outlineOffset) || 0);
  const room = Math.max(ring, RING) + GAP;
  return new DOMRect(box.x - room, box.y - room, box.width + 2 * room, box.height + 2 * room);
}

// The height of `box` that no bar covers, for `focused` (whose ring box is `target`): a bar is an
// element of the box that sticks to its bottom after the control, or to its top before it, and
// covers a point of the shown area's edges or of the control's own.
function uncovered(box: Element, area: DOMRect, focused: HTMLElement, target: DOMRect): Span {
  const shown = { start: area.top, end: area.bottom };
  if (area.width <= 2 || area.height <= 2 || typeof document.elementsFromPoint !== "function") return shown;
  const left = Math.max(area.left + 1, target.left + 1);
  const right = Math.min(area.right - 1, target.right - 1);
  const xs = left <= right ? [left, (left + right) / 2, right] : [(area.left + area.right) / 2];
  const ys = [area.top + 1, area.bottom - 1, target.top + 1, target.bottom - 1].filter(
    (y) => y > area.top && y < area.bottom,
  );
  const seen = new Set<Element>();
  for (const x of xs) {
    for (const y of ys) {
      for (const element of document.elementsFromPoint(x, y)) {
        if (seen.has(element)) continue;
        seen.add(element);
        if (element === box || !box.contains(element) || element.contains(focused)) continue;
        const style = getComputedStyle(element);
        if (style.position !== "sticky" || ownScrollBox(element) !== box) continue;
        const bar = element.getBoundingClientRect();
        const after = (focused.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
        if (after && style.bottom !== "auto") shown.end = Math.min(shown.end, bar.top);
        else if (!after && style.top !== "auto") shown.start = Math.max(shown.start, bar.bottom);
      }
    }
  }
  return shown;
}

function scrollBy(box: Element, x: number, y: number): void {
  if (x === 0 && y === 0) return;
  if (box === document.scrollingElement) window.scrollBy({ left: x, top: y, behavior: "auto" });
  else box.scrollBy({ left: x, top: y, behavior: "auto" });
}

// Scrolls each box that holds `from`, the innermost first, so that it shows whole with the room
// of a ring, and down to the end of `to` (what follows it) as far as the box has room; taller
// than that, their start shows.
export function showInView(from: HTMLElement, to: HTMLElement = from): void {
  for (const box of scrollBoxes(from)) {
    const area = seenArea(box);
    const first = ringBox(from);
    const target =
      to === from ? first : new DOMRect(first.x, first.y, first.width, ringBox(to).bottom - first.y);
    const shown = uncovered(box, area, from, target);
    const y = scrollsY(box) ? scrollToShow({ start: target.top, end: target.bottom }, shown) : 0;
    const x = scrollsX(box)
      ? scrollToShow({ start: target.left, end: target.right }, { start: area.left, end: area.right })
      : 0;
    scrollBy(box, x, y);
  }
}

// Whether `element` shows whole, with the room of a ring, in every box that scrolls it, clear of
// the bars stuck to their edges. A box drawn without a size is not shown.
export function shownWhole(element: HTMLElement): boolean {
  const own = element.getBoundingClientRect();
  if (own.width === 0 && own.height === 0) return false;
  return scrollBoxes(element).every((box) => {
    const target = ringBox(element);
    const shown = uncovered(box, seenArea(box), element, target);
    return !scrollsY(box) || scrollToShow({ start: target.top, end: target.bottom }, shown) === 0;
  });
}

// What is shown of a focused control: a radio or a check box with the whole option that holds it
// (its label, with the lines that say what it is), so that an arrow moving the choice to an option
// at the window's edge shows all of it; any other control itself.
export function shownPart(focused: HTMLElement): HTMLElement {
  if (!(focused instanceof HTMLInputElement) || (focused.type !== "radio" && focused.type !== "checkbox"))
    return focused;
  const option = focused.closest("label");
  return option instanceof HTMLElement ? option : focused;
}

// Scrolls each box that holds the focused control so that the control and its ring show whole.
export function showFocused(): void {
  const focused = document.activeElement;
  if (!(focused instanceof HTMLElement) || focused === document.body || !focused.isConnected) return;
  showInView(shownPart(focused));
}

export function moves(animation: Animation): boolean {
  if (animation.playState !== "running") return false;
  // One without end (a flower that sways) moves nothing away.
  if (!Number.isFinite(Number(animation.effect?.getComputedTiming().endTime ?? Infinity))) return false;
  const property = (animation as Animation & { transitionProperty?: string }).transitionProperty;
  return property === undefined || !LOOKS_ONLY.test(property);
}

// Resolves once nothing moves the focused control any more: no animation or transition of it or
// of a box holding it still runs (or the wait has been long enough).
function whenStill(element: Element): Promise<void> {
  const moving: Animation[] = [];
  for (let up: Element | null = element; up !== null; up = up.parentElement) {
    for (const animation of up.getAnimations?.() ?? []) {
      if (moves(animation)) moving.push(animation);
    }
  }
  if (moving.length === 0) return Promise.resolve();
  return Promise.race([
    Promise.all(moving.map((a) => a.finished.catch(() => undefined))).then(() => undefined),
    new Promise<void>((resolve) => setTimeout(resolve, MOVE_WAIT_MS)),
  ]);
}

// Gives the focus to a field as it is drawn (an inline form opening, as a ref), without scrolling
// anything to it: after a press the screen stays as the user left it, and after a key the field is
// brought into view like any the keyboard reaches.
export function focusAsDrawn(element: HTMLElement | null): void {
  element?.focus({ preventScroll: true });
}

let pending = false;

function lookSoon(): void {
  if (pending) return;
  pending = true;
  requestAnimationFrame(() => {
    const focused = document.activeElement;
    const ready = focused instanceof Element ? whenStill(focused) : Promise.resolve();
    void ready.then(() => {
      pending = false;
      showFocused();
    });
  });
}

// While set, a scroll soon after the focus moved brings another look (see FOLLOW_MS).
let following: ReturnType<typeof setTimeout> | null = null;

function stopFollowing(): void {
  if (following === null) return;
  clearTimeout(following);
  following = null;
  document.removeEventListener("scroll", lookSoon, true);
}

// Brings the focused control into view once the page has drawn what the last key did, and again
// should the engine scroll on its own a moment later.
export function bringFocusIntoView(): void {
  lookSoon();
  stopFollowing();
  document.addEventListener("scroll", lookSoon, true);
  following = setTimeout(stopFollowing, FOLLOW_MS);
}

// The last thing the user did was a key press (not a press of the pointer).
let byKeyboard = false;

// The user acts again: a scroll of theirs (a key that scrolls, the wheel) is left alone.
function onKeyDown(): void {
  stopFollowing();
  byKeyboard = true;
}

function onPointerDown(): void {
  stopFollowing();
  byKeyboard = false;
}

function onFocusIn(): void {
  if (byKeyboard) bringFocusIntoView();
}

let watchers = 0;

// Watches the focus while mounted (the frame mounts it once): see the top of this file.
export function watchFocusInView(): () => void {
  watchers += 1;
  if (watchers === 1) {
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("pointerdown", onPointerDown, true);
    window.addEventListener("wheel", stopFollowing, true);
    document.addEventListener("focusin", onFocusIn);
  }
  return () => {
    watchers -= 1;
    if (watchers > 0) return;
    window.removeEventListener("keydown", onKeyDown, true);
    window.removeEventListener("pointerdown", onPointerDown, true);
    window.removeEventListener("wheel", stopFollowing, true);
    document.removeEventListener("focusin", onFocusIn);
    stopFollowing();
    byKeyboard = false;
  };
}

export function useFocusInView(): void {
  useEffect(() => watchFocusInView(), []);
}
