import { useEffect } from "react";

// Where the focus goes when the control that had it, or that opened a box, is gone, so that a
// keyboard user never lands on the page's body and starts again from the top.
//
// A control in a row of a marked list stands for its place in that list. When its row leaves (the
// item was deleted), the focus goes to the same control of the row now at that place (the next
// row), or of the last row when it was the last, or to the list's add button when no row is left;
// a list without any of these stands for its own place in a list around it. A control inside a
// dialog or panel that is gone stands for the place the box gave the focus back to.
//
// The marks: `data-focus-list="<name>"` on a list, `data-focus-row` on each of its rows and
// `data-focus-add="<name> ..."` on the control that adds to the named lists. A name finds its
// list again when the list was drawn anew (after a reload), so it is unique on the page.
//
// A box opened by a press beside any control (a click on a row that opens its editor) has no
// control with the focus to go back to: it goes back to the row's control that does what the
// click on the row does (marked `data-focus-click`, its Edit button), else the row's first one.
//
// The page's keeper (`useFocusKeeper`, once, in the frame) remembers the place of whatever takes
// the focus; when the focus is lost because what had it went away, the focus goes to the place.

const LIST = "data-focus-list";
const ROW = "data-focus-row";
const ADD = "data-focus-add";
const CLICK = "data-focus-click";
const BOX = '[role="dialog"], [role="alertdialog"]';

// The elements that can take the focus as controls (a link, a field, a button, a box in the Tab order).
export const CONTROLS =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), ' +
  'textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

// How the same control is found in another row: by its name and look, else by its place among
// the row's controls of the same look, counted from the row's end.
interface ControlMark {
  name: string;
  look: string;
  fromEnd: number;
}

interface ListPlace {
  name: string;
  list: HTMLElement;
  row: number;
  control: ControlMark | null;
}

export interface FocusPlace {
  // What had the focus, or the list or screen the place is in.
  element: HTMLElement;
  list: ListPlace | null;
  // The place of the list itself, in a list around it.
  outer: FocusPlace | null;
  // The place the box the element lies in gives the focus back to.
  box: HTMLElement | null;
  // The place is the first control inside `element` (a screen drawn anew).
  first: boolean;
}

// Where each open (or closed) box gives the focus back to.
const boxReturns = new WeakMap<Element, FocusPlace | null>();

function isControl(element: Element): boolean {
  return element.matches(CONTROLS);
}

function controlsIn(container: Element): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(CONTROLS)];
}

function nameOf(element: Element): string {
  return (
    element.getAttribute("aria-label") ?? element.getAttribute("title") ?? element.textContent?.trim() ?? ""
  );
}

function lookOf(element: Element): string {
  return `${element.tagName} ${element.getAttribute("class") ?? ""}`;
}

// The rows of `list`, leaving out those of a list inside it.
function rowsOf(list: Element): HTMLElement[] {
  return [...list.querySelectorAll<HTMLElement>(`[${ROW}]`)].filter(
    (row) => row.parentElement?.closest(`[${LIST}]`) === list,
  );
}

// The controls of `row`, leaving out those of a row inside it.
function rowControls(row: Element): HTMLElement[] {
  return controlsIn(row).filter((control) => control.closest(`[${ROW}]`) === row);
}

function markOf(control: HTMLElement, row: Element): ControlMark | null {
  if (!isControl(control)) return null;
  const look = lookOf(control);
  const alike = rowControls(row).filter((other) => lookOf(other) === look);
  return { name: nameOf(control), look, fromEnd: alike.length - 1 - alike.indexOf(control) };
}

function listPlaceOf(element: HTMLElement): { place: ListPlace; list: HTMLElement } | null {
  const row = element.closest<HTMLElement>(`[${ROW}]`);
  const list = row?.parentElement?.closest<HTMLElement>(`[${LIST}]`);
  if (!row || !list) return null;
  const name = list.getAttribute(LIST) ?? "";
  return {
    place: { name, list, row: rowsOf(list).indexOf(row), control: markOf(element, row) },
    list,
  };
}

// Where `element` stands: null for nothing or the page's body.
export function placeOf(element: Element | null): FocusPlace | null {
  if (!(element instanceof HTMLElement) || element === document.body || !element.isConnected) return null;
  const found = listPlaceOf(element);
  return {
    element,
    list: found?.place ?? null,
    outer: found ? placeOf(found.list) : null,
    box: element.closest<HTMLElement>(BOX),
    first: false,
  };
}

// The control that a press on `target` stands for: the control pressed, else the one of its row
// that does what a click on the row does.
function pressedControl(target: Element): Element | null {
  if (!target.isConnected) return null;
  const control = target.closest(CONTROLS);
  if (control !== null) return control;
  const row = target.closest(`[${ROW}]`);
  if (row === null) return null;
  return row.querySelector(`[${CLICK}]`) ?? rowControls(row)[0] ?? null;
}

// The element pressed last, while no control took the focus since and no key was pressed.
let pressed: Element | null = null;
// The place of what had the focus last (see `useFocusKeeper`).
let kept: FocusPlace | null = null;

// Where what opens a box now stands: the control with the focus, else the control that the last
// press stands for (a click on a row leaves the focus on the page's body), else the place the
// focus was last at (a button pressed by keyboard that is disabled while it works has lost it).
export function openerPlace(): FocusPlace | null {
  return placeOf(document.activeElement) ?? (pressed === null ? kept : placeOf(pressedControl(pressed)));
}

// The place of the first control inside `container` (a screen), whenever it is drawn.
export function firstControlPlace(container: HTMLElement): FocusPlace {
  return { element: container, list: null, outer: null, box: null, first: true };
}

// The same control as `mark` in `row`; without a mark, the row's first control.
function sameControl(row: HTMLElement, mark: ControlMark | null): HTMLElement | null {
  if (mark === null) return controlsIn(row)[0] ?? null;
  const controls = rowControls(row);
  const named = controls.find((c) => nameOf(c) === mark.name && lookOf(c) === mark.look);
  if (named) return named;
  const alike = controls.filter((c) => lookOf(c) === mark.look);
  return alike[alike.length - 1 - mark.fromEnd] ?? controls[0] ?? null;
}

function namedList(place: ListPlace): HTMLElement | null {
  if (place.list.isConnected) return place.list;
  const lists = document.querySelectorAll<HTMLElement>(`[${LIST}]`);
  return [...lists].find((list) => list.getAttribute(LIST) === place.name) ?? null;
}

function addButton(name: string): HTMLElement | null {
  const adds = document.querySelectorAll<HTMLElement>(`[${ADD}]`);
  const add = [...adds].find((a) => (a.getAttribute(ADD) ?? "").split(/\s+/).includes(name));
  return add !== undefined && isControl(add) ? add : null;
}

function canFocus(element: HTMLElement): boolean {
  return isControl(element) || element.hasAttribute("tabindex");
}

// What stands in the place of an element that is gone.
function standIn(place: FocusPlace): HTMLElement | null {
  if (place.list !== null) {
    const list = namedList(place.list);
    const rows = list ? rowsOf(list) : [];
    const row = rows[Math.min(place.list.row, rows.length - 1)];
    const control = row ? sameControl(row, place.list.control) : null;
    if (control) return control;
    const add = addButton(place.list.name);
    if (add) return add;
  }
  const outer = place.outer ? standIn(place.outer) : null;
  if (outer) return outer;
  if (place.box === null) return null;
  if (place.box.isConnected) return controlsIn(place.box)[0] ?? place.box;
  const back = boxReturns.get(place.box);
  return back ? resolvePlace(back) : null;
}

// The control that now stands at `place`, or null while none does. An element still on the page
// stands for itself, even while it cannot take the focus (a button disabled while it works).
export function resolvePlace(place: FocusPlace): HTMLElement | null {
  const { element } = place;
  if (place.first) return element.isConnected ? (controlsIn(element)[0] ?? null) : null;
  if (element.isConnected) return canFocus(element) ? element : null;
  return standIn(place);
}

// Nothing has the focus: the page's body, or an element that is gone.
export function focusLost(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || !active.isConnected;
}

// No control has the focus: it is lost, or an engine gave it to a box holding controls (a panel,
// when the button that had it turned off while it worked).
export function focusOffControls(): boolean {
  const active = document.activeElement;
  return focusLost() || !(active as Element).matches(CONTROLS);
}

// What was given the focus here where it stood in sight, kept in sight while what is above it is
// still drawn (a chart that arrives later), until the user does anything.
let placed: HTMLElement | null = null;

function inWindow(element: HTMLElement): boolean {
  const box = element.getBoundingClientRect();
  return box.top >= 0 && box.bottom <= window.innerHeight;
}

// The page is not scrolled to it: after a press of the pointer the user looks where they pressed,
// and after a key the focus's own look (`focusInView`) brings it into sight. One given it out of
// sight (a new item listed below the window) is not brought into sight later either.
function moveFocus(target: HTMLElement | null): void {
  if (target === null) return;
  target.focus({ preventScroll: true });
  placed = document.activeElement === target && inWindow(target) ? target : null;
}

function keepInSight(element: HTMLElement): void {
  if (!inWindow(element)) element.scrollIntoView({ block: "center" });
}

// While the focus is lost, sends it to `place` (now, or as soon as something stands there) and
// keeps it there: if what takes it goes away in turn, the same place is found again.
export function returnFocus(place: FocusPlace | null): void {
  if (place === null || !focusLost()) return;
  kept = place;
  moveFocus(resolvePlace(place));
}

// The control that has the focus is about to go (a button that removes itself): once it has gone,
// the focus goes to `place`.
export function returnFocusAfter(place: FocusPlace): void {
  kept = place;
}

// Remembers that the box `box` gives the focus back to `place`; a place inside the box, once the
// box is gone, leads there.
export function rememberBoxReturn(box: Element, place: FocusPlace | null): void {
  boxReturns.set(box, place);
}

function onFocusIn(event: FocusEvent): void {
  kept = placeOf(event.target as Element | null);
  pressed = null;
}

// A press beside any control leaves the focus where the user put it. A press on the control that
// has the focus is followed by no focus event: that control alone is kept, so that a button
// disabled while it works gets the focus back once enabled (and nothing else takes it when it goes).
function onPointerDown(event: PointerEvent): void {
  const active = document.activeElement;
  const target = event.target instanceof Element ? event.target : null;
  kept =
    target !== null && active instanceof HTMLElement && active !== document.body && active.contains(target)
      ? { element: active, list: null, outer: null, box: null, first: false }
      : null;
  placed = null;
  pressed = target;
}

// The user acts: the page no longer moves what it focused into sight.
function onUserMove(): void {
  placed = null;
}

function onKeyDown(): void {
  placed = null;
  pressed = null;
}

function onChange(): void {
  if (placed !== null && document.activeElement === placed) keepInSight(placed);
  if (kept === null) return;
  if (!focusLost()) {
    // Rows before it may have come or gone: its place is read again while it is there.
    const active = document.activeElement;
    if (kept.list !== null && active === kept.element) kept = placeOf(active);
    return;
  }
  moveFocus(resolvePlace(kept));
}

let watchers = 0;
let observer: MutationObserver | null = null;

// Watches the page while mounted (the frame mounts it once): see the top of this file.
export function watchFocus(): () => void {
  watchers += 1;
  if (watchers === 1) {
    document.addEventListener("focusin", onFocusIn);
    window.addEventListener("pointerdown", onPointerDown, true);
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("wheel", onUserMove, true);
    observer = new MutationObserver(onChange);
    // A button that had the focus and was disabled while it worked stands for its place again
    // once it is enabled, though nothing else on the page changed.
    observer.observe(document.body, {
      childList: true,
      subtree: true,
      attributes: true,
      attributeFilter: ["disabled"],
    });
  }
  return () => {
    watchers -= 1;
    if (watchers > 0) return;
    document.removeEventListener("focusin", onFocusIn);
    window.removeEventListener("pointerdown", onPointerDown, true);
    window.removeEventListener("keydown", onKeyDown, true);
    window.removeEventListener("wheel", onUserMove, true);
    observer?.disconnect();
    observer = null;
    kept = null;
    placed = null;
    pressed = null;
  };
}

export function useFocusKeeper(): void {
  useEffect(() => watchFocus(), []);
}
