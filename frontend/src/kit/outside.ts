// Closes a drop-down (a menu, a picker's list) when the user goes elsewhere: a press outside it,
// or the focus standing on a control outside it (Tab past its end). Left open, it would cover the
// controls the focus moves on to. The focus is watched where it lands, not where it leaves: a list
// taken away in the middle of the move would leave the focus nowhere, and the page would put it
// back. A focus dropped for a moment (a row drawn anew) keeps it open, and so does a focus that a
// press inside it sends elsewhere (a press on a month it does not offer focuses the panel around).
import { useEffect, useRef } from "react";
import type { RefObject } from "react";

export function useCloseFromOutside(inside: RefObject<HTMLElement>, close: () => void, active = true): void {
  const latest = useRef(close);
  latest.current = close;
  useEffect(() => {
    if (!active) return;
    let pressedInside = false;
    const isOutside = (event: Event) =>
      inside.current !== null && event.target instanceof Node && !inside.current.contains(event.target);
    const onPress = (event: Event) => {
      pressedInside = !isOutside(event);
      if (!pressedInside) latest.current();
    };
    const onRelease = () => {
      pressedInside = false;
    };
    const onFocus = (event: Event) => {
      if (!pressedInside && isOutside(event)) latest.current();
    };
    document.addEventListener("mousedown", onPress);
    document.addEventListener("mouseup", onRelease);
    document.addEventListener("focusin", onFocus);
    return () => {
      document.removeEventListener("mousedown", onPress);
      document.removeEventListener("mouseup", onRelease);
      document.removeEventListener("focusin", onFocus);
    };
  }, [inside, active]);
}
