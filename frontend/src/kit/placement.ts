// Where a drop-down, a menu, a calendar or a tool tip stands: wholly inside the part of the window
// in which it can be seen (the window cut by every box that clips it: a side panel's body below
// its title, a dialog, the screen's area beside the sidebar), a few pixels off that room's edge.
// Below what it opens from where it fits there, above where it fits there, else where most of it
// shows, the box that scrolls it moved to show it.
import { useLayoutEffect } from "react";
import type { RefObject } from "react";
import { whenResized } from "./resized";

export interface Box {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

// How it lines up with what it opens from: their left edges, their right edges, or centred on it.
export type Align = "left" | "right" | "centre";

export interface PlaceOptions {
  align: Align;
  // The space between it and what it opens from.
  gap?: number;
  // The space it keeps from the room's edges.
  edge?: number;
  // How far the box around can scroll its content up (`up`: its scroll top) and down; nothing
  // scrolls when not given.
  scroll?: { up: number; down: number };
  // The side it stands on already (a drop-down whose size changed): kept while it fits there.
  up?: boolean;
}

export interface Placement {
  // Its top left corner, in the room's pixels, once the box has scrolled by `scrollBy`.
  top: number;
  left: number;
  up: boolean;
  alignRight: boolean;
  // How far the box around must scroll its content (towards its end when positive) to show it.
  scrollBy: number;
}

// The space kept from the room's edges, and between a drop-down and what it opens from.
const EDGE = 4;
const GAP = 4;

function clamp(start: number, size: number, low: number, high: number): number {
  return size > high - low ? low : Math.min(Math.max(start, low), high - size);
}

// Where a box of `width` × `height` opens from `anchor` inside `room` (all in window pixels).
export function placeBeside(
  anchor: Box,
  width: number,
  height: number,
  room: Box,
  { align, gap = GAP, edge = EDGE, scroll = { up: 0, down: 0 }, up: kept }: PlaceOptions,
): Placement {
  const inner = {
    top: room.top + edge,
    bottom: room.bottom - edge,
    left: room.left + edge,
    right: room.right - edge,
  };
  const below = inner.bottom - anchor.bottom - gap;
  const above = anchor.top - gap - inner.top;
  let up: boolean;
  let scrollBy = 0;
  if (kept !== undefined && height <= (kept ? above : below)) up = kept;
  else if (height <= below) up = false;
  else if (height <= above) up = true;
  else {
    // Fits on neither side: each side as far as the box can scroll it into view while what it
    // opens from stays in view; the side that then shows more of it.
    const down = Math.max(0, Math.min(height - below, scroll.down, anchor.top - inner.top));
    const back = Math.max(0, Math.min(height - above, scroll.up, inner.bottom - anchor.bottom));
    up = above + back > below + down;
    scrollBy = up ? -back : down;
  }
  const top = clamp(
    up ? anchor.top - scrollBy - gap - height : anchor.bottom - scrollBy + gap,
    height,
    inner.top,
    inner.bottom,
  );

  const starts = {
    left: anchor.left,
    right: anchor.right - width,
    centre: (anchor.left + anchor.right - width) / 2,
  };
  const fits = (left: number) => left >= inner.left && left + width <= inner.right;
  const other = align === "left" ? "right" : "left";
  const side = align === "centre" || fits(starts[align]) || !fits(starts[other]) ? align : other;
  const left = clamp(starts[side], width, inner.left, inner.right);
  return { top, left, up, alignRight: side === "right", scrollBy };
}

function meet(room: Box, box: Box): Box {
  return {
    top: Math.max(room.top, box.top),
    left: Math.max(room.left, box.left),
    right: Math.min(room.right, box.right),
    bottom: Math.min(room.bottom, box.bottom),
  };
}

// The part of `box` that shows its content: inside its border, beside its scroll bars.
export function shownArea(box: Element): Box {
  const outer = box.getBoundingClientRect();
  const top = outer.top + box.clientTop;
  const left = outer.left + box.clientLeft;
  return { top, left, bottom: top + box.clientHeight, right: left + box.clientWidth };
}

// The part of `box` the user sees: its inner area within the window (the window itself for the
// page's own scrolling box).
export function seenArea(box: Element): DOMRect {
  const { innerWidth, innerHeight } = window;
  if (box === document.scrollingElement) return new DOMRect(0, 0, innerWidth, innerHeight);
  const inner = shownArea(box);
  const left = Math.max(0, inner.left);
  const top = Math.max(0, inner.top);
  const right = Math.min(innerWidth, inner.right);
  const bottom = Math.min(innerHeight, inner.bottom);
  return new DOMRect(left, top, Math.max(0, right - left), Math.max(0, bottom - top));
}

function scrollsY(style: CSSStyleDeclaration): boolean {
  return style.overflowY === "auto" || style.overflowY === "scroll";
}

// The nearest box that scrolls `element` up and down, if any: up to a box fixed to the window
// (a side panel's body, a dialog, the screen's area).
function scrollParentOf(element: HTMLElement): HTMLElement | null {
  for (let at = element.parentElement; at !== null; at = at.parentElement) {
    const style = getComputedStyle(at);
    if (scrollsY(style)) return at;
    if (style.position === "fixed") return null;
  }
  return null;
}

// A box's row of actions that sticks to its bottom (a side panel's Cancel / Save, a dialog's
// buttons) is stuck there while the box's content goes on below it: it then stands above its own
// place in the content. At the end of a short form it is only the form's last row, which a
// drop-down may cover. Answers the top of the stuck rows after `after`, else the area's bottom.
function stuckBarTop(box: HTMLElement, area: Box, after: number): number {
  let top = area.bottom;
  for (const bar of box.querySelectorAll<HTMLElement>(".sticky-actions, .confirm-actions")) {
    const now = bar.getBoundingClientRect().top;
    if (now < after || getComputedStyle(bar).position !== "sticky") continue;
    // A sticky box keeps its own place in the content; taken out of sticking, it stands there.
    bar.style.position = "static";
    const own = bar.getBoundingClientRect().top;
    bar.style.removeProperty("position");
    if (own - now > 0.5) top = Math.min(top, now);
  }
  return top;
}

// The part of the window in which something opened from `element` can be seen: the window cut
// by every box around it that clips what overflows it (none beyond a box fixed to the window),
// ending above a row of actions stuck to such a box's bottom.
function roomAround(element: HTMLElement): Box {
  const page = document.documentElement;
  let room: Box = {
    top: 0,
    left: 0,
    right: page.clientWidth || window.innerWidth,
    bottom: page.clientHeight || window.innerHeight,
  };
  const own = element.getBoundingClientRect();
  for (let at = element.parentElement; at !== null; at = at.parentElement) {
    const style = getComputedStyle(at);
    if (style.overflowX !== "visible" || style.overflowY !== "visible") {
      const area = shownArea(at);
      room = meet(room, { ...area, bottom: stuckBarTop(at, area, own.bottom) });
    }
    if (style.position === "fixed") break;
  }
  return room;
}

// The box's position properties from the style sheet (and its own width), as it stood before it
// was placed.
function unplace(box: HTMLElement): void {
  for (const property of ["top", "left", "right", "bottom", "width", "max-height", "overflow-y"]) {
    box.style.removeProperty(property);
  }
}

// Sets `box` (positioned absolutely) where its top left corner stands at (`left`, `top`) of the
// window, keeping the width it had.
function standAt(box: HTMLElement, top: number, left: number, width: number): void {
  const holder = box.offsetParent ?? document.documentElement;
  const origin = shownArea(holder);
  box.style.width = `${width}px`;
  box.style.right = "auto";
  box.style.bottom = "auto";
  box.style.left = `${Math.round(left) - origin.left + holder.scrollLeft}px`;
  box.style.top = `${Math.round(top) - origin.top + holder.scrollTop}px`;
}

// Places the open drop-down `box` beside `anchor`; with `scroll`, the box that scrolls `anchor`
// moves it into view where it fits on neither side. Answers where it stands.
function placeDropDown(
  box: HTMLElement,
  anchor: HTMLElement,
  { align, scroll, up }: { align: Align; scroll: boolean; up?: boolean },
): Placement {
  unplace(box);
  const room = roomAround(anchor);
  const size = box.getBoundingClientRect();
  const width = Math.ceil(size.width);
  let height = Math.ceil(size.height);
  // Taller than the room: it scrolls its own content.
  const most = Math.floor(room.bottom - room.top - 2 * EDGE);
  if (height > most) {
    box.style.maxHeight = `${most}px`;
    box.style.overflowY = "auto";
    height = most;
  }
  const scroller = scroll ? scrollParentOf(anchor) : null;
  const capacity = scroller === null ? undefined : { up: scroller.scrollTop, down: Number.POSITIVE_INFINITY };
  let placed = placeBeside(anchor.getBoundingClientRect(), width, height, room, {
    align,
    scroll: capacity,
    up,
  });
  if (scroller !== null && placed.scrollBy !== 0) {
    // Stood where it opens first, with room enough past its end (a few pixels to spare) for the
    // box to scroll it into view above a stuck row of actions.
    const before = anchor.getBoundingClientRect();
    standAt(box, placed.up ? before.top - GAP - height : before.bottom + GAP, placed.left, width);
    const past = Math.ceil(shownArea(scroller).bottom - room.bottom) + EDGE + GAP;
    box.style.setProperty("--drop-down-room", `${past}px`);
    scroller.scrollTop += placed.scrollBy;
    placed = placeBeside(anchor.getBoundingClientRect(), width, height, room, { align, up: placed.up });
  }
  standAt(box, placed.top, placed.left, width);
  return placed;
}

// Keeps the drop-down `box` placed beside `anchor` while it is open: placed once it opens (its box
// scrolled to show it where needed), and again when its size or the window's changes, on the same
// side while it fits there.
export function usePlacedDropDown(
  box: RefObject<HTMLElement>,
  anchor: () => HTMLElement | null | undefined,
  align: Align,
): void {
  useLayoutEffect(() => {
    const element = box.current;
    if (element === null) return;
    let up: boolean | undefined;
    const place = (scroll: boolean) => {
      const from = anchor();
      if (from) up = placeDropDown(element, from, { align, scroll, up }).up;
    };
    place(true);
    return whenResized(element, () => place(false));
    // Placed when it opens; its size and the window's are watched from then on.
  }, [box, align]);
}

// Places a chart's tool tip `tip` near the pointer, which stands `share` of the way across the area
// the tip is drawn in: centred over the pointer, at the area's top as the style sheet sets it, and
// moved in where that is out of sight (the chart scrolled partly out of the window) or past the
// area's side.
export function placeTooltip(tip: HTMLElement | null, share: number): void {
  const area = tip?.offsetParent;
  if (!tip || !(area instanceof HTMLElement)) return;
  unplace(tip);
  const shown = shownArea(area);
  const x = shown.left + share * area.clientWidth;
  const y = shown.top + (parseFloat(getComputedStyle(tip).top) || 0);
  const room = meet(roomAround(tip), { ...shown, top: -Infinity, bottom: Infinity });
  const size = tip.getBoundingClientRect();
  const width = Math.ceil(size.width);
  const placed = placeBeside({ top: y, bottom: y, left: x, right: x }, width, Math.ceil(size.height), room, {
    align: "centre",
    gap: 0,
  });
  standAt(tip, placed.top, placed.left, width);
}
