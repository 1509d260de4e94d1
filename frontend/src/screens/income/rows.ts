// What the Income screen writes about its streams and their changes: the table's cells, the
// adjustments panel's rows, the delete questions and the notices.
import type { Account, IncomeAdjustment, IncomeStream, Scenario } from "../../api";
import { FREQUENCY_LABELS, MONTH_SHORT, formatDayShort, formatMoney, formatMonthLong } from "../../format";
import { adjustmentValueText, isOneMonth } from "./change";

// The screen shows one scenario, chosen once: the baseline, else the first.
export function shownScenario(scenarios: readonly Scenario[]): Scenario | null {
  return scenarios.find((s) => s.is_baseline === 1) ?? scenarios[0] ?? null;
}

export function streamsHeading(scenario: Scenario | null): string {
  return `Income streams — ${scenario?.name ?? ""}`;
}

export function hasRaise(stream: IncomeStream): boolean {
  return (
    stream.escalation_rate !== null && stream.escalation_rate !== undefined && stream.escalation_rate !== 0
  );
}

// " +2.5%/yr · Sep"; raises without a month land in January.
export function raiseBadgeText(stream: IncomeStream): string {
  const rate = Math.round((stream.escalation_rate ?? 0) * 100 * 10) / 10;
  const month = stream.raise_month ?? 0;
  return ` +${rate}%/yr · ${MONTH_SHORT[month >= 1 && month <= 12 ? month - 1 : 0]}`;
}

export function frequencyText(stream: IncomeStream): string {
  const label = FREQUENCY_LABELS[stream.frequency] ?? stream.frequency;
  return stream.pay_anchor_date ? `${label}, from ${formatDayShort(stream.pay_anchor_date)}` : label;
}

// A stream without an account of its own pays into the default account.
export function intoAccountName(
  stream: IncomeStream,
  accounts: readonly Account[],
  defaultAccount: Account | null,
): string {
  const account =
    stream.deposit_account_id === null || stream.deposit_account_id === undefined
      ? defaultAccount
      : (accounts.find((a) => a.id === stream.deposit_account_id) ?? null);
  return account?.name ?? "—";
}

export function adjustmentTitle(adjustment: IncomeAdjustment): string {
  return adjustment.label || "Adjustment";
}

// What a change is called on its row's buttons: its title and line, as the row shows them, so that
// changes of the same title are told apart ("Edit Raise — March 2027 on → $5,500.00/mo").
export function adjustmentName(adjustment: IncomeAdjustment, streamFrequency: string): string {
  return `${adjustmentTitle(adjustment)} — ${adjustmentLine(adjustment, streamFrequency)}`;
}

// "March 2027 on → $5,500.00/mo", "April 2027 only → +2%".
export function adjustmentLine(adjustment: IncomeAdjustment, streamFrequency: string): string {
  const when = `${formatMonthLong(adjustment.effective_month)}${isOneMonth(adjustment) ? " only" : " on"}`;
  const value =
    adjustment.kind === "percent"
      ? adjustmentValueText(adjustment)
      : `${formatMoney(adjustment.new_amount ?? null)}${streamFrequency === "monthly" ? "/mo" : "/payment"}`;
  return `${when} → ${value}`;
}

export function deleteChangeTitle(adjustment: IncomeAdjustment): string {
  const month = formatMonthLong(adjustment.effective_month);
  const only = isOneMonth(adjustment) ? " only" : "";
  return `Delete the change in ${month}${only} (${adjustmentValueText(adjustment)})?`;
}

// After the end dialog: an end month, or null for no end.
export function endNotice(label: string, endMonth: string | null): string {
  return endMonth === null ? `${label} keeps going` : `${label} ends after ${formatMonthLong(endMonth)}`;
}
