// The rows and columns of the dashboard's balance table.
import {
  isCreditCard,
  isPayInFullCard,
  lastPaymentBill,
  signedBalance,
  sortAccountsByType,
} from "./accounts";
import type { Account, Bill } from "./accounts";
import type { ProjectionMonth, ProjectionMonths } from "../../api";
import { isBelowZeroMoney, isZeroMoney } from "../../format";

// Kept here too for the dashboard's own imports.
export { projectionMonths } from "../../shared/projection";
export type { ProjectionMonth, ProjectionMonths };

export interface ChartWindow {
  start: string;
  end: string;
}

export interface Columns {
  order: string[];
  hidden: string[];
}

function sameList(a: readonly string[] | null, b: readonly string[]): boolean {
  return a !== null && a.length === b.length && a.every((id, i) => id === b[i]);
}

// Keeps the stored column order and hidden list in step with the accounts: ids of accounts that
// are gone leave both lists, new accounts are appended to the order. `changed` names the stored
// lists that differ from the result (a list never stored stays a default and is not written).
export function reconcileColumns(
  accounts: readonly Account[],
  storedOrder: readonly string[] | null,
  storedHidden: readonly string[] | null,
): Columns & { orderChanged: boolean; hiddenChanged: boolean } {
  const ids = accounts.map((a) => String(a.id));
  const exists = new Set(ids);
  const order = (storedOrder ?? sortAccountsByType(accounts).map((a) => String(a.id))).filter((id) =>
    exists.has(id),
  );
  const hidden = (storedHidden ?? []).filter((id) => exists.has(id));
  const known = new Set([...order, ...hidden]);
  for (const id of ids) if (!known.has(id)) order.push(id);
  return {
    order,
    hidden,
    orderChanged: storedOrder !== null && !sameList(storedOrder, order),
    hiddenChanged: storedHidden !== null && !sameList(storedHidden, hidden),
  };
}

// Read-only lists so the column picker can pass its props straight in.
export function visibleColumns(
  accounts: readonly Account[],
  columns: { readonly order: readonly string[]; readonly hidden: readonly string[] },
): Account[] {
  const byId = new Map(accounts.map((a) => [String(a.id), a]));
  const hidden = new Set(columns.hidden);
  return columns.order.filter((id) => !hidden.has(id)).flatMap((id) => byId.get(id) ?? []);
}

// The forecast months: within the chart window when there is one, else the first `count` months
// after the current month.
export function forecastMonths(
  months: ProjectionMonths,
  currentMonth: string,
  count: number,
  window: ChartWindow | null | undefined,
): string[] {
  const later = Object.keys(months)
    .filter((m) => m > currentMonth)
    .sort();
  if (window) return later.filter((m) => m >= window.start && m <= window.end);
  return later.slice(0, Math.max(0, count));
}

// The current section is left out when the chart window starts after this month.
export function showsCurrentSection(currentMonth: string, window: ChartWindow | null | undefined): boolean {
  return !window || window.start <= currentMonth;
}

// What one cell of a month row shows: a balance, or a pay-in-full card's payment due (null: none).
export type Cell = { kind: "balance"; amount: number } | { kind: "due"; amount: number | null };

export function monthCell(account: Account, month: ProjectionMonth, bills: readonly Bill[]): Cell {
  if (isPayInFullCard(account)) {
    const bill = lastPaymentBill(bills, account);
    const applied = bill === null ? undefined : month.bills_applied?.[String(bill.id)];
    return { kind: "due", amount: typeof applied === "number" && applied > 0 ? applied : null };
  }
  const balance = month.account_balances?.[String(account.id)];
  return { kind: "balance", amount: typeof balance === "number" ? balance : 0 };
}

// Net worth of a projected month: every projected balance, shown or not.
export function monthNetWorth(month: ProjectionMonth): number {
  return Object.values(month.account_balances ?? {}).reduce<number>(
    (sum, v) => sum + (typeof v === "number" ? v : 0),
    0,
  );
}

// Net worth today: every account's real balance, what cards and credit lines owe counted negative.
export function actualNetWorth(accounts: readonly Account[]): number {
  return accounts.reduce((sum, a) => sum + signedBalance(a), 0);
}

// A card's column while it owes anything, and any amount below zero, is drawn in the negative
// colour; $0.00 never is.
export function isNegativeCell(account: Account, amount: number): boolean {
  return isCreditCard(account) ? !isZeroMoney(amount) : isBelowZeroMoney(amount);
}
