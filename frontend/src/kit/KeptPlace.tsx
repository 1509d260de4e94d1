// The place kept for what a form shows in answer to the user's typing (a preview's sentences, the
// choices it offers), so that nothing after it moves when that comes, changes or goes: the place
// takes the room of the tallest of `rooms` (what it may show, with the widest amounts and months)
// from the start, and never gives back room it has taken while it is shown. The rooms are drawn
// for a moment before the page is painted, at the width they will have, to be measured; named by
// `roomKey`, they are measured again only when it changes.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { ReactNode } from "react";
import { classNames } from "./Button";

export interface KeptPlaceProps {
  rooms: readonly ReactNode[];
  roomKey: string;
  children?: ReactNode;
  className?: string;
  // Read out as it changes (a preview's sentences).
  live?: boolean;
}

export function KeptPlace({ rooms, roomKey, children, className, live = false }: KeptPlaceProps) {
  const place = useRef<HTMLDivElement>(null);
  const most = useRef(0);
  const [measured, setMeasured] = useState<string | null>(null);
  const keep = useCallback(() => {
    const kept = place.current;
    if (kept === null) return;
    const height = kept.getBoundingClientRect().height;
    if (height <= most.current + 0.5) return;
    most.current = height;
    kept.style.setProperty("min-height", `${height}px`);
  }, []);

  // Measured as soon as they are drawn, and gone again before the paint.
  useLayoutEffect(() => {
    if (measured === roomKey) return;
    keep();
    setMeasured(roomKey);
  }, [measured, roomKey, keep]);

  useEffect(() => {
    const kept = place.current;
    if (kept === null || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(keep);
    observer.observe(kept);
    return () => observer.disconnect();
  }, [keep]);

  return (
    <div ref={place} className={classNames("kept-place", className)}>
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
