// The month summary card: the month added up for the accounts the user chose, from the starting
// balance through the month's items to the projected closing balance.
import type { MonthBill, MonthTransfer, MonthView } from "../../api";
import { addMonths, formatMonthLong, isBelowZeroMoney, isZeroMoney } from "../../format";
import { isCreditCard, signedBalance } from "../../shared/accounts";
import type { Account } from "../../shared/accounts";
import type { ProjectionMonths } from "../../api";
import { paysIntoDebt } from "./checklist";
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
  // None when the forecast does not hold the month: there is no balance to start or close from.
  start: number | null;
  regularIncome: number;
  oneTimeIncome: number;
  // Bills paid into a chosen account (a card or credit line) from one that is not chosen.
  paymentsIn: number;
  regularBills: number;
  // Bills paid into a card or credit line.
  cardPayments: number;
  oneTimeExpenses: number;
  transfers: SummaryTransfer[];
  // What the forecast credits the chosen accounts at month end, and what it charges those that owe.
  interestEarned: number;
  interestCharged: number;
  // The forecast's, or none when it does not hold the month.
  closing: number | null;
}

export interface SummaryInputs {
  data: MonthView;
  accounts: readonly Account[];
  months: ProjectionMonths;
  month: string;
  relation: MonthRelation;
  chosen: readonly string[];
  // The account that the forecast takes for an item without one of its own.
  defaultAccountId: number | null;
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

// The account an item's money moves in, as the forecast takes it: its own, else the default one.
function resolvedAccount(id: number | null | undefined, defaultAccountId: number | null): number | null {
  return id === null || id === undefined || id === 0 ? defaultAccountId : id;
}

export function monthSummary({
  data,
  accounts,
  months,
  month,
  relation,
  chosen,
  defaultAccountId,
}: SummaryInputs): MonthSummary {
  const chosenSet = new Set(chosen);
  const chosenAccounts = accounts.filter((a) => chosenSet.has(String(a.id)));
  const isChosen = (id: number | null) => id !== null && chosenSet.has(String(id));
  // The past is a record: everything counts. Now and ahead, only what is still to happen.
  const counted = <T extends { completed: boolean }>(items: readonly T[]) =>
    relation === "past" ? [...items] : items.filter((i) => !i.completed);

  // The sums count only what moves money in or out of the chosen accounts, as the balances that
  // start and close the month do. A bill the forecast would take from a card comes out of the
  // default account instead; a payment between two chosen accounts leaves their sum as it is.
  const into = (id: number | null | undefined) => isChosen(resolvedAccount(id, defaultAccountId));
  const debitedFrom = (bill: MonthBill): number | null => {
    const from = resolvedAccount(bill.pay_from_account_id, defaultAccountId);
    const payer = accounts.find((a) => a.id === from);
    return payer !== undefined && isCreditCard(payer) ? defaultAccountId : from;
  };
  const paidFrom = (bill: MonthBill) =>
    isChosen(debitedFrom(bill)) && !isChosen(bill.pay_to_account_id ?? null);
  const paidInto = (bill: MonthBill) =>
    isChosen(bill.pay_to_account_id ?? null) && !isChosen(debitedFrom(bill));

  const bills = counted(data.bills);
  const paid = bills.filter(paidFrom);
  const regularIncome = sumOf(
    counted(data.income_streams)
      .filter((i) => into(i.deposit_account_id))
      .map((i) => i.amount ?? 0),
  );
  const oneTimeIncome = sumOf(
    counted(data.one_time_income)
      .filter((i) => into(i.deposit_account_id))
      .map((i) => i.amount ?? 0),
  );
  const paymentsIn = sumOf(bills.filter(paidInto).map(billAmount));
  const regularBills = sumOf(paid.filter((b) => !paysIntoDebt(b, accounts)).map(billAmount));
  const cardPayments = sumOf(paid.filter((b) => paysIntoDebt(b, accounts)).map(billAmount));
  const oneTimeExpenses = sumOf(
    counted(data.one_time_expenses)
      .filter((i) => into(i.pay_from_account_id))
      .map((i) => i.amount ?? 0),
  );

  const transfers = counted(data.transfers)
    .filter((t) => (t.amount ?? 0) > 0 || (t.reason === "paused" && !t.completed))
    .map((item): SummaryTransfer => {
      const amount = item.amount ?? 0;
      const toChosen = isChosen(item.to_account_id ?? null) ? amount : 0;
      const fromChosen = isChosen(item.from_account_id ?? null) ? amount : 0;
      const effect = toChosen - fromChosen;
      const moves = !isZeroMoney(effect);
      const mark = !moves ? "⇄" : effect > 0 ? "+" : "−";
      const amountText = moves ? "effect" : item.reason === "paused" && amount === 0 ? "skipped" : "amount";
      return { item, effect, mark, amountText };
    });

  // The balances the month starts and closes with: today's and the forecast's in the current month;
  // in any other month the forecast's month before and the month itself. A month the forecast does
  // not hold (the past) has neither.
  const previous = months[addMonths(month, -1)];
  const projected = months[month];
  const held = relation === "current" || (previous !== undefined && projected !== undefined);
  const opening = (account: Account): number =>
    relation === "current" || previous === undefined
      ? signedBalance(account)
      : (previous.account_balances?.[String(account.id)] ?? 0);
  const start = held ? sumOf(chosenAccounts.map(opening)) : null;

  // The closing and the interest are the forecast's own, never worked out a second way: the
  // forecast credits interest after the month's money has moved.
  const forecast = held ? projected : undefined;
  const interest = chosenAccounts.map((a) => forecast?.interest_applied?.[String(a.id)] ?? 0);
  const interestEarned = cents(sumOf(interest.filter((x) => x > 0)));
  const interestCharged = cents(sumOf(interest.filter((x) => x < 0).map((x) => -x)));
  const closing =
    forecast === undefined
      ? null
      : sumOf(chosenAccounts.map((a) => forecast.account_balances?.[String(a.id)] ?? 0));

  return {
    start,
    regularIncome,
    oneTimeIncome,
    paymentsIn,
    regularBills,
    cardPayments,
    oneTimeExpenses,
    transfers,
    interestEarned,
    interestCharged,
    closing,
  };
}

// What a month without forecast balances says instead of them.
export function forecastFromText(current: string): string {
  return `Balances are forecast from ${formatMonthLong(current)} on.`;
}

// The closing's colour: the negative one only below zero to the cent, never for $0.00.
export function closingTone(closing: number): "positive" | "negative" {
  return isBelowZeroMoney(closing) ? "negative" : "positive";
}

// Minus signs in the card are the typographic "−"; an amount that rounds to no cents is 0, unsigned.
export function signedMoney(amount: number, format: (n: number) => string): string {
  if (isZeroMoney(amount)) return format(0);
  return amount < 0 ? `−${format(Math.abs(amount))}` : format(amount);
}
