// The month summary card: the month added up for the accounts the user chose, from the starting
// balance through the month's items to the projected closing balance.
import type { MonthBill, MonthTransfer, MonthView } from "../../api";
import { addMonths } from "../../format";
import { isCreditCard, signedBalance } from "../../shared/accounts";
import type { Account } from "../../shared/accounts";
import type { ProjectionMonths } from "../../api";
import { isAutoBill } from "./checklist";
import type { MonthRelation } from "./checklist";

// Every account but a credit card can be summed; a line of credit counts what it owes as negative.
export function summaryChoices<T extends Account>(accounts: readonly T[]): T[] {
  return accounts.filter((a) => !isCreditCard(a));
}

export function defaultSummaryAccounts(accounts: readonly Account[]): string[] {
  const choices = summaryChoices(accounts);
  const first = choices.find((a) => a.type === "checking") ?? choices[0];
  return first === undefined ? [] : [String(first.id)];
}

// The stored choice, less accounts that are gone or cannot be chosen; never empty while there is
// something to choose.
export function chosenSummaryAccounts(
  stored: readonly string[] | null,
  accounts: readonly Account[],
): string[] {
  const allowed = new Set(summaryChoices(accounts).map((a) => String(a.id)));
  const kept = (stored ?? []).filter((id) => allowed.has(id));
  return kept.length > 0 ? kept : defaultSummaryAccounts(accounts);
}

// Ticks or unticks one account; the last chosen one stays.
export function toggleSummaryAccount(chosen: readonly string[], id: string): string[] {
  if (!chosen.includes(id)) return [...chosen, id];
  return chosen.length === 1 ? [...chosen] : chosen.filter((c) => c !== id);
}

export function summaryButtonText(chosen: readonly string[], accounts: readonly Account[]): string {
  const names = chosen.map((id) => accounts.find((a) => String(a.id) === id)?.name ?? "").filter(Boolean);
  return `${names.join(", ")} ▾`;
}

export interface SummaryTransfer {
  item: MonthTransfer;
  effect: number;
  // "+", "−" or "⇄" before the label.
  mark: string;
  amountText: "skipped" | "effect" | "amount";
}

export interface MonthSummary {
  start: number;
  regularIncome: number;
  oneTimeIncome: number;
  regularBills: number;
  cardPayments: number;
  oneTimeExpenses: number;
  transfers: SummaryTransfer[];
  interest: number;
  closing: number;
}

export interface SummaryInputs {
  data: MonthView;
  accounts: readonly Account[];
  months: ProjectionMonths;
  month: string;
  relation: MonthRelation;
  chosen: readonly string[];
}

function cents(amount: number): number {
  return Math.round(amount * 100) / 100;
}

function sumOf(values: readonly number[]): number {
  return values.reduce((total, v) => total + v, 0);
}

function billAmount(bill: MonthBill): number {
  return bill.display_amount ?? bill.default_amount ?? 0;
}

const INTEREST_TYPES: ReadonlySet<string> = new Set(["savings", "investment"]);

export function monthSummary({
  data,
  accounts,
  months,
  month,
  relation,
  chosen,
}: SummaryInputs): MonthSummary {
  const chosenSet = new Set(chosen);
  const chosenAccounts = accounts.filter((a) => chosenSet.has(String(a.id)));
  // The past is a record: everything counts. Now and ahead, only what is still to happen.
  const counted = <T extends { completed: boolean }>(items: readonly T[]) =>
    relation === "past" ? [...items] : items.filter((i) => !i.completed);

  const previous = relation === "current" ? undefined : months[addMonths(month, -1)];
  // The balance the month starts from: today's in the current month, else the projection's month
  // before, else today's.
  const opening = (account: Account): number =>
    previous === undefined ? signedBalance(account) : (previous.account_balances?.[String(account.id)] ?? 0);
  const start = sumOf(chosenAccounts.map(opening));

  const bills = counted(data.bills);
  const regularIncome = sumOf(counted(data.income_streams).map((i) => i.amount ?? 0));
  const oneTimeIncome = sumOf(counted(data.one_time_income).map((i) => i.amount ?? 0));
  const regularBills = sumOf(bills.filter((b) => !isAutoBill(b)).map(billAmount));
  const cardPayments = sumOf(bills.filter(isAutoBill).map(billAmount));
  const oneTimeExpenses = sumOf(counted(data.one_time_expenses).map((i) => i.amount ?? 0));

  const transfers = counted(data.transfers)
    .filter((t) => (t.amount ?? 0) > 0 || (t.reason === "paused" && !t.completed))
    .map((item): SummaryTransfer => {
      const amount = item.amount ?? 0;
      const into = item.to_account_id != null && chosenSet.has(String(item.to_account_id)) ? amount : 0;
      const out = item.from_account_id != null && chosenSet.has(String(item.from_account_id)) ? amount : 0;
      const effect = into - out;
      const mark = effect > 0 ? "+" : effect < 0 ? "−" : "⇄";
      const amountText =
        effect !== 0 ? "effect" : item.reason === "paused" && amount === 0 ? "skipped" : "amount";
      return { item, effect, mark, amountText };
    });

  const interest = cents(
    sumOf(
      chosenAccounts
        .filter((a) => INTEREST_TYPES.has(a.type) && (a.interest_rate ?? 0) > 0)
        .map((a) => (opening(a) * (a.interest_rate ?? 0)) / 12),
    ),
  );

  const projected = months[month];
  const closing =
    projected !== undefined
      ? sumOf(chosenAccounts.map((a) => projected.account_balances?.[String(a.id)] ?? 0))
      : start +
        regularIncome +
        oneTimeIncome -
        regularBills -
        cardPayments -
        oneTimeExpenses +
        sumOf(transfers.map((t) => t.effect)) +
        interest;

  return {
    start,
    regularIncome,
    oneTimeIncome,
    regularBills,
    cardPayments,
    oneTimeExpenses,
    transfers,
    interest,
    closing,
  };
}

// Minus signs in the card are the typographic "−".
export function signedMoney(amount: number, format: (n: number) => string): string {
  return amount < 0 ? `−${format(Math.abs(amount))}` : format(amount);
}
