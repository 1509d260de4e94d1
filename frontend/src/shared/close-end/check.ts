// What keeps an account from being closed or deleted, as the sentences the check dialog shows:
// one reason per obstacle, each naming what must change first and on which page.
import type { Account, AccountUse, CloseAccountCheck } from "../../api";
import { formatMoney, formatMonthLong } from "../../format";
import { isDebtAccount } from "../accounts";

export type { AccountUse, CloseAccountCheck };

export type CloseVerb = "close" | "delete";

// Labels named per group; the rest are counted.
export const CHECK_LIST_MAX = 6;

// One list item: a bold lead, then plain text (which starts with its own blank).
export interface CheckReason {
  strong: string;
  text: string;
}

export interface CheckText {
  title: string;
  reasons: CheckReason[];
  // Only when deleting: closing is offered as the way that keeps the history.
  deleteLine: string | null;
}

type Plural = readonly [one: string, more: string];

interface UseGroup {
  take: (use: AccountUse) => boolean;
  head: (name: string) => Plural;
  fix: Plural;
  nameOf: (use: AccountUse) => string;
}

const isLive = (use: AccountUse) => !use.scenario;
const labelOf = (use: AccountUse) => use.label;
const liveBill = (role: string) => (use: AccountUse) =>
  isLive(use) && use.kind === "bill" && use.role === role;

const EVENT_KINDS: readonly string[] = ["one_time_income", "one_time_expense"];

const BILL_FIX: Plural = [
  "On the Bills page, choose another account for this bill, or end the bill.",
  "On the Bills page, choose another account for each bill, or end the bill.",
];

function eventName(use: AccountUse): string {
  return `${use.label}, planned for ${formatMonthLong(use.month)}`;
}

// A transfer has a month only when it happens once; every other transfer is monthly.
function transferName(use: AccountUse): string {
  return use.month
    ? `${use.label}, a transfer planned for ${formatMonthLong(use.month)}`
    : `${use.label}, a monthly transfer`;
}

// In the order the dialog lists them.
const GROUPS: readonly UseGroup[] = [
  {
    take: liveBill("paid_from"),
    head: (name) => [`This bill is still paid from ${name}:`, `These bills are still paid from ${name}:`],
    fix: BILL_FIX,
    nameOf: labelOf,
  },
  {
    take: liveBill("paid_to"),
    head: (name) => [`This bill still pays into ${name}:`, `These bills still pay into ${name}:`],
    fix: BILL_FIX,
    nameOf: labelOf,
  },
  {
    take: liveBill("spending_on"),
    head: (name) => [`This bill still uses ${name}:`, `These bills still use ${name}:`],
    fix: BILL_FIX,
    nameOf: labelOf,
  },
  {
    take: (use) => isLive(use) && use.kind === "income",
    head: (name) => [`This income is still paid into ${name}:`, `This income is still paid into ${name}:`],
    fix: [
      "On the Income page, choose another account, or end the income.",
      "On the Income page, choose another account, or end the income.",
    ],
    nameOf: labelOf,
  },
  {
    take: (use) => isLive(use) && EVENT_KINDS.includes(use.kind),
    head: (name) => [`This event still uses ${name}:`, `These events still use ${name}:`],
    fix: [
      "On the Events page, choose another account for this event, or delete the event.",
      "On the Events page, choose another account for each event, or delete the event.",
    ],
    nameOf: eventName,
  },
  {
    take: (use) => isLive(use) && use.kind === "transfer",
    head: (name) => [`This transfer still uses ${name}:`, `These transfers still use ${name}:`],
    fix: [
      "On the Transfers page, choose another account for this transfer, or end or delete it.",
      "On the Transfers page, choose another account for each transfer, or end or delete it.",
    ],
    nameOf: transferName,
  },
  {
    take: (use) => !isLive(use),
    head: (name) => [
      `This item in your Harvest scenarios still uses ${name}:`,
      `These items in your Harvest scenarios still use ${name}:`,
    ],
    fix: [
      "On the Harvest page, open the scenario, then choose another account for this item (✎) or remove it (×).",
      "On the Harvest page, open the scenario, then choose another account for each item (✎) or remove the item (×).",
    ],
    nameOf: (use) => `${use.label} (in "${use.scenario}")`,
  },
];

// "A · B · C", then " · and {n} more" past the first six.
export function checkNameList(names: readonly string[]): string {
  const shown = names.slice(0, CHECK_LIST_MAX).join(" · ");
  const rest = names.length - CHECK_LIST_MAX;
  return rest > 0 ? `${shown} · and ${rest} more` : shown;
}

function pick(plural: Plural, count: number): string {
  return count === 1 ? plural[0] : plural[1];
}

function moneyReason(account: Account, check: CloseAccountCheck, verb: CloseVerb): CheckReason {
  const name = account.name;
  const balance = check.balance;
  const strong = isDebtAccount(account)
    ? `You still owe ${formatMoney(balance === null ? null : Math.abs(balance))} on ${name}.`
    : `${name} still has a balance of ${formatMoney(balance)}.`;
  return {
    strong,
    text: ` Tallyroost can only ${verb} an account when its balance is 0. Check your balances at your bank and update them here.`,
  };
}

export function checkTitle(name: string, verb: CloseVerb): string {
  return verb === "close" ? `"${name}" can't be closed yet.` : `"${name}" can't be deleted yet.`;
}

export function closeCheckText(account: Account, check: CloseAccountCheck, verb: CloseVerb): CheckText {
  const name = account.name;
  const reasons: CheckReason[] = [];
  let count = 0;
  if (check.has_money) {
    reasons.push(moneyReason(account, check, verb));
    count += 1;
  }
  if (check.is_default) {
    reasons.push({
      strong: `${name} is your default account.`,
      text: " Choose another default first: on this page, click ☆ Set default in the row of the account you want to use.",
    });
    count += 1;
  }
  for (const group of GROUPS) {
    const uses = check.uses.filter(group.take);
    if (uses.length === 0) continue;
    reasons.push({
      strong: pick(group.head(name), uses.length),
      text: ` ${checkNameList(uses.map(group.nameOf))}. ${pick(group.fix, uses.length)}`,
    });
    count += uses.length;
  }
  const done = count === 1 ? "this is" : "these are";
  return {
    title: checkTitle(name, verb),
    reasons,
    deleteLine:
      verb === "delete"
        ? `When ${done} done, you can close ${name} instead of deleting it. Closing keeps its history.`
        : null,
  };
}
