// Closes a drop-down (a menu, a picker's list) when the user goes elsewhere: a press outside it,
// or the focus standing on a control outside it (Tab past its end). Left open, it would cover the
// controls the focus moves on to. The focus is watched where it lands, not where it leaves: a list
// taken away in the middle of the move would leave the focus nowhere, and the page would put it
// back. A focus dropped for a moment (a row drawn anew) keeps it open.
import { useEffect, useRef } from "react";
import type { RefObject } from "react";

export function useCloseFromOutside(inside: RefObject<HTMLElement>, close: () => void, active = true): void {
  const latest = useRef(close);
  latest.current = close;
  useEffect(() => {
    if (!active) return;
    const onOutside = (event: Event) => {
      if (inside.current && event.target instanceof Node && !inside.current.contains(event.target)) latest.current();
    };
    document.addEventListener("mousedown", onOutside);
    document.addEventListener("focusin", onOutside);
    return () => {
      document.removeEventListener("mousedown", onOutside);
      document.removeEventListener("focusin", onOutside);
    };
  }, [inside, active]);
}
