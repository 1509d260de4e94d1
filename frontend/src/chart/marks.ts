// The marks drawn over a chart's lines: where a debt is paid off, the milestone markers, and the
// month's events listed in the tooltip.
import type { Milestone, ProjectedTransfer, Transfer } from "../api/types";

// The index of the first point after the first whose value is exactly 0 while the one before it
// is above 0, or -1. Only a line that is above 0 somewhere can be paid off.
export function paidOffIndex(values: readonly number[]): number {
  if (!values.some((v) => v > 0)) return -1;
  for (let i = 1; i < values.length; i += 1) {
    if (values[i] === 0 && (values[i - 1] ?? 0) > 0) return i;
  }
  return -1;
}

// An account line can be paid off unless it is a card paid in full each month (its balance is 0 at
// every statement, which says nothing of a debt gone); other lines never are.
export function linePaidOffIndex(
  values: readonly number[],
  accountId: number | undefined,
  payInFullIds: ReadonlySet<number>,
): number {
  return accountId !== undefined && !payInFullIds.has(accountId) ? paidOffIndex(values) : -1;
}

// A line cut at its paid-off point: drawn solid up to and including it, faint from it on. Without
// a paid-off point the whole line is solid.
export function splitAtPaidOff<T>(points: readonly T[], paidOff: number): { solid: T[]; rest: T[] } {
  if (paidOff < 0) return { solid: [...points], rest: [] };
  return { solid: points.slice(0, paidOff + 1), rest: points.slice(paidOff) };
}

// The colours of the marks drawn over the lines.
export const MARK_COLORS = {
  milestoneLine: "rgba(245,158,11,0.35)",
  milestoneMark: "#F59E0B",
  milestoneText: "#D97706",
  paidOffFill: "#FFFFFF",
  selectionFill: "rgba(99,102,241,0.12)",
  selectionStroke: "rgba(99,102,241,0.5)",
} as const;

export type MilestoneRow = Partial<Pick<Milestone, "planned_month" | "label" | "emoji">>;

export const MILESTONE_LABEL_MAX = 22;

function text(value: unknown): string {
  return typeof value === "string" ? value : value === null || value === undefined ? "" : String(value);
}

// A milestone as "{emoji} {label}", or the label alone when it has no emoji.
export function milestoneText(milestone: MilestoneRow): string {
  const emoji = text(milestone.emoji);
  return emoji === "" ? text(milestone.label) : `${emoji} ${text(milestone.label)}`;
}

// A marker's label: the month's milestones joined, cut to fit under the marker.
export function milestoneMarkerLabel(milestones: readonly MilestoneRow[]): string {
  const joined = milestones.map(milestoneText).join(" · ");
  const chars = Array.from(joined);
  return chars.length > MILESTONE_LABEL_MAX ? `${chars.slice(0, MILESTONE_LABEL_MAX - 1).join("")}…` : joined;
}

// The milestones grouped by their planned month, in the order they came.
export function milestonesByMonth<M extends MilestoneRow>(milestones: readonly M[]): Map<string, M[]> {
  const groups = new Map<string, M[]>();
  for (const milestone of milestones) {
    const month = text(milestone.planned_month);
    if (month === "") continue;
    const group = groups.get(month);
    if (group === undefined) groups.set(month, [milestone]);
    else group.push(milestone);
  }
  return groups;
}

// The tooltip's milestone line: its emoji, or a flag when it has none, and its label.
export function milestoneTooltipText(milestone: MilestoneRow): string {
  const emoji = text(milestone.emoji);
  return `${emoji === "" ? "🚩" : emoji} ${text(milestone.label)}`;
}

export type TransferRouteRow = Pick<Transfer, "id"> &
  Partial<Pick<Transfer, "from_account_id" | "to_account_id">>;

// "{from} → {to}" of each transfer, "?" for an account that is not known.
export function transferRoutes(
  transfers: readonly TransferRouteRow[],
  accountNames: ReadonlyMap<number, string>,
): Map<number, string> {
  const name = (id: unknown) => (typeof id === "number" ? accountNames.get(id) : undefined) ?? "?";
  return new Map(
    transfers.map((t) => [t.id, `${name(t.from_account_id)} → ${name(t.to_account_id)}`] as const),
  );
}

export type MovedTransfer = Pick<ProjectedTransfer, "id" | "moved">;

export interface TransferLine {
  amount: number;
  route: string;
}

// A month's transfers worth a line in the tooltip: those that moved more than half a cent and whose
// route is known.
export function tooltipTransfers(
  transfers: readonly MovedTransfer[],
  routes: ReadonlyMap<number, string>,
): TransferLine[] {
  const lines: TransferLine[] = [];
  for (const transfer of transfers) {
    const moved = typeof transfer.moved === "number" ? transfer.moved : 0;
    const route = typeof transfer.id === "number" ? routes.get(transfer.id) : undefined;
    if (moved > 0.005 && route !== undefined) lines.push({ amount: moved, route });
  }
  return lines;
}
