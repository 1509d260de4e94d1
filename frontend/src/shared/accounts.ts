// What kind of account one is, the balances that several screens read, and the order accounts are
// shown in.
import type { Account, Bill } from "../api";

export type { Account, Bill };

// Investment ranks with savings, so the two stay mixed in list order; unknown types come last.
const TYPE_RANK: Readonly<Record<string, number>> = {
  checking: 0,
  savings: 1,
  investment: 1,
  other: 2,
  credit_card: 3,
  line_of_credit: 4,
};
const UNKNOWN_RANK = 5;

function rankOf(account: Account): number {
  return Object.hasOwn(TYPE_RANK, account.type) ? (TYPE_RANK[account.type] ?? UNKNOWN_RANK) : UNKNOWN_RANK;
}

// Accounts of equal rank keep their list order (the sort is stable).
export function sortAccountsByType<T extends Account>(accounts: readonly T[]): T[] {
  return [...accounts].sort((a, b) => rankOf(a) - rankOf(b));
}

export function isCreditCard(account: Account): boolean {
  return account.type === "credit_card";
}

export function isLineOfCredit(account: Account): boolean {
  return account.type === "line_of_credit";
}

export function isPayInFullCard(account: Account): boolean {
  return isCreditCard(account) && account.cc_payment_type === "full";
}

// The accounts a bill can be paid from and an income paid into: the forecast takes a bill that
// names a card out of the default account instead, so a card is never offered.
export function billPayingAccounts<T extends Account>(accounts: readonly T[]): T[] {
  return accounts.filter((account) => !isCreditCard(account));
}

// Cards and credit lines keep the amount owed; every other account its signed balance.
export function isDebtAccount(account: Account): boolean {
  return isCreditCard(account) || isLineOfCredit(account);
}

function balanceOf(account: Account): number {
  const balance = account.current_balance;
  return typeof balance === "number" && Number.isFinite(balance) ? balance : 0;
}

// The balance a tile shows and the quick update edits: the amount owed for a card or credit line,
// the signed balance otherwise, so an overdraft stays an overdraft.
export function shownBalance(account: Account): number {
  return isDebtAccount(account) ? Math.abs(balanceOf(account)) : balanceOf(account);
}

// The balance counted in net worth: what a card or credit line owes is money going out.
export function signedBalance(account: Account): number {
  return isDebtAccount(account) ? -Math.abs(balanceOf(account)) : balanceOf(account);
}

function paysInto(bill: Bill, account: Account): boolean {
  return bill.pay_to_account_id === account.id;
}

// The tiles take the first bill that pays into the account.
export function firstPaymentBill(bills: readonly Bill[], account: Account): Bill | null {
  return bills.find((bill) => paysInto(bill, account)) ?? null;
}

// The balance table takes the last one.
export function lastPaymentBill(bills: readonly Bill[], account: Account): Bill | null {
  return [...bills].reverse().find((bill) => paysInto(bill, account)) ?? null;
}
