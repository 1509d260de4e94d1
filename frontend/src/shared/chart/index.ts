export { ChartFooter } from "./ChartFooter";
export type { ChartFooterProps } from "./ChartFooter";
export { LinePills } from "./LinePills";
export type { LinePill, LinePillsProps } from "./LinePills";
export { useChartPointer } from "./usePointer";
export type { ChartDrag, ChartHover, ChartPointer } from "./usePointer";
export { DragSelection } from "./DragSelection";
export type { DragSelectionProps } from "./DragSelection";
