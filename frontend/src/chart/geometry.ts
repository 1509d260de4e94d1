// Where things sit in a hand-drawn chart: a fixed coordinate box stretched to the card's width,
// a plot inside its margins, points spread evenly across the plot and values mapped onto the scale.
import type { Scale } from "../format";

export interface ChartBox {
  width: number;
  height: number;
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export function plotWidth(box: ChartBox): number {
  return box.width - box.left - box.right;
}

export function plotHeight(box: ChartBox): number {
  return box.height - box.top - box.bottom;
}

// Point `index` of `count` evenly spread points, measured from the plot's left edge.
export function pointX(index: number, count: number, width: number): number {
  return count > 1 ? (index / (count - 1)) * width : 0;
}

// Height of a value on the plot, measured from the plot's top edge.
export function valueY(value: number, scale: Scale, height: number): number {
  const span = scale.max - scale.min || 1;
  return height - ((value - scale.min) / span) * height;
}

// The pointer's distance from the chart's drawn left edge, in box units.
export function pointerToBoxX(offsetX: number, drawnWidth: number, box: ChartBox): number {
  return drawnWidth > 0 ? (offsetX * box.width) / drawnWidth : 0;
}

// The nearest of `count` points to a box x, kept within the points.
export function indexAtBoxX(boxX: number, count: number, box: ChartBox): number {
  if (count <= 1) return 0;
  const index = Math.round(((boxX - box.left) / plotWidth(box)) * (count - 1));
  return Math.min(count - 1, Math.max(0, index));
}

// A box x kept inside the plot, for the drag selection.
export function clampToPlot(boxX: number, box: ChartBox): number {
  return Math.min(box.width - box.right, Math.max(box.left, boxX));
}

// Every k-th point gets a month label.
export function monthLabelStep(count: number): number {
  return Math.max(1, Math.floor(count / 8));
}

// The scale of the values shown, always reaching down to zero or below.
export function scaleBounds(values: readonly number[]): [number, number] {
  let lowest = 0;
  let highest = Number.NEGATIVE_INFINITY;
  for (const value of values) {
    if (!Number.isFinite(value)) continue;
    lowest = Math.min(lowest, value);
    highest = Math.max(highest, value);
  }
  return [lowest, highest === Number.NEGATIVE_INFINITY ? 0 : highest];
}

// "x,y x,y …" of a polyline, one decimal each.
export function polylinePoints(points: ReadonlyArray<readonly [number, number]>): string {
  return points.map(([x, y]) => `${x.toFixed(1)},${y.toFixed(1)}`).join(" ");
}
