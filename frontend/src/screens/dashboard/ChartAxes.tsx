import { Fragment } from "react";
import { formatMoneyAxis, formatMonthTick } from "../../format";

export interface ChartAxesProps {
  ticks: readonly number[];
  months: readonly string[];
  labelStep: number;
  plotWidth: number;
  plotHeight: number;
  x: (index: number) => number;
  y: (value: number) => number;
}

// The value grid with its labels, the zero line and the month labels under the plot.
export function ChartAxes({ ticks, months, labelStep, plotWidth, plotHeight, x, y }: ChartAxesProps) {
  const zeroY = y(0);
  return (
    <>
      {ticks.map((tick) => (
        <Fragment key={tick}>
          {tick !== 0 && <line className="chart-grid-line" x1={0} x2={plotWidth} y1={y(tick)} y2={y(tick)} />}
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
      <line className="chart-zero-line" x1={0} x2={plotWidth} y1={zeroY} y2={zeroY} />
      {months.map((month, i) =>
        i % labelStep === 0 ? (
          <text
            key={month}
            className="chart-month-label"
            fontSize={9}
            x={x(i)}
            y={plotHeight + 16}
            textAnchor="middle"
          >
            {formatMonthTick(month, labelStep)}
          </text>
        ) : null,
      )}
    </>
  );
}
