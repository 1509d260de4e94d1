// The Bills screen's rules as plain functions: which bills are listed and in what order, who owns a
// card's payment bill, the seasonal months, the schedule rows, and the bill form's state and body.
import type { Account, Bill, BillBody, Id } from "../../api";
import {
  MONTH_NAMES,
  currentMonthStart,
  formatMoney,
  formatMonthLong,
  listText,
  fromMonthInput,
  parseAmount,
  toMonthInput,
} from "../../format";
import { isCreditCard } from "../../shared/accounts";
import { billAmountChanges, lastingSave } from "../../shared/lasting";
import type { AmountEdit, LastingChoices, LastingOverride, LastingSave } from "../../shared/lasting";
import { needsPayAnchor } from "../../shared/pay-schedule";
import { isOneMonth, isTerminator } from "../../shared/schedule";
import type { ScheduleEntry } from "../../shared/schedule";
import type { SortOrder } from "../../store";
import { percentTextToRate, raiseInUse, raiseMonthOf, rateToPercentText } from "../income/streamForm";

export type BillSortKey = "label" | "default_amount";
export type BillSort = SortOrder<BillSortKey>;

const CARD_TYPES: readonly string[] = ["credit_card", "line_of_credit"];

function accountById(accounts: readonly Account[], id: number | null | undefined): Account | undefined {
  return id === null || id === undefined ? undefined : accounts.find((a) => a.id === id);
}

// A bill the program made for an account, or one that pays into a card or line of credit: it
// belongs to that account and stops only when the account is closed.
export function isAccountPaymentBill(bill: Bill, accounts: readonly Account[]): boolean {
  if (bill.is_auto_generated) return true;
  const target = accountById(accounts, bill.pay_to_account_id);
  return target !== undefined && CARD_TYPES.includes(String(target.type));
}

// The account an account payment bill is shown under, when it is still there.
export function billOwner(bill: Bill, accounts: readonly Account[]): Account | null {
  if (!isAccountPaymentBill(bill, accounts)) return null;
  return (
    accountById(accounts, bill.pay_to_account_id) ??
    accountById(accounts, bill.auto_source_account_id) ??
    null
  );
}

// The listed bills: generated ones left out, in the chosen order; equal rows keep the list's order.
export function listedBills(bills: readonly Bill[], sort: BillSort): Bill[] {
  const rows = bills.filter((b) => !b.is_auto_generated);
  if (sort.key !== "label" && sort.key !== "default_amount") return rows;
  const sign = sort.dir === "desc" ? -1 : 1;
  const keyOf = (b: Bill): string | number =>
    sort.key === "label" ? (b.label ?? "").toLowerCase() : (b.default_amount ?? 0);
  return rows
    .map((row, at) => ({ row, at, key: keyOf(row) }))
    .sort((a, b) => (a.key < b.key ? -sign : a.key > b.key ? sign : a.at - b.at))
    .map((k) => k.row);
}

// A press on a heading: the active ascending key turns descending; anything else starts ascending.
export function nextBillSort(sort: BillSort, key: BillSortKey): BillSort {
  return sort.key === key && sort.dir === "asc" ? { key, dir: "desc" } : { key, dir: "asc" };
}

export function sortIndicator(sort: BillSort, key: BillSortKey): { text: string; className: string } {
  if (sort.key !== key) return { text: "↕", className: "sort-indicator sort-inactive" };
  return { text: sort.dir === "asc" ? "↑" : "↓", className: "sort-indicator sort-active" };
}

// "+3.0%/yr" for a bill whose amount grows every year, else null.
export function increaseBadge(bill: Bill): string | null {
  const rate = bill.escalation_rate;
  if (rate === null || rate === undefined || !Number.isFinite(rate) || rate === 0) return null;
  return `+${(rate * 100).toFixed(1)}%/yr`;
}

export function schedulesByBill(entries: readonly ScheduleEntry[]): Map<Id, ScheduleEntry[]> {
  const byBill = new Map<Id, ScheduleEntry[]>();
  for (const entry of entries) {
    const list = byBill.get(entry.bill_id);
    if (list) list.push(entry);
    else byBill.set(entry.bill_id, [entry]);
  }
  return byBill;
}

// --- Seasonal amounts ---

const STEPS: Readonly<Record<string, number>> = {
  every_2_months: 2,
  quarterly: 3,
  semiannual: 6,
  annual: 12,
};

export function billStep(frequency: string | null | undefined): number {
  return STEPS[frequency ?? ""] ?? 1;
}

function monthNumberOf(month: string | null | undefined): number {
  const n = Number((month ?? "").slice(5, 7));
  return Number.isInteger(n) && n >= 1 && n <= 12 ? n : 1;
}

// The calendar months (1-12) the seasonal editor lists: the months the bill is paid, plus every
// month that already has an amount of its own.
export function seasonalMonths(
  bill: Pick<Bill, "frequency" | "start_month">,
  withAmount: ReadonlySet<number>,
): number[] {
  const step = billStep(bill.frequency);
  const start = monthNumberOf(bill.start_month);
  const months: number[] = [];
  for (let m = 1; m <= 12; m += 1) {
    if (step === 1 || (m - start + 12) % step === 0 || withAmount.has(m)) months.push(m);
  }
  return months;
}

// A month's typed text against its stored amount: changed when the amounts differ by a cent or
// more, or when only one of the two is there (a blank text is no amount of its own).
export function seasonalMonthChanged(stored: number | undefined, text: string): boolean {
  const typed = text.trim();
  if (stored === undefined) return typed !== "";
  if (typed === "") return true;
  return Math.round(parseAmount(typed) * 100) !== Math.round(stored * 100);
}

// What a save sends for a changed month: its amount, or null to go back to the default amount.
export interface SeasonalChange {
  month: number;
  amount: number | null;
}

export function seasonalChanges(
  months: readonly number[],
  stored: ReadonlyMap<number, number>,
  texts: Readonly<Record<number, string>>,
): SeasonalChange[] {
  return months
    .filter((month) => seasonalMonthChanged(stored.get(month), texts[month] ?? ""))
    .map((month) => {
      const typed = (texts[month] ?? "").trim();
      return { month, amount: typed === "" ? null : parseAmount(typed) };
    });
}

// "July", "July and November", "May, July and November".
export function monthNameList(months: readonly number[]): string {
  return listText(months.map((month) => MONTH_NAMES[month - 1] ?? ""));
}

export function seasonalSavedNotice(changes: readonly SeasonalChange[]): string {
  const only = changes.length === 1 ? changes[0] : undefined;
  if (only === undefined) return `Seasonal amounts saved for ${monthNameList(changes.map((c) => c.month))}`;
  const name = MONTH_NAMES[only.month - 1] ?? "";
  return only.amount === null ? `${name} override removed` : `${name} override saved`;
}

// --- Scheduled payment changes ---

// The arrow marks a month that opens in Cash Flow.
export function scheduleMonthText(entry: ScheduleEntry, opens = true): string {
  const month = formatMonthLong(entry.effective_month);
  const text = isOneMonth(entry) ? `${month} only` : `Starting ${month}`;
  return opens ? `${text} →` : text;
}

export function scheduleAmountText(entry: ScheduleEntry): string {
  return isTerminator(entry) ? "resumes normal amount" : formatMoney(entry.amount);
}

// When a scheduled change applies: "for March 2027 only", "starting March 2027".
function changeWhen(entry: ScheduleEntry): string {
  const month = formatMonthLong(entry.effective_month);
  return isOneMonth(entry) ? `for ${month} only` : `starting ${month}`;
}

// What a scheduled change is called on its row's button: "Remove the change starting March 2027".
export function scheduleChangeName(entry: ScheduleEntry): string {
  return `the change ${changeWhen(entry)}`;
}

export function removalTitle(label: string, entry: ScheduleEntry): string {
  const amount = isTerminator(entry) ? "" : ` (${formatMoney(entry.amount)})`;
  return `Remove the ${label} change ${changeWhen(entry)}${amount}?`;
}

// --- The bill form ---

// "Pay from account" offers the accounts a bill can be paid from; a card that a stored bill names
// stays listed, so the form shows what the bill holds.
export function payFromAccounts(accounts: readonly Account[], storedId: Id | null | undefined): Account[] {
  return accounts.filter((account) => !isCreditCard(account) || account.id === storedId);
}

// The line under "Pay from account" while it names a card, else null.
export function cardPayFromNote(chosen: Account | undefined, defaultAccount: Account | null): string | null {
  if (chosen === undefined || !isCreditCard(chosen)) return null;
  const from =
    defaultAccount === null ? "your default account" : `${defaultAccount.name}, your default account`;
  return `Bills can't be paid from a card: this bill's payments come out of ${from}.`;
}

// "Extra payment to one of your cards": the cards and credit lines, and the account a stored bill
// names when it is none of them (closed, say), so the form never shows another choice than it sends.
export function extraPaymentChoices(
  accounts: readonly Account[],
  storedId: Id | null | undefined,
): { value: string; label: string }[] {
  const choices = accounts
    .filter((account) => CARD_TYPES.includes(String(account.type)))
    .map((account) => ({ value: String(account.id), label: String(account.name ?? "") }));
  if (storedId !== null && storedId !== undefined && !choices.some((c) => c.value === String(storedId))) {
    const named = accountById(accounts, storedId);
    choices.push({
      value: String(storedId),
      label: named === undefined ? "A closed account" : String(named.name),
    });
  }
  return choices;
}

export const EXTRA_PAYMENT_HINT =
  "Only for paying down a credit card or line of credit you track here. Leave empty for regular bills.";
export const EXTRA_PAYMENT_KEPT_HINT =
  "Once a bill pays a card, it can be moved to another card but not back to none. To stop this payment, delete the bill.";

// Every input as the user typed it; months as "YYYY-MM".
export interface BillFormState {
  label: string;
  category: string;
  default_amount: string;
  frequency: string;
  start_month: string;
  end_month: string;
  is_seasonal: number;
  is_envelope: number;
  pay_from_account_id: string;
  pay_to_account_id: string;
  // A percent text: "3" is 3 % a year.
  escalation_rate: string;
  // "1" to "12", or empty while the default month applies.
  raise_month: string;
  notes: string;
  pay_anchor_date: string | null;
}

function idText(id: number | null | undefined): string {
  return id === null || id === undefined ? "" : String(id);
}

export function initialBillForm(initial: Bill | null, currentMonth = currentMonthStart()): BillFormState {
  if (initial === null) {
    return {
      label: "",
      category: "",
      default_amount: "",
      frequency: "monthly",
      start_month: toMonthInput(currentMonth),
      end_month: "",
      is_seasonal: 0,
      is_envelope: 0,
      pay_from_account_id: "",
      pay_to_account_id: "",
      escalation_rate: "",
      raise_month: "",
      notes: "",
      pay_anchor_date: null,
    };
  }
  return {
    label: initial.label ?? "",
    category: initial.category ?? "",
    default_amount:
      initial.default_amount === null || initial.default_amount === undefined
        ? ""
        : String(initial.default_amount),
    frequency: initial.frequency || "monthly",
    start_month: toMonthInput(initial.start_month),
    end_month: toMonthInput(initial.end_month),
    is_seasonal: initial.is_seasonal ? 1 : 0,
    is_envelope: initial.is_envelope ? 1 : 0,
    pay_from_account_id: idText(initial.pay_from_account_id),
    pay_to_account_id: idText(initial.pay_to_account_id),
    escalation_rate: rateToPercentText(initial.escalation_rate),
    raise_month: idText(initial.raise_month),
    notes: initial.notes ?? "",
    pay_anchor_date: initial.pay_anchor_date ?? null,
  };
}

// The increase month shown and sent: the chosen one; else a new bill's start month, and January for
// an edited one (the same rule as an income stream's raise).
export { raiseMonthOf as increaseMonthOf };
export { raiseInUse as increaseInUse };

type LoanFields = Pick<
  BillBody,
  | "loan_is_amortized"
  | "loan_original_principal"
  | "loan_annual_rate"
  | "loan_term_months"
  | "loan_origination_date"
>;

// The form shows no loan fields: an edited bill carries its stored loan values back exactly as they
// are (a rate through a rounded percent text would change it), a new bill has none.
function loanFields(initial: Bill | null): LoanFields {
  if (initial === null || !initial.loan_is_amortized) {
    return {
      loan_is_amortized: initial?.loan_is_amortized ? 1 : 0,
      loan_original_principal: null,
      loan_annual_rate: null,
      loan_term_months: null,
      loan_origination_date: null,
    };
  }
  return {
    loan_is_amortized: 1,
    loan_original_principal: initial.loan_original_principal ?? null,
    loan_annual_rate: initial.loan_annual_rate ?? null,
    loan_term_months: initial.loan_term_months ?? null,
    loan_origination_date: initial.loan_origination_date || null,
  };
}

export function billBody(state: BillFormState, initial: Bill | null, defaultAccountId: Id | null): BillBody {
  const isNew = initial === null;
  const increase = raiseInUse(state.escalation_rate);
  const from = state.pay_from_account_id === "" ? defaultAccountId : Number(state.pay_from_account_id);
  return {
    label: state.label,
    category: state.category === "" ? null : state.category,
    default_amount: parseAmount(state.default_amount),
    frequency: state.frequency,
    start_month: fromMonthInput(state.start_month) ?? undefined,
    end_month: fromMonthInput(state.end_month),
    is_seasonal: state.is_seasonal ? 1 : 0,
    is_envelope: state.is_envelope ? 1 : 0,
    pay_from_account_id: from ?? null,
    pay_to_account_id: state.pay_to_account_id === "" ? null : Number(state.pay_to_account_id),
    escalation_rate: increase ? percentTextToRate(state.escalation_rate) : null,
    raise_month: increase ? raiseMonthOf(state, isNew) : null,
    ...loanFields(initial),
    notes: state.notes === "" ? null : state.notes,
    pay_anchor_date: needsPayAnchor(state.frequency) ? state.pay_anchor_date : null,
  };
}

// An edited bill's amount against its stored schedule entries, for the replace-or-keep question;
// none for a new bill.
export function billAmountEdit(
  state: BillFormState,
  initial: Bill | null,
  entries: readonly ScheduleEntry[],
): AmountEdit | null {
  if (initial === null) return null;
  return {
    saved: initial.default_amount ?? null,
    typed: state.default_amount.trim() === "" ? null : parseAmount(state.default_amount),
    startMonth: fromMonthInput(state.start_month),
    endMonth: fromMonthInput(state.end_month),
    changes: billAmountChanges(entries),
  };
}

// What saving an edited bill sends, as the replace-or-keep choice makes it.
export function billEditSave(
  state: BillFormState,
  initial: Bill,
  defaultAccountId: Id | null,
  overrides: readonly LastingOverride<"amount">[],
  choices: LastingChoices<"amount">,
): LastingSave<BillBody> {
  return lastingSave(
    billBody(state, initial, defaultAccountId),
    billBody(initialBillForm(initial), initial, defaultAccountId),
    overrides,
    choices,
    { amount: "default_amount" },
  );
}
