// The band a drag selects on a chart, kept inside the plot.
import { clampToPlot, plotHeight } from "../../chart";
import type { ChartBox } from "../../chart";
import type { ChartDrag } from "./usePointer";

export interface DragSelectionProps {
  box: ChartBox;
  drag: ChartDrag;
  className: string;
  fill: string;
  stroke: string;
  dashed?: boolean;
}

export function DragSelection({ box, drag, className, fill, stroke, dashed = false }: DragSelectionProps) {
  const from = clampToPlot(drag.startX, box);
  const to = clampToPlot(drag.x, box);
  return (
    <rect
      className={className}
      x={Math.min(from, to)}
      y={box.top}
      width={Math.abs(to - from)}
      height={plotHeight(box)}
      fill={fill}
      stroke={stroke}
      strokeWidth={1}
      strokeDasharray={dashed ? "3 3" : undefined}
    />
  );
}
