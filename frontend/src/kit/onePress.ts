// One press acts once, where it was aimed. The first press of a double click often opens, moves or
// removes something, and the second press then lands on what came under the pointer: a choice in
// a list that just opened, a backdrop that cancels a question, the next row's delete button, a
// field of a panel that takes the keyboard away from the one the first press gave it. So the
// second press of a double click (the engine's click count of 2 or more, or a press within a
// double click's time and reach of the last one) acts only on the control the first press acted
// on, while it still stands there, enabled and not opened by the first; anywhere
// else it does nothing at all: no action, no choice, no focus move, no selection. A word selected
// by a double click in a field and a stepper pressed twice stay as they are.
//
// Keys the same: Enter or Space pressed again within a double click's time on the first control
// that took the keyboard because the one pressed went away (the next row's remove, handed the
// focus; the opener given it back by a panel closed on its save; a form's field put in the place of
// its button) is let go; a space typed in a field is typing. Installed once for the page
// (main.tsx).

// A double click's time and reach, as the desktops set them by default.
export const DOUBLE_PRESS_MS = 500;
export const DOUBLE_PRESS_PX = 4;

export interface Press<C> {
  // When, in ms on one clock (an event's `timeStamp`).
  time: number;
  // Where, in the window's pixels.
  x: number;
  y: number;
  // The engine's click count (`detail`), where known; 0 or 1 otherwise.
  count: number;
  // What the press acts on.
  control: C;
}

export interface PressRule<C> {
  // Whether this press may act. A press let go extends the double click, as the engine's own
  // count does for a third click.
  allows(press: Press<C>): boolean;
  // The engine counted the press just judged as a second click after all: whether it may act.
  recounted(): boolean;
}

// `acts(control)` tells whether the control the first press acted on may take a second press now.
export function pressRule<C>(
  acts: (control: C) => boolean,
  timeMs = DOUBLE_PRESS_MS,
  reachPx = DOUBLE_PRESS_PX,
): PressRule<C> {
  // The first press of the current double click, the press before the one just judged (to judge it
  // again), and the last press's time and place.
  let first: Press<C> | null = null;
  let before: Press<C> | null = null;
  let last: Press<C> | null = null;
  const secondAllowed = (press: Press<C>, of: Press<C> | null) =>
    of !== null && press.control === of.control && acts(press.control);
  return {
    allows(press) {
      before = first;
      const repeated =
        press.count >= 2 ||
        (last !== null &&
          press.time >= last.time &&
          press.time - last.time <= timeMs &&
          Math.abs(press.x - last.x) <= reachPx &&
          Math.abs(press.y - last.y) <= reachPx);
      last = press;
      if (!repeated || first === null) {
        first = press;
        return true;
      }
      return secondAllowed(press, first);
    },
    recounted() {
      if (last === null) return true;
      if (first !== last) return secondAllowed(last, first);
      first = before;
      if (first === null) {
        first = last;
        return true;
      }
      return secondAllowed(last, first);
    },
  };
}

export interface KeyPress<T> {
  time: number;
  // What had the keyboard.
  target: T;
}

export interface KeyRule<T> {
  // Whether Enter or Space may act.
  allows(press: KeyPress<T>): boolean;
  // Any other key or a press of the pointer: the next Enter or Space is a deliberate one.
  reset(): void;
}

// `handedOn(from, to)` tells whether `to` took the keyboard because `from`, pressed last, went away.
export function keyRule<T>(handedOn: (from: T, to: T) => boolean, timeMs = DOUBLE_PRESS_MS): KeyRule<T> {
  let last: KeyPress<T> | null = null;
  return {
    allows(press) {
      const repeated =
        last !== null &&
        press.target !== last.target &&
        press.time >= last.time &&
        press.time - last.time <= timeMs &&
        handedOn(last.target, press.target);
      if (repeated && last !== null) {
        // A third press is judged against the first, on the control handed the keyboard now.
        last = { ...last, time: press.time };
        return false;
      }
      last = press;
      return true;
    },
    reset() {
      last = null;
    },
  };
}

// What a press acts on: the control under it, else the element itself (a word of text).
const PRESSABLE =
  'a[href], button, input, select, textarea, label, summary, [role="option"], [role="radio"], ' +
  '[role="checkbox"], [role="menuitem"], [role="button"], [role="tab"], [tabindex]';

function controlOf(target: EventTarget | null): Element | null {
  if (!(target instanceof Element)) return null;
  return target.closest(PRESSABLE) ?? target;
}

// A control that takes one press only: a second press on it is let go even where it still stands
// (a delete that asks nothing, while its row is still there).
export const ONE_PRESS = "data-one-press";

// The first press acted on `control`: a second press may act on it while it is there and enabled,
// and has not opened what it shows (a second press would close it again unseen).
function takesSecondPress(control: Element | null): boolean {
  if (control === null || !control.isConnected) return false;
  if (control.matches(":disabled") || control.closest(`[${ONE_PRESS}]`) !== null) return false;
  return control.getAttribute("aria-expanded") !== "true";
}

// The press now under way and whether it is let go, with what had the keyboard when it began.
let letGo = false;
let kept: HTMLElement | null = null;
let pressedControl: Element | null = null;
let rule = pressRule(takesSecondPress);
// The control the page last handed the keyboard to, because the one that had it went away, and
// the control Enter or Space last acted on.
let handed: Element | null = null;
let keyPressed: Element | null = null;
const handedOn = (from: EventTarget | null, to: EventTarget | null) =>
  to !== null && to === handed && (!(from instanceof Node) || !from.isConnected);
let keys = keyRule(handedOn);
let keyLetGo: EventTarget | null = null;

// Any other key or a press of the pointer: the next Enter or Space is a deliberate one, and where
// the keyboard goes next the user took it.
function resetKeys(): void {
  keys.reset();
  keyPressed = null;
}

function stop(event: Event): void {
  event.preventDefault();
  event.stopImmediatePropagation();
}

function beginLetGo(control: Element | null): void {
  letGo = true;
  pressedControl = control;
  const active = document.activeElement;
  kept = active instanceof HTMLElement ? active : null;
}

// An engine that moves the focus whatever the events say (a press on a disabled button gives it to
// the box around the button, or to the page's body): the keyboard goes back where it was.
function keepFocus(): void {
  if (kept === null || !kept.isConnected) return;
  const active = document.activeElement;
  if (active === kept) return;
  const control = pressedControl;
  if (active === null || control === null || active.contains(control) || control.contains(active)) {
    // The page's body takes no focus: what took it gives it up instead.
    if (kept === document.body) (active as HTMLElement | null)?.blur();
    else kept.focus({ preventScroll: true });
  }
}

function onPointerDown(event: PointerEvent): void {
  resetKeys();
  if (event.button !== 0) return;
  letGo = false;
  const control = controlOf(event.target);
  const press = { time: event.timeStamp, x: event.clientX, y: event.clientY, count: event.detail, control };
  if (rule.allows(press)) return;
  beginLetGo(control);
  // Not prevented: that would keep the engine's own mouse events from coming, where they are let go.
  event.stopImmediatePropagation();
}

function onMouseDown(event: MouseEvent): void {
  if (event.button !== 0) return;
  if (!letGo && event.detail >= 2 && !rule.recounted()) beginLetGo(controlOf(event.target));
  if (letGo) stop(event);
}

// A click from a key (or from the page itself) counts no press: it is never let go here.
function onMouseRest(event: MouseEvent): void {
  if (!letGo || event.button !== 0 || event.detail === 0) return;
  stop(event);
  keepFocus();
}

function onPointerUp(event: PointerEvent): void {
  if (!letGo || event.button !== 0) return;
  event.stopImmediatePropagation();
  keepFocus();
}

function onSelectStart(event: Event): void {
  if (letGo) event.preventDefault();
}

function isPressKey(event: KeyboardEvent): boolean {
  return (
    (event.key === "Enter" || event.key === " ") &&
    !event.altKey &&
    !event.ctrlKey &&
    !event.metaKey &&
    !event.isComposing
  );
}

// Inputs that take no typed text.
const NOT_TYPED = new Set([
  "button",
  "checkbox",
  "color",
  "file",
  "image",
  "radio",
  "range",
  "reset",
  "submit",
]);

// A field that takes typed text, where a space is a character, never a press.
function typesText(target: EventTarget | null): boolean {
  if (target instanceof HTMLTextAreaElement) return true;
  if (target instanceof HTMLInputElement) return !NOT_TYPED.has(target.type);
  return target instanceof HTMLElement && target.isContentEditable;
}

function onKeyDown(event: KeyboardEvent): void {
  letGo = false;
  if (!isPressKey(event) || (event.key === " " && typesText(event.target))) {
    resetKeys();
    return;
  }
  keyLetGo = null;
  if (keys.allows({ time: event.timeStamp, target: event.target })) {
    keyPressed = event.target instanceof Element ? event.target : null;
    return;
  }
  keyLetGo = event.target;
  stop(event);
}

// Space acts as it comes up: let go with the press it ends.
function onKeyUp(event: KeyboardEvent): void {
  if (keyLetGo === null || !isPressKey(event) || event.target !== keyLetGo) return;
  keyLetGo = null;
  stop(event);
}

// The keyboard given to another control once the one pressed by a key went away (a row removed,
// a panel closed on its save, a form replaced by what it made): the page handed it on.
function onFocusIn(event: FocusEvent): void {
  const pressed = keyPressed;
  if (pressed === null || pressed.isConnected || event.target === pressed) return;
  // Only the first to take it: the user may move it on from there, by any means, at once.
  keyPressed = null;
  if (event.target instanceof Element) handed = event.target;
}

const LISTENERS: [string, (event: never) => void][] = [
  ["pointerdown", onPointerDown],
  ["mousedown", onMouseDown],
  ["pointerup", onPointerUp],
  ["mouseup", onMouseRest],
  ["click", onMouseRest],
  ["dblclick", onMouseRest],
  ["selectstart", onSelectStart],
  ["keydown", onKeyDown],
  ["keyup", onKeyUp],
  ["focusin", onFocusIn],
];

// Installed once for the page, before anything else listens. Answers how to take it off (for tests).
export function watchSecondPresses(): () => void {
  rule = pressRule(takesSecondPress);
  keys = keyRule(handedOn);
  for (const [type, listener] of LISTENERS) window.addEventListener(type, listener as EventListener, true);
  return () => {
    for (const [type, listener] of LISTENERS)
      window.removeEventListener(type, listener as EventListener, true);
    letGo = false;
    kept = null;
    pressedControl = null;
    keyLetGo = null;
    handed = null;
    keyPressed = null;
  };
}
