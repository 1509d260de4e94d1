// The comparison chart's own rules: lines drawn as paths, a zoom kept as indices into the window
// (every line of the chart shares the window's months by position), and its pan step.

import { maxPanOffset } from "./window";

// "M x,y L x,y …" of a path through the points, one decimal each.
export function linePath(points: ReadonlyArray<readonly [number, number]>): string {
  return points.map(([x, y], i) => `${i === 0 ? "M" : "L"}${x.toFixed(1)},${y.toFixed(1)}`).join(" ");
}

// Indices into the window: `start` shown, `end` not.
export interface IndexZoom {
  start: number;
  end: number;
}

// The fewest points a zoom may show; a shorter drag is a click.
export const MIN_ZOOM_POINTS = 3;

// The window of a line: `range` points from the pan offset, or all from it when there is no range.
export function windowOf<T>(points: readonly T[], range: number | null, offset: number): T[] {
  const start = Math.max(0, offset);
  return points.slice(start, range === null ? undefined : start + range);
}

// What a line shows of its window: the zoomed part, its end cut to the line's own length.
export function zoomedOf<T>(window: readonly T[], zoom: IndexZoom | null): T[] {
  return zoom === null ? [...window] : window.slice(zoom.start, Math.min(zoom.end, window.length));
}

// The zoom after a drag from index `from` to index `to` of the points shown (in either order),
// counted inside the current zoom; null when it would show fewer than three points.
export function zoomFromIndexDrag(
  from: number,
  to: number,
  windowLength: number,
  current: IndexZoom | null,
): IndexZoom | null {
  const base = current?.start ?? 0;
  const start = base + Math.min(from, to);
  const end = Math.min(windowLength, base + Math.max(from, to) + 1);
  return end - start >= MIN_ZOOM_POINTS ? { start, end } : null;
}

// All and the ranges longer than two years pan by a year, the short ones by a month.
export function comparePanStep(range: number | null): number {
  return range === null || range > 24 ? 12 : 1;
}

// The pan offset one step back (-1) or on (1), kept between 0 and the last offset that still fills
// a window.
export function comparePanOffset(
  offset: number,
  direction: -1 | 1,
  count: number,
  range: number | null,
): number {
  return Math.min(maxPanOffset(count, range), Math.max(0, offset + direction * comparePanStep(range)));
}
