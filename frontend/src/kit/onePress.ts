// One press deletes one thing. A delete that asks no question takes its row away at once, and the
// next row's button moves up into the place the pointer still rests on: the second press of a
// double click would delete that one too. A pointer press that lands within a double click's time
// and a few pixels of the press that last deleted is let go, as is any press the engine counts as a
// second click. A press from the keyboard (Enter or Space on the focused button: no click count)
// is always its own deliberate press.

// A double click's time and reach, as the desktops set them by default.
export const DOUBLE_PRESS_MS = 500;
export const DOUBLE_PRESS_PX = 4;

export interface Press {
  // When, in ms on one clock (an event's `timeStamp`).
  time: number;
  // Where, in the window's pixels.
  x: number;
  y: number;
  // The engine's click count (`detail`): 0 for a press from the keyboard.
  count: number;
}

export interface OnePressGuard {
  // Whether this press may delete; a press let go extends the double click, as the engine's own
  // count does for a third click.
  allows(press: Press): boolean;
}

export function onePressGuard(timeMs = DOUBLE_PRESS_MS, reachPx = DOUBLE_PRESS_PX): OnePressGuard {
  let last: Press | null = null;
  return {
    allows(press) {
      if (press.count === 0) return true;
      const repeated =
        press.count >= 2 ||
        (last !== null &&
          press.time >= last.time &&
          press.time - last.time <= timeMs &&
          Math.abs(press.x - last.x) <= reachPx &&
          Math.abs(press.y - last.y) <= reachPx);
      if (repeated) {
        if (last !== null) last = { ...last, time: press.time };
        return false;
      }
      last = press;
      return true;
    },
  };
}

// One guard for the whole page: a press that deleted in one list guards the place for any other.
const pageGuard = onePressGuard();

export function pressOf(event: Pick<MouseEvent, "timeStamp" | "clientX" | "clientY" | "detail">): Press {
  return { time: event.timeStamp, x: event.clientX, y: event.clientY, count: event.detail };
}

export function deletePressAllowed(
  event: Pick<MouseEvent, "timeStamp" | "clientX" | "clientY" | "detail">,
): boolean {
  return pageGuard.allows(pressOf(event));
}
