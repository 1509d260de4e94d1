// A list being dragged stays in view: a box that scrolls it scrolls on only towards rows of the
// list that lie out of its view that way (scrolled on past the list's end, the list would leave the
// view while the dragged row floats alone under the pointer), and the dragged row keeps inside the
// list.
import type { Modifier } from "@dnd-kit/core";
import { seenArea } from "../kit";

interface Span {
  top: number;
  bottom: number;
}

// `rows`: the boxes of the list's rows (the dragged one left out); `shown`: the part of the box in
// view; `pointerY`: where the pointer stands, whose nearer edge says which way it would scroll.
export function scrollReachesRows(rows: readonly Span[], shown: Span, pointerY: number | null): boolean {
  if (rows.length === 0 || pointerY === null) return false;
  const first = Math.min(...rows.map((row) => row.top));
  const last = Math.max(...rows.map((row) => row.bottom));
  return pointerY > (shown.top + shown.bottom) / 2 ? last > shown.bottom + 1 : first < shown.top - 1;
}

// The same for a box of the page (or the page itself).
export function scrollHelps(rows: readonly Span[], box: Element, pointerY: number | null): boolean {
  return scrollReachesRows(rows, seenArea(box), pointerY);
}

// Keeps a row dragged by pointer inside the box that holds the list's rows (a box not laid out
// holds it nowhere). A row moved by keyboard goes only to the places of other rows.
export const keepInList: Modifier = ({ activatorEvent, transform, draggingNodeRect, containerNodeRect }) => {
  if (!(activatorEvent instanceof MouseEvent) || draggingNodeRect === null || containerNodeRect === null)
    return transform;
  if (containerNodeRect.height === 0) return transform;
  const highest = containerNodeRect.top - draggingNodeRect.top;
  const lowest = containerNodeRect.bottom - draggingNodeRect.bottom;
  return { ...transform, y: Math.min(Math.max(transform.y, highest), Math.max(highest, lowest)) };
};
