// The sums and texts of an envelope bill's spending log for one month, and the entry it sends.
import type { MonthBill, SpendingBody, SpendingEntry } from "../../../api";
import { formatMoney, isZeroMoney, parseAmount } from "../../../format";
import { rowButtonName } from "../../../kit";

export const SPENDING_WIDTH = 440;
export const BURST_MS = 900;

export interface EnvelopeSums {
  budget: number;
  spent: number;
  remaining: number;
  // What was spent past the budget; 0 within it.
  over: number;
  progress: number;
}

// Spending past the budget leaves nothing remaining and a full bar, never more; it is over by the rest.
export function envelopeSums(
  bill: Pick<MonthBill, "default_amount">,
  entries: readonly Pick<SpendingEntry, "amount">[],
): EnvelopeSums {
  const budget = bill.default_amount ?? 0;
  const spent = entries.reduce((sum, entry) => sum + entry.amount, 0);
  return {
    budget,
    spent,
    remaining: Math.max(0, budget - spent),
    over: Math.max(0, spent - budget),
    progress: budget === 0 ? 0 : Math.min(100, (spent / budget) * 100),
  };
}

// The kind before the name, as the other panels that name their item put it, so that a name cut
// short never hides what the panel is.
export function spendingTitle(label: string): string {
  return `Spending — ${label}`;
}

export function spendingHint(label: string): string {
  return `Log what you've spent from your ${label} budget this month. The remaining amount stays encumbered in your forecast.`;
}

export function spentText(sums: EnvelopeSums): string {
  return `${formatMoney(sums.spent)} spent`;
}

export function isOverBudget(sums: Pick<EnvelopeSums, "over">): boolean {
  return !isZeroMoney(sums.over);
}

export function overBudgetText(sums: Pick<EnvelopeSums, "over" | "budget">): string {
  return `${formatMoney(sums.over)} over the ${formatMoney(sums.budget)} budget`;
}

// An overspent envelope says by how much instead of "$0.00 remaining".
export function remainingText(sums: EnvelopeSums): string {
  if (isOverBudget(sums)) return overBudgetText(sums);
  return `${formatMoney(sums.remaining)} remaining of ${formatMoney(sums.budget)}`;
}

export function entryLabel(entry: Pick<SpendingEntry, "label">): string {
  return entry.label || "Purchase";
}

// The name of each entry's ×: what it shows, and, where entries show alike (two coffees of $4.25),
// which of them it is ("Delete Coffee $4.25 (2 of 2)").
export function entryDeleteNames(entries: readonly Pick<SpendingEntry, "label" | "amount">[]): string[] {
  const shown = entries.map((entry) => `${entryLabel(entry)} ${formatMoney(entry.amount)}`);
  return shown.map((text, at) => {
    const alike = shown.filter((other) => other === text).length;
    const place = shown.slice(0, at).filter((other) => other === text).length + 1;
    return rowButtonName("Delete", alike > 1 ? `${text} (${place} of ${alike})` : text);
  });
}

export function addButtonText(busy: boolean): string {
  return busy ? "…" : "+ Add";
}

export function failedEntryNotice(message: string): string {
  return `Could not save entry — ${message}`;
}

// null when there is nothing to add: an amount of 0 or less sends nothing.
export function spendingEntryBody(month: string, amountText: string, note: string): SpendingBody | null {
  const amount = parseAmount(amountText);
  if (!(amount > 0)) return null;
  const label = note.trim();
  return { month, amount, label: label === "" ? null : label };
}
