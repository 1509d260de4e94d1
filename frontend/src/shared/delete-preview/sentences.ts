// Plain sentences about what a deletion would change in the forecast, built from the answer of
// `preview_delete`. Every builder is a pure function of one element of that answer.
import type { BalanceChange, DeletePreview, FirstBalanceChange, PreviewItem, Shortfall } from "../../api";
import { MONTH_NAMES, formatMoney, formatMonthLong, isBelowZeroMoney } from "../../format";

export type { BalanceChange, DeletePreview, FirstBalanceChange, PreviewItem, Shortfall };

export const DELETE_PREVIEW_MAX_ITEMS = 5;

// One line of the money block: the lead, then optionally the amount now (bold), the amount it
// was, and the difference.
export interface MoneyLineData {
  lead: string;
  now?: number;
  was?: number;
  difference?: string;
  danger?: boolean;
}

// To the cent, halves away from zero.
function roundCents(x: number): number {
  return (Math.sign(x) * Math.round(Math.abs(x) * 100)) / 100;
}

// `formatMoney` with its minus sign as U+2212 bound to the number by a word joiner (U+2060), so
// the sign never ends up alone at the end of a line.
export function formatSignedMoney(amount: number | null | undefined): string {
  const text = formatMoney(amount);
  return text.startsWith("-") ? `\u2212\u2060${text.slice(1)}` : text;
}

function isIncomeKind(type: string): boolean {
  return type === "income" || type === "one_time_income";
}

function isTransferKind(type: string): boolean {
  return type === "transfer" || type === "one_time_transfer";
}

function nounOf(type: string): string {
  if (isIncomeKind(type)) return "income";
  if (isTransferKind(type)) return "transfer";
  return "payment";
}

export function itemName(item: PreviewItem): string {
  const label = item.label || "Unnamed";
  const noun = nounOf(item.item_type);
  return label.toLowerCase().endsWith(noun) ? label : `${label} ${noun}`;
}

export function itemNamePlural(item: PreviewItem): string {
  const name = itemName(item);
  return isIncomeKind(item.item_type) ? name : `${name}s`;
}

export function isAccountMove(item: PreviewItem): boolean {
  return Object.hasOwn(item, "from_after") && (item.before ?? null) === (item.after ?? null);
}

// The answer quotes the item's first month. The item is new only when it had no amount before the
// deletion in any of its months, and gone only when it has none after it in any of them; an answer
// without those flags is taken at its first month's word.
function isNewItem(item: PreviewItem): boolean {
  return (item.before ?? null) === null && item.is_new !== false;
}

function isGoneItem(item: PreviewItem): boolean {
  return (item.after ?? null) === null && item.is_gone !== false;
}

export function isRemovedItem(item: PreviewItem): boolean {
  return isGoneItem(item) && !isAccountMove(item);
}

const month = (text: string | null | undefined) => formatMonthLong(text);

function monthNameOf(text: string | null | undefined): string {
  return MONTH_NAMES[Number((text ?? "").slice(5, 7)) - 1] ?? "";
}

function yearOf(text: string | null | undefined): string {
  return String(Number((text ?? "").slice(0, 4)));
}

function upperFirst(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function frequencyPhrase(item: PreviewItem): string {
  const every = item.every_months;
  if (every === 12) return `every ${monthNameOf(item.first_month)}`;
  if (every === 1) return "every month";
  if (typeof every === "number" && Number.isInteger(every) && every !== 0) return `every ${every} months`;
  return "in some months";
}

// When the item occurs.
export function scheduleText(item: PreviewItem): string {
  if ((item.months ?? 0) <= 1) return `in ${month(item.first_month)}`;
  const f = frequencyPhrase(item);
  if (item.every_months === 12) {
    return item.open_ended
      ? `${f}, starting ${yearOf(item.first_month)}`
      : `${f}, ${yearOf(item.first_month)} through ${yearOf(item.last_month)}`;
  }
  return item.open_ended
    ? `${f}, starting ${month(item.first_month)}`
    : `${f}, ${month(item.first_month)} through ${month(item.last_month)}`;
}

export function laterMonthsText(item: PreviewItem): string {
  const every = item.every_months;
  let text: string;
  if (every === 1) text = "every month after that";
  else if (every === 12) text = `every ${monthNameOf(item.first_month)} after that`;
  else if (typeof every === "number" && Number.isInteger(every) && every !== 0)
    text = `every ${every} months after that`;
  else text = "in some later months";
  return item.open_ended ? text : `${text}, through ${month(item.last_month)}`;
}

const CHANGES_OVER_TIME = "the amount changes over time";

// The answer quotes an item's amounts of its first month; when they differ from month to month
// that figure belongs to that month alone and must say so.
function variesOverMonths(item: PreviewItem): boolean {
  return Boolean(item.varies) && (item.months ?? 0) > 1;
}

// What the plan does now with the one item that the deletion removes.
export function planNowSentence(item: PreviewItem): string {
  const before = formatSignedMoney(item.before);
  const from = item.from || "your default account";
  let head: string;
  if (isTransferKind(item.item_type)) {
    head = item.to ? `Move ${before} from ${from} to ${item.to}` : `Move ${before} out of ${from}`;
  } else if (isIncomeKind(item.item_type)) {
    head = `Receive ${before} from ${item.label || "this income"}`;
  } else {
    head = `Pay ${before} for ${item.label || "this bill"}`;
  }
  if (variesOverMonths(item)) {
    return `${head} in ${month(item.first_month)}, then ${laterMonthsText(item)} (${CHANGES_OVER_TIME}).`;
  }
  return `${head} ${scheduleText(item)}.`;
}

// What stops happening when the one removed item goes.
export function afterDeleteSentence(item: PreviewItem): string {
  const first = month(item.first_month);
  if ((item.months ?? 0) <= 1) return `No ${itemName(item)} in ${first}.`;
  if (item.open_ended) return `No ${itemNamePlural(item)} at all, starting ${first}.`;
  const last = month(item.last_month);
  if (isIncomeKind(item.item_type)) return `No ${itemName(item)}, ${first} through ${last}.`;
  return `The last ${item.months} ${itemNamePlural(item)} go away (${first} through ${last}).`;
}

// An item that keeps its amount but takes or puts its money elsewhere.
export function accountMoveText(item: PreviewItem): string {
  const before = formatSignedMoney(item.before);
  const subject = variesOverMonths(item)
    ? `the ${itemName(item)} (${before} in ${month(item.first_month)}; ${CHANGES_OVER_TIME})`
    : `the ${before} ${itemName(item)}`;
  const fromBefore = item.from_before ?? null;
  const fromAfter = item.from_after ?? null;
  const toBefore = item.to_before ?? null;
  const toAfter = item.to_after ?? null;
  const parts: string[] = [];
  if (fromBefore !== fromAfter) {
    parts.push(
      fromAfter === null
        ? `${subject} will no longer take the money from ${fromBefore}`
        : `${subject} will take the money from ${fromAfter} instead of ${fromBefore ?? "no account"}`,
    );
  }
  if (toBefore !== toAfter) {
    const s = parts.length > 0 ? "and" : subject;
    const o = parts.length > 0 ? "it" : "the money";
    parts.push(
      toAfter === null
        ? `${s} will no longer put ${o} in ${toBefore}. The money leaves your forecast`
        : `${s} will put ${o} in ${toAfter} instead of ${toBefore ?? "no account"}`,
    );
  }
  const text = parts.join(" ");
  return fromAfter !== null && fromAfter === toAfter ? `${text}, so it moves nothing` : text;
}

// One bullet of the list of changed items. An item without an amount in its first month on one
// side that has one in a later month is neither new nor gone: that month's side is $0.00.
export function itemChangeSentence(item: PreviewItem): string {
  const when = upperFirst(scheduleText(item));
  const name = itemName(item);
  const before = formatSignedMoney(item.before ?? 0);
  const after = formatSignedMoney(item.after ?? 0);
  const varies = variesOverMonths(item);
  const inFirst = `in ${month(item.first_month)}`;
  if (isAccountMove(item)) return `${when}: ${accountMoveText(item)}.`;
  if (isGoneItem(item)) {
    return varies
      ? `${when}: no ${name} (${before} ${inFirst}; ${CHANGES_OVER_TIME}).`
      : `${when}: no ${name} (${before}).`;
  }
  const amounts = isNewItem(item) ? `a new ${name} of ${after}` : `${name} ${after} instead of ${before}`;
  return varies ? `${when}: ${amounts} ${inFirst} (${CHANGES_OVER_TIME}).` : `${when}: ${amounts}.`;
}

export function differenceText(a: number, b: number): string {
  const d = roundCents(a - b);
  if (d === 0) return "";
  return `(${formatSignedMoney(Math.abs(d))} ${d < 0 ? "less" : "more"})`;
}

function accountName(name: string | null | undefined): string {
  return name || "An account";
}

function isAmount(value: number | null | undefined): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

// None when the balance is not below zero to the cent: an account left at $0.00 falls short of
// nothing.
export function shortfallLine(shortfall: Shortfall): MoneyLineData | null {
  const now = shortfall.balance;
  if (!isBelowZeroMoney(now)) return null;
  const name = accountName(shortfall.name);
  const when = month(shortfall.month);
  const before = shortfall.before;
  const lead = isBelowZeroMoney(before)
    ? `${name} would be below zero at the end of ${when}:`
    : `${name} would go below zero at the end of ${when}:`;
  if (!isAmount(before)) return { lead, now, danger: true };
  return { lead, now, was: before, difference: differenceText(now, before), danger: true };
}

export function balanceChangeLine(change: BalanceChange, changeMonth: string): MoneyLineData {
  const name = accountName(change.name);
  const when = month(changeMonth);
  const before = change.before ?? 0;
  const after = change.after;
  if (!isAmount(after)) {
    return {
      lead: `${name} is removed from your forecast. It has ${formatSignedMoney(before)} at the end of ${when}.`,
    };
  }
  if (change.is_debt && before <= 0 && after <= 0) {
    const r = roundCents(before - after);
    const difference =
      r > 0 ? `(${formatSignedMoney(r)} more owed)` : r < 0 ? `(${formatSignedMoney(-r)} less owed)` : "";
    return { lead: `${name} at the end of ${when}: you would owe`, now: -after, was: -before, difference };
  }
  return {
    lead: `${name} at the end of ${when}:`,
    now: after,
    was: before,
    difference: differenceText(after, before),
  };
}

// The text that `MoneyLine` draws, bold aside.
export function moneyLineText(line: MoneyLineData): string {
  let text = line.lead;
  if (line.now !== undefined) text += ` ${formatSignedMoney(line.now)}`;
  if (line.was !== undefined) text += ` instead of ${formatSignedMoney(line.was)}`;
  if (line.difference) text += ` ${line.difference}`;
  if (line.now !== undefined) text += ".";
  return text;
}

// The sentences above the caller's notes.
export type PreviewSummary =
  | { kind: "unchanged" }
  | { kind: "single"; planNow: string; afterDelete: string }
  | { kind: "list"; bullets: string[] }
  | { kind: "none" };

export function previewSummary(preview: DeletePreview): PreviewSummary {
  const items = preview.items ?? [];
  if (items.length === 0) return preview.first_balance_change ? { kind: "none" } : { kind: "unchanged" };
  const only = items[0];
  if (items.length === 1 && only && isRemovedItem(only)) {
    return { kind: "single", planNow: planNowSentence(only), afterDelete: afterDeleteSentence(only) };
  }
  const bullets = items.slice(0, DELETE_PREVIEW_MAX_ITEMS).map(itemChangeSentence);
  if (items.length > DELETE_PREVIEW_MAX_ITEMS) {
    bullets.push(`${items.length - DELETE_PREVIEW_MAX_ITEMS} more items also change.`);
  }
  return { kind: "list", bullets };
}

// The lines under "Your money:": the first changed month's accounts, and the shortfall before them,
// or after them when it comes in a later month. The shortfall's account is not listed twice for
// one month.
export function previewMoneyLines(preview: DeletePreview): MoneyLineData[] {
  const change = preview.first_balance_change ?? null;
  const shortfall = preview.new_shortfall ?? null;
  const line = shortfall && shortfallLine(shortfall);
  const sameMonth = line !== null && change !== null && shortfall?.month === change.month;
  const accounts = (change?.accounts ?? [])
    .filter((account) => !(sameMonth && account.account_id === shortfall?.account_id))
    .map((account) => balanceChangeLine(account, change?.month ?? ""));
  if (shortfall === null || line === null) return accounts;
  const later = change !== null && shortfall.month > change.month;
  return later ? [...accounts, line] : [line, ...accounts];
}
