import { useEffect } from "react";
import { LOOKS_ONLY, moves } from "./focusInView";

// Keeps what the user acts on where it stands on the screen while the page changes in answer (a
// line comes or goes, a banner comes in, a preview arrives, a list is read again): the control
// under the pointer, and the focused one (after a key, the focused one first). Once the page has
// drawn a change, and before it is painted, each box that scrolls that control is scrolled by as
// much as the change moved the control inside it: what comes in above scrolls the box by its
// height. A box whose content would shrink below what its scroll shows keeps its height (its
// content holds a least height, which the next scroll gives up as far as it no longer shows),
// so it does not slide back under the pointer. Scrolls of the user's, and those the page makes
// on purpose (a control the keyboard reached brought into view, a drop-down shown whole), are
// taken as they are.
//
// Neither engine's own scroll anchoring serves: WebKitGTK has none, and Chromium's keeps the first
// thing in view, not the control in use, so the style sheet turns it off and this one rule holds in
// both. The frame mounts `useKeepPlace` once; a piece that moves controls on purpose (a row dragged
// in a sortable list) says so with `useMovingOnPurpose`.

// Less than this is no move: scroll places and boxes are fractions of a pixel apart in an engine.
const EPS = 0.5;

// How a box stood when it was last looked at.
export interface BoxPlace {
  scrollTop: number;
  scrollHeight: number;
}

export interface BoxNow extends BoxPlace {
  clientHeight: number;
}

// What to do with a box after a change: leave it (it was scrolled meanwhile, by the user or on
// purpose), or scroll it to `to`, its content first held at least `hold` px taller when it no
// longer reaches that far.
export type Keep = { kind: "leave" } | { kind: "scroll"; to: number; hold: number };

// Where a box that stood at `before` must stand now that it stands at `now`, for the control it
// scrolls to stay put: `moved` is how far the change moved that control inside the box's content
// (null without one: the box then only keeps from sliding back as its content shrinks).
export function keptScroll(before: BoxPlace, now: BoxNow, moved: number | null): Keep {
  const end = now.scrollHeight - now.clientHeight;
  // A box whose content shrank below its scroll is pulled back by the engine; that is no scroll.
  const pulledBack =
    now.scrollTop < before.scrollTop - EPS &&
    now.scrollTop >= end - EPS &&
    now.scrollHeight < before.scrollHeight - EPS;
  if (Math.abs(now.scrollTop - before.scrollTop) > EPS && !pulledBack) return { kind: "leave" };
  const to = Math.max(0, before.scrollTop + (moved ?? 0));
  return { kind: "scroll", to, hold: to > end + EPS ? to - end : 0 };
}

// How much of a held height a scroll gives up: the room past what the box now shows, up to what
// was added.
export function heldAfterScroll(extra: number, now: BoxNow): number {
  const room = Math.max(0, now.scrollHeight - now.clientHeight - now.scrollTop);
  return Math.max(0, extra - room);
}

interface Record extends BoxPlace {
  // The control the box keeps in place, and its top in the box's content.
  anchor: Element | null;
  top: number;
  // The box's first child: a box drawn anew (another screen) owes nothing to what it showed.
  first: Element | null;
  // It scrolled up and down: a box as tall as its content (a table's, that scrolls sideways)
  // never does, and keeps nothing.
  scrolls: boolean;
}

interface Hold {
  child: HTMLElement;
  // Its own least height, given back when the hold ends.
  prior: string;
  // What the hold adds beyond the content.
  extra: number;
}

const records = new Map<Element, Record>();
const holds = new Map<Element, Hold>();

// The control that had the focus last: while the focus is lost (a button disabled while it works)
// it still stands where the user acted.
let lastFocused: Element | null = null;
// Where the pointer is, while it is over the page.
let pointer: { x: number; y: number } | null = null;
// The last thing the user did was with the pointer (not a key).
let byPointer = false;
// Set while something moves on purpose (see `useMovingOnPurpose`).
let onPurpose = 0;
// The next look only takes the page as it stands.
let takeOnly = false;

function scrollsY(box: Element): boolean {
  const overflow = getComputedStyle(box).overflowY;
  return overflow === "auto" || overflow === "scroll" || overflow === "overlay";
}

// The boxes that scroll `element` up and down, the innermost first, up to a box fixed to the
// window (a side panel). The page itself never scrolls: the screen's area does.
function boxesOf(element: Element): Element[] {
  const boxes: Element[] = [];
  for (let up = element.parentElement; up !== null && up !== document.body; up = up.parentElement) {
    if (scrollsY(up)) boxes.push(up);
    if (getComputedStyle(up).position === "fixed") break;
  }
  return boxes;
}

// A control in a bar stuck to the box's edge (a panel's Cancel / Save) stays where it is whatever
// the box's scroll: it keeps nothing in place.
function stuckIn(element: Element, box: Element): boolean {
  for (let up: Element | null = element; up !== null && up !== box; up = up.parentElement) {
    if (getComputedStyle(up).position === "sticky") return true;
  }
  return false;
}

function topIn(element: Element, box: Element): number {
  return (
    element.getBoundingClientRect().top - box.getBoundingClientRect().top - box.clientTop + box.scrollTop
  );
}

function drawn(element: Element): boolean {
  return element.isConnected && element.getClientRects().length > 0;
}

// Moved by an animation still running (a panel sliding in, a dialog growing in): its place is not
// yet where it stays.
function animated(element: Element): boolean {
  for (let up: Element | null = element; up !== null; up = up.parentElement) {
    if ((up.getAnimations?.() ?? []).some(moves)) return true;
  }
  return false;
}

// What the user acts on, in the order kept: the control under the pointer and the focused one.
function anchors(): Element[] {
  // An engine without layout (a test's) finds nothing under the pointer.
  const under =
    pointer === null || typeof document.elementFromPoint !== "function"
      ? null
      : document.elementFromPoint(pointer.x, pointer.y);
  const active = document.activeElement;
  const focused = active !== null && active !== document.body ? active : lastFocused;
  const found = byPointer ? [under, focused] : [focused, under];
  return found.filter((element): element is Element => element !== null && drawn(element));
}

function overflows(box: Element): boolean {
  return box.scrollHeight > box.clientHeight + EPS;
}

function take(box: Element, anchor: Element | null): void {
  records.set(box, {
    anchor,
    top: anchor === null ? 0 : topIn(anchor, box),
    scrollTop: box.scrollTop,
    scrollHeight: box.scrollHeight,
    first: box.firstElementChild,
    scrolls: overflows(box),
  });
}

// Takes the page as it stands: every box known, each with the first of the user's controls it
// scrolls.
function takeAll(): void {
  const found = anchors();
  const chosen = new Map<Element, Element>();
  for (const anchor of found) {
    for (const box of boxesOf(anchor)) {
      if (!chosen.has(box) && !stuckIn(anchor, box)) chosen.set(box, anchor);
    }
  }
  for (const box of records.keys()) if (!box.isConnected) records.delete(box);
  for (const box of new Set([...records.keys(), ...chosen.keys()])) take(box, chosen.get(box) ?? null);
}

function release(box: Element): void {
  const held = holds.get(box);
  if (held === undefined) return;
  holds.delete(box);
  if (held.prior === "") held.child.style.removeProperty("min-height");
  else held.child.style.setProperty("min-height", held.prior);
}

// The content whose height is held: the box's last child that takes room, so the room comes at
// the content's end.
function contentOf(box: Element): HTMLElement | null {
  for (let child = box.lastElementChild; child !== null; child = child.previousElementSibling) {
    const position = getComputedStyle(child).position;
    if (child instanceof HTMLElement && position !== "absolute" && position !== "fixed") return child;
  }
  return null;
}

function holdTaller(box: Element, more: number): void {
  const child = contentOf(box);
  if (child === null) return;
  let held = holds.get(box);
  if (held !== undefined && held.child !== child) {
    release(box);
    held = undefined;
  }
  if (held === undefined) {
    held = { child, prior: child.style.getPropertyValue("min-height"), extra: 0 };
    holds.set(box, held);
  }
  held.extra += more;
  child.style.setProperty("min-height", `${child.getBoundingClientRect().height + more}px`);
}

// A held box gives up the room a scroll no longer shows; a content that has outgrown the hold, or
// gone, ends it.
function ease(box: Element): void {
  const held = holds.get(box);
  if (held === undefined) return;
  if (!held.child.isConnected || held.child.parentElement !== box) {
    holds.delete(box);
    return;
  }
  const least = parseFloat(held.child.style.getPropertyValue("min-height")) || 0;
  const height = held.child.getBoundingClientRect().height;
  if (height > least + EPS) return release(box);
  const now = { scrollTop: box.scrollTop, scrollHeight: box.scrollHeight, clientHeight: box.clientHeight };
  const kept = heldAfterScroll(held.extra, now);
  if (kept <= EPS) return release(box);
  if (kept >= held.extra - EPS) return;
  held.child.style.setProperty("min-height", `${least - (held.extra - kept)}px`);
  held.extra = kept;
}

// Looks at every known box after a change: each is scrolled back to keep its control in place,
// unless it was scrolled meanwhile; then the page is taken as it stands.
function look(): void {
  if (onPurpose === 0 && !takeOnly) {
    for (const [box, before] of records) {
      if (!box.isConnected || !(before.scrolls || overflows(box))) continue;
      const anchor = before.anchor;
      const kept = anchor !== null && drawn(anchor) && box.contains(anchor);
      if (!kept && box.firstElementChild !== before.first) continue;
      let moved = kept ? topIn(anchor, box) - before.top : null;
      if (moved !== null && Math.abs(moved) > EPS && animated(anchor as Element)) continue;
      if (moved !== null && Math.abs(moved) <= EPS) moved = 0;
      const now = {
        scrollTop: box.scrollTop,
        scrollHeight: box.scrollHeight,
        clientHeight: box.clientHeight,
      };
      const keep = keptScroll(before, now, moved);
      if (keep.kind === "leave") {
        ease(box);
        continue;
      }
      if (keep.hold > 0) holdTaller(box, keep.hold);
      if (Math.abs(box.scrollTop - keep.to) > EPS) box.scrollTop = keep.to;
    }
  }
  takeOnly = false;
  takeAll();
}

let frame = 0;

function lookSoon(): void {
  if (frame !== 0) return;
  frame = requestAnimationFrame(() => {
    frame = 0;
    look();
  });
}

// Before the user acts, what has changed is set right and the page taken as it stands, so that
// what the act changes is measured from there.
function lookNow(): void {
  if (frame !== 0) {
    cancelAnimationFrame(frame);
    frame = 0;
  }
  look();
}

function onScroll(event: Event): void {
  const box = event.target;
  if (!(box instanceof Element)) return;
  const before = records.get(box);
  if (before !== undefined && Math.abs(box.scrollTop - before.scrollTop) <= EPS) return;
  const now = { scrollTop: box.scrollTop, scrollHeight: box.scrollHeight, clientHeight: box.clientHeight };
  if (before !== undefined && keptScroll(before, now, null).kind === "scroll") {
    // Pulled back by the engine: set right at the next look.
    lookSoon();
    return;
  }
  ease(box);
  const chosen = anchors().find((anchor) => box.contains(anchor) && !stuckIn(anchor, box)) ?? null;
  take(box, chosen);
}

function onPointerMove(event: PointerEvent): void {
  if (pointer !== null && pointer.x === event.clientX && pointer.y === event.clientY) return;
  pointer = { x: event.clientX, y: event.clientY };
  byPointer = true;
  lookSoon();
}

function onPointerDown(event: PointerEvent): void {
  pointer = { x: event.clientX, y: event.clientY };
  byPointer = true;
  lookNow();
}

function onPointerOut(event: PointerEvent): void {
  if (event.relatedTarget === null) pointer = null;
}

function onKeyDown(): void {
  byPointer = false;
  lookNow();
}

// The focus moved (the user's key, or the page handing it on): what changed before is set right
// with the control that had it, and the new one is kept from here.
function onFocusIn(event: FocusEvent): void {
  lookNow();
  if (event.target instanceof Element) lastFocused = event.target;
}

// A window of another size shows its boxes anew: nothing is set right for it.
function onResize(): void {
  takeOnly = true;
  lookNow();
}

// An animation that moved controls and ended leaves them where they stay: their places are taken
// anew, unless the page has changed since the last look (that change is measured from before).
function onAnimationEnd(event: Event): void {
  const moved = event.target;
  if (!(moved instanceof Element) || frame !== 0) return;
  if (event instanceof TransitionEvent && LOOKS_ONLY.test(event.propertyName)) return;
  for (const [box, before] of records) {
    if (before.anchor !== null && moved.contains(before.anchor) && before.anchor.isConnected)
      before.top = topIn(before.anchor, box);
  }
}

let watchers = 0;
let observer: MutationObserver | null = null;

// Watches the page while mounted (the frame mounts it once): see the top of this file.
export function watchKeepPlace(): () => void {
  watchers += 1;
  if (watchers === 1) {
    window.addEventListener("pointermove", onPointerMove, true);
    window.addEventListener("pointerdown", onPointerDown, true);
    document.addEventListener("pointerout", onPointerOut, true);
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("resize", onResize);
    document.addEventListener("focusin", onFocusIn);
    document.addEventListener("scroll", onScroll, true);
    document.addEventListener("animationend", onAnimationEnd, true);
    document.addEventListener("transitionend", onAnimationEnd, true);
    observer = new MutationObserver(lookSoon);
    observer.observe(document.body, {
      childList: true,
      subtree: true,
      characterData: true,
      attributes: true,
    });
  }
  return () => {
    watchers -= 1;
    if (watchers > 0) return;
    window.removeEventListener("pointermove", onPointerMove, true);
    window.removeEventListener("pointerdown", onPointerDown, true);
    document.removeEventListener("pointerout", onPointerOut, true);
    window.removeEventListener("keydown", onKeyDown, true);
    window.removeEventListener("resize", onResize);
    document.removeEventListener("focusin", onFocusIn);
    document.removeEventListener("scroll", onScroll, true);
    document.removeEventListener("animationend", onAnimationEnd, true);
    document.removeEventListener("transitionend", onAnimationEnd, true);
    observer?.disconnect();
    observer = null;
    if (frame !== 0) cancelAnimationFrame(frame);
    frame = 0;
    for (const box of [...holds.keys()]) release(box);
    records.clear();
    pointer = null;
    lastFocused = null;
    byPointer = false;
  };
}

export function useKeepPlace(): void {
  useEffect(() => watchKeepPlace(), []);
}

// While `active`, controls move on purpose (a row dragged in a sortable list, by pointer or by
// keys): nothing is held in place, and what they end as is taken as it stands.
export function useMovingOnPurpose(active: boolean): void {
  useEffect(() => {
    if (!active) return;
    onPurpose += 1;
    return () => {
      onPurpose -= 1;
      takeOnly = true;
      lookSoon();
    };
  }, [active]);
}
