// Where a drop-down, a menu, a calendar or a tool tip stands: wholly inside the part of the window
// in which it can be seen (the window cut by every box that clips it: a side panel's body below
// its title, a dialog below its title, the screen's area beside the sidebar, above a row of
// actions stuck to such a box's bottom), a few pixels off that room's edge. Below what it opens
// from where it fits there, above where it fits there, else on the side where most of it shows,
// the box that scrolls it moved to show it; never over what it opens from. A drop-down is measured
// once and placed once as it opens (everything it needs read from one layout, then written), and
// again only when its size, the window's or a stuck row's changes.
import { useLayoutEffect } from "react";
import type { RefObject } from "react";
import { letGoAround } from "./keepPlace";
import { watchSizes } from "./resized";
import type { Size } from "./resized";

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
  // Its height: its own, or less where it fits on neither side even with its box scrolled (it
  // then scrolls its own content).
  height: number;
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
  { align, gap = GAP, edge = EDGE, scroll: scrolls = { up: 0, down: 0 }, up: kept }: PlaceOptions,
): Placement {
  // What it opens from, partly out of the room (a field half under a row stuck to its box's
  // bottom), is first scrolled wholly into it, as far as the box can: it stays in sight with it.
  const into =
    anchor.bottom > room.bottom
      ? Math.max(0, Math.min(anchor.bottom - room.bottom, anchor.top - room.top, scrolls.down))
      : anchor.top < room.top
        ? -Math.max(0, Math.min(room.top - anchor.top, room.bottom - anchor.bottom, scrolls.up))
        : 0;
  const placed = placeInView(
    // Read one by one: a DOMRect's sides are not its own to spread.
    { top: anchor.top - into, bottom: anchor.bottom - into, left: anchor.left, right: anchor.right },
    width,
    height,
    room,
    { align, gap, edge, scroll: { up: scrolls.up + into, down: scrolls.down - into }, up: kept },
  );
  return { ...placed, scrollBy: placed.scrollBy + into };
}

// As `placeBeside`, for what it opens from standing wholly in the room.
function placeInView(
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
  let shown = height;
  if (kept !== undefined && height <= (kept ? above : below)) up = kept;
  else if (height <= below) up = false;
  else if (height <= above) up = true;
  else {
    // Fits on neither side: each side as far as the box can scroll it into view while what it
    // opens from stays in view; the side that then shows more of it, as much as fits there.
    const down = Math.max(0, Math.min(height - below, scroll.down, anchor.top - inner.top));
    const back = Math.max(0, Math.min(height - above, scroll.up, inner.bottom - anchor.bottom));
    up = above + back > below + down;
    scrollBy = up ? -back : down;
    shown = Math.max(0, Math.min(height, up ? above + back : below + down));
  }
  const top = clamp(
    up ? anchor.top - scrollBy - gap - shown : anchor.bottom - scrollBy + gap,
    shown,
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
  return { top, left, height: shown, up, alignRight: side === "right", scrollBy };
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

// A row of actions that sticks to the bottom of a box that scrolls (a side panel's Cancel / Save,
// with a form's preview lines above them; a dialog's buttons).
const BARS = ".sticky-actions, .confirm-actions";

interface Room {
  box: Box;
  // The row of actions that ends the room, and how far its box's content goes on below it.
  end: { bar: HTMLElement; below: number } | null;
  // The rows of actions below what opens, with their sizes: a row that grows (a preview's lines
  // coming in) or comes to stick changes the room.
  bars: Array<[HTMLElement, Size]>;
}

// The rows of actions of the box `box` that scrolls (its shown area `area`) that come after
// `element` in it (a stuck row may stand over part of it on the screen), and the one that ends the
// room: a row at the box's bottom while its content is taller than it shows,
// stuck there or scrolled to its own place at the content's end, and a dialog's row of buttons
// always. The last row of a short form does not end it (an open drop-down may cover it).
function barsOf(box: HTMLElement, area: Box, element: HTMLElement): Pick<Room, "end" | "bars"> {
  const overflows = box.scrollHeight > box.clientHeight + 0.5 || box.getAttribute("aria-modal") === "true";
  const end = area.top - box.scrollTop + box.scrollHeight;
  let found: Room["end"] = null;
  let top = Number.POSITIVE_INFINITY;
  const bars: Room["bars"] = [];
  for (const bar of box.querySelectorAll<HTMLElement>(BARS)) {
    const after = (element.compareDocumentPosition(bar) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
    if (!after || getComputedStyle(bar).position !== "sticky") continue;
    const at = bar.getBoundingClientRect();
    bars.push([bar, { width: at.width, height: at.height }]);
    if (overflows && at.bottom > area.bottom - 0.5 && at.top < top) {
      top = at.top;
      // The row ends the content (it stands flush with the box's edge, over its padding).
      found = { bar, below: Math.max(0, end - at.bottom) };
    }
  }
  return { end: found, bars };
}

// The part of the window in which something opened from `element` can be seen: the window cut
// by every box around it that clips what overflows it (none beyond a box fixed to the window),
// below the title of a dialog, ending above a row of actions stuck to such a box's bottom.
function roomAround(element: HTMLElement): Room {
  const page = document.documentElement;
  let box: Box = {
    top: 0,
    left: 0,
    right: page.clientWidth || window.innerWidth,
    bottom: page.clientHeight || window.innerHeight,
  };
  let end: Room["end"] = null;
  const bars: Room["bars"] = [];
  for (let at = element.parentElement; at !== null; at = at.parentElement) {
    const style = getComputedStyle(at);
    if (style.overflowX !== "visible" || style.overflowY !== "visible") {
      const area = shownArea(at);
      const found = scrollsY(style) ? barsOf(at, area, element) : { end: null, bars: [] };
      bars.push(...found.bars);
      const bottom = found.end === null ? area.bottom : found.end.bar.getBoundingClientRect().top;
      if (bottom < box.bottom) end = found.end;
      box = meet(box, { ...area, bottom });
    }
    if (style.position === "fixed") {
      // A dialog's title scrolls with its content: the room starts below it, as a side panel's
      // body starts below the panel's title.
      const title = document.getElementById(at.getAttribute("aria-labelledby") ?? "");
      if (title !== null && at.contains(title) && !title.contains(element))
        box = { ...box, top: Math.max(box.top, title.getBoundingClientRect().bottom) };
      break;
    }
  }
  return { box, end, bars };
}

// What placing a box sets on it.
const PLACED = ["top", "left", "right", "bottom", "width", "max-height", "overflow-y", "transform"];

// The box's position properties from the style sheet (and its own width), as it stood before it
// was placed, untranslated.
function unplace(box: HTMLElement): void {
  for (const property of PLACED) box.style.removeProperty(property);
}

// Where `box` (positioned absolutely) is set from: its holder's shown area and scroll, as they
// stand before it is placed.
interface Origin {
  top: number;
  left: number;
  holder: Element;
}

function originOf(box: HTMLElement): Origin {
  const holder = box.offsetParent ?? document.documentElement;
  const area = shownArea(holder);
  return { top: area.top - holder.scrollTop, left: area.left - holder.scrollLeft, holder };
}

// Sets `box` of `size` where `placed` has it, on whole pixels of the window (its top `shift` px
// lower than it will stand once its box has scrolled by that much), keeping its width; where it
// stands shorter than its content, it scrolls that.
function stand(box: HTMLElement, origin: Origin, placed: Placement, size: Size, shift = 0): void {
  box.style.width = `${size.width}px`;
  box.style.right = "auto";
  box.style.bottom = "auto";
  box.style.left = `${Math.round(placed.left) - origin.left}px`;
  box.style.top = `${Math.round(placed.top + shift) - origin.top}px`;
  if (placed.height < size.height) {
    box.style.maxHeight = `${Math.floor(placed.height)}px`;
    box.style.overflowY = "auto";
  }
}

// Places the open drop-down `box` beside `anchor` while it is open: `place` puts it on the side
// `up` says while it fits there, the box that scrolls `anchor` moved to show it where it fits on
// neither side; answers where it stands and what to watch. `stop` takes back what it added.
function dropDownPlacer(box: HTMLElement, align: Align) {
  // Room made below the picker for the box to scroll it into view (see `place`): the element
  // given it and that element's own padding. Kept until the drop-down closes: given up while it
  // is placed again (its bar grown, the window resized), the box's scroll would be pulled back
  // and its field moved under the pointer.
  let made: { element: HTMLElement; padding: string } | null = null;
  const unmake = () => {
    if (made !== null) made.element.style.paddingBottom = made.padding;
    made = null;
    box.style.removeProperty("--drop-down-room");
  };

  const place = (anchor: HTMLElement, up?: boolean) => {
    // As the style sheet has it before it is placed: over its picker, so that it adds nothing to
    // the content of the box around (what that box holds below is read from its scroll height).
    letGoAround(anchor);
    unplace(box);

    // Read, all from one layout.
    const room = roomAround(anchor);
    const own = box.getBoundingClientRect();
    const size = { width: Math.ceil(own.width), height: Math.ceil(own.height) };
    const from = anchor.getBoundingClientRect();
    const origin = originOf(box);
    const scroller = scrollParentOf(anchor);
    const scrollTop = scroller?.scrollTop ?? 0;
    const remaining = scroller === null ? 0 : scroller.scrollHeight - scroller.clientHeight - scrollTop;
    const area = scroller === null ? null : shownArea(scroller);
    // What holds its picker (a form's field), where room is made below the picker.
    const field = box.parentElement?.parentElement ?? null;
    const padding = field === null ? 0 : parseFloat(getComputedStyle(field).paddingBottom) || 0;
    // Room made at an earlier placing counts as what the content holds below.

    const placed = placeBeside(from, size.width, size.height, room.box, {
      align,
      up,
      scroll: scroller === null ? undefined : { up: scrollTop, down: Number.POSITIVE_INFINITY },
    });

    // Then written. What the box scrolls moves the drop-down with it where it stands inside.
    const { holder } = origin;
    const moves = scroller !== null && (scroller === holder || scroller.contains(holder));
    const shift = moves ? placed.scrollBy : 0;
    // How far it must scroll past what the content holds below (with a row stuck to the box's
    // bottom, past what the content holds below that row).
    const past = placed.scrollBy - (room.end === null ? remaining : room.end.below);
    if (scroller === null || placed.scrollBy === 0) {
      stand(box, origin, placed, size);
    } else if (past <= 0) {
      // Scrolled first, while nothing is written: the scroll lays nothing out again.
      scroller.scrollTop = scrollTop + placed.scrollBy;
      stand(box, origin, placed, size, shift);
    } else {
      // Into room the drop-down makes past its own end (the style sheet's `.drop-down::after`) or,
      // with a row stuck to the box's bottom, below its picker, so that the row stays stuck while
      // the content scrolls on.
      if (room.end !== null && field !== null) {
        if (made === null || made.element !== field) {
          unmake();
          made = { element: field, padding: field.style.paddingBottom };
        }
        field.style.paddingBottom = `${padding + past}px`;
      } else if (area !== null) {
        box.style.setProperty(
          "--drop-down-room",
          `${Math.ceil(area.bottom - room.box.bottom) + EDGE + GAP}px`,
        );
      }
      stand(box, origin, placed, size, shift);
      scroller.scrollTop = scrollTop + placed.scrollBy;
    }
    const height = placed.height < size.height ? Math.floor(placed.height) : own.height;
    return { up: placed.up, size: { width: size.width, height }, bars: room.bars };
  };
  return { place, stop: unmake };
}

// Keeps the drop-down `box` placed beside `anchor` while it is open: placed once it opens, and
// again as at opening (its box scrolled to show it where needed) when its size, the window's or
// that of a row of actions below it changes, on the same side while it fits there.
export function usePlacedDropDown(
  box: RefObject<HTMLElement>,
  anchor: () => HTMLElement | null | undefined,
  align: Align,
): void {
  useLayoutEffect(() => {
    const element = box.current;
    if (element === null) return;
    const placer = dropDownPlacer(element, align);
    let up: boolean | undefined;
    const place = () => {
      const from = anchor();
      if (!from) return;
      const placed = placer.place(from, up);
      up = placed.up;
      sizes.watch(element, placed.size);
      for (const [bar, size] of placed.bars) sizes.watch(bar, size);
    };
    const sizes = watchSizes(place);
    place();
    return () => {
      sizes.stop();
      placer.stop();
    };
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
  const room = meet(roomAround(tip).box, { ...shown, top: -Infinity, bottom: Infinity });
  const own = tip.getBoundingClientRect();
  const size = { width: Math.ceil(own.width), height: Math.ceil(own.height) };
  const placed = placeBeside({ top: y, bottom: y, left: x, right: x }, size.width, size.height, room, {
    align: "centre",
    gap: 0,
  });
  // Moved from where the style sheet sets it, by a translation: a tip that follows the pointer
  // lays nothing out again once it is measured (its chart area keeps its size meanwhile). Where it
  // must stand shorter than its content, it is set by its edges, to scroll that.
  if (placed.height < size.height) return stand(tip, originOf(tip), placed, size);
  tip.style.transform = `translate(${Math.round(placed.left) - own.left}px, ${Math.round(placed.top) - own.top}px)`;
}
