// The Harvest screen's rules as plain functions: sandbox colours, the chart's range, window and
// milestones, the projection points and the detail line of a sandbox item.
import { CHART_RANGES, comparePanOffset, maxPanOffset, offersPanArrows } from "../../chart";
import type { ChartRange } from "../../chart";
import type { Bill, IncomeStream, Milestone, Projection, Sandbox } from "../../api";
import { FREQUENCY_LABELS, formatMoney, formatMonthLong } from "../../format";

export const HARVEST_COLORS = [
  "#D97706",
  "#C2410C",
  "#B91C1C",
  "#CA8A04",
  "#92400E",
  "#EA580C",
  "#A16207",
  "#78350F",
] as const;

// The colour of a sandbox's title when it has none of its own.
export const UNCOLORED_TITLE = "#6366F1";

export const HARVEST_RANGES: readonly ChartRange[] = CHART_RANGES;

function colorAt(position: number): string {
  return HARVEST_COLORS[position % HARVEST_COLORS.length] ?? HARVEST_COLORS[0];
}

function ownColor(sandbox: Pick<Sandbox, "color">): string | null {
  return typeof sandbox.color === "string" && sandbox.color !== "" ? sandbox.color : null;
}

// A sandbox is drawn in its own colour, else in the colour of its place in the list.
export function sandboxColor(sandbox: Pick<Sandbox, "color">, index: number): string {
  return ownColor(sandbox) ?? colorAt(index);
}

// The first colour in which none of `taken` (colours in upper case) is drawn.
function firstFree(taken: ReadonlySet<string>): string | undefined {
  return HARVEST_COLORS.find((color) => !taken.has(color));
}

// The colour to store, by id, for each listed sandbox without one (as an older plan may hold), which
// is drawn in the colour of its place in the list: a colour that moves when the list changes and
// may be another sandbox's own. Oldest first, each keeps the colour it is drawn in when no other
// listed sandbox is drawn in it, else takes the first colour none is drawn in (while one is left);
// the colour chosen for one counts for the next.
export function colorsToStore(listed: readonly Pick<Sandbox, "id" | "color">[]): Map<number, string> {
  const drawn = listed.map((sandbox, i) => sandboxColor(sandbox, i).toUpperCase());
  const oldestFirst = listed
    .map((sandbox, i) => ({ sandbox, i }))
    .filter(({ sandbox }) => ownColor(sandbox) === null)
    .sort((a, b) => a.sandbox.id - b.sandbox.id);
  const chosen = new Map<number, string>();
  for (const { sandbox, i } of oldestFirst) {
    const others = new Set(drawn.filter((_, j) => j !== i));
    const own = colorAt(i);
    const color = others.has(own) ? (firstFree(others) ?? own) : own;
    drawn[i] = color;
    chosen.set(sandbox.id, color);
  }
  return chosen;
}

// A new sandbox or a copy takes the first colour in which no listed sandbox is drawn, so that no
// two lines or pills look alike; only once every colour is taken does it go by the count listed.
function unusedColor(listed: readonly Pick<Sandbox, "color">[], position: number): string {
  return (
    firstFree(new Set(listed.map((sandbox, i) => sandboxColor(sandbox, i).toUpperCase()))) ??
    colorAt(position)
  );
}

export function newSandboxColor(listed: readonly Pick<Sandbox, "color">[]): string {
  return unusedColor(listed, listed.length);
}

export function copySandboxColor(listed: readonly Pick<Sandbox, "color">[]): string {
  return unusedColor(listed, listed.length + 1);
}

export interface ChartPoint {
  x: string;
  y: number | null;
}

export interface SandboxLine {
  id: number;
  label: string;
  color: string;
  data: ChartPoint[] | null;
}

// The net worth of every projected month, in month order.
export function netWorthPoints(projection: Projection | null): ChartPoint[] {
  const months = projection?.months ?? {};
  return Object.keys(months)
    .sort()
    .map((month) => {
      const value = months[month]?.net_worth;
      return { x: month, y: typeof value === "number" && Number.isFinite(value) ? value : null };
    });
}

export function sandboxLines(
  sandboxes: readonly Sandbox[],
  projections: ReadonlyArray<Projection | null>,
): SandboxLine[] {
  return sandboxes.map((sandbox, i) => ({
    id: sandbox.id,
    label: sandbox.label,
    color: sandboxColor(sandbox, i),
    data: netWorthPoints(projections[i] ?? null),
  }));
}

// The chart's milestones: the selected sandbox's own, or the live plan's when none is selected.
export function chartMilestones(milestones: readonly Milestone[], selectedId: number | null): Milestone[] {
  return milestones.filter((m) =>
    selectedId === null ? m.sandbox_session_id == null : m.sandbox_session_id === selectedId,
  );
}

export interface PanControls {
  previous: number;
  next: number;
  previousDisabled: boolean;
  nextDisabled: boolean;
  showArrows: boolean;
}

// Where the pan buttons lead from `offset` over `count` live points, and when they are disabled.
export function panControls(offset: number, count: number, range: number | null): PanControls {
  const last = maxPanOffset(count, range);
  return {
    previous: comparePanOffset(offset, -1, count, range),
    next: comparePanOffset(offset, 1, count, range),
    previousDisabled: offset <= 0,
    nextDisabled: offset >= last,
    showArrows: offersPanArrows(range),
  };
}

// A sandbox stream or bill as its row reads it.
export interface SandboxItem {
  label?: string;
  frequency?: string;
  start_month?: string | null;
  end_month?: string | null;
  amount?: IncomeStream["amount"];
  escalation_rate?: IncomeStream["escalation_rate"];
  default_amount?: Bill["default_amount"];
}

function frequencyText(frequency: string | null | undefined): string {
  if (frequency === "monthly") return "mo";
  return (FREQUENCY_LABELS[frequency ?? ""] ?? String(frequency ?? "")).toLowerCase();
}

// "$1,200.00/mo · March 2030 – May 2040 · 1.8% COLA".
export function sandboxItemDetail(item: SandboxItem, type: "stream" | "bill"): string {
  const amount = type === "stream" ? item.amount : item.default_amount;
  const span = item.end_month
    ? `${formatMonthLong(item.start_month)} – ${formatMonthLong(item.end_month)}`
    : `${formatMonthLong(item.start_month)} →`;
  const rate = type === "stream" ? item.escalation_rate : null;
  const cola =
    typeof rate === "number" && Number.isFinite(rate) && rate !== 0
      ? ` · ${Math.round(rate * 100 * 100) / 100}% COLA`
      : "";
  return `${formatMoney(amount)}/${frequencyText(item.frequency)} · ${span}${cola}`;
}

// When a stop takes effect. Its month already pays nothing, so it is the first month stopped, not
// the last one paid (which is what an end month means on the Income and Bills screens).
export function stopDetail(month: string | null | undefined): string {
  return `stops from ${formatMonthLong(month)}`;
}

// What a stop row's buttons name it: a live item may also be stopped and added anew in one
// scenario ("Edit the stop of Salary", beside "Edit Salary").
export function stopRowName(label: string): string {
  return `the stop of ${label}`;
}

// What a stop row names: the live item's label, else the kind and id.
export function stopLabel(
  rows: ReadonlyArray<{ id: number; label?: string | null }>,
  id: number | undefined,
  kind: "Stream" | "Bill",
): string {
  const label = rows.find((row) => row.id === id)?.label;
  return typeof label === "string" && label !== "" ? label : `${kind} ${id ?? ""}`;
}
