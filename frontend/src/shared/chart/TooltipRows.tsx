// The rows of a chart's tooltip that carry a name: a line's value beside its name, and the
// month's milestones. A name is cut with "…" to the tooltip's width (whole in its title), so
// that the value beside it always shows.
import type { MilestoneRow } from "../../chart";
import { milestoneTooltipText } from "../../chart";
import { formatMoney } from "../../format";
import { LongName, classNames } from "../../kit";

export interface TooltipValueProps {
  label: string;
  value: number | null | undefined;
  color?: string;
  className?: string;
}

export function TooltipValue({ label, value, color, className }: TooltipValueProps) {
  return (
    <div className={classNames("tooltip-row", className)} style={color ? { color } : undefined}>
      <LongName text={label} />
      <span className="money">: {formatMoney(value)}</span>
    </div>
  );
}

export function TooltipMilestones({ milestones }: { milestones: readonly MilestoneRow[] }) {
  return milestones.map((m, i) => (
    <div key={`ms-${i}`} className="tooltip-event tooltip-milestone">
      <LongName text={milestoneTooltipText(m)} />
    </div>
  ));
}
