// The place kept for what a form shows in answer to the user's typing (a preview's sentences, the
// choices it offers), so that nothing after it moves when that comes, changes or goes: the place
// takes the room of the tallest of `rooms` (what it may show, with the widest amounts and months)
// from the start, and never gives back room it has taken while it is shown. The rooms are drawn
// for a moment before the page is painted, at the width they will have, to be measured; named by
// `roomKey`, they are measured again only when it changes. A place in a bar stuck to its box's
// bottom keeps the room it does not fill in the flow before that bar (`roomBefore`), so that the bar
// is no taller than what it shows and never covers a field with empty room.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { ReactNode, RefObject } from "react";
import { classNames } from "./Button";

export interface KeptPlaceProps {
  rooms: readonly ReactNode[];
  roomKey: string;
  children?: ReactNode;
  className?: string;
  // Read out as it changes (a preview's sentences).
  live?: boolean;
  // An element in the flow before the bar the place stands in, which takes the room kept beyond
  // what the place shows.
  roomBefore?: RefObject<HTMLElement>;
}

export function KeptPlace({ rooms, roomKey, children, className, live = false, roomBefore }: KeptPlaceProps) {
  const place = useRef<HTMLDivElement>(null);
  const most = useRef(0);
  const [measured, setMeasured] = useState<string | null>(null);
  const keep = useCallback(() => {
    const kept = place.current;
    if (kept === null) return;
    const before = roomBefore?.current ?? null;
    if (before !== null) {
      // What it shows (and the rooms, while drawn): each stands at its own height.
      let height = 0;
      for (const child of kept.children) height = Math.max(height, child.getBoundingClientRect().height);
      most.current = Math.max(most.current, height);
      // The room moves out before the place gives it up, with nothing measured between, and the
      // place holds what it shows until the next drawing: the box's content never shrinks for a
      // moment as the place empties (the engine would pull the box's scroll back with it).
      const room = `${Math.max(0, most.current - height)}px`;
      if (before.style.height !== room) before.style.height = room;
      kept.style.setProperty("min-height", `${height}px`);
      return;
    }
    const height = kept.getBoundingClientRect().height;
    if (height <= most.current + 0.5) return;
    most.current = height;
    kept.style.setProperty("min-height", `${height}px`);
  }, [roomBefore]);

  // Measured as soon as they are drawn, and gone again before the paint.
  // Room kept outside the place is set for what it shows at every drawing, before anything else
  // measures the page (a size report comes only after the next look at it), and once the rooms
  // are gone (its size may not have changed since the last report: nothing else would tell).
  useLayoutEffect(() => {
    keep();
    if (measured !== roomKey) setMeasured(roomKey);
  });

  useEffect(() => {
    const kept = place.current;
    if (kept === null || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(keep);
    observer.observe(kept);
    // Held at its least height, the place itself may not change size as what it shows does.
    if (kept.firstElementChild !== null) observer.observe(kept.firstElementChild);
    return () => observer.disconnect();
  }, [keep]);

  return (
    <div
      ref={place}
      className={classNames("kept-place", roomBefore !== undefined && "kept-place-outside", className)}
    >
      <div className="kept-place-shown" aria-live={live ? "polite" : undefined}>
        {children}
      </div>
      {measured !== roomKey &&
        rooms.map((room, at) => (
          <div key={at} className="kept-place-room" aria-hidden="true">
            {room}
          </div>
        ))}
    </div>
  );
}
