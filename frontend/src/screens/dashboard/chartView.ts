// The Dashboard chart's view: its range, pan offset and zoom, and which lines are on, hidden and
// highlighted. One reducer, and the list of what each change leaves to be stored.
import { panOffset, panZoom } from "../../chart";
import type { MonthWindow } from "../../chart";
import type { SeriesLists } from "./series";

export interface ChartView {
  range: number | null;
  offset: number;
  zoom: MonthWindow | null;
  // Null until first chosen for the accounts.
  active: string[] | null;
  hidden: string[];
  highlighted: string[];
}

export type ChartViewAction =
  | { type: "range"; months: number | null }
  | { type: "pan"; direction: -1 | 1; months: readonly string[] }
  | { type: "zoom"; zoom: MonthWindow | null }
  | { type: "lists"; lists: SeriesLists }
  // The lines chosen for a new account list; taken when none were chosen or their number changed.
  | { type: "accounts"; chosen: string[] };

function sameList(a: readonly string[] | null, b: readonly string[] | null): boolean {
  if (a === null || b === null) return a === b;
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

export function chartViewReducer(view: ChartView, action: ChartViewAction): ChartView {
  switch (action.type) {
    case "range":
      return { ...view, range: action.months, offset: 0, zoom: null };
    case "pan":
      return view.zoom !== null
        ? { ...view, zoom: panZoom(view.zoom, action.direction, action.months, view.range) }
        : { ...view, offset: panOffset(view.offset, action.direction, action.months.length, view.range) };
    case "zoom":
      return { ...view, zoom: action.zoom };
    case "lists": {
      const { active, hidden, highlighted } = action.lists;
      return {
        ...view,
        active: sameList(view.active ?? [], active) ? view.active : active,
        hidden: sameList(view.hidden, hidden) ? view.hidden : hidden,
        highlighted: sameList(view.highlighted, highlighted) ? view.highlighted : highlighted,
      };
    }
    case "accounts":
      return view.active === null || view.active.length !== action.chosen.length
        ? { ...view, active: action.chosen }
        : view;
  }
}

export type StoredPart = "range" | "active" | "hidden" | "highlighted";

// The parts a change leaves to be stored; the offset and the zoom last one showing only.
export function changedParts(before: ChartView, after: ChartView): StoredPart[] {
  const parts: StoredPart[] = [];
  if (before.range !== after.range) parts.push("range");
  if (!sameList(before.active, after.active)) parts.push("active");
  if (!sameList(before.hidden, after.hidden)) parts.push("hidden");
  if (!sameList(before.highlighted, after.highlighted)) parts.push("highlighted");
  return parts;
}

export function listsOf(view: ChartView): SeriesLists {
  return { active: view.active ?? [], hidden: view.hidden, highlighted: view.highlighted };
}
