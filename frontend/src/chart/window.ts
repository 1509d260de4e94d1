// Which months a chart shows: a range of months from a pan offset, or a zoom window that the user
// dragged out, and how the pan arrows move either of them.
import { addMonths, monthsBetween } from "../format";

export interface ChartRange {
  label: string;
  months: number | null;
}

export const CHART_RANGES: readonly ChartRange[] = [
  { label: "1Y", months: 12 },
  { label: "2Y", months: 24 },
  { label: "5Y", months: 60 },
  { label: "10Y", months: 120 },
  { label: "All", months: null },
];

// Start and end month texts ("YYYY-MM-01"), both shown.
export interface MonthWindow {
  start: string;
  end: string;
}

// First and last index (both shown) into the projected months; last < first when there are none.
export interface IndexSpan {
  first: number;
  last: number;
}

// Every range but All can be panned.
export function offersPanArrows(range: number | null): boolean {
  return range !== null;
}

// Long ranges pan by whole years, short ones month by month.
export function panStep(range: number | null): number {
  return range !== null && range > 24 ? 12 : 1;
}

export function maxPanOffset(count: number, range: number | null): number {
  return range === null ? 0 : Math.max(0, count - range);
}

// The projected months the chart shows.
export function visibleSpan(
  months: readonly string[],
  range: number | null,
  offset: number,
  zoom: MonthWindow | null,
): IndexSpan {
  const all = { first: 0, last: months.length - 1 };
  if (zoom !== null) {
    const first = months.findIndex((m) => m >= zoom.start);
    let last = -1;
    for (let i = months.length - 1; i >= 0; i -= 1) {
      if ((months[i] ?? "") <= zoom.end) {
        last = i;
        break;
      }
    }
    return first < 0 || last < first ? all : { first, last };
  }
  const first = Math.min(Math.max(0, offset), months.length);
  const last = range === null ? months.length - 1 : Math.min(months.length - 1, first + range - 1);
  return { first, last };
}

export interface PanState {
  leftDisabled: boolean;
  rightDisabled: boolean;
}

export function panState(
  months: readonly string[],
  range: number | null,
  offset: number,
  zoom: MonthWindow | null,
): PanState {
  if (zoom !== null) {
    const first = months[0];
    const last = months[months.length - 1];
    return {
      leftDisabled: first === undefined || zoom.start <= first,
      rightDisabled: last === undefined || zoom.end >= last,
    };
  }
  return { leftDisabled: offset <= 0, rightDisabled: offset >= maxPanOffset(months.length, range) };
}

export function panOffset(offset: number, direction: -1 | 1, count: number, range: number | null): number {
  const moved = offset + direction * panStep(range);
  return Math.min(maxPanOffset(count, range), Math.max(0, moved));
}

// Moves a zoom window by one pan step, keeping its width and staying within the projected months.
export function panZoom(
  zoom: MonthWindow,
  direction: -1 | 1,
  months: readonly string[],
  range: number | null,
): MonthWindow {
  const width = monthsBetween(zoom.start, zoom.end);
  const step = panStep(range);
  if (direction < 0) {
    const first = months[0] ?? zoom.start;
    const moved = addMonths(zoom.start, -step);
    const start = moved < first ? first : moved;
    return { start, end: addMonths(start, width) };
  }
  const last = months[months.length - 1] ?? zoom.end;
  const moved = addMonths(zoom.end, step);
  const end = moved > last ? last : moved;
  return { start: addMonths(end, -width), end };
}

// A drag over the shown months (indices into them): three months apart or more zooms to them,
// anything shorter counts as a click (null).
export function zoomFromDrag(
  shown: readonly string[],
  startIndex: number,
  endIndex: number,
): MonthWindow | null {
  const from = Math.min(startIndex, endIndex);
  const to = Math.max(startIndex, endIndex);
  const start = shown[from];
  const end = shown[to];
  if (to - from < 3 || start === undefined || end === undefined) return null;
  return { start, end };
}

// The months the balance table follows: the zoom window, or the panned months, or none.
export function tableWindow(
  months: readonly string[],
  range: number | null,
  offset: number,
  zoom: MonthWindow | null,
): MonthWindow | null {
  if (zoom !== null) return zoom;
  if (offset <= 0) return null;
  const { first, last } = visibleSpan(months, range, offset, null);
  const start = months[first];
  const end = months[last];
  return start !== undefined && end !== undefined ? { start, end } : null;
}

// Which way the lines slide in after the view moved: from the right when it moved later.
export function slideDirection(
  before: { offset: number; zoomStart: string | null },
  after: { offset: number; zoomStart: string | null },
): "right" | "left" | null {
  if (after.zoomStart !== null && before.zoomStart !== null && after.zoomStart !== before.zoomStart) {
    return after.zoomStart > before.zoomStart ? "right" : "left";
  }
  if (after.offset !== before.offset) return after.offset > before.offset ? "right" : "left";
  return null;
}
