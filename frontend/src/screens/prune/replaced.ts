// The payment changes of the user's own that applying a strategy would replace: the strategy
// clears every live change of the attacked cards' payment bills from this month on, whatever set
// it, and ends a lasting one set before this month that still holds.
import { formatMoney, formatMonthLong } from "../../format";
import { isOneMonth, isTerminator, sourceLabel } from "../../shared";
import type { ScheduleEntry } from "../../shared";
import type { PruneCard } from "./cards";

export interface ReplacedPayment {
  card: PruneCard;
  entry: ScheduleEntry;
}

const isLive = (entry: ScheduleEntry) =>
  entry.sandbox_session_id === null || entry.sandbox_session_id === undefined;
const isUsers = (entry: ScheduleEntry) => sourceLabel(entry.source).tone === "user";

// The lasting change in force at `month` among those dated before it (the last by month; entries
// of one month keep their list order), or null.
function holdingBefore(entries: readonly ScheduleEntry[], month: string): ScheduleEntry | null {
  let holding: ScheduleEntry | null = null;
  for (const entry of entries) {
    if (isOneMonth(entry) || entry.effective_month >= month) continue;
    if (holding === null || entry.effective_month >= holding.effective_month) holding = entry;
  }
  return holding;
}

// In attack order, and by month within a card.
export function replacedPayments(
  attacked: readonly PruneCard[],
  entries: readonly ScheduleEntry[],
  thisMonth: string,
): ReplacedPayment[] {
  const found: ReplacedPayment[] = [];
  for (const card of attacked) {
    const own = entries.filter((e) => e.bill_id === card.bill.id && isLive(e));
    const before = holdingBefore(own, thisMonth);
    const replaced = [
      ...(before !== null ? [before] : []),
      ...own
        .filter((e) => e.effective_month >= thisMonth)
        .sort((a, b) =>
          a.effective_month < b.effective_month ? -1 : a.effective_month > b.effective_month ? 1 : 0,
        ),
    ].filter((e) => isUsers(e) && !isTerminator(e));
    for (const entry of replaced) found.push({ card, entry });
  }
  return found;
}

// "Rewards Visa payment, $500.00 in February 2027", or "… $300.00 a month from May 2026".
function paymentText({ card, entry }: ReplacedPayment): string {
  const month = formatMonthLong(entry.effective_month);
  const when = isOneMonth(entry) ? `in ${month}` : `a month from ${month}`;
  return `${card.account.name} payment, ${formatMoney(entry.amount)} ${when}`;
}

export function replacedPaymentsText(replaced: readonly ReplacedPayment[]): string {
  const one = replaced.length === 1;
  const count = one ? "1 payment" : `${replaced.length} payments`;
  return (
    `Applying replaces ${count} you set yourself: ${replaced.map(paymentText).join("; ")}. ` +
    `Clearing the strategy later does not bring ${one ? "it" : "them"} back.`
  );
}
