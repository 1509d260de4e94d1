// Closes a drop-down (a menu, a picker's list) when the user goes elsewhere: a press outside it,
// or the focus standing on a control outside it (Tab past its end). Left open, it would cover the
// controls the focus moves on to. The focus is watched where it lands, not where it leaves: a list
// taken away in the middle of the move would leave the focus nowhere, and the page would put it
// back. A focus dropped for a moment (a row drawn anew) keeps it open, and so does one that lands
// on a box outside the Tab order (a press on a month the picker does not offer focuses the panel
// around it).
import { useEffect, useRef } from "react";
import type { RefObject } from "react";

export function useCloseFromOutside(inside: RefObject<HTMLElement>, close: () => void, active = true): void {
  const latest = useRef(close);
  latest.current = close;
  useEffect(() => {
    if (!active) return;
    const isOutside = (target: EventTarget | null) =>
      inside.current !== null && target instanceof Node && !inside.current.contains(target);
    const onPress = (event: Event) => {
      if (isOutside(event.target)) latest.current();
    };
    const onFocus = (event: Event) => {
      const { target } = event;
      if (isOutside(target) && target instanceof HTMLElement && target.tabIndex >= 0) latest.current();
    };
    document.addEventListener("mousedown", onPress);
    document.addEventListener("focusin", onFocus);
    return () => {
      document.removeEventListener("mousedown", onPress);
      document.removeEventListener("focusin", onFocus);
    };
  }, [inside, active]);
}
