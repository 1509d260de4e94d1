// The rules of the month checklist: which rows a month shows and in which sections and order, which
// can be ticked, what the header counts and the status strip say. Months are "YYYY-MM-01" texts,
// so text order is month order.
import type { MonthBill, MonthIncome, MonthOneTimeItem, MonthTransfer, MonthView } from "../../api";
import { addMonths, formatMoneyFlow } from "../../format";
import { rowButtonName } from "../../kit";
import { isCreditCard, isDebtAccount, isLineOfCredit } from "../../shared/accounts";
import type { Account } from "../../shared/accounts";
import type { ProjectionMonths } from "../../api";
import { scheduleEntryFor } from "../../shared/schedule";
import type { ScheduleEntry } from "../../shared/schedule";
import type { SortDir, SortOrder } from "../../store";

export type EventType = ChecklistRow["type"];
export type MonthItem = MonthBill | MonthIncome | MonthOneTimeItem | MonthTransfer;
export type SortKey = "label" | "amount";
export type CashflowSort = SortOrder<SortKey>;

// Where the shown month stands against today's month.
export type MonthRelation = "past" | "current" | "next" | "later";

export function monthRelation(month: string, current: string): MonthRelation {
  if (month < current) return "past";
  if (month === current) return "current";
  return month === addMonths(current, 1) ? "next" : "later";
}

export function isFuture(relation: MonthRelation): boolean {
  return relation === "next" || relation === "later";
}

// The amount a row shows: its `amount`, or a bill's `display_amount`, else its `default_amount`.
export function rowAmount(item: MonthItem): number {
  if ("amount" in item) return item.amount ?? 0;
  return item.display_amount ?? item.default_amount ?? 0;
}

function flag(value: number | boolean | null | undefined): boolean {
  return value === 1 || value === true;
}

export function isAutoBill(bill: MonthBill): boolean {
  return flag(bill.is_auto_generated);
}

export function isEnvelopeBill(bill: MonthBill): boolean {
  return flag(bill.is_envelope);
}

// A transfer that moves nothing this month and says why: it is never ticked and never counted.
export function isIdleTransfer(item: MonthTransfer): boolean {
  return !item.completed && Boolean(item.reason) && (item.amount ?? 0) === 0;
}

function accountById(accounts: readonly Account[], id: number | null | undefined): Account | undefined {
  return id === null || id === undefined ? undefined : accounts.find((a) => a.id === id);
}

// A card or credit line that owed nothing at the end of the month before (a missing balance counts
// as still owing). The month it is paid off in still has its last payment to make. A card paid in
// full each month is never counted: it owes nothing between bills.
function paidOffAccounts(accounts: readonly Account[], before: Record<string, number | null>): Set<number> {
  const ids = new Set<number>();
  for (const account of accounts) {
    const revolving =
      (isCreditCard(account) && account.cc_payment_type !== "full") || isLineOfCredit(account);
    if (revolving && (before[String(account.id)] ?? -1) >= 0) ids.add(account.id);
  }
  return ids;
}

// In a future month the projection knows, the bills that pay into a debt already paid off before
// the month began are dropped before anything counts them.
export function withoutPaidOffBills(
  data: MonthView,
  accounts: readonly Account[],
  months: ProjectionMonths,
  month: string,
  current: string,
): MonthView {
  const before = months[addMonths(month, -1)];
  if (month <= current || months[month] === undefined || before === undefined) return data;
  const paidOff = paidOffAccounts(accounts, before.account_balances ?? {});
  if (paidOff.size === 0) return data;
  return {
    ...data,
    bills: data.bills.filter((b) => b.pay_to_account_id == null || !paidOff.has(b.pay_to_account_id)),
  };
}

// Stable: rows with equal keys keep the answer's order.
export function sortRows<T extends MonthItem>(rows: readonly T[], sort: CashflowSort): T[] {
  const sign = sort.dir === "asc" ? 1 : -1;
  const keyed = rows.map((row, at) => ({
    row,
    at,
    key: sort.key === "label" ? (row.label ?? "").toLowerCase() : rowAmount(row),
  }));
  keyed.sort((a, b) => {
    if (a.key < b.key) return -sign;
    if (a.key > b.key) return sign;
    return a.at - b.at;
  });
  return keyed.map((k) => k.row);
}

// The sort after a press on one key's button: the active key flips, the other starts ascending.
export function nextSort(sort: CashflowSort, key: SortKey): CashflowSort {
  if (sort.key !== key) return { key, dir: "asc" };
  const dir: SortDir = sort.dir === "asc" ? "desc" : "asc";
  return { key, dir };
}

export function sortButtonText(sort: CashflowSort, key: SortKey): string {
  const name = key === "label" ? "A-Z " : "$ ";
  return sort.key === key ? `${name}${sort.dir === "asc" ? "↑" : "↓"}` : name;
}

export type SectionKey = "income" | "cards" | "one_time_income" | "one_time_expenses" | "transfers" | "bills";

// A row's kind tells what its item is.
export type ChecklistRow =
  | { type: "bill"; item: MonthBill }
  | { type: "income"; item: MonthIncome }
  | { type: "one_time_income"; item: MonthOneTimeItem }
  | { type: "one_time_expense"; item: MonthOneTimeItem }
  | { type: "transfer"; item: MonthTransfer };

export interface Section {
  key: SectionKey;
  title: string;
  rows: ChecklistRow[];
  // The one-time and transfer sections can add and delete.
  addKind: "transfer" | "one_time_income" | "one_time_expense" | null;
}

const ONE_TIME: ReadonlySet<SectionKey> = new Set(["one_time_income", "one_time_expenses"]);

// A payment into a card or a credit line, whoever made the bill.
export function paysIntoDebt(bill: MonthBill, accounts: readonly Account[]): boolean {
  const account = accountById(accounts, bill.pay_to_account_id);
  return account !== undefined && isDebtAccount(account);
}

// The sections top to bottom. With the one-time filter on, only the two one-time sections keep
// their rows and the transfer section is left out.
export function buildSections(
  data: MonthView,
  accounts: readonly Account[],
  sort: CashflowSort,
  oneTimeOnly: boolean,
): Section[] {
  const cardBills = data.bills.filter((b) => paysIntoDebt(b, accounts));
  const otherBills = data.bills.filter((b) => !paysIntoDebt(b, accounts));
  const sections: Section[] = [
    {
      key: "income",
      title: "Income",
      rows: sortRows(data.income_streams, sort).map((item) => ({ type: "income", item })),
      addKind: null,
    },
    {
      key: "cards",
      title: "Credit cards and credit lines",
      rows: sortRows(cardBills, sort).map((item) => ({ type: "bill", item })),
      addKind: null,
    },
    {
      key: "one_time_income",
      title: "One-time income",
      rows: sortRows(data.one_time_income, sort).map((item) => ({ type: "one_time_income", item })),
      addKind: "one_time_income",
    },
    {
      key: "one_time_expenses",
      title: "One-time expenses",
      rows: sortRows(data.one_time_expenses, sort).map((item) => ({ type: "one_time_expense", item })),
      addKind: "one_time_expense",
    },
    {
      key: "transfers",
      title: "Transfers",
      rows: data.transfers.map((item) => ({ type: "transfer", item })),
      addKind: "transfer",
    },
    {
      key: "bills",
      title: "Bills",
      rows: [
        ...otherBills.filter(isAutoBill),
        ...sortRows(
          otherBills.filter((b) => !isAutoBill(b)),
          sort,
        ),
      ].map((item) => ({ type: "bill", item })),
      addKind: null,
    },
  ];
  if (!oneTimeOnly) return sections;
  return sections
    .filter((s) => s.key !== "transfers")
    .map((s) => (ONE_TIME.has(s.key) ? s : { ...s, rows: [] }));
}

// A section with no rows is drawn only when it can add one.
export function isSectionShown(section: Section): boolean {
  return section.rows.length > 0 || section.addKind !== null;
}

function isCounted(row: ChecklistRow): boolean {
  return row.type !== "transfer" || !isIdleTransfer(row.item);
}

export function sectionCounts(rows: readonly ChecklistRow[]): { open: number; count: number } {
  const counted = rows.filter(isCounted);
  return { open: counted.filter((r) => !r.item.completed).length, count: counted.length };
}

export function sectionHeaderText(rows: readonly ChecklistRow[]): string {
  const { open, count } = sectionCounts(rows);
  return open === 0 ? "All done ✓" : `${open} of ${count} pending`;
}

// Checkboxes work in this month and the next; later months only once unlocked; never in the past.
export function checkboxesActive(relation: MonthRelation, unlocked: boolean): boolean {
  if (relation === "current" || relation === "next") return true;
  return relation === "later" && unlocked;
}

export function hasCheckbox(row: ChecklistRow, relation: MonthRelation, unlocked: boolean): boolean {
  if (row.type === "transfer" && isIdleTransfer(row.item)) return false;
  return checkboxesActive(relation, unlocked);
}

export function verbFor(type: EventType): string {
  if (type === "income" || type === "one_time_income") return "received";
  return type === "transfer" ? "transferred" : "paid";
}

export function checkboxTitle(type: EventType, completed: boolean, future: boolean): string {
  if (future) return completed ? "Remove early completion" : `Mark as already ${verbFor(type)}`;
  return completed ? "Mark incomplete" : "Mark complete";
}

// The question a future month asks inside the row before it ticks.
export function earlyQuestion(type: EventType, name: string, completed: boolean): string {
  return completed ? `Remove early completion for "${name}"?` : `Mark "${name}" as already ${verbFor(type)}?`;
}

// The arguments of `mark_complete` and `mark_incomplete`; only a transfer's tick carries its amount.
export interface TickCall {
  complete: boolean;
  eventType: EventType;
  eventId: number;
  month: string;
  occurrence: number;
  amount: number | null;
}

export function tickCall(row: ChecklistRow, month: string): TickCall {
  const complete = !row.item.completed;
  return {
    complete,
    eventType: row.type,
    eventId: row.item.id,
    month,
    occurrence: rowOccurrence(row),
    amount: complete && row.type === "transfer" ? (row.item.amount ?? 0) : null,
  };
}

// Only bills and income streams fall on a day of their own or come twice in a month.
function payDayOf(row: ChecklistRow): { date?: string; occurrence?: number } {
  return row.type === "bill" || row.type === "income" ? row.item : {};
}

// Which of a month's payments the row is; 0 for the only one.
export function rowOccurrence(row: ChecklistRow): number {
  return payDayOf(row).occurrence ?? 0;
}

// The name a row shows: the pay date when there is one, else which of two paychecks it is.
export function rowName(row: ChecklistRow, formatDay: (date: string) => string): string {
  const label = row.item.label ?? "";
  const { date, occurrence } = payDayOf(row);
  if (date) return `${label} — ${formatDay(date)}`;
  if (occurrence !== undefined && occurrence > 0) return `${label} — Paycheck ${occurrence} of 2`;
  return label;
}

// What the row's controls are called, each after the row's name, so that the payments of a stream
// paid more than once in the month are told apart by a screen reader too.
export interface RowNames {
  // The name the row shows.
  name: string;
  checkbox: string;
  edit: string;
  remove: string;
  // A bill's ⇕, and its switch between an amount worked out for it ("Auto") and one kept ("Locked").
  payDifferent: string;
  lock: string;
  // The question a future month asks before it ticks.
  question: string;
}

export const PAY_DIFFERENT = "Pay a different amount this month";

export function rowNames(row: ChecklistRow, future: boolean, formatDay: (date: string) => string): RowNames {
  const name = rowName(row, formatDay);
  const { completed } = row.item;
  const locked = row.type === "bill" && Boolean(row.item.is_locked);
  return {
    name,
    checkbox: `${checkboxTitle(row.type, completed, future)}: ${name}`,
    edit: rowButtonName("Edit", name),
    remove: rowButtonName("Delete", name),
    payDifferent: rowButtonName(PAY_DIFFERENT, name, "for"),
    lock: rowButtonName(locked ? "Locked" : "Auto", name, "for"),
    question: earlyQuestion(row.type, name, completed),
  };
}

// What is still open this month, for the status strip.
export interface StripFigures {
  count: number;
  settled: number;
  income: number;
  outgoing: number;
}

function allItems(data: MonthView, transfers: readonly MonthTransfer[] = data.transfers): MonthItem[] {
  return [
    ...data.income_streams,
    ...data.bills,
    ...data.one_time_income,
    ...data.one_time_expenses,
    ...transfers,
  ];
}

// Counted as the section headers count: a transfer with nothing to move is not an open event.
export function stripFigures(data: MonthView): StripFigures {
  const counted = allItems(
    data,
    data.transfers.filter((t) => !isIdleTransfer(t)),
  );
  const open = <T extends MonthItem>(items: readonly T[]) => items.filter((i) => !i.completed);
  const sum = (items: readonly MonthItem[]) => items.reduce((total, i) => total + rowAmount(i), 0);
  return {
    count: counted.length,
    settled: counted.filter((i) => i.completed).length,
    income: sum([...open(data.income_streams), ...open(data.one_time_income)]),
    outgoing: sum([...open(data.bills), ...open(data.one_time_expenses)]),
  };
}

export function pendingText(figures: StripFigures): string {
  return `${formatMoneyFlow(figures.income, "in")} \u00b7 ${formatMoneyFlow(figures.outgoing, "out")} pending`;
}

export function hasRows(data: MonthView): boolean {
  return allItems(data).length > 0;
}

// A card or credit-line payment that the program works out each month from the balance.
export function isComputedCardPayment(
  bill: Pick<MonthBill, "pay_to_account_id">,
  accounts: readonly Account[],
): boolean {
  const account = accountById(accounts, bill.pay_to_account_id);
  if (account === undefined) return false;
  if (isCreditCard(account))
    return account.cc_payment_type === "full" || account.cc_payment_type === "minimum";
  return isLineOfCredit(account) && account.loc_payment_type === "interest_only";
}

// The schedule entries grouped by bill.
export function schedulesByBill(entries: readonly ScheduleEntry[]): Map<number, ScheduleEntry[]> {
  const byBill = new Map<number, ScheduleEntry[]>();
  for (const entry of entries) {
    const list = byBill.get(entry.bill_id) ?? [];
    list.push(entry);
    byBill.set(entry.bill_id, list);
  }
  return byBill;
}

// The schedule entry behind an open bill's amount this month, for its chip.
export function provenanceEntry(
  bill: MonthBill,
  byBill: ReadonlyMap<number, readonly ScheduleEntry[]>,
  month: string,
): ScheduleEntry | null {
  if (bill.completed) return null;
  return scheduleEntryFor(byBill.get(bill.id), month);
}
