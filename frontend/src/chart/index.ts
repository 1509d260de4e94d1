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
  milestoneGroupText,
  milestoneMarkerLabel,
  milestoneText,
  milestoneTooltipText,
  milestonesByMonth,
  paidOffIndex,
  placeAxisLabels,
  splitAtPaidOff,
  tooltipTransfers,
  transferRoutes,
} from "./marks";
export type {
  AxisLabel,
  LabelBand,
  MilestoneRow,
  MovedTransfer,
  PlacedLabel,
  TransferLine,
  TransferRouteRow,
} from "./marks";
export {
  MIN_ZOOM_POINTS,
  comparePanOffset,
  comparePanStep,
  linePath,
  windowOf,
  zoomFromIndexDrag,
  zoomedOf,
} from "./compare";
export type { IndexZoom } from "./compare";
export { NO_LINES_TEXT } from "./texts";
