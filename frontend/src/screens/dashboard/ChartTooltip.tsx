import { tooltipTransfers } from "../../chart";
import type { MilestoneRow } from "../../chart";
import { formatMoney, formatMoneyFlow, formatMonthLong } from "../../format";
import { LongName, placeTooltip } from "../../kit";
import { TooltipMilestones, TooltipValue } from "../../shared/chart";
import type { ProjectedOneTimeItem, ProjectionMonth } from "../../api";

export interface TooltipLine {
  id: string;
  label: string;
  color: string;
  value: number;
}

export interface ChartTooltipProps {
  month: string;
  // Where the tooltip stands, as a share of the chart's width.
  left: number;
  lines: readonly TooltipLine[];
  data: ProjectionMonth | undefined;
  milestones: readonly MilestoneRow[];
  transferRoutes: ReadonlyMap<number, string>;
}

function itemAmount(item: ProjectedOneTimeItem): number | null {
  return typeof item.amount === "number" ? item.amount : null;
}

// The month under the pointer: each line's value, the one-time items, the transfers that moved
// and the milestones.
export function ChartTooltip({ month, left, lines, data, milestones, transferRoutes }: ChartTooltipProps) {
  return (
    <div className="chart-tooltip" role="tooltip" ref={(tip) => placeTooltip(tip, left)}>
      <div className="tooltip-month">{formatMonthLong(month)}</div>
      {lines.map((line) => (
        <TooltipValue key={line.id} label={line.label} value={line.value} color={line.color} />
      ))}
      {[
        { direction: "in" as const, kind: "income", rows: data?.one_time_income ?? [] },
        { direction: "out" as const, kind: "expense", rows: data?.one_time_expenses ?? [] },
      ].flatMap(({ direction, kind, rows }) =>
        rows.map((item, i) => (
          <div key={`${kind}-${i}`} className={`tooltip-event tooltip-${kind}`}>
            <span className="money">{formatMoneyFlow(itemAmount(item), direction)}</span>{" "}
            <LongName text={String(item.label ?? "")} />
          </div>
        )),
      )}
      {tooltipTransfers(data?.transfers ?? [], transferRoutes).map((t, i) => (
        <div key={`tr-${i}`} className="tooltip-event tooltip-transfer">
          <span className="money">{formatMoney(t.amount)}</span> <LongName text={t.route} />
        </div>
      ))}
      <TooltipMilestones milestones={milestones} />
    </div>
  );
}
