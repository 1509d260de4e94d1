import { MARK_COLORS, milestoneMarkerLabel, polylinePoints } from "../../chart";
import type { MilestoneRow } from "../../chart";

export interface MilestoneMarksProps {
  months: readonly string[];
  groups: ReadonlyMap<string, readonly MilestoneRow[]>;
  plotHeight: number;
  x: (index: number) => number;
}

// A dashed line, a diamond and a label at each month in view that has milestones.
export function MilestoneMarks({ months, groups, plotHeight, x }: MilestoneMarksProps) {
  return (
    <>
      {months.map((month, i) => {
        const group = groups.get(month);
        if (group === undefined) return null;
        return (
          <g key={month} className="chart-milestone">
            <line
              x1={x(i)}
              x2={x(i)}
              y1={0}
              y2={plotHeight}
              stroke={MARK_COLORS.milestoneLine}
              strokeDasharray="3 3"
            />
            <polygon
              points={polylinePoints([
                [x(i), plotHeight - 5],
                [x(i) + 4, plotHeight],
                [x(i), plotHeight + 5],
                [x(i) - 4, plotHeight],
              ])}
              fill={MARK_COLORS.milestoneMark}
              opacity={0.85}
            />
            <text
              x={x(i)}
              y={plotHeight + 26}
              fontSize={8}
              textAnchor="middle"
              fill={MARK_COLORS.milestoneText}
            >
              {milestoneMarkerLabel(group)}
            </text>
          </g>
        );
      })}
    </>
  );
}
