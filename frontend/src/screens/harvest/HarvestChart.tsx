// The "Compare Plans" chart: the live plan's net worth as a dashed line and one solid line per
// sandbox over the window the screen chose, narrowed further by a drag; lines can be hidden, a
// month read in the tooltip, and the milestones stand on the time axis.
import { useEffect, useMemo, useRef, useState } from "react";
import {
  NO_LINES_TEXT,
  linePath,
  milestonesByMonth,
  monthLabelStep,
  plotHeight,
  plotWidth,
  pointX,
  scaleBounds,
  valueY,
  windowOf,
  zoomFromIndexDrag,
  zoomedOf,
} from "../../chart";
import type { ChartBox, IndexZoom, MilestoneRow } from "../../chart";
import { formatMoneyAxis, formatMonthLong, formatMonthTick, niceScale } from "../../format";
import { Spinner, placeTooltip } from "../../kit";
import {
  ChartFooter,
  DragSelection,
  LinePills,
  MilestoneMarks,
  TooltipMilestones,
  TooltipValue,
  useChartPointer,
} from "../../shared/chart";
import type { MilestoneMarkStyle } from "../../shared/chart";
import type { ChartPoint, SandboxLine } from "./harvest";

export const COMPARE_BOX: ChartBox = { width: 700, height: 220, top: 16, right: 20, bottom: 36, left: 72 };
const PLOT_W = plotWidth(COMPARE_BOX);
const PLOT_H = plotHeight(COMPARE_BOX);

export const LIVE_KEY = "__live__";
export const NO_PROJECTION_TEXT = "Select a scenario — projection runs automatically";

export const COMPARE_STYLE = {
  live: "#A89268",
  zeroGrid: "rgba(120,85,35,0.5)",
  grid: "rgba(160,120,60,0.13)",
  valueLabel: "#9C8B72",
  monthLabel: "#A89268",
  labelFont: "'IBM Plex Mono', monospace",
  milestoneLine: "rgba(217,119,6,0.35)",
  milestoneMark: "#D97706",
  milestoneText: "#B45309",
  selectionFill: "rgba(217,119,6,0.12)",
  selectionStroke: "rgba(217,119,6,0.45)",
  hoverLine: "rgba(180,130,60,0.35)",
} as const;

const MILESTONE_LOOK: MilestoneMarkStyle = {
  className: "harvest-milestone",
  line: COMPARE_STYLE.milestoneLine,
  mark: COMPARE_STYLE.milestoneMark,
  text: COMPARE_STYLE.milestoneText,
  fontFamily: "sans-serif",
  textOpacity: 0.9,
};

export interface HarvestChartProps {
  liveData: readonly ChartPoint[] | null;
  sandboxLines: readonly SandboxLine[];
  projecting: boolean;
  range: number | null;
  panOffset: number;
  milestones: readonly MilestoneRow[];
  onPanLeft: () => void;
  onPanRight: () => void;
  panLeftDisabled: boolean;
  panRightDisabled: boolean;
  showPanArrows: boolean;
}

function usePanSlide(panOffset: number): { key: number; className: string } {
  const before = useRef(panOffset);
  const [slide, setSlide] = useState({ key: 0, className: "" });
  useEffect(() => {
    if (panOffset === before.current) return;
    const side = panOffset > before.current ? "right" : "left";
    before.current = panOffset;
    setSlide((s) => ({ key: s.key + 1, className: `chart-slide-from-${side}` }));
  }, [panOffset]);
  return slide;
}

function values(points: readonly ChartPoint[]): number[] {
  return points.flatMap((p) => (p.y === null ? [] : [p.y]));
}

export function HarvestChart(props: HarvestChartProps) {
  const { liveData, sandboxLines, range, panOffset } = props;
  const [hidden, setHidden] = useState<ReadonlySet<string>>(() => new Set());
  const [zoom, setZoom] = useState<IndexZoom | null>(null);
  const slide = usePanSlide(panOffset);

  // The zoom belongs to the window it was dragged in: a new projection, range or offset drops it
  // for good, so going back to the earlier window shows that window whole.
  const [zoomedIn, setZoomedIn] = useState({ liveData, range, panOffset });
  if (zoomedIn.liveData !== liveData || zoomedIn.range !== range || zoomedIn.panOffset !== panOffset) {
    setZoomedIn({ liveData, range, panOffset });
    setZoom(null);
  }

  const liveWindow = useMemo(() => windowOf(liveData ?? [], range, panOffset), [liveData, range, panOffset]);
  const shown = zoomedOf(liveWindow, zoom);
  const count = shown.length;
  const liveShown = !hidden.has(LIVE_KEY);
  const withData = sandboxLines.filter((line) => line.data !== null && line.data.length > 0);
  const lines = withData
    .filter((line) => !hidden.has(String(line.id)))
    .map((line) => ({ ...line, shown: zoomedOf(windowOf(line.data ?? [], range, panOffset), zoom) }));
  const groups = useMemo(() => milestonesByMonth(props.milestones), [props.milestones]);
  const pointer = useChartPointer(COMPARE_BOX, count, (drag) => {
    const next = zoomFromIndexDrag(drag.startIndex, drag.index, liveWindow.length, zoom);
    if (next !== null) setZoom(next);
  });
  const { drag, hover } = pointer;

  if (props.projecting && liveData === null) {
    return (
      <div className="chart-loading">
        <Spinner />
      </div>
    );
  }
  if (liveData === null || liveData.length < 2) return <p className="chart-empty">{NO_PROJECTION_TEXT}</p>;

  const toggle = (key: string) =>
    setHidden((before) => {
      const next = new Set(before);
      if (next.has(key)) next.delete(key);
      else next.add(key);
      return next;
    });

  const pills = (
    <LinePills
      pills={[
        { id: LIVE_KEY, label: "Live", color: COMPARE_STYLE.live },
        ...withData.map((line) => ({ id: String(line.id), label: line.label, color: line.color })),
      ]}
      isOn={(key) => !hidden.has(key)}
      onToggle={toggle}
    />
  );

  if (!liveShown && lines.length === 0) {
    return (
      <div className="chart-body harvest-chart">
        {pills}
        <p className="chart-empty chart-empty-full">{NO_LINES_TEXT}</p>
      </div>
    );
  }

  const scale = niceScale(
    ...scaleBounds([...(liveShown ? values(shown) : []), ...lines.flatMap((l) => values(l.shown))]),
  );
  const x = (i: number) => pointX(i, count, PLOT_W);
  const y = (v: number) => valueY(v, scale, PLOT_H);
  const path = (points: readonly ChartPoint[]) =>
    linePath(points.flatMap((p, i) => (p.y === null ? [] : [[x(i), y(p.y)] as const])));
  const labelStep = monthLabelStep(count);
  const shownMonths = shown.map((point) => point.x);

  const hoverMonth = hover !== null ? shown[hover.index]?.x : undefined;
  const hoverX = hover !== null ? x(hover.index) : 0;

  return (
    <div className="chart-body harvest-chart">
      {pills}
      <div className="chart-frame">
        <svg
          className="chart-svg"
          viewBox={`0 0 ${COMPARE_BOX.width} ${COMPARE_BOX.height}`}
          preserveAspectRatio="none"
          width="100%"
          height={COMPARE_BOX.height}
          style={{ cursor: drag !== null ? "col-resize" : "crosshair" }}
          {...pointer.handlers}
          role="img"
          aria-label="Net worth of the live plan and the scenarios"
        >
          <g transform={`translate(${COMPARE_BOX.left},${COMPARE_BOX.top})`}>
            {scale.ticks.map((tick) => (
              <g key={tick}>
                <line
                  x1={0}
                  x2={PLOT_W}
                  y1={y(tick)}
                  y2={y(tick)}
                  stroke={tick === 0 ? COMPARE_STYLE.zeroGrid : COMPARE_STYLE.grid}
                  strokeWidth={1}
                />
                <text
                  x={-8}
                  y={y(tick)}
                  textAnchor="end"
                  dominantBaseline="middle"
                  fill={COMPARE_STYLE.valueLabel}
                  fontSize={10}
                  fontFamily={COMPARE_STYLE.labelFont}
                >
                  {formatMoneyAxis(tick)}
                </text>
              </g>
            ))}
            {shown.map((point, i) =>
              i % labelStep === 0 ? (
                <text
                  key={point.x}
                  className="harvest-month-label"
                  x={x(i)}
                  y={PLOT_H + 16}
                  textAnchor="middle"
                  fill={COMPARE_STYLE.monthLabel}
                  fontSize={9}
                  fontFamily={COMPARE_STYLE.labelFont}
                >
                  {formatMonthTick(point.x, labelStep)}
                </text>
              ) : null,
            )}
            <g key={slide.key} className={slide.className || undefined}>
              {liveShown && count >= 2 && (
                <path
                  className="harvest-live-line"
                  d={path(shown)}
                  fill="none"
                  stroke={COMPARE_STYLE.live}
                  strokeWidth={1.5}
                  strokeDasharray="5 3"
                  strokeLinecap="round"
                  opacity={0.7}
                />
              )}
              {lines.map((line) =>
                line.shown.length >= 2 ? (
                  <path
                    key={line.id}
                    className="harvest-sandbox-line"
                    data-sandbox={line.id}
                    d={path(line.shown)}
                    fill="none"
                    stroke={line.color}
                    strokeWidth={2}
                    strokeLinecap="round"
                    strokeLinejoin="round"
                  />
                ) : null,
              )}
              <MilestoneMarks
                months={shownMonths}
                groups={groups}
                box={COMPARE_BOX}
                plotHeight={PLOT_H}
                x={x}
                look={MILESTONE_LOOK}
              />
            </g>
            {hover !== null && (
              <line
                x1={hoverX}
                x2={hoverX}
                y1={0}
                y2={PLOT_H}
                stroke={COMPARE_STYLE.hoverLine}
                strokeWidth={1}
                strokeDasharray="3 3"
                pointerEvents="none"
              />
            )}
          </g>
          {drag !== null && (
            <DragSelection
              box={COMPARE_BOX}
              drag={drag}
              className="harvest-selection"
              fill={COMPARE_STYLE.selectionFill}
              stroke={COMPARE_STYLE.selectionStroke}
              dashed
            />
          )}
        </svg>
        {hover !== null && hoverMonth !== undefined && (
          <CompareTooltip
            month={hoverMonth}
            left={(COMPARE_BOX.left + hoverX) / COMPARE_BOX.width}
            live={liveShown ? (shown[hover.index]?.y ?? null) : undefined}
            lines={lines.flatMap((line) => {
              const value = line.shown[hover.index]?.y;
              return typeof value === "number"
                ? [{ id: line.id, label: line.label, color: line.color, value }]
                : [];
            })}
            milestones={groups.get(hoverMonth) ?? []}
          />
        )}
      </div>
      <ChartFooter
        first={shown[0]?.x}
        last={shown[count - 1]?.x}
        zoomed={zoom !== null}
        onResetZoom={() => setZoom(null)}
        showPanArrows={props.showPanArrows}
        panLeftDisabled={props.panLeftDisabled}
        panRightDisabled={props.panRightDisabled}
        onPanLeft={props.onPanLeft}
        onPanRight={props.onPanRight}
        hint="Drag to zoom in"
      />
    </div>
  );
}

interface CompareTooltipProps {
  month: string;
  // Where the tooltip stands, as a share of the chart's width.
  left: number;
  // The live value, null when the month has none, undefined while the live line is hidden.
  live: number | null | undefined;
  lines: ReadonlyArray<{ id: number; label: string; color: string; value: number }>;
  milestones: readonly MilestoneRow[];
}

function CompareTooltip({ month, left, live, lines, milestones }: CompareTooltipProps) {
  return (
    <div className="chart-tooltip" role="tooltip" ref={(tip) => placeTooltip(tip, left)}>
      <div className="tooltip-month">{formatMonthLong(month)}</div>
      {live !== undefined && <TooltipValue label="Live" value={live} className="harvest-tooltip-live" />}
      {lines.map((line) => (
        <TooltipValue key={line.id} label={line.label} value={line.value} color={line.color} />
      ))}
      <TooltipMilestones milestones={milestones} />
    </div>
  );
}
