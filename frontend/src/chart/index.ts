export {
  clampToPlot,
  indexAtBoxX,
  monthLabelStep,
  plotHeight,
  plotWidth,
  pointX,
  pointerToBoxX,
  polylinePoints,
  scaleBounds,
  tooltipLeft,
  valueY,
} from "./geometry";
export type { ChartBox } from "./geometry";
export {
  CHART_RANGES,
  maxPanOffset,
  offersPanArrows,
  panOffset,
  panState,
  panStep,
  panZoom,
  slideDirection,
  tableWindow,
  visibleSpan,
  zoomFromDrag,
} from "./window";
export type { ChartRange, IndexSpan, MonthWindow, PanState } from "./window";
export {
  MARK_COLORS,
  MILESTONE_LABEL_MAX,
  linePaidOffIndex,
  milestoneMarkerLabel,
  milestoneText,
  milestoneTooltipText,
  milestonesByMonth,
  paidOffIndex,
  splitAtPaidOff,
  tooltipTransfers,
  transferRoutes,
} from "./marks";
export type { MilestoneRow, MovedTransfer, TransferLine, TransferRouteRow } from "./marks";
