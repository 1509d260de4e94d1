// The one status line of an account tile.
import type { ProjectionMonth } from "../../api";
import { formatMoney } from "../../format";
import { scheduleEntryFor, sourceLabel } from "../../shared";
import type { ScheduleEntry } from "../../shared";
import { firstPaymentBill, isCreditCard, isPayInFullCard, shownBalance } from "./accounts";
import type { Account, Bill } from "./accounts";

const DAY_MS = 24 * 60 * 60 * 1000;
const STALE_AFTER_DAYS = 3;
const PAYOFF_LIMIT_MONTHS = 600;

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

// The number of months until the balance is paid off at `payment` a month with interest at
// `yearlyRate`, or null when the payment never gets there within 600 months.
export function payoffMonths(
  balance: number,
  yearlyRate: number,
  payment: number | null | undefined,
): number | null {
  if (typeof payment !== "number" || !(payment > 0)) return null;
  let left = Math.abs(balance);
  let months = 0;
  while (left > 0 && months < PAYOFF_LIMIT_MONTHS) {
    left = left * (1 + yearlyRate / 12) - payment;
    months += 1;
  }
  return left > 0 || months >= PAYOFF_LIMIT_MONTHS ? null : months;
}

function shortMonth(date: Date): string {
  return date.toLocaleDateString(undefined, { month: "short", year: "numeric" });
}

// "Mar 2027", in the system's locale.
export function payoffLabel(months: number, now: Date = new Date()): string {
  return shortMonth(new Date(now.getFullYear(), now.getMonth() + months, 1));
}

// The projection's months in month order, as the Dashboard holds them.
export type ProjectedMonths = ReadonlyArray<readonly [string, ProjectionMonth]>;

// The first projected month that shows the card owing nothing after it owed something (its real
// balance standing before the first month): the month the chart marks "Paid off". Null when the
// projection never gets there.
export function projectedPayoffMonth(account: Account, months: ProjectedMonths): string | null {
  const key = String(account.id);
  let owedBefore = shownBalance(account);
  for (const [month, data] of months) {
    const balance = data.account_balances?.[key];
    if (typeof balance !== "number" || !Number.isFinite(balance)) continue;
    const owed = Math.max(0, -balance);
    if (owed === 0 && owedBefore > 0) return month;
    owedBefore = owed;
  }
  return null;
}

// "Mar 2027" for the month text "2027-03-01".
function monthLabel(month: string): string {
  return shortMonth(new Date(Number(month.slice(0, 4)), Number(month.slice(5, 7)) - 1, 1));
}

export type TileStatusKind = "setup" | "schedule" | "full" | "payoff" | "fresh";

export interface TileStatus {
  kind: TileStatusKind;
  text: string;
  title?: string;
  stale?: boolean;
}

// The first rule that applies: a card without a payment bill, a schedule entry setting the
// payment this month, pay-in-full, the payoff month (from the projection, else estimated at
// today's payment), else how fresh the balance is.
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
    if (entry !== null) {
      return {
        kind: "schedule",
        text: `${sourceLabel(entry.source).label} · ${formatMoney(entry.amount)}/mo`,
        title: `A schedule entry starting ${entry.effective_month.slice(0, 7)} is setting this payment, not the card's usual rule. It keeps applying until a later entry replaces it.`,
      };
    }
  }
  if (isPayInFullCard(account)) return { kind: "full", text: "Pays in full each month" };
  if (isCreditCard(account)) {
    // The projection follows the card's real payments month by month, as the balance table and
    // the chart beside the tile do; the estimate stands in only where it does not reach payoff.
    const projected = projectedPayoffMonth(account, months);
    if (projected !== null) return { kind: "payoff", text: `Paid off ${monthLabel(projected)}` };
    const estimate = payoffMonths(shownBalance(account), account.interest_rate ?? 0, bill?.display_amount);
    if (estimate !== null) return { kind: "payoff", text: `Paid off ${payoffLabel(estimate, now)}` };
  }
  const fresh = freshness(account.balance_updated_at, now);
  return { kind: "fresh", text: fresh.text, stale: fresh.stale };
}
