import { MARK_COLORS, polylinePoints, splitAtPaidOff } from "../../chart";

export interface SeriesLineProps {
  id: string;
  color: string;
  highlighted: boolean;
  values: readonly number[];
  // The index where the line's debt is paid off, or -1.
  paidOff: number;
  gradientId: string;
  plotHeight: number;
  x: (index: number) => number;
  y: (value: number) => number;
}

// One line of the chart: solid up to its paid-off point (with the area under it when highlighted),
// faint after it, and the paid-off mark.
export function SeriesLine({
  id,
  color,
  highlighted,
  values,
  paidOff,
  gradientId,
  plotHeight,
  x,
  y,
}: SeriesLineProps) {
  const points = values.map((v, i) => [x(i), y(v)] as const);
  const { solid, rest } = splitAtPaidOff(points, paidOff);
  const solidEndX = x(solid.length - 1);
  const zeroY = y(0);
  return (
    <g className="chart-series" data-series={id}>
      {highlighted && (
        <polygon
          className="chart-area"
          points={polylinePoints([...solid, [solidEndX, plotHeight], [0, plotHeight]])}
          fill={`url(#${gradientId})`}
          opacity={0.12}
        />
      )}
      <polyline
        className="chart-line"
        points={polylinePoints(solid)}
        fill="none"
        stroke={color}
        strokeWidth={highlighted ? 2 : 1.5}
        strokeLinejoin="round"
        strokeLinecap="round"
        opacity={highlighted ? 1 : 0.85}
      />
      {rest.length > 1 && (
        <polyline
          className="chart-line-after"
          points={polylinePoints(rest)}
          fill="none"
          stroke={color}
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
            fill={MARK_COLORS.paidOffFill}
            fillOpacity={0.9}
            stroke={color}
            strokeWidth={1.5}
          />
          <text x={x(paidOff)} y={zeroY} fontSize={11} textAnchor="middle" dominantBaseline="central">
            🌼
          </text>
          <text x={x(paidOff) + 14} y={zeroY - 10} fontSize={8.5} fontWeight={600} fill={color}>
            Paid off
          </text>
        </g>
      )}
    </g>
  );
}
