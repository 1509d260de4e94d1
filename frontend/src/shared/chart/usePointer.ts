// The pointer over a hand-drawn chart: pressing starts a drag (and hides the hover), moving
// follows it or shows the hover at the nearest point, releasing hands the drag to the chart,
// leaving drops both. Positions are in the chart box's units.
import { useState } from "react";
import type { MouseEvent } from "react";
import { indexAtBoxX, pointerToBoxX } from "../../chart";
import type { ChartBox } from "../../chart";

export interface ChartDrag {
  startX: number;
  startIndex: number;
  x: number;
  index: number;
}

export interface ChartHover {
  x: number;
  index: number;
}

export interface ChartPointer {
  drag: ChartDrag | null;
  hover: ChartHover | null;
  handlers: {
    onMouseDown: (event: MouseEvent<SVGSVGElement>) => void;
    onMouseMove: (event: MouseEvent<SVGSVGElement>) => void;
    onMouseUp: () => void;
    onMouseLeave: () => void;
  };
}

export function useChartPointer(
  box: ChartBox,
  count: number,
  onRelease: (drag: ChartDrag) => void,
): ChartPointer {
  const [drag, setDrag] = useState<ChartDrag | null>(null);
  const [hover, setHover] = useState<ChartHover | null>(null);

  const at = (event: MouseEvent<SVGSVGElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    const x = pointerToBoxX(event.clientX - rect.left, rect.width, box);
    return { x, index: indexAtBoxX(x, count, box) };
  };

  return {
    drag,
    hover,
    handlers: {
      onMouseDown: (event) => {
        if (event.button !== 0) return;
        event.preventDefault();
        const { x, index } = at(event);
        setHover(null);
        setDrag({ startX: x, startIndex: index, x, index });
      },
      onMouseMove: (event) => {
        const point = at(event);
        if (drag !== null) setDrag({ ...drag, ...point });
        else setHover(point);
      },
      onMouseUp: () => {
        if (drag === null) return;
        setDrag(null);
        onRelease(drag);
      },
      onMouseLeave: () => {
        setHover(null);
        setDrag(null);
      },
    },
  };
}
