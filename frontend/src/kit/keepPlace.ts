import { useEffect, useRef } from "react";
import { LOOKS_ONLY, moves, scrolls } from "./focusInView";

// Keeps what the user acts on where it stands on the screen while the page changes in answer (a
// line comes or goes, a banner comes in, a preview arrives, a list is read again): the control
// under the pointer, and the focused one (after a key, the focused one first). Once the page has
// drawn a change, and before it is painted, each box that scrolls that control is scrolled by as
// much as the change moved the control inside it: what comes in above scrolls the box by its
// height, and what goes from above scrolls it back (past its top, room is kept above its content).
// A box whose content would shrink below what it shows keeps its height (room at the content's
// end, above a bar stuck to the box's bottom), so it does not slide back under the pointer. The
// room either way is given up as the user scrolls it out of sight. Scrolls of the user's, and
// those the page makes on purpose (a control the keyboard reached brought into view, a drop-down
// shown whole), are taken as they are; the engine's own scroll to a choice the user pressed where
// its box showed only part of it, as the press gives it the focus, is not.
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
  // How far the content ends short of the box's bottom, in a box taller than its content (its
  // scroll height is then the box's own): a place past the end needs that much more room.
  short?: number;
}

// What to do with a box after a change: leave it (it was scrolled meanwhile, by the user or on
// purpose), or scroll it to `to`, its content first held at least `hold` px taller when it no
// longer reaches that far; a `to` above its top is room kept above its content.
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
  const to = before.scrollTop + (moved ?? 0);
  return { kind: "scroll", to, hold: to > end + EPS ? to - end + (now.short ?? 0) : 0 };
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
  // What takes the room: the content (a least height), or a bar stuck to the box's bottom at the
  // content's end (room above it, so the bar stays at the bottom of what the box shows).
  el: HTMLElement;
  property: "min-height" | "margin-top";
  // Its own value, given back when the hold ends.
  prior: string;
  // The value without the hold, and what the hold adds.
  base: number;
  extra: number;
}

// Room kept above a box's content, where more went above the control in use than the box had
// scrolled: a scroll above the box's top. Its first child's top margin takes it.
interface Room {
  el: HTMLElement;
  prior: string;
  base: number;
  room: number;
}

const records = new Map<Element, Record>();
const holds = new Map<Element, Hold>();
const rooms = new Map<Element, Room>();

// The control that had the focus last: while the focus is lost (a button disabled while it works)
// it still stands where the user acted.
let lastFocused: Element | null = null;
// Where the pointer is, while it is over the page.
let pointer: { x: number; y: number } | null = null;
// What the pointer pressed or was moved onto last. Once that has gone (a panel closed on its save,
// a form gone with its button) under a pointer that has not moved since, what now stands there was
// covered or elsewhere: nothing the user aims at, it is kept in place by nothing.
let pointed: Element | null = null;
// The last thing the user did was with the pointer (not a key).
let byPointer = false;
// The control a press gives the focus to (a choice's radio, through its label), when its box shows
// only part of it: the engine scrolls it into the box's middle as it takes the focus.
let revealed: Element | null = null;

// What moves on purpose now (see `useMovingOnPurpose`), each with what holds what moves: that
// keeps its place while its content moves inside it. One without a holder holds nothing in place.
const moving = new Set<() => Element | null>();
// The next look only takes the page as it stands.
let takeOnly = false;

function scrollsY(box: Element): boolean {
  return scrolls(getComputedStyle(box).overflowY);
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

// A control in a bar stuck to the edge of a box (a panel's Cancel / Save at its bottom) stays
// where it is whatever the box's scroll: it keeps nothing in place while the bar stands at that
// edge. Where the bar lies among the rest (the box scrolled to its end, or shorter content), it
// is a control like any other.
function stuckIn(element: Element, box: Element): boolean {
  for (let up: Element | null = element; up !== null && up !== box; up = up.parentElement) {
    const style = getComputedStyle(up);
    if (style.position !== "sticky") continue;
    const bar = up.getBoundingClientRect();
    const top = box.getBoundingClientRect().top + box.clientTop;
    if (style.bottom !== "auto")
      return Math.abs(bar.bottom - (top + box.clientHeight - (parseFloat(style.bottom) || 0))) < 1;
    return Math.abs(bar.top - (top + (parseFloat(style.top) || 0))) < 1;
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
// A control of an open drop-down stands where the drop-down was placed, which moves it on purpose
// (and scrolls its box to show it): what is kept in place for it is its picker, in its box's flow.
// A control moving on purpose (a row being dragged) is kept in place by what holds it.
function inFlow(element: Element): Element {
  for (const holder of moving) {
    const held = holder();
    if (held !== null && held.contains(element)) return held;
  }
  return element.closest(".drop-down")?.parentElement ?? element;
}

function unheldMoves(): boolean {
  for (const holder of moving) if (holder() === null) return true;
  return false;
}

// What stands under the pointer; an engine without layout (a test's) finds nothing there.
function underPointer(): Element | null {
  return pointer === null || typeof document.elementFromPoint !== "function"
    ? null
    : document.elementFromPoint(pointer.x, pointer.y);
}

// What the user acts on, in the order kept: after the pointer, what stands under it first, after
// a key the focused control. What stands under a pointer whose control went away since it last
// moved (`pointedGone`) is none of it.
export function keptOrder<T>(
  byPointer: boolean,
  under: T | null,
  focused: T | null,
  pointedGone: boolean,
): T[] {
  const found = pointedGone ? [focused] : byPointer ? [under, focused] : [focused, under];
  return found.filter((one): one is T => one !== null);
}

// Whether a control spanning `top` to `bottom` stands wholly out of the part of a box shown.
export function outOfSight(top: number, bottom: number, shownTop: number, shownBottom: number): boolean {
  return bottom <= shownTop + EPS || top >= shownBottom - EPS;
}

function outOfBox(element: Element, box: Element): boolean {
  const own = element.getBoundingClientRect();
  const top = box.getBoundingClientRect().top + box.clientTop;
  return outOfSight(own.top, own.bottom, top, top + box.clientHeight);
}

function anchors(): Element[] {
  const active = document.activeElement;
  const focused = active !== null && active !== document.body ? active : lastFocused;
  const gone = pointed !== null && !drawn(pointed);
  return keptOrder(byPointer, gone ? null : underPointer(), focused, gone)
    .map(inFlow)
    .filter(drawn);
}

function overflows(box: Element): boolean {
  return box.scrollHeight > box.clientHeight + EPS;
}

// A box taller than its content (a panel's body, the screen's area): its height is its own, and
// what comes in above a control in it scrolls it however short its content. A box as tall as its
// content (a table's, that scrolls sideways) never scrolls up and down.
function roomy(box: Element): boolean {
  const style = getComputedStyle(box);
  const inner =
    box.clientHeight - (parseFloat(style.paddingTop) || 0) - (parseFloat(style.paddingBottom) || 0);
  return inner > contentHeight(box) + 1;
}

// The height the box's children take, from the top of the first to the bottom of the last: read
// from the children alone, not from every line of a long table inside them, at every look.
function contentHeight(box: Element): number {
  let top = Number.POSITIVE_INFINITY;
  let bottom = Number.NEGATIVE_INFINITY;
  for (const child of box.children) {
    const at = child.getBoundingClientRect();
    top = Math.min(top, at.top);
    bottom = Math.max(bottom, at.bottom);
  }
  return bottom > top ? bottom - top : 0;
}

function roomAbove(box: Element): number {
  const kept = rooms.get(box);
  return kept !== undefined && kept.el.isConnected ? kept.room : 0;
}

// How far the content of a box taller than it ends short of the box's bottom (its padding and the
// last child's margin kept): what a hold must fill before the box can scroll at all.
function shortOf(box: Element): number {
  if (overflows(box)) return 0;
  const content = contentOf(box);
  if (content === null) return 0;
  const style = getComputedStyle(box);
  const end =
    content.getBoundingClientRect().bottom +
    (parseFloat(getComputedStyle(content).marginBottom) || 0) +
    (parseFloat(style.paddingBottom) || 0);
  const bottom = box.getBoundingClientRect().top + box.clientTop + box.clientHeight;
  return Math.max(0, bottom - end);
}

// The box's scroll counted from the top of its content: below zero while room is kept above it.
function nowOf(box: Element): BoxNow {
  const room = roomAbove(box);
  return {
    scrollTop: box.scrollTop - room,
    scrollHeight: box.scrollHeight - room,
    clientHeight: box.clientHeight,
    short: shortOf(box),
  };
}

function firstContent(box: Element): HTMLElement | null {
  for (let child = box.firstElementChild; child !== null; child = child.nextElementSibling) {
    const position = getComputedStyle(child).position;
    if (child instanceof HTMLElement && position !== "absolute" && position !== "fixed") return child;
  }
  return null;
}

function setRoom(box: Element, room: number): void {
  let kept = rooms.get(box);
  if (kept !== undefined && (!kept.el.isConnected || kept.el.parentElement !== box)) {
    rooms.delete(box);
    kept = undefined;
  }
  if (room <= EPS) {
    if (kept === undefined) return;
    rooms.delete(box);
    if (kept.prior === "") kept.el.style.removeProperty("margin-top");
    else kept.el.style.setProperty("margin-top", kept.prior);
    return;
  }
  if (kept === undefined) {
    const el = firstContent(box);
    if (el === null) return;
    kept = {
      el,
      prior: el.style.getPropertyValue("margin-top"),
      base: parseFloat(getComputedStyle(el).marginTop) || 0,
      room: 0,
    };
    rooms.set(box, kept);
  }
  kept.room = room;
  kept.el.style.setProperty("margin-top", `${kept.base + room}px`);
}

// Scrolls `box` to `to`, counted from its content's top: room is kept above the content for a
// place above it, and below for a place past its end.
function scrollBoxTo(box: Element, to: number, hold: number): void {
  setRoom(box, Math.max(0, -to));
  if (hold > 0) {
    holdTaller(box, hold);
    // Read back: in a box taller than its content, a margin of the content's own that falls
    // through its end (a stuck bar's, reaching into the box's padding) makes it end short of
    // where its styles say, and the hold short of the scroll.
    const end = box.scrollHeight - roomAbove(box) - box.clientHeight;
    if (to > end + EPS) holdTaller(box, to - end);
  }
  const raw = Math.max(0, to);
  if (Math.abs(box.scrollTop - raw) > EPS) box.scrollTop = raw;
}

// A scroll of the user's (or made on purpose) gives up the room kept above the content as far as
// it has scrolled: nothing moves on the screen.
function easeRoom(box: Element): void {
  const room = roomAbove(box);
  if (room <= 0) return;
  const scrolled = box.scrollTop;
  if (scrolled <= EPS) return;
  const less = Math.min(room, scrolled);
  setRoom(box, room - less);
  box.scrollTop = scrolled - less;
}

function take(box: Element, anchor: Element | null): void {
  const now = nowOf(box);
  records.set(box, {
    anchor,
    top: anchor === null ? 0 : topIn(anchor, box),
    scrollTop: now.scrollTop,
    scrollHeight: now.scrollHeight,
    first: box.firstElementChild,
    scrolls: overflows(box) || roomy(box),
  });
}

// Takes the page as it stands: every box known, each with the first of the user's controls it
// scrolls.
function takeAll(): void {
  const found = anchors();
  const chosen = new Map<Element, Element>();
  for (const anchor of found) {
    for (const box of boxesOf(anchor)) {
      // A focus handed back out of sight (to the opener of a panel that closed) keeps the box
      // where the user left it.
      if (!chosen.has(box) && !stuckIn(anchor, box) && !outOfBox(anchor, box)) chosen.set(box, anchor);
    }
  }
  for (const box of records.keys()) if (!box.isConnected) records.delete(box);
  for (const box of new Set([...records.keys(), ...chosen.keys()])) take(box, chosen.get(box) ?? null);
}

function release(box: Element): void {
  const held = holds.get(box);
  if (held === undefined) return;
  holds.delete(box);
  if (held.prior === "") held.el.style.removeProperty(held.property);
  else held.el.style.setProperty(held.property, held.prior);
}

// A drop-down opening beside `element` makes the room it needs itself, and scrolls its box on
// purpose: the height held in the boxes around it for what was there before is given up first,
// so that it measures them as they are, and the next look takes the page as it then stands. Only
// the held room past what a box shows goes: the rest holds its scroll, and so its field, where the
// user pressed it.
export function letGoAround(element: Element): void {
  if (holds.size === 0) return;
  const boxes = boxesOf(element).filter((box) => holds.has(box));
  if (boxes.length === 0) return;
  for (const box of boxes) ease(box);
  takeOnly = true;
}

function setHeld(held: Hold): void {
  held.el.style.setProperty(held.property, `${held.base + held.extra}px`);
}

// The content whose end the room goes to: the box's last child that takes room.
function contentOf(box: Element): HTMLElement | null {
  for (let child = box.lastElementChild; child !== null; child = child.previousElementSibling) {
    const position = getComputedStyle(child).position;
    if (child instanceof HTMLElement && position !== "absolute" && position !== "fixed") return child;
  }
  return null;
}

// A bar stuck to the box's bottom that ends the content (a panel's Cancel / Save), if any.
function bottomBar(content: HTMLElement): HTMLElement | null {
  for (let el: Element | null = content; el !== null; el = el.lastElementChild) {
    const style = getComputedStyle(el);
    if (el instanceof HTMLElement && style.position === "sticky" && style.bottom !== "auto") return el;
  }
  return null;
}

// The space a bar's top margin makes above it: its own, or, where it falls into one with the bottom
// margin of what stands before it in a flow of blocks, the larger of the two (a margin set on the bar
// adds only what it has beyond that).
function spaceAbove(bar: HTMLElement): number {
  const own = parseFloat(getComputedStyle(bar).marginTop) || 0;
  const holder = bar.parentElement;
  if (holder === null || !/^(block|flow-root)$/.test(getComputedStyle(holder).display)) return own;
  for (let before = bar.previousElementSibling; before !== null; before = before.previousElementSibling) {
    const position = getComputedStyle(before).position;
    if (position === "absolute" || position === "fixed" || before.getClientRects().length === 0) continue;
    return Math.max(own, bar.getBoundingClientRect().top - before.getBoundingClientRect().bottom);
  }
  return own;
}

function holdTaller(box: Element, more: number): void {
  const content = contentOf(box);
  if (content === null) return;
  const bar = bottomBar(content);
  const el = bar ?? content;
  let held = holds.get(box);
  if (held !== undefined && held.el !== el) {
    release(box);
    held = undefined;
  }
  if (held === undefined) {
    const property = bar === null ? "min-height" : "margin-top";
    const base = bar === null ? content.getBoundingClientRect().height : spaceAbove(bar);
    held = { el, property, prior: el.style.getPropertyValue(property), base, extra: 0 };
    holds.set(box, held);
  }
  held.extra += more;
  setHeld(held);
}

// A held box gives up the room a scroll no longer shows; a content that has outgrown the hold, or
// gone, ends it.
function ease(box: Element): void {
  const held = holds.get(box);
  if (held === undefined) return;
  if (!held.el.isConnected || !box.contains(held.el)) {
    holds.delete(box);
    return;
  }
  if (held.property === "min-height" && held.el.getBoundingClientRect().height > held.base + held.extra + EPS)
    return release(box);
  const now = { scrollTop: box.scrollTop, scrollHeight: box.scrollHeight, clientHeight: box.clientHeight };
  const kept = heldAfterScroll(held.extra, now);
  if (kept <= EPS) return release(box);
  if (kept >= held.extra - EPS) return;
  held.extra = kept;
  setHeld(held);
}

const FOCUSABLE = "a[href], button, input, select, textarea, [tabindex]";

function partlyHidden(control: Element): boolean {
  const own = control.getBoundingClientRect();
  return boxesOf(control).some((box) => {
    const shown = box.getBoundingClientRect();
    const top = shown.top + box.clientTop;
    return own.top < top - EPS || own.bottom > top + box.clientHeight + EPS;
  });
}

// The engine showing a control the user pressed where it was partly hidden, now that the press
// gave it the focus, is no scroll of the user's: the box goes back to where it stood, the control
// under the pointer. Answers whether it did.
function unreveal(box: Element, before: Record): boolean {
  if (revealed === null || document.activeElement !== revealed || !box.contains(revealed)) return false;
  if (Math.abs(nowOf(box).scrollTop - before.scrollTop) <= EPS) return false;
  scrollBoxTo(box, before.scrollTop, 0);
  revealed = null;
  return true;
}

// Looks at every known box after a change: each is scrolled back to keep its control in place,
// unless it was scrolled meanwhile; then the page is taken as it stands.
function look(): void {
  if (!unheldMoves() && !takeOnly) {
    for (const [box, before] of records) {
      if (!box.isConnected || !(before.scrolls || overflows(box))) continue;
      const anchor = before.anchor;
      const kept = anchor !== null && drawn(anchor) && box.contains(anchor);
      if (!kept && box.firstElementChild !== before.first) continue;
      let moved = kept ? topIn(anchor, box) - before.top : null;
      if (moved !== null && Math.abs(moved) > EPS && animated(anchor as Element)) continue;
      if (moved !== null && Math.abs(moved) <= EPS) moved = 0;
      unreveal(box, before);
      const keep = keptScroll(before, nowOf(box), moved);
      if (keep.kind === "leave") {
        ease(box);
        easeRoom(box);
        continue;
      }
      scrollBoxTo(box, keep.to, keep.hold);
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
  if (before !== undefined && Math.abs(nowOf(box).scrollTop - before.scrollTop) <= EPS) return;
  if (before !== undefined && unreveal(box, before)) return;
  if (before !== undefined && keptScroll(before, nowOf(box), null).kind === "scroll") {
    // Pulled back by the engine: set right at the next look.
    lookSoon();
    return;
  }
  ease(box);
  easeRoom(box);
  const chosen = anchors().find((anchor) => box.contains(anchor) && !stuckIn(anchor, box)) ?? null;
  take(box, chosen);
  // What the scroll moved inside the box moved on purpose for every box around it too (a table
  // scrolled inside the screen): each keeps its control where it now stands, never scrolling to
  // take back the user's scroll.
  for (const [outer, record] of records) {
    const anchor = record.anchor;
    if (outer === box || anchor === null || !outer.contains(box) || !box.contains(anchor)) continue;
    if (drawn(anchor)) record.top = topIn(anchor, outer);
  }
}

function onPointerMove(event: PointerEvent): void {
  if (pointer !== null && pointer.x === event.clientX && pointer.y === event.clientY) return;
  pointer = { x: event.clientX, y: event.clientY };
  pointed = event.target instanceof Element ? event.target : null;
  byPointer = true;
  lookSoon();
}

function onPointerDown(event: PointerEvent): void {
  pointer = { x: event.clientX, y: event.clientY };
  byPointer = true;
  lookNow();
  pointed = event.target instanceof Element ? event.target : null;
  const target = event.target instanceof Element ? event.target : null;
  const label = target?.closest("label");
  const control =
    (label instanceof HTMLLabelElement ? label.control : null) ?? target?.closest(FOCUSABLE) ?? null;
  revealed = control !== null && partlyHidden(control) ? control : null;
}

function onPointerOut(event: PointerEvent): void {
  if (event.relatedTarget === null) {
    pointer = null;
    pointed = null;
  }
}

// Nothing has changed since the page was last taken: no look waits for a frame and no change of
// the page waits to be reported.
function unchanged(): boolean {
  if (frame !== 0 || observer === null) return false;
  return observer.takeRecords().length === 0;
}

function onKeyDown(): void {
  const after = byPointer;
  byPointer = false;
  revealed = null;
  // Taken with the focused control first already, the page needs no look before the key.
  if (!after && unchanged()) return;
  lookNow();
}

function onWheel(): void {
  revealed = null;
}

// The focus moved (the user's key, or the page handing it on): what changed before is set right
// with the control that had it, and the new one is kept from here. Where nothing changed before,
// it is taken at the next frame, with whatever the move brings: measured now, as the focus ring is
// drawn anew, the page would be laid out once more at every Tab. The control that had it, given it
// again (moved in the page, it gets it back as React draws the change, and React then puts each box
// back at the scroll it had before), is set right at the next frame, once React is through.
function onFocusIn(event: FocusEvent): void {
  if (unchanged() || event.target === lastFocused) lookSoon();
  else lookNow();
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
    window.addEventListener("wheel", onWheel, true);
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
    window.removeEventListener("wheel", onWheel, true);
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
    for (const box of [...rooms.keys()]) setRoom(box, 0);
    records.clear();
    pointer = null;
    pointed = null;
    lastFocused = null;
    revealed = null;
    byPointer = false;
  };
}

export function useKeepPlace(): void {
  useEffect(() => watchKeepPlace(), []);
}

// While `active`, controls move on purpose (a row dragged in a sortable list, by pointer or by
// keys) inside what `holder` answers (the list): it keeps its place, so what comes in above it as
// the move ends (a button offering to undo the order) scrolls its box. Without a holder nothing is
// held in place, and what they end as is taken as it stands.
export function useMovingOnPurpose(active: boolean, holder: () => Element | null = () => null): void {
  const latest = useRef(holder);
  latest.current = holder;
  useEffect(() => {
    if (!active) return;
    const held = () => latest.current();
    moving.add(held);
    return () => {
      if (held() === null) takeOnly = true;
      moving.delete(held);
      lookSoon();
    };
  }, [active]);
}
