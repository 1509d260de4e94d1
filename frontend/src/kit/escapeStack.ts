// One page-wide list of what Escape closes: dialogs and small overlays ("box") before side panels
// ("panel"), the newest first. The key listener exists only while the list has entries.
import { useEffect, useRef } from "react";
import { keyOf } from "./keys";

export type EscapeKind = "box" | "panel";

interface Entry {
  // Null: Escape goes on to the focused control's own handler (see `useEscapeLetThrough`).
  close: (() => void) | null;
  kind: EscapeKind;
}

const entries: Entry[] = [];

function onKeyDown(event: KeyboardEvent): void {
  if (keyOf(event) !== "Escape" || entries.length === 0) return;
  const newestBox = [...entries].reverse().find((entry) => entry.kind === "box");
  const close = (newestBox ?? entries[entries.length - 1])?.close;
  if (close === null) return;
  event.stopImmediatePropagation();
  event.stopPropagation();
  close?.();
}

function addEntry(entry: Entry): () => void {
  if (entries.length === 0) window.addEventListener("keydown", onKeyDown, true);
  entries.push(entry);
  return () => {
    const at = entries.indexOf(entry);
    if (at >= 0) entries.splice(at, 1);
    if (entries.length === 0) window.removeEventListener("keydown", onKeyDown, true);
  };
}

// The number of open entries; for tests.
export function escapeStackSize(): number {
  return entries.length;
}

// While `active` (a drag under way), Escape is the focused control's own: it reaches that
// control's handler (which ends the drag alone), and what is open around it waits for the next.
export function useEscapeLetThrough(active: boolean): void {
  useEffect(() => (active ? addEntry({ close: null, kind: "box" }) : undefined), [active]);
}

export function useEscapeClose(close: () => void, kind: EscapeKind = "box"): void {
  const latest = useRef(close);
  latest.current = close;
  useEffect(() => addEntry({ close: () => latest.current(), kind }), [kind]);
}
