// The Dashboard chart's view as one piece of state, read from the preferences when the Dashboard
// is shown and stored part by part as it changes.
import { useCallback, useRef, useState } from "react";
import { prefs } from "../../store";
import { changedParts, chartViewReducer } from "./chartView";
import type { ChartView, ChartViewAction } from "./chartView";

function storedView(): ChartView {
  return {
    range: prefs.dashboardChartRange.get(),
    offset: 0,
    zoom: null,
    active: null,
    hidden: prefs.dashboardHiddenPills.get(),
    highlighted: prefs.dashboardHighlightedLines.get(),
  };
}

function store(view: ChartView, part: ReturnType<typeof changedParts>[number]): void {
  if (part === "range") prefs.dashboardChartRange.set(view.range);
  else if (part === "active") prefs.dashboardActiveSeries.set(view.active ?? []);
  else if (part === "hidden") prefs.dashboardHiddenPills.set(view.hidden);
  else prefs.dashboardHighlightedLines.set(view.highlighted);
}

export function useChartView(): [ChartView, (action: ChartViewAction) => void] {
  const [view, setView] = useState(storedView);
  const current = useRef(view);
  const dispatch = useCallback((action: ChartViewAction) => {
    const before = current.current;
    const after = chartViewReducer(before, action);
    if (after === before) return;
    for (const part of changedParts(before, after)) store(after, part);
    current.current = after;
    setView(after);
  }, []);
  return [view, dispatch];
}
