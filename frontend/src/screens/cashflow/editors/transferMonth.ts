// The rules of the transfer month editor: what the month's value means, the month's own changes,
// what the plan does in the months after (counting the transfer's stored changes), the two
// reaches and the bodies sent.
import type {
  Account,
  MonthTransfer,
  Transfer,
  TransferChange,
  TransferChangeBody,
  TransferPreviewRequest,
} from "../../../api";
import { addMonths, formatMoney, formatMonthLong, listText } from "../../../format";
import { accountNameOf } from "../../../shared/transfers/accounts";
import {
  lastingChanges,
  lastingValueIn,
  monthOf,
  oneMonthChanges,
  ownChangeMonths,
  plannedMonth,
} from "../../../shared/transfers/changes";
import type { TransferValueKind } from "../../../shared/transfers/changes";

export type { TransferValueKind };

export const TRANSFER_CHOICES_LEGEND = "For which months?";
export const CHOOSE_REACH_ERROR = "Choose one of the two choices above.";
export const USE_USUAL_AGAIN = "Use the usual amount again";

// What Save refuses when no choice it can store is made: with one choice left open, that one.
export function chooseReachError(choices: readonly Pick<TransferChoiceText, "title" | "disabled">[]): string {
  const open = choices.filter((choice) => choice.disabled !== true);
  return open.length === 1 ? `Choose "${open[0]?.title}" above.` : CHOOSE_REACH_ERROR;
}

// A set amount of $0.00 is no amount the plan stores: for one month it is the month's pause, and
// from a month on it is the transfer's end, set on the whole transfer. Keeping $0.00 is an amount
// like any other (everything moves).
export function movesNothing(kind: TransferValueKind, value: number): boolean {
  return kind === "amount" && !(value > 0);
}

// Where moving nothing from `month` on is done instead: the transfer's end, or, when the transfer
// would then never run, deleting it.
export function endInsteadText(rule: Pick<Transfer, "start_month">, month: string): string {
  const long = formatMonthLong(month);
  return rule.start_month !== null && monthOf(month) <= monthOf(rule.start_month)
    ? `To move nothing from ${long} on, delete the transfer: choose Delete transfer… below.`
    : `To move nothing from ${long} on, end the transfer: choose Change the whole transfer… below and set when it stops.`;
}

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

export interface MonthOwnChanges {
  own: TransferChange | null;
  pause: TransferChange | null;
}

export function monthOwnChanges(
  rule: Pick<Transfer, "changes">,
  month: string,
  kind: TransferValueKind,
): MonthOwnChanges {
  return {
    own: oneMonthChanges(rule, month, kind)[0] ?? null,
    pause: oneMonthChanges(rule, month, "pause")[0] ?? null,
  };
}

// The sentence before "Use the usual amount again"; null when the month follows the rule.
export function monthOwnHint(changes: MonthOwnChanges, month: string): string | null {
  if (changes.pause !== null) return `${formatMonthLong(month)} is paused. `;
  if (changes.own !== null)
    return `${formatMonthLong(month)} has its own amount (${formatMoney(changes.own.value)}). `;
  return null;
}

export type TransferReach = "month" | "onward";

export interface TransferChoiceText {
  value: TransferReach;
  title: string;
  detail: string;
  disabled?: boolean;
}

type PlanRule = Pick<Transfer, "changes" | "amount" | "keep_at_least" | "start_month" | "end_month">;

// "is $500.00" or "keeps $500.00": a month's value as the sentences say it.
function valuePhrase(kind: TransferValueKind, value: number): string {
  return `${kind === "keep" ? "keeps" : "is"} ${formatMoney(value)}`;
}

type TotalRule = PlanRule & Partial<Pick<Transfer, "stop_after_total">>;

// What the stop-after total allows after `month` moves `value` (a set amount; what an "everything
// above" transfer moves is not known ahead, so its count stays unknown). Null without a total.
function allowanceAfter(kind: TransferValueKind, value: number, allowance: number | null): number | null {
  if (allowance === null || kind !== "amount") return null;
  return Math.max(allowance - Math.min(Math.max(value, 0), allowance), 0);
}

function totalReached(rule: TotalRule): string {
  const total = rule.stop_after_total;
  return total === null || total === undefined
    ? "After that, the transfer stops"
    : `After that, the transfer stops: its ${formatMoney(total)} total is sent`;
}

// What the month after `month` does when the change is for `month` only: its own change, a pause,
// the end of the transfer or of its stop-after total, or the value in force then ("again" when it
// is this month's usual one). `allowance` is what the total allows when `month` begins.
export function monthOnlyDetail(
  rule: TotalRule,
  month: string,
  kind: TransferValueKind,
  value = 0,
  allowance: number | null = null,
): string {
  const next = addMonths(month, 1);
  const planned = plannedMonth(rule, next, kind, allowanceAfter(kind, value, allowance));
  if (planned.state === "stopped") return "After that, the transfer stops";
  if (planned.state === "done") return totalReached(rule);
  const nextLong = formatMonthLong(next);
  if (planned.state === "paused") return `After that, ${nextLong} is paused`;
  const phrase = `After that, ${nextLong} ${valuePhrase(kind, planned.value)}`;
  if (planned.last) return `${phrase}, the last of its ${formatMoney(rule.stop_after_total)} total`;
  if (planned.own) return `${phrase}, its own amount`;
  return planned.value === lastingValueIn(rule, month, kind) ? `${phrase} again` : phrase;
}

// At most this many months are named one by one.
const NAMED_EXCEPTIONS = 3;

// The months from `first` up to `until` (not included) that keep a change of their own over a
// lasting change: pauses and one-month values of the kind, as the forecast reads them.
function ownMonthNames(
  rule: PlanRule,
  first: string,
  until: string | null,
  kind: TransferValueKind,
): string[] {
  const named = ownChangeMonths(rule, kind, first, until).flatMap((m) => {
    const planned = plannedMonth(rule, `${m}-01`, kind);
    const long = formatMonthLong(`${m}-01`);
    if (planned.state === "paused") return [`${long} (paused)`];
    if (planned.state === "value" && planned.own)
      return [`${long} (${kind === "keep" ? "keeps " : ""}${formatMoney(planned.value)}, its own amount)`];
    return [];
  });
  const more = named.length - NAMED_EXCEPTIONS;
  if (more <= 0) return named;
  return [
    ...named.slice(0, NAMED_EXCEPTIONS),
    `${more} more ${more === 1 ? "month" : "months"} with their own change`,
  ];
}

// The last month the transfer runs after `month`: its end month, or the month before a lasting
// "ends" change; null when it keeps going.
function lastRunningMonth(rule: PlanRule, month: string): string | null {
  const ends = lastingChanges(rule, "ends")
    .map((change) => addMonths(change.effective_month.slice(0, 7) + "-01", -1))
    .filter((last) => monthOf(last) >= monthOf(month));
  const candidates = [...(rule.end_month ? [rule.end_month] : []), ...ends].sort();
  const last = candidates[0];
  return last === undefined || monthOf(last) < monthOf(month) ? null : last;
}

// " until its $1,000.00 total is sent", " until the transfer ends after August 2027", both, or
// nothing: what stops a lasting change.
function untilStop(rule: TotalRule, month: string): string {
  const total = rule.stop_after_total;
  const last = lastRunningMonth(rule, month);
  const sent = total === null || total === undefined ? null : `its ${formatMoney(total)} total is sent`;
  const ends = last === null ? null : `the transfer ends after ${formatMonthLong(last)}`;
  if (sent !== null && ends !== null) return ` until ${sent} or ${ends}`;
  if (sent !== null) return ` until ${sent}`;
  return ends === null ? "" : `, until ${ends}`;
}

export interface OnwardChoiceText {
  title: string;
  detail: string;
  // The change would decide no month: this month keeps its own, and a later change follows at once.
  disabled: boolean;
}

// The choice of a value from `month` on. It decides the months from `month` (or the month after,
// when `month` keeps its own one-month value or pause) until the next lasting change of its kind,
// except the months with a change of their own; the title and detail name exactly those.
export function onwardChoice(
  rule: TotalRule,
  month: string,
  kind: TransferValueKind,
  value: number,
): OnwardChoiceText {
  const verb = kind === "keep" ? "Keep" : "Move";
  const does = `${verb} ${formatMoney(value)}`;
  const long = formatMonthLong(month);
  const here = plannedMonth(rule, month, kind);
  const ownHere =
    here.state === "paused"
      ? `${long} stays paused`
      : here.state === "value" && here.own
        ? `${long} keeps its own amount (${formatMoney(here.value)})`
        : null;
  const first = ownHere === null ? month : addMonths(month, 1);
  const nextLasting =
    lastingChanges(rule, kind).find((change) => monthOf(change.effective_month) > monthOf(month)) ?? null;
  const until = nextLasting === null ? null : nextLasting.effective_month;
  const then =
    nextLasting === null
      ? null
      : `From ${formatMonthLong(nextLasting.effective_month)}, a later change ${kind === "keep" ? "keeps" : "moves"} ${formatMoney(nextLasting.value)}`;
  const named = ownMonthNames(rule, addMonths(month, 1), until, kind);
  const except = named.length > 0 ? `except ${listText(named)}` : null;
  const sentences = (...parts: (string | null)[]) => parts.filter((p) => p !== null).join(". ");

  if (until === null) {
    const title =
      ownHere === null
        ? `${does} in ${long} and every month after it`
        : `${does} in every month after ${long}`;
    const later =
      except === null
        ? `Every later month too${untilStop(rule, month)}`
        : `Every later month too${untilStop(rule, month)}, ${except}`;
    return { title, detail: sentences(ownHere, later), disabled: false };
  }
  const last = addMonths(until, -1);
  if (last < first) {
    return {
      title: `${does} in later months`,
      detail: sentences(`No month would change: ${ownHere}`, then),
      disabled: true,
    };
  }
  const exceptSentence = except === null ? null : except.charAt(0).toUpperCase() + except.slice(1);
  const title =
    last === first
      ? `${does} in ${formatMonthLong(first)}, before your change from ${formatMonthLong(until)}`
      : `${does} from ${formatMonthLong(first)} through ${formatMonthLong(last)}`;
  return { title, detail: sentences(ownHere, exceptSentence, then), disabled: false };
}

export function transferChoices(
  rule: TotalRule,
  kind: TransferValueKind,
  value: number,
  month: string,
  allowance: number | null = null,
): TransferChoiceText[] {
  if (movesNothing(kind, value)) {
    return [
      {
        value: "month",
        title: pauseTexts(rule, month, kind, allowance).action,
        detail: monthOnlyDetail(rule, month, kind, 0, allowance),
      },
      {
        value: "onward",
        ...onwardChoice(rule, month, kind, value),
        detail: endInsteadText(rule, month),
        disabled: true,
      },
    ];
  }
  const verb = kind === "keep" ? "Keep" : "Move";
  return [
    {
      value: "month",
      title: `${verb} ${formatMoney(value)} in ${formatMonthLong(month)} only`,
      detail: monthOnlyDetail(rule, month, kind, value, allowance),
    },
    { value: "onward", ...onwardChoice(rule, month, kind, value) },
  ];
}

export function transferChangeBody(
  transferId: number,
  month: string,
  kind: TransferValueKind,
  value: number,
  reach: TransferReach,
): TransferChangeBody {
  if (reach === "month" && movesNothing(kind, value)) return pauseChangeBody(transferId, month);
  return { transfer_id: transferId, effective_month: month, kind, value, one_month: reach === "month" };
}

export function pauseChangeBody(transferId: number, month: string): TransferChangeBody {
  return { transfer_id: transferId, effective_month: month, kind: "pause", one_month: true };
}

export function transferPreviewRequest(change: TransferChangeBody): TransferPreviewRequest {
  return { change };
}

// The pause button and what the plan does in the month after: it moves money again, is paused
// too, or the transfer has ended.
export function pauseTexts(
  rule: TotalRule,
  month: string,
  kind: TransferValueKind,
  allowance: number | null = null,
): { action: string; line: string } {
  const next = addMonths(month, 1);
  // A paused month moves nothing, so the total allows as much after it as before.
  const planned = plannedMonth(rule, next, kind, allowance);
  const nextLong = formatMonthLong(next);
  const line =
    planned.state === "stopped" || planned.state === "done"
      ? `After ${formatMonthLong(month)} the transfer stops.`
      : planned.state === "paused"
        ? `${nextLong} is paused too.`
        : `${nextLong} moves money again.`;
  return { action: `Don't move anything in ${formatMonthLong(month)}`, line };
}
