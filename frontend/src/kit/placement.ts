// Where a drop-down opens: below its button when it fits in the room it may use, else above when
// that room is larger; on the side of the button where it does not run past the room's edge.

export interface Box {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export interface Placement {
  up: boolean;
  alignRight: boolean;
  // How many pixels the chosen side lacks; 0 when the drop-down fits there.
  shortBy: number;
}

// `button` and `room` in window pixels; `width` and `height` the drop-down's size; `gap` the space
// between button and drop-down; `alignRight` the side asked for.
export function dropDownPlacement(
  button: Box,
  width: number,
  height: number,
  room: Box,
  alignRight: boolean,
  gap = 4,
): Placement {
  const below = room.bottom - button.bottom - gap;
  const above = button.top - room.top - gap;
  const up = height > below && above > below;
  const shortBy = Math.max(0, height - (up ? above : below));
  const fitsLeftAligned = button.left + width <= room.right;
  const fitsRightAligned = button.right - width >= room.left;
  const right = alignRight ? fitsRightAligned || !fitsLeftAligned : !fitsLeftAligned && fitsRightAligned;
  return { up, alignRight: right, shortBy };
}

// The nearest ancestor of `element` that scrolls its content up and down, if any.
export function scrollParentOf(element: HTMLElement): HTMLElement | null {
  for (let at = element.parentElement; at !== null; at = at.parentElement) {
    if (["auto", "scroll"].includes(getComputedStyle(at).overflowY)) return at;
  }
  return null;
}

// The part of the window in which `element`'s drop-down can be seen: the window cut by every
// ancestor that clips what overflows it, and, inside such an ancestor, ending above a row of
// actions that stays in view there (`sticky-actions`, a dialog's `confirm-actions`), so a drop-down never covers its buttons.
export function roomAround(element: HTMLElement): Box {
  const room: Box = { top: 0, left: 0, right: window.innerWidth, bottom: window.innerHeight };
  const own = element.getBoundingClientRect();
  for (let at = element.parentElement; at !== null; at = at.parentElement) {
    const style = getComputedStyle(at);
    if (style.overflowX === "visible" && style.overflowY === "visible") continue;
    const box = at.getBoundingClientRect();
    room.top = Math.max(room.top, box.top);
    room.left = Math.max(room.left, box.left);
    room.right = Math.min(room.right, box.right);
    room.bottom = Math.min(room.bottom, box.bottom);
    for (const actions of at.querySelectorAll<HTMLElement>(".sticky-actions, .confirm-actions")) {
      const top = actions.getBoundingClientRect().top;
      if (top >= own.bottom) room.bottom = Math.min(room.bottom, top);
    }
  }
  return room;
}
