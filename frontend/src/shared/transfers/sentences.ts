// Sentences that explain a transfer: why it moves less in a month, how far it has come, what its
// rule does, and what a new or changed transfer would do (from the answer of `preview_transfer`).
import { addMonths, formatMoney, formatMoneyWhole, formatMonthLong, isBelowZeroMoney } from "../../format";
import type { NoteLine } from "./notes";
import { accountNameOf } from "./accounts";
import type { Account, Transfer, TransferChange } from "./accounts";
import { isStopped, lastingChanges, lastingValueIn, monthOf, plannedMonth } from "./changes";
import type { TransferValueKind } from "./changes";
import type {
  BelowZeroSpan,
  MonthTransfer,
  ShortMonth,
  TransferBody,
  TransferDip,
  TransferPreview,
  TransferRule,
} from "../../api";

export type { TransferPreview };

const money = formatMoney;
const about = formatMoneyWhole;
const month = formatMonthLong;

// A transfer of the `this_month` answer, as far as the sentences read it; older answers named
// the mode `mode` and marked a one-time transfer with `once`. A saved transfer (its rule) reads the
// same way.
export type TransferMonthItem = Partial<
  Omit<MonthTransfer, "id" | "label" | "from_account_id" | "to_account_id" | "frequency">
> & {
  from_account_id?: number | null;
  to_account_id?: number | null;
  frequency?: string | null;
  once?: boolean | null;
  mode?: string | null;
  keep_at_least?: number | null;
};

function modeOf(item: TransferMonthItem): string | null | undefined {
  return item.amount_mode ?? item.mode;
}

// Why a transfer moves what it moves in `forMonth`; empty when there is nothing to say.
export function transferReasonText(
  item: TransferMonthItem,
  accounts: readonly Account[],
  forMonth: string,
  isCurrentMonth: boolean,
): string {
  if (item.completed || !item.reason) return "";
  const from = accountNameOf(accounts, item.from_account_id);
  const to = accountNameOf(accounts, item.to_account_id);
  const keep = item.keep ?? 0;
  const above = modeOf(item) === "above";
  const planned = money(item.planned);
  const moved = money(item.moved);
  switch (item.reason) {
    case "short":
      return keep > 0
        ? `Planned ${planned}. After this month's bills, ${from} has only ${moved} above the ${money(keep)} you keep there.`
        : `Planned ${planned}. After this month's bills, ${from} has only ${moved} left.`;
    case "nothing":
      if (above) {
        return isBelowZeroMoney(item.from_before)
          ? `After this month's bills, ${from} is below $0, so nothing moves.`
          : `After this month's bills, ${from} has ${money(item.from_before)}. That is less than ${money(keep)}, so nothing moves.`;
      }
      return keep > 0
        ? `Planned ${planned}. After this month's bills, ${from} has less than the ${money(keep)} you keep there.`
        : `Planned ${planned}. After this month's bills, ${from} has nothing left.`;
    case "paused":
      return `Paused for ${month(forMonth)}.`;
    case "owed_less":
      return `${to} owes only ${moved}.`;
    case "done":
      return `Last one: ${money(item.stop_after_total)} moved in total.`;
    default: {
      if (!above) return "";
      const text = `Everything above ${money(keep)} in ${from}.`;
      return isCurrentMonth ? `Estimate: e${text.slice(1)}` : text;
    }
  }
}

export function transferProgressText(item: TransferMonthItem): string {
  const total = item.stop_after_total;
  const remaining = item.remaining;
  if (total === null || total === undefined || remaining === null || remaining === undefined) return "";
  return `${money(total - remaining)} of ${money(total)} moved`;
}

type AmountRule = Pick<
  Transfer,
  "amount_mode" | "amount" | "keep_at_least" | "start_month" | "end_month" | "changes"
>;

function valueKind(rule: Pick<Transfer, "amount_mode">): TransferValueKind {
  return rule.amount_mode === "above" ? "keep" : "amount";
}

// The first month from `month` on that the transfer runs: its start when it begins later, its end
// month when it ended before.
function runningMonth(rule: AmountRule, month: string): string {
  if (rule.start_month && monthOf(month) < monthOf(rule.start_month)) return rule.start_month;
  if (rule.end_month && monthOf(rule.end_month) < monthOf(month)) return rule.end_month;
  return month;
}

export interface TransferAmountNow {
  // The amount (or keep) that applies in the month, as the forecast reads the changes.
  value: number;
  kind: TransferValueKind;
  // The value is the month's own, for that month only.
  own: boolean;
  // The first later month that moves another amount, and that amount.
  later: { month: string; value: number } | null;
}

// What a monthly transfer moves in `month` and when that changes: after a one-month change of
// its own, or at the next lasting change of the amount (or keep).
export function transferAmountNow(rule: AmountRule, month: string): TransferAmountNow {
  const kind = valueKind(rule);
  const at = runningMonth(rule, month);
  const planned = plannedMonth(rule, at, kind);
  const value = planned.state === "value" ? planned.value : lastingValueIn(rule, at, kind);
  const own = planned.state === "value" && planned.own;
  const differs = (other: number) => Math.abs(other - value) >= 0.005;
  const next = addMonths(at, 1);
  if (own && !isStopped(rule, next)) {
    const usual = lastingValueIn(rule, next, kind);
    if (differs(usual)) return { value, kind, own, later: { month: next, value: usual } };
  }
  const change = lastingChanges(rule, kind).find(
    (c) =>
      monthOf(c.effective_month) > monthOf(at) &&
      !isStopped(rule, c.effective_month) &&
      differs(c.value ?? 0),
  );
  return {
    value,
    kind,
    own,
    later: change ? { month: change.effective_month, value: change.value ?? 0 } : null,
  };
}

function amountPhrase(kind: TransferValueKind, value: number): string {
  return kind === "keep" ? `everything above ${money(value)}` : money(value);
}

// "$300.00" or "Everything above $1,500.00", and "From April 2027: $350.00" when it changes later.
export function transferAmountLines(
  rule: AmountRule,
  forMonth: string,
): { now: string; later: string | null } {
  const { value, kind, later } = transferAmountNow(rule, forMonth);
  const now = amountPhrase(kind, value);
  return {
    now: now.charAt(0).toUpperCase() + now.slice(1),
    later: later === null ? null : `From ${month(later.month)}: ${amountPhrase(kind, later.value)}`,
  };
}

// What the transfer's rule does, from a transfer or, when the rule is missing, the month's item.
// With a transfer and a month, the amount is the one in force that month, and a later change is
// named.
export function transferRuleText(
  item: TransferMonthItem & Partial<Pick<Transfer, "changes" | "start_month" | "end_month">>,
  accounts: readonly Account[],
  forMonth?: string,
): string {
  const from = accountNameOf(accounts, item.from_account_id);
  const to = accountNameOf(accounts, item.to_account_id);
  const once = item.frequency ? item.frequency === "once" : item.once === true;
  const rule = forMonth !== undefined && !once && item.changes !== undefined ? item : null;
  const now =
    rule === null
      ? null
      : transferAmountNow(
          {
            amount_mode: modeOf(rule) ?? "fixed",
            amount: rule.amount ?? null,
            keep_at_least: rule.keep_at_least ?? null,
            start_month: rule.start_month ?? null,
            end_month: rule.end_month ?? null,
            changes: rule.changes,
          },
          forMonth ?? "",
        );
  if (modeOf(item) === "above") {
    const keep = now?.value ?? item.keep_at_least ?? item.keep ?? 0;
    const base = `Moves everything above ${money(keep)} in ${from} to ${to}`;
    return now?.later
      ? `${base}; from ${month(now.later.month)}, everything above ${money(now.later.value)}.`
      : `${base}.`;
  }
  const amount = money(now?.value ?? item.amount ?? item.planned ?? 0);
  if (once) return `Moves ${amount} from ${from} to ${to}.`;
  // A one-month value is followed at once by the usual one.
  if (now?.own && now.later) {
    const own = month(addMonths(now.later.month, -1));
    return `Moves ${amount} from ${from} to ${to} in ${own}, then ${money(now.later.value)} a month.`;
  }
  return now?.later
    ? `Moves ${amount} from ${from} to ${to} a month, ${money(now.later.value)} from ${month(now.later.month)}.`
    : `Moves ${amount} from ${from} to ${to} every month.`;
}

export function belowZeroText(name: string, span: BelowZeroSpan): string {
  if (span.first === span.last) return `${name} is ${money(span.lowest)} in ${month(span.first)}.`;
  return (
    `${name} is below $0 from ${month(span.first)} to ${month(span.last)}. ` +
    `The lowest is ${money(span.lowest)}, in ${month(span.lowest_month)}.`
  );
}

export function shortMonthLine(short: ShortMonth, from: string): NoteLine {
  const need = `${from} would need ${money(short.need)} more.`;
  const text =
    (short.moved ?? 0) > 0
      ? `In ${month(short.month)} only ${money(short.moved)} can move. ${need}`
      : `In ${month(short.month)} nothing can move. ${need}`;
  return { text, tip: false };
}

// The request body as the transfer form sends it (only what the sentences read).
export type TransferPreviewBody = Partial<
  Pick<TransferBody, "frequency" | "amount_mode" | "amount" | "from_account_id" | "to_account_id">
>;

function onceLines(preview: TransferPreview, amount: number, from: string, to: string): NoteLine[] {
  const thisMonth = preview.this_month;
  if (thisMonth?.reason === "owed_less") {
    const moved = thisMonth.moved ?? 0;
    return [
      {
        text:
          `In ${month(preview.month)} ${to} will owe only ${money(moved)}, so only ${money(moved)} moves. ` +
          `${money(amount - moved)} stays in ${from}.`,
      },
    ];
  }
  if (preview.below_zero?.first) {
    return [{ text: `After moving ${money(amount)}, ${belowZeroText(from, preview.below_zero)}` }];
  }
  const lowest = preview.lowest_balance;
  if (lowest) {
    return [
      {
        text: `After this transfer, the lowest ${from} gets is ${money(lowest.amount)}, in ${month(lowest.month)}.`,
        tip: true,
      },
    ];
  }
  return [];
}

function dipLines(rule: TransferRule, dip: TransferDip, from: string, to: string): NoteLine[] {
  const dipText =
    dip.first === dip.last
      ? `In ${month(dip.first)}, ${from} is ${money(dip.lowest)}.`
      : belowZeroText(from, dip);
  const n = dip.other_months ?? 0;
  const others =
    n === 1
      ? ` ${from} is also below $0 in 1 other month.`
      : n > 1
        ? ` ${from} is also below $0 in ${n} other months.`
        : "";
  const tip =
    dip.pull_back !== null && dip.pull_back !== undefined
      ? `To keep ${money(rule.keep ?? 0)} in ${from}, plan a transfer of ${money(dip.pull_back)} from ${to} to ${from} in ${month(dip.first)}.`
      : `Moving less to ${to} before ${month(dip.first)} would help.`;
  return [
    { text: `This rule keeps about ${about(rule.keep ?? 0)} in ${from}. ${dipText}${others}` },
    { text: tip, tip: true },
  ];
}

function ruleLines(preview: TransferPreview, rule: TransferRule, above: boolean, from: string, to: string) {
  const lines: NoteLine[] = [];
  if ((rule.moved ?? 0) > 0) {
    if (rule.stop) {
      let text = `With this rule, about ${about(rule.moved)} moves to ${to} by ${month(rule.stop)}. Then the rule stops.`;
      if (rule.to_balance !== null && rule.to_balance !== undefined) {
        text += ` ${to} will have about ${about(rule.to_balance)} then.`;
      }
      lines.push({ text });
    } else {
      lines.push({
        text: `In the 12 months from ${month(preview.month)}, about ${about(rule.moved)} moves to ${to}.`,
      });
    }
  }
  if (above) {
    if (rule.dip) lines.push(...dipLines(rule, rule.dip, from, to));
    return lines;
  }
  if (preview.first_short) lines.push(shortMonthLine(preview.first_short, from));
  return lines;
}

// The lines under the transfer form: what this transfer would do.
export function transferPreviewLines(
  preview: TransferPreview | null | undefined,
  body: TransferPreviewBody,
  accounts: readonly Account[],
): NoteLine[] {
  if (!preview) return [];
  const from = accountNameOf(accounts, body.from_account_id);
  const to = accountNameOf(accounts, body.to_account_id);
  if (body.frequency === "once") {
    const amount = typeof body.amount === "number" && Number.isFinite(body.amount) ? body.amount : 0;
    return onceLines(preview, amount, from, to);
  }
  if (preview.rule) return ruleLines(preview, preview.rule, body.amount_mode === "above", from, to);
  return preview.first_short ? [shortMonthLine(preview.first_short, from)] : [];
}

// One dated change of a transfer, as listed under its name.
export function transferChangeText(
  change: Pick<TransferChange, "effective_month" | "kind" | "value" | "one_month">,
) {
  const when = month(change.effective_month);
  if (change.kind === "pause") return `${when}: don't move anything`;
  if (change.kind === "ends") return `Stops from ${when}`;
  const what =
    change.kind === "keep" ? `keep at least ${money(change.value)}` : `move ${money(change.value)}`;
  return change.one_month ? `${when} only: ${what}` : `From ${when}: ${what}`;
}

// The widest figures an answer may hold, for the room kept for its sentences.
const WIDE_AMOUNT = 999999.99;
const WIDE_MONTH = "2099-09-01";
const WIDE_LATER = "2099-12-01";

// What a preview of `body` may say first, each with the widest amounts and months: a one-time
// transfer says one of three things, a monthly one what its rule moves. Lines the plan adds
// beyond (a month it falls short, a month below $0) are not kept room for.
export function previewRoomLines(body: TransferPreviewBody, accounts: readonly Account[]): NoteLine[][] {
  const wide = { ...body, amount: WIDE_AMOUNT };
  const answers: TransferPreview[] =
    body.frequency === "once"
      ? [
          { month: WIDE_MONTH, this_month: { moved: WIDE_AMOUNT, reason: "owed_less" } },
          {
            below_zero: {
              first: WIDE_MONTH,
              last: WIDE_LATER,
              lowest: -WIDE_AMOUNT,
              lowest_month: WIDE_MONTH,
            },
          },
          { lowest_balance: { amount: -WIDE_AMOUNT, month: WIDE_MONTH } },
        ]
      : [
          { month: WIDE_MONTH, rule: { moved: WIDE_AMOUNT, stop: WIDE_MONTH, to_balance: WIDE_AMOUNT } },
          { month: WIDE_MONTH, rule: { moved: WIDE_AMOUNT } },
        ];
  return answers.map((answer) => transferPreviewLines(answer, { ...wide, amount_mode: "fixed" }, accounts));
}
