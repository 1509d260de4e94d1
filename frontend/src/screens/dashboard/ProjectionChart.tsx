// The Dashboard's projection chart, drawn as SVG: it draws the lines of the months in view and
// reports hovers, clicks, drags and pans; the screen owns the range, the pan offset and the zoom.
import { Fragment, useEffect, useId, useMemo, useRef, useState } from "react";
import type { MouseEvent } from "react";
import {
  clampToPlot,
  indexAtBoxX,
  milestoneMarkerLabel,
  milestoneTooltipText,
  milestonesByMonth,
  monthLabelStep,
  paidOffIndex,
  plotHeight,
  plotWidth,
  pointX,
  pointerToBoxX,
  polylinePoints,
  scaleBounds,
  slideDirection,
  tooltipTransfers,
  valueY,
  visibleSpan,
  zoomFromDrag,
} from "../../chart";
import type { ChartBox, MilestoneRow, MonthWindow } from "../../chart";
import { formatMoney, formatMoneyAxis, formatMonthLong, formatMonthTick, niceScale } from "../../format";
import type { ProjectedOneTimeItem, ProjectionMonth } from "../../api";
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

export const NO_LINES_TEXT = "No lines are turned on. Click a name above to show its line on the chart.";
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

interface Drag {
  startIndex: number;
  startX: number;
  index: number;
  x: number;
}

interface Hover {
  index: number;
  x: number;
}

function itemAmount(item: ProjectedOneTimeItem): number | null {
  return typeof item.amount === "number" ? item.amount : null;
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
  const [drag, setDrag] = useState<Drag | null>(null);
  const [hover, setHover] = useState<Hover | null>(null);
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

  if (series.length === 0) return <p className="chart-empty">{NO_LINES_TEXT}</p>;
  if (count < 2) return <p className="chart-empty">{NO_PROJECTION_TEXT}</p>;

  const x = (i: number) => pointX(i, count, PLOT_W);
  const y = (v: number) => valueY(v, scale, PLOT_H);
  const zeroY = y(0);
  const labelStep = monthLabelStep(count);

  const boxX = (event: MouseEvent<SVGSVGElement>): number => {
    const rect = event.currentTarget.getBoundingClientRect();
    return pointerToBoxX(event.clientX - rect.left, rect.width, PROJECTION_BOX);
  };
  const onMouseDown = (event: MouseEvent<SVGSVGElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const at = boxX(event);
    const index = indexAtBoxX(at, count, PROJECTION_BOX);
    setHover(null);
    setDrag({ startIndex: index, startX: at, index, x: at });
  };
  const onMouseMove = (event: MouseEvent<SVGSVGElement>) => {
    const at = boxX(event);
    const index = indexAtBoxX(at, count, PROJECTION_BOX);
    if (drag !== null) setDrag({ ...drag, index, x: at });
    else setHover({ index, x: at });
  };
  const onMouseUp = () => {
    if (drag === null) return;
    setDrag(null);
    const window = zoomFromDrag(shown, drag.startIndex, drag.index);
    if (window !== null) props.onZoomChange(window);
    else {
      const month = shown[drag.startIndex];
      if (month !== undefined) props.onMonthClick(month);
    }
  };
  const onMouseLeave = () => {
    setHover(null);
    setDrag(null);
  };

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
          onMouseDown={onMouseDown}
          onMouseMove={onMouseMove}
          onMouseUp={onMouseUp}
          onMouseLeave={onMouseLeave}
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
            {scale.ticks.map((tick) => (
              <Fragment key={tick}>
                {tick !== 0 && (
                  <line className="chart-grid-line" x1={0} x2={PLOT_W} y1={y(tick)} y2={y(tick)} />
                )}
                <text
                  className="chart-value-label"
                  fontSize={10}
                  x={-8}
                  y={y(tick)}
                  textAnchor="end"
                  dominantBaseline="middle"
                >
                  {formatMoneyAxis(tick)}
                </text>
              </Fragment>
            ))}
            <line className="chart-zero-line" x1={0} x2={PLOT_W} y1={zeroY} y2={zeroY} />
            {shown.map((month, i) =>
              i % labelStep === 0 ? (
                <text
                  key={month}
                  className="chart-month-label"
                  fontSize={9}
                  x={x(i)}
                  y={PLOT_H + 16}
                  textAnchor="middle"
                >
                  {formatMonthTick(month, labelStep)}
                </text>
              ) : null,
            )}
            <g key={slide.key} className={slide.className || undefined}>
              {lines.map((line) => {
                const paidOff =
                  line.accountId !== undefined && !payInFullIds.has(line.accountId)
                    ? paidOffIndex(line.values)
                    : -1;
                const solidEnd = paidOff >= 0 ? paidOff : count - 1;
                const solid = line.values.slice(0, solidEnd + 1).map((v, i) => [x(i), y(v)] as const);
                const rest =
                  paidOff >= 0 ? line.values.map((v, i) => [x(i), y(v)] as const).slice(paidOff) : [];
                return (
                  <g key={line.id} className="chart-series" data-series={line.id}>
                    {line.highlighted && (
                      <polygon
                        className="chart-area"
                        points={polylinePoints([...solid, [x(solidEnd), PLOT_H], [0, PLOT_H]])}
                        fill={`url(#${gradientId}-${line.id})`}
                        opacity={0.12}
                      />
                    )}
                    <polyline
                      className="chart-line"
                      points={polylinePoints(solid)}
                      fill="none"
                      stroke={line.color}
                      strokeWidth={line.highlighted ? 2 : 1.5}
                      strokeLinejoin="round"
                      strokeLinecap="round"
                      opacity={line.highlighted ? 1 : 0.85}
                    />
                    {rest.length > 1 && (
                      <polyline
                        className="chart-line-after"
                        points={polylinePoints(rest)}
                        fill="none"
                        stroke={line.color}
                        strokeWidth={1}
                        strokeDasharray="3 4"
                        opacity={0.15}
                      />
                    )}
                    {paidOff >= 0 && (
                      <g className="chart-paid-off">
                        <circle
                          cx={x(paidOff)}
                          cy={zeroY}
                          r={10}
                          fill="#FFFFFF"
                          fillOpacity={0.9}
                          stroke={line.color}
                          strokeWidth={1.5}
                        />
                        <text
                          x={x(paidOff)}
                          y={zeroY}
                          fontSize={11}
                          textAnchor="middle"
                          dominantBaseline="central"
                        >
                          🌼
                        </text>
                        <text
                          x={x(paidOff) + 14}
                          y={zeroY - 10}
                          fontSize={8.5}
                          fontWeight={600}
                          fill={line.color}
                        >
                          Paid off
                        </text>
                      </g>
                    )}
                  </g>
                );
              })}
              {shown.map((month, i) => {
                const group = milestoneGroups.get(month);
                if (group === undefined) return null;
                return (
                  <g key={month} className="chart-milestone">
                    <line
                      x1={x(i)}
                      x2={x(i)}
                      y1={0}
                      y2={PLOT_H}
                      stroke="rgba(245,158,11,0.35)"
                      strokeDasharray="3 3"
                    />
                    <polygon
                      points={polylinePoints([
                        [x(i), PLOT_H - 5],
                        [x(i) + 4, PLOT_H],
                        [x(i), PLOT_H + 5],
                        [x(i) - 4, PLOT_H],
                      ])}
                      fill="#F59E0B"
                      opacity={0.85}
                    />
                    <text x={x(i)} y={PLOT_H + 26} fontSize={8} textAnchor="middle" fill="#D97706">
                      {milestoneMarkerLabel(group)}
                    </text>
                  </g>
                );
              })}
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
            <rect
              className="chart-selection"
              x={Math.min(clampToPlot(drag.startX, PROJECTION_BOX), clampToPlot(drag.x, PROJECTION_BOX))}
              y={PROJECTION_BOX.top}
              width={Math.abs(clampToPlot(drag.x, PROJECTION_BOX) - clampToPlot(drag.startX, PROJECTION_BOX))}
              height={PLOT_H}
              fill="rgba(99,102,241,0.12)"
              stroke="rgba(99,102,241,0.5)"
            />
          )}
        </svg>
        {hover !== null && hoverMonth !== undefined && (
          <div
            className="chart-tooltip"
            role="tooltip"
            style={{ left: `${(hover.x / PROJECTION_BOX.width) * 100}%` }}
          >
            <div className="tooltip-month">{formatMonthLong(hoverMonth)}</div>
            {lines.map((line) => (
              <div key={line.id} className="tooltip-row" style={{ color: line.color }}>
                {line.label}: {formatMoney(line.values[hover.index] ?? 0)}
              </div>
            ))}
            {[
              { sign: "+", kind: "income", rows: hoverData?.one_time_income ?? [] },
              { sign: "−", kind: "expense", rows: hoverData?.one_time_expenses ?? [] },
            ].flatMap(({ sign, kind, rows }) =>
              rows.map((item, i) => (
                <div key={`${kind}-${i}`} className={`tooltip-event tooltip-${kind}`}>
                  {sign}
                  {formatMoney(itemAmount(item))} {String(item.label ?? "")}
                </div>
              )),
            )}
            {tooltipTransfers(hoverData?.transfers ?? [], props.transferRoutes).map((t, i) => (
              <div key={`tr-${i}`} className="tooltip-event tooltip-transfer">
                {formatMoney(t.amount)} {t.route}
              </div>
            ))}
            {(milestoneGroups.get(hoverMonth) ?? []).map((m, i) => (
              <div key={`ms-${i}`} className="tooltip-event tooltip-milestone">
                {milestoneTooltipText(m)}
              </div>
            ))}
          </div>
        )}
      </div>
      <div className="chart-footer">
        <span className="chart-span mono">
          {formatMonthLong(shown[0])} – {formatMonthLong(shown[count - 1])}
        </span>
        {zoom !== null && (
          <button type="button" className="chart-reset-zoom" onClick={() => props.onZoomChange(null)}>
            × Reset zoom
          </button>
        )}
        {props.showPanArrows && (
          <span className="pan-pill">
            <button
              type="button"
              className="pan-btn"
              disabled={props.panLeftDisabled}
              onClick={props.onPanLeft}
            >
              ‹
            </button>
            <button
              type="button"
              className="pan-btn"
              disabled={props.panRightDisabled}
              onClick={props.onPanRight}
            >
              ›
            </button>
          </span>
        )}
        <span className="chart-hint">Click month to open Cash Flow · drag to zoom</span>
      </div>
    </div>
  );
}
