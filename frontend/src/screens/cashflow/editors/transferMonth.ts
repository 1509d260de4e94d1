// The rules of the transfer month editor: what the month's value means, the month's own changes,
// the value that applies again afterwards, the two reaches and the bodies sent.
import type {
  Account,
  MonthTransfer,
  Transfer,
  TransferChange,
  TransferChangeBody,
  TransferPreviewRequest,
} from "../../../api";
import { addMonths, formatMoney, formatMonthLong } from "../../../format";
import { accountNameOf } from "../../../shared/transfers/accounts";
import { sameMonth } from "./months";

export type TransferValueKind = "keep" | "amount";

export const TRANSFER_CHOICES_LEGEND = "For which months?";
export const CHOOSE_REACH_ERROR = "Choose one of the two choices above.";
export const USE_USUAL_AGAIN = "Use the usual amount again";

// A transfer of "everything above" is edited by the amount it keeps in the From account.
export function transferValueKind(item: Pick<MonthTransfer, "amount_mode">): TransferValueKind {
  return item.amount_mode === "above" ? "keep" : "amount";
}

export function transferValueLabel(
  item: Pick<MonthTransfer, "amount_mode" | "from_account_id">,
  accounts: readonly Account[],
): string {
  return transferValueKind(item) === "keep"
    ? `Keep at least in ${accountNameOf(accounts, item.from_account_id)}`
    : "Amount";
}

export function transferStartValue(
  item: Pick<MonthTransfer, "amount_mode" | "keep" | "planned">,
  rule: Pick<Transfer, "amount" | "keep_at_least">,
): number {
  if (transferValueKind(item) === "keep") return item.keep ?? rule.keep_at_least ?? 0;
  return item.planned ?? rule.amount ?? 0;
}

// Changes made inside a what-if sandbox are not part of the live plan.
function liveChanges(rule: Pick<Transfer, "changes">): TransferChange[] {
  return (rule.changes ?? []).filter(
    (change) => change.sandbox_session_id === null || change.sandbox_session_id === undefined,
  );
}

export interface MonthOwnChanges {
  own: TransferChange | null;
  pause: TransferChange | null;
}

export function monthOwnChanges(
  rule: Pick<Transfer, "changes">,
  month: string,
  kind: TransferValueKind,
): MonthOwnChanges {
  const atMonth = liveChanges(rule).filter(
    (change) => change.one_month && sameMonth(change.effective_month, month),
  );
  return {
    own: atMonth.find((change) => change.kind === kind) ?? null,
    pause: atMonth.find((change) => change.kind === "pause") ?? null,
  };
}

// The sentence before "Use the usual amount again"; null when the month follows the rule.
export function monthOwnHint(changes: MonthOwnChanges, month: string): string | null {
  if (changes.pause !== null) return `${formatMonthLong(month)} is paused. `;
  if (changes.own !== null)
    return `${formatMonthLong(month)} has its own amount (${formatMoney(changes.own.value)}). `;
  return null;
}

// What the following month gets when this month's value is for this month only.
export function usualValueAfter(
  rule: Pick<Transfer, "changes" | "amount" | "keep_at_least">,
  month: string,
  kind: TransferValueKind,
): number {
  const following = addMonths(month, 1).slice(0, 7);
  const standing = liveChanges(rule)
    .filter(
      (change) =>
        !change.one_month && change.kind === kind && change.effective_month.slice(0, 7) <= following,
    )
    .sort(
      (a, b) => a.effective_month.slice(0, 7).localeCompare(b.effective_month.slice(0, 7)) || a.id - b.id,
    );
  const latest = standing[standing.length - 1];
  const fallback = kind === "keep" ? rule.keep_at_least : rule.amount;
  return latest?.value ?? fallback ?? 0;
}

export type TransferReach = "month" | "onward";

export interface TransferChoiceText {
  value: TransferReach;
  title: string;
  detail: string;
}

export function transferChoices(
  kind: TransferValueKind,
  value: number,
  month: string,
  usual: number,
): TransferChoiceText[] {
  const shown = formatMoney(value);
  const long = formatMonthLong(month);
  const next = formatMonthLong(addMonths(month, 1));
  const verb = kind === "keep" ? "Keep" : "Move";
  const detail =
    kind === "keep"
      ? `After that, ${next} keeps ${formatMoney(usual)} again`
      : `After that, ${next} is ${formatMoney(usual)} again`;
  return [
    { value: "month", title: `${verb} ${shown} in ${long} only`, detail },
    {
      value: "onward",
      title: `${verb} ${shown} in ${long} and every month after it`,
      detail: "Every later month too",
    },
  ];
}

export function transferChangeBody(
  transferId: number,
  month: string,
  kind: TransferValueKind,
  value: number,
  reach: TransferReach,
): TransferChangeBody {
  return { transfer_id: transferId, effective_month: month, kind, value, one_month: reach === "month" };
}

export function pauseChangeBody(transferId: number, month: string): TransferChangeBody {
  return { transfer_id: transferId, effective_month: month, kind: "pause", one_month: true };
}

export function transferPreviewRequest(change: TransferChangeBody): TransferPreviewRequest {
  return { change };
}

export function pauseTexts(month: string): { action: string; line: string } {
  return {
    action: `Don't move anything in ${formatMonthLong(month)}`,
    line: `${formatMonthLong(addMonths(month, 1))} moves money again.`,
  };
}
