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

// The whole text of a marker: the month's milestones joined.
export function milestoneGroupText(milestones: readonly MilestoneRow[]): string {
  return milestones.map(milestoneText).join(" · ");
}

// A marker's label when it has room: its whole text, cut to fit under the marker.
export function milestoneMarkerLabel(milestones: readonly MilestoneRow[]): string {
  return cutToChars(milestoneGroupText(milestones), MILESTONE_LABEL_MAX);
}

// The user-perceived characters of a text, so a cut never splits an emoji.
const graphemes =
  typeof Intl.Segmenter === "function" ? new Intl.Segmenter(undefined, { granularity: "grapheme" }) : null;

function characters(text: string): string[] {
  return graphemes === null ? Array.from(text) : Array.from(graphemes.segment(text), (s) => s.segment);
}

// A text longer than `max` characters: its first `max` - 1 and "…".
function cutToChars(text: string, max: number): string {
  const chars = characters(text);
  return chars.length > max ? `${chars.slice(0, max - 1).join("")}…` : text;
}

// A label to place on the time axis: the x of its marker and its whole text.
export interface AxisLabel {
  anchor: number;
  text: string;
}

// Where a label is drawn: its centre, its width, the text shown (empty when there was no room
// for it at all) and, when that is not the whole text, the whole text to give as its title.
export interface PlacedLabel {
  x: number;
  width: number;
  shown: string;
  title: string | null;
}

// The stretch of the axis the labels may use and the least room between two labels.
export interface LabelBand {
  min: number;
  max: number;
  gap: number;
}

// The longest start of `text` that, followed by "…", is no wider than `room`; at least its
// first character and "…". A text that fits stays whole.
function cutToWidth(text: string, room: number, measure: (text: string) => number): string {
  if (measure(text) <= room) return text;
  const chars = characters(text);
  let low = 1;
  let high = chars.length - 1;
  while (low < high) {
    const mid = Math.ceil((low + high) / 2);
    if (measure(`${chars.slice(0, mid).join("")}…`) <= room) low = mid;
    else high = mid - 1;
  }
  return `${chars.slice(0, Math.max(1, low)).join("")}…`;
}

// The fewest dropped labels: every k-th label is kept, k as small as lets the kept ones fit
// in their shortest form.
function keptEvery(least: readonly number[], room: number, gap: number): number {
  for (let step = 1; step < least.length; step += 1) {
    const kept = least.filter((_, i) => i % step === 0);
    if (kept.reduce((sum, w) => sum + w, 0) + gap * (kept.length - 1) <= room) return step;
  }
  return least.length;
}

// The widths that fit `room` when the widest are cut first: each label keeps its own width up
// to a common cap, never less than its shortest form.
function cappedWidths(whole: readonly number[], least: readonly number[], room: number): number[] {
  const total = (cap: number) =>
    whole.reduce((sum, w, i) => sum + Math.max(least[i] ?? 0, Math.min(w, cap)), 0);
  if (total(Number.POSITIVE_INFINITY) <= room) return [...whole];
  let low = 0;
  let high = Math.max(...whole);
  for (let i = 0; i < 40; i += 1) {
    const mid = (low + high) / 2;
    if (total(mid) <= room) low = mid;
    else high = mid;
  }
  return whole.map((w, i) => Math.max(least[i] ?? 0, Math.min(w, low)));
}

// Left edges as near as they can be to `wanted` (least squares) while each label starts after
// the one before it ends plus the gap, and all stay inside the band: pooling neighbours that
// collide, the way an isotonic fit does.
function packLefts(wanted: readonly number[], widths: readonly number[], band: LabelBand): number[] {
  const offsets: number[] = [];
  let offset = 0;
  for (const w of widths) {
    offsets.push(offset);
    offset += w + band.gap;
  }
  const blocks: { sum: number; count: number }[] = [];
  wanted.forEach((left, i) => {
    blocks.push({ sum: left - (offsets[i] ?? 0), count: 1 });
    for (;;) {
      const last = blocks[blocks.length - 1];
      const before = blocks[blocks.length - 2];
      if (last === undefined || before === undefined || before.sum / before.count <= last.sum / last.count)
        break;
      blocks.pop();
      before.sum += last.sum;
      before.count += last.count;
    }
  });
  const lowest = band.min;
  const highest = band.max - (offset - band.gap);
  const lefts: number[] = [];
  for (const block of blocks) {
    const shift = Math.min(Math.max(block.sum / block.count, lowest), Math.max(lowest, highest));
    for (let k = 0; k < block.count; k += 1) lefts.push(shift + (offsets[lefts.length] ?? 0));
  }
  return lefts;
}

// Places labels along an axis so that no two overlap: each stays as near its marker as room
// allows, the longest are cut first when all cannot be whole, and when even their first
// characters cannot all fit, labels are left out evenly. `maxChars` cuts any label longer than
// that many characters first. Answers one placement per label, in the order given.
export function placeAxisLabels(
  labels: readonly AxisLabel[],
  measure: (text: string) => number,
  band: LabelBand,
  maxChars = Number.POSITIVE_INFINITY,
): PlacedLabel[] {
  if (labels.length === 0) return [];
  const order = labels.map((_, i) => i).sort((a, b) => (labels[a]?.anchor ?? 0) - (labels[b]?.anchor ?? 0));
  const room = band.max - band.min;
  const byChars = order.map((i) => cutToChars(labels[i]?.text ?? "", maxChars));
  const least = byChars.map((text) => {
    const chars = characters(text);
    return chars.length > 1 ? Math.min(measure(text), measure(`${chars[0]}…`)) : measure(text);
  });
  const step = keptEvery(least, room, band.gap);
  const kept = order.map((_, k) => k).filter((k) => k % step === 0);
  const keptRoom = room - band.gap * (kept.length - 1);
  const widths = cappedWidths(
    kept.map((k) => measure(byChars[k] ?? "")),
    kept.map((k) => least[k] ?? 0),
    keptRoom,
  );
  const shown = kept.map((k, j) => cutToWidth(byChars[k] ?? "", widths[j] ?? 0, measure));
  const shownWidths = shown.map(measure);
  const lefts = packLefts(
    kept.map((k, j) => (labels[order[k] ?? 0]?.anchor ?? 0) - (shownWidths[j] ?? 0) / 2),
    shownWidths,
    band,
  );
  const placed: PlacedLabel[] = labels.map((label) => ({
    x: label.anchor,
    width: 0,
    shown: "",
    title: label.text === "" ? null : label.text,
  }));
  kept.forEach((k, j) => {
    const index = order[k] ?? 0;
    const whole = labels[index]?.text ?? "";
    const width = shownWidths[j] ?? 0;
    placed[index] = {
      x: (lefts[j] ?? 0) + width / 2,
      width,
      shown: shown[j] ?? "",
      title: shown[j] === whole ? null : whole,
    };
  });
  return placed;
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
