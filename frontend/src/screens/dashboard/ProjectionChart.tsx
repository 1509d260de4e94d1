// The Dashboard's projection chart, drawn as SVG: it draws the lines of the months in view and
// reports hovers, clicks, drags and pans; the screen owns the range, the pan offset and the zoom.
import { useEffect, useId, useMemo, useRef, useState } from "react";
import {
  MARK_COLORS,
  NO_LINES_TEXT,
  linePaidOffIndex,
  milestonesByMonth,
  monthLabelStep,
  plotHeight,
  plotWidth,
  pointX,
  scaleBounds,
  slideDirection,
  valueY,
  visibleSpan,
  zoomFromDrag,
} from "../../chart";
import type { ChartBox, MilestoneRow, MonthWindow } from "../../chart";
import { niceScale } from "../../format";
import type { ProjectionMonth } from "../../api";
import { ChartAxes } from "./ChartAxes";
import { ChartFooter, DragSelection, MilestoneMarks, useChartPointer } from "../../shared/chart";
import type { MilestoneMarkStyle } from "../../shared/chart";
import { ChartTooltip } from "./ChartTooltip";
import { SeriesLine } from "./SeriesLine";
import type { ChartSeries } from "./series";

export const PROJECTION_BOX: ChartBox = {
  width: 700,
  height: 220,
  top: 20,
  right: 24,
  bottom: 36,
  left: 72,
};
const PLOT_W = plotWidth(PROJECTION_BOX);
const PLOT_H = plotHeight(PROJECTION_BOX);

const MILESTONE_LOOK: MilestoneMarkStyle = {
  className: "chart-milestone",
  line: MARK_COLORS.milestoneLine,
  mark: MARK_COLORS.milestoneMark,
  text: MARK_COLORS.milestoneText,
};

export const NO_PROJECTION_TEXT = "Add income and bills to see your projection";

export interface ProjectionChartProps {
  series: readonly ChartSeries[];
  months: ReadonlyArray<[string, ProjectionMonth]>;
  range: number | null;
  panOffset: number;
  milestones: readonly MilestoneRow[];
  transferRoutes: ReadonlyMap<number, string>;
  zoom: MonthWindow | null;
  onZoomChange: (zoom: MonthWindow | null) => void;
  onMonthClick: (month: string) => void;
  onPanLeft: () => void;
  onPanRight: () => void;
  panLeftDisabled: boolean;
  panRightDisabled: boolean;
  showPanArrows: boolean;
  payInFullIds: ReadonlySet<number>;
}

// Restarts the lines' slide-in whenever the view moves, from the side it moved towards.
function useSlide(panOffset: number, zoomStart: string | null): { key: number; className: string } {
  const before = useRef({ offset: panOffset, zoomStart });
  const [slide, setSlide] = useState({ key: 0, className: "" });
  useEffect(() => {
    const after = { offset: panOffset, zoomStart };
    const side = slideDirection(before.current, after);
    before.current = after;
    if (side !== null) {
      setSlide((s) => ({ key: s.key + 1, className: `chart-slide-from-${side}` }));
    }
  }, [panOffset, zoomStart]);
  return slide;
}

export function ProjectionChart(props: ProjectionChartProps) {
  const { series, months, range, panOffset, zoom, payInFullIds } = props;
  const gradientId = useId().replace(/:/g, "");
  const slide = useSlide(panOffset, zoom?.start ?? null);

  const monthTexts = useMemo(() => months.map(([m]) => m), [months]);
  const span = visibleSpan(monthTexts, range, panOffset, zoom);
  const shown = monthTexts.slice(span.first, span.last + 1);
  const count = shown.length;
  const milestoneGroups = useMemo(() => milestonesByMonth(props.milestones), [props.milestones]);
  // Kept across hover and drag re-renders; above the early returns so the hooks keep their order.
  const { lines, scale } = useMemo(() => {
    const sliced = series.map((s) => ({
      ...s,
      values: s.points.slice(span.first, span.last + 1).map((p) => p.value),
    }));
    return { lines: sliced, scale: niceScale(...scaleBounds(sliced.flatMap((l) => l.values))) };
  }, [series, span.first, span.last]);

  const pointer = useChartPointer(PROJECTION_BOX, count, (drag) => {
    const window = zoomFromDrag(shown, drag.startIndex, drag.index);
    if (window !== null) props.onZoomChange(window);
    else {
      const month = shown[drag.startIndex];
      if (month !== undefined) props.onMonthClick(month);
    }
  });
  const { drag, hover } = pointer;

  if (series.length === 0) return <p className="chart-empty">{NO_LINES_TEXT}</p>;
  if (count < 2) return <p className="chart-empty">{NO_PROJECTION_TEXT}</p>;

  const x = (i: number) => pointX(i, count, PLOT_W);
  const y = (v: number) => valueY(v, scale, PLOT_H);

  const hoverMonth = hover !== null ? shown[hover.index] : undefined;
  const hoverData = hover !== null ? months[span.first + hover.index]?.[1] : undefined;

  return (
    <div className="chart-body">
      <div className="chart-frame">
        <svg
          className="chart-svg"
          viewBox={`0 0 ${PROJECTION_BOX.width} ${PROJECTION_BOX.height}`}
          preserveAspectRatio="none"
          width="100%"
          height={PROJECTION_BOX.height}
          style={{ cursor: drag !== null ? "col-resize" : "pointer" }}
          {...pointer.handlers}
          role="img"
          aria-label="Projection chart"
        >
          <defs>
            {lines
              .filter((l) => l.highlighted)
              .map((l) => (
                <linearGradient key={l.id} id={`${gradientId}-${l.id}`} x1="0" y1="0" x2="0" y2="1">
                  <stop offset="0%" stopColor={l.color} stopOpacity={1} />
                  <stop offset="100%" stopColor={l.color} stopOpacity={0} />
                </linearGradient>
              ))}
          </defs>
          <g transform={`translate(${PROJECTION_BOX.left},${PROJECTION_BOX.top})`}>
            <ChartAxes
              ticks={scale.ticks}
              months={shown}
              labelStep={monthLabelStep(count)}
              plotWidth={PLOT_W}
              plotHeight={PLOT_H}
              x={x}
              y={y}
            />
            <g key={slide.key} className={slide.className || undefined}>
              {lines.map((line) => (
                <SeriesLine
                  key={line.id}
                  id={line.id}
                  color={line.color}
                  highlighted={line.highlighted}
                  values={line.values}
                  paidOff={linePaidOffIndex(line.values, line.accountId, payInFullIds)}
                  gradientId={`${gradientId}-${line.id}`}
                  plotHeight={PLOT_H}
                  x={x}
                  y={y}
                />
              ))}
              <MilestoneMarks
                months={shown}
                groups={milestoneGroups}
                box={PROJECTION_BOX}
                plotHeight={PLOT_H}
                x={x}
                look={MILESTONE_LOOK}
              />
            </g>
            {hover !== null && (
              <line
                className="chart-hover-line"
                x1={x(hover.index)}
                x2={x(hover.index)}
                y1={0}
                y2={PLOT_H}
                strokeDasharray="3 3"
              />
            )}
          </g>
          {drag !== null && (
            <DragSelection
              box={PROJECTION_BOX}
              drag={drag}
              className="chart-selection"
              fill={MARK_COLORS.selectionFill}
              stroke={MARK_COLORS.selectionStroke}
            />
          )}
        </svg>
        {hover !== null && hoverMonth !== undefined && (
          <ChartTooltip
            month={hoverMonth}
            left={hover.x / PROJECTION_BOX.width}
            lines={lines.map((l) => ({
              id: l.id,
              label: l.label,
              color: l.color,
              value: l.values[hover.index] ?? 0,
            }))}
            data={hoverData}
            milestones={milestoneGroups.get(hoverMonth) ?? []}
            transferRoutes={props.transferRoutes}
          />
        )}
      </div>
      <ChartFooter
        first={shown[0]}
        last={shown[count - 1]}
        zoomed={zoom !== null}
        onResetZoom={() => props.onZoomChange(null)}
        showPanArrows={props.showPanArrows}
        panLeftDisabled={props.panLeftDisabled}
        panRightDisabled={props.panRightDisabled}
        onPanLeft={props.onPanLeft}
        onPanRight={props.onPanRight}
        hint="Click month to open Cash Flow · drag to zoom"
      />
    </div>
  );
}
