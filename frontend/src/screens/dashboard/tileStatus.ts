// The one status line of an account tile.
import { formatMoney } from "../../format";
import { isOneMonth, scheduleEntryFor, sourceLabel } from "../../shared";
import type { ScheduleEntry } from "../../shared";
import { cardPayoffMonth, forecastPaidIn, payoffCardOf } from "../../shared/cardPayoff";
import type { ProjectedMonths } from "../../shared/cardPayoff";
import { firstPaymentBill, isCreditCard, isPayInFullCard } from "./accounts";
import type { Account, Bill } from "./accounts";

const DAY_MS = 24 * 60 * 60 * 1000;
const STALE_AFTER_DAYS = 3;

export type { ProjectedMonths };

export interface Freshness {
  text: string;
  stale: boolean;
}

function localDay(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

// Whole local calendar days from `updatedAt` ("YYYY-MM-DD…") to today; rounding absorbs the hour
// that a daylight-saving change adds or takes away.
export function daysSince(updatedAt: string | null | undefined, now: Date = new Date()): number | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(updatedAt ?? "");
  if (!match) return null;
  const day = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  if (Number.isNaN(day.getTime()) || day.getMonth() !== Number(match[2]) - 1) return null;
  return Math.round((localDay(now).getTime() - day.getTime()) / DAY_MS);
}

export function freshness(updatedAt: string | null | undefined, now: Date = new Date()): Freshness {
  const days = daysSince(updatedAt, now);
  if (days === null) return { text: "never updated", stale: true };
  // A date after today (a clock that was put back) counts as today.
  if (days <= 0) return { text: "Tended to today", stale: false };
  if (days === 1) return { text: "Tended to yesterday", stale: false };
  if (days <= STALE_AFTER_DAYS) return { text: `Tended to ${days} days ago`, stale: false };
  return { text: `Needs attention — ${days} days ago`, stale: true };
}

function shortMonth(date: Date): string {
  return date.toLocaleDateString(undefined, { month: "short", year: "numeric" });
}

// "Mar 2027" for the month text "2027-03-01", in the system's locale.
export function monthLabel(month: string): string {
  return shortMonth(new Date(Number(month.slice(0, 4)), Number(month.slice(5, 7)) - 1, 1));
}

export type TileStatusKind = "setup" | "schedule" | "full" | "payoff" | "fresh";

export interface TileStatus {
  kind: TileStatusKind;
  text: string;
  title?: string;
  stale?: boolean;
}

const EVEN = 0.005;

// A schedule entry sets this month's payment. The tile quotes what the forecast pays with it, which
// may be less than the entry's amount (never more than the card owes, nothing once this month's
// payment is checked off); without the forecast, the entry's own amount, said to be the entry's.
function scheduleStatus(entry: ScheduleEntry, paid: number | null): TileStatus {
  const source = sourceLabel(entry.source).label;
  const month = entry.effective_month.slice(0, 7);
  const why = isOneMonth(entry)
    ? `A schedule entry for ${month} only is setting this payment, not the card's usual rule. Other months are unaffected.`
    : `A schedule entry starting ${month} is setting this payment, not the card's usual rule. It keeps applying until a later entry replaces it.`;
  if (paid === null)
    return { kind: "schedule", text: `${source} sets ${formatMoney(entry.amount)}`, title: why };
  const pays = paid > 0 ? `${formatMoney(paid)} this month` : "nothing more this month";
  const differs = Math.abs(paid - (entry.amount ?? 0)) >= EVEN;
  return {
    kind: "schedule",
    text: paid > 0 ? `${source} · ${pays}` : `${source} · nothing left to pay this month`,
    title: differs ? `${why} It sets ${formatMoney(entry.amount)}; the forecast pays ${pays}.` : why,
  };
}

// The first rule that applies: a card without a payment bill, a schedule entry setting the
// payment this month (with what the forecast pays), pay-in-full, the payoff month (the one Prune
// shows too), else how fresh the balance is.
export function tileStatus(
  account: Account,
  bills: readonly Bill[],
  entries: readonly ScheduleEntry[],
  currentMonth: string,
  months: ProjectedMonths,
  now: Date = new Date(),
): TileStatus {
  const bill = firstPaymentBill(bills, account);
  if (isCreditCard(account) && bill === null) return { kind: "setup", text: "No payment scheduled →" };
  if (bill !== null) {
    const entry = scheduleEntryFor(
      entries.filter((e) => e.bill_id === bill.id),
      currentMonth,
    );
    if (entry !== null) return scheduleStatus(entry, forecastPaidIn(months, bill.id, currentMonth));
  }
  if (isPayInFullCard(account)) return { kind: "full", text: "Pays in full each month" };
  if (isCreditCard(account) && bill !== null) {
    const payoff = cardPayoffMonth(payoffCardOf(account, bill), months, currentMonth);
    if (payoff !== null) return { kind: "payoff", text: `Paid off ${monthLabel(payoff)}` };
  }
  const fresh = freshness(account.balance_updated_at, now);
  return { kind: "fresh", text: fresh.text, stale: fresh.stale };
}
