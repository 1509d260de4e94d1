// The lines the Dashboard chart can draw, which of them are on, and the rules of the pill row and
// its picker.
import { accountColor } from "../../format";
import type { Projection, ProjectionMonth } from "../../api";
import { isDebtAccount } from "./accounts";
import type { Account } from "./accounts";
import { projectionMonthEntries } from "../../shared/projection";

export interface ChartPoint {
  month: string;
  value: number;
}

export interface SeriesOption {
  id: string;
  label: string;
  color: string;
  points: ChartPoint[];
  // Set on account lines only.
  accountId?: number;
}

export interface ChartSeries extends SeriesOption {
  highlighted: boolean;
}

export const NET_WORTH_ID = "net_worth";

function amount(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

// The projection's months in month order (the keys are "YYYY-MM-01", which sort as months do).
export function monthEntries(projection: Projection | null): Array<[string, ProjectionMonth]> {
  return projectionMonthEntries(projection);
}

export function accountSeriesId(accountId: number): string {
  return `account_${accountId}`;
}

function points(
  months: ReadonlyArray<[string, ProjectionMonth]>,
  value: (month: ProjectionMonth) => number,
): ChartPoint[] {
  return months.map(([month, data]) => ({ month, value: value(data) }));
}

// Every line the user can choose, in pill order; `accounts` come in type order. Debts are drawn
// as the amount owed, so a card being paid down falls towards zero.
export function dashboardSeriesOptions(
  accounts: readonly Account[],
  months: ReadonlyArray<[string, ProjectionMonth]>,
  showNetWorth: boolean,
): SeriesOption[] {
  const options: SeriesOption[] = [
    {
      id: "total_income",
      label: "Total income",
      color: "#34D399",
      points: points(months, (m) => amount(m.total_income)),
    },
    {
      id: "total_expenses",
      label: "Total expenses",
      color: "#F87171",
      points: points(months, (m) => amount(m.total_expenses)),
    },
  ];
  for (const account of accounts) {
    const key = String(account.id);
    const debt = isDebtAccount(account);
    options.push({
      id: accountSeriesId(account.id),
      label: account.name,
      color: accountColor(account.id),
      accountId: account.id,
      points: points(months, (m) => {
        const balance = amount(m.account_balances?.[key]);
        return debt ? Math.max(0, -balance) : balance;
      }),
    });
  }
  if (showNetWorth) {
    options.push({
      id: NET_WORTH_ID,
      label: "Net worth",
      color: "#F59E0B",
      points: points(months, (m) => amount(m.net_worth)),
    });
  }
  return options;
}

export function validSeriesIds(accounts: readonly Account[], showNetWorth: boolean): Set<string> {
  const ids = new Set(["total_income", "total_expenses", ...accounts.map((a) => accountSeriesId(a.id))]);
  if (showNetWorth) ids.add(NET_WORTH_ID);
  return ids;
}

// The lines that are on: the list taken (held by the screen, else stored) without the ids that no
// longer exist; an empty list stays empty (the user turned every line off); a list that held only
// ids that are gone, or none at all, falls back to the first checking account's line.
export function chooseActiveSeries(
  taken: readonly string[] | null,
  accounts: readonly Account[],
  showNetWorth: boolean,
): string[] {
  const valid = validSeriesIds(accounts, showNetWorth);
  const kept = (taken ?? []).filter((id) => valid.has(id));
  if (kept.length > 0 || (taken !== null && taken.length === 0)) return kept;
  const first = accounts.find((a) => a.type === "checking") ?? accounts[0];
  return first === undefined ? [] : [accountSeriesId(first.id)];
}

// The drawn lines: the active ids among the options, in the order they were switched on.
export function drawnSeries(
  options: readonly SeriesOption[],
  active: readonly string[],
  highlighted: readonly string[],
): ChartSeries[] {
  const byId = new Map(options.map((o) => [o.id, o] as const));
  const drawn: ChartSeries[] = [];
  for (const id of active) {
    const option = byId.get(id);
    if (option !== undefined) drawn.push({ ...option, highlighted: highlighted.includes(id) });
  }
  return drawn;
}

export interface SeriesLists {
  active: string[];
  hidden: string[];
  highlighted: string[];
}

function without(list: readonly string[], id: string): string[] {
  return list.filter((x) => x !== id);
}

function withAppended(list: readonly string[], id: string): string[] {
  return list.includes(id) ? [...list] : [...list, id];
}

// A click on a pill: off when on, else on at the end of the list.
export function togglePill(active: readonly string[], id: string): string[] {
  return active.includes(id) ? without(active, id) : [...active, id];
}

// The picker's Show box: hiding a pill also turns its line off; showing it turns the line on.
export function setPillShown(lists: SeriesLists, id: string, shown: boolean): SeriesLists {
  return shown
    ? { ...lists, hidden: without(lists.hidden, id), active: withAppended(lists.active, id) }
    : { ...lists, hidden: withAppended(lists.hidden, id), active: without(lists.active, id) };
}

// The picker's Highlight box: highlighting shows the pill and turns the line on; clearing it only
// drops the highlight.
export function setLineHighlighted(lists: SeriesLists, id: string, on: boolean): SeriesLists {
  return on
    ? {
        active: withAppended(lists.active, id),
        hidden: without(lists.hidden, id),
        highlighted: withAppended(lists.highlighted, id),
      }
    : { ...lists, highlighted: without(lists.highlighted, id) };
}
