// The rules of the bill month editor: when the amount may be edited, what the preview answer offers
// as choices, which choice starts selected and what a save sends. Months are "YYYY-MM-01" texts.
import type {
  BillChangeBody,
  BillChangePreview,
  ExistingChange,
  MonthAmount,
  MonthBill,
  MonthOverrideBody,
  ScheduleEntryBody,
  UsualAmountBody,
} from "../../../api";
import { formatMoney, formatMonthLong, monthsBetween } from "../../../format";
import type { Account } from "../../../shared/accounts";
import {
  afterThatText,
  amountInUnit,
  onePaymentHint,
  paidSeveralTimesAMonth,
  paymentAmount,
  withMonthTotal,
} from "../../../shared/pay-schedule/paychecks";
import { isComputedCardPayment } from "../checklist";
import { monthName, sameMonth } from "./months";

export type BillChoice = "month" | "onward" | "usual";

export interface ChoiceText {
  value: BillChoice;
  title: string;
  detail: string;
  note: string | null;
}

// Amounts closer than half a cent count as equal; the small allowance keeps 0.005 itself apart
// from its floating-point neighbours.
export function differsByHalfCent(a: number, b: number): boolean {
  return Math.abs(a - b) >= 0.005 - 1e-9;
}

// A card payment worked out by the program can be changed ahead of time, not in the current month:
// this month's amount is paid through the card's own dialog.
export function isBillAmountEditable(
  bill: Pick<MonthBill, "pay_to_account_id">,
  accounts: readonly Account[],
  month: { past: boolean; future: boolean },
): boolean {
  if (month.past) return false;
  return month.future || !isComputedCardPayment(bill, accounts);
}

export type BillHintKind = "editable" | "past" | "computed";

export function billHintKind(editable: boolean, past: boolean): BillHintKind {
  if (editable) return "editable";
  return past ? "past" : "computed";
}

export const PAST_BILL_HINT = "Past months can't be changed here — only the label, which applies everywhere.";
export const COMPUTED_BILL_HINT =
  "This card's payment is computed automatically each month — use the ↕ button on the checklist to pay a different amount this month.";
export const WORKING_OUT_HINT = "Working out what each choice does…";
export const BILL_CHOICES_LEGEND = "How long should this amount last?";

// The editable hint around the bold label: the text before it and the text after it.
export function editableBillHint(month: string): { before: string; after: string } {
  return {
    before: "Editing ",
    after: ` for ${formatMonthLong(month)}. Type the amount you expect; you'll see what each choice does before saving.`,
  };
}

// A bill paid several times a month is typed, stored and named one payment at a time; a month's
// total is only ever shown with its count of payments.
export function billPaidPerPayment(bill: Pick<MonthBill, "frequency">): boolean {
  return paidSeveralTimesAMonth(bill.frequency);
}

export function billAmountLabel(editable: boolean, month: string, perPayment = false): string {
  if (!editable) return "Amount";
  return `${formatMonthLong(month)} amount${perPayment ? " per payment" : ""}`;
}

// The amount field's hint, for a bill whose field takes one payment.
export function billAmountHint(editable: boolean, bill: Pick<MonthBill, "frequency">): string | undefined {
  return editable && billPaidPerPayment(bill) ? onePaymentHint("bill", bill.frequency) : undefined;
}

// The amount the editor starts from: an envelope's budget, else what the month shows.
export function billBaseline(
  bill: Pick<MonthBill, "is_envelope" | "default_amount" | "display_amount">,
): number {
  if (bill.is_envelope) return bill.default_amount ?? 0;
  return bill.display_amount ?? bill.default_amount ?? 0;
}

// The month's amount as the preview reports it, which replaces the baseline: one payment of it
// for a bill paid per payment.
export function previewBaseline(
  preview: BillChangePreview,
  month: string,
  perPayment = false,
): number | null {
  const first = preview.current[0];
  if (first === undefined || !sameMonth(first.month, month) || first.amount === null) return null;
  return perPayment ? paymentAmount(first) : first.amount;
}

export function isAmountChanged(editable: boolean, typed: number, baseline: number): boolean {
  return editable && differsByHalfCent(typed, baseline);
}

// The choices may be drawn only from an answer to the amount now in the field.
export function previewFits(preview: BillChangePreview | null, typed: number, seasonal: boolean): boolean {
  if (preview === null || preview.amount === null) return false;
  if (differsByHalfCent(preview.amount, typed)) return false;
  return !seasonal || preview.usual !== null;
}

export function previewBody(billId: number, month: string, amount: number): BillChangeBody {
  return { bill_id: billId, effective_month: month, amount, count: 2 };
}

function frequencyNoun(frequency: string | null | undefined): string {
  switch (frequency ?? "") {
    case "":
    case "none":
    case "monthly":
      return "monthly amount";
    case "annual":
      return "yearly amount";
    case "quarterly":
      return "quarterly amount";
    default:
      return "amount per payment";
  }
}

function firstOther(entries: readonly MonthAmount[], month: string): MonthAmount | undefined {
  return entries.find((entry) => !sameMonth(entry.month, month));
}

function replacesMonthOnly(existing: ExistingChange | null, month: string): string | null {
  if (existing === null) return null;
  return `Replaces the ${formatMonthLong(month)}-only amount you entered earlier (${formatMoney(existing.value)}).`;
}

export interface ChoiceInput {
  preview: BillChangePreview;
  month: string;
  amount: number;
  frequency?: string | null;
}

function ownEntry(entries: readonly MonthAmount[], month: string): MonthAmount | undefined {
  return entries.find((entry) => sameMonth(entry.month, month));
}

// "$100.00" for a bill paid once in its month, "$100.00 a payment" for one paid per payment.
function typedText(amount: number, perPayment: boolean): string {
  return `${formatMoney(amount)}${perPayment ? " a payment" : ""}`;
}

export function billChoices({ preview, month, amount, frequency }: ChoiceInput): ChoiceText[] {
  const perPayment = paidSeveralTimesAMonth(frequency);
  const shown = typedText(amount, perPayment);
  const long = formatMonthLong(month);
  const next = firstOther(preview.this_month_only, month);
  const later = preview.onward.filter((entry) => !sameMonth(entry.month, month));
  const monthDetail =
    next === undefined
      ? "Later payments stay as they are"
      : afterThatText(next, ownEntry(preview.current, month), perPayment);
  const onwardDetail =
    later.length === 0
      ? "Every later payment"
      : `Next: ${later.map((entry) => `${formatMonthLong(entry.month)} ${amountInUnit(entry, perPayment)}`).join(" · ")}`;
  return [
    {
      value: "month",
      title: `Use ${shown} for ${long} only`,
      detail: withMonthTotal(ownEntry(preview.this_month_only, month), perPayment, monthDetail),
      note: replacesMonthOnly(preview.existing.this_month_only, month),
    },
    {
      value: "onward",
      title: `Set ${formatMoney(amount)} as the new ${frequencyNoun(frequency)}, starting ${long}`,
      detail: withMonthTotal(ownEntry(preview.onward, month), perPayment, onwardDetail),
      note:
        preview.existing.onward === null
          ? null
          : `Replaces the change you entered for ${long} (${formatMoney(preview.existing.onward.value)}).`,
    },
  ];
}

// A seasonal bill's choices; a blocked usual amount leaves only the month's own amount.
export function seasonalChoices({ preview, month, amount, frequency }: ChoiceInput): ChoiceText[] {
  const perPayment = paidSeveralTimesAMonth(frequency);
  const usual = preview.usual;
  const shown = typedText(amount, perPayment);
  const name = monthName(month);
  const long = formatMonthLong(month);
  const otherNow = usual === null ? undefined : firstOther(usual.now, month);
  const monthOnly: ChoiceText = {
    value: "month",
    title: `Use ${shown} for ${long} only`,
    detail: withMonthTotal(
      ownEntry(preview.this_month_only, month),
      perPayment,
      otherNow === undefined
        ? `Other ${name}s stay as they are`
        : `Other ${name}s stay ${amountInUnit(otherNow, perPayment)}`,
    ),
    note: replacesMonthOnly(preview.existing.this_month_only, month),
  };
  if (usual === null || usual.blocked) return [monthOnly];
  const firstAfter = usual.after[0];
  const reach =
    firstAfter !== undefined && firstAfter.month.slice(0, 7) < month.slice(0, 7)
      ? `This changes every ${name}, including ${formatMonthLong(firstAfter.month)}.`
      : `This changes every ${name}, starting ${long}.`;
  const notes: string[] = [];
  const otherRate = otherNow === undefined ? null : perPayment ? paymentAmount(otherNow) : otherNow.amount;
  if (otherNow !== undefined && otherRate !== null && differsByHalfCent(otherRate, amount))
    notes.push(`The ${name} estimate is ${amountInUnit(otherNow, perPayment)} now.`);
  if (preview.existing.this_month_only !== null)
    notes.push(
      `Also removes the ${long}-only amount you entered earlier (${formatMoney(preview.existing.this_month_only.value)}).`,
    );
  return [
    {
      value: "usual",
      title: `Use ${shown} as the estimate for every ${name}`,
      detail: withMonthTotal(
        ownEntry(usual.after, month),
        perPayment,
        `${reach} You can change it again any time.`,
      ),
      note: notes.length === 0 ? null : notes.join(" "),
    },
    monthOnly,
  ];
}

// A seasonal bill near at hand most likely changes its usual amount; one far ahead, just that month.
export function defaultBillChoice(
  seasonal: boolean,
  month: string,
  currentMonth: string,
  blocked: boolean,
): BillChoice | null {
  if (!seasonal) return null;
  if (blocked) return "month";
  return monthsBetween(currentMonth, month) <= 6 ? "usual" : "month";
}

export type ChoiceEvent = { type: "typed" } | { type: "chose"; choice: BillChoice };

// Every keystroke in the amount goes back to the default choice.
export function nextBillChoice(
  choice: BillChoice | null,
  event: ChoiceEvent,
  defaults: { seasonal: boolean; month: string; currentMonth: string; blocked: boolean },
): BillChoice | null {
  if (event.type === "typed")
    return defaultBillChoice(defaults.seasonal, defaults.month, defaults.currentMonth, defaults.blocked);
  return event.choice;
}

// A blocked usual amount cannot stay selected.
export function shownBillChoice(choice: BillChoice | null, blocked: boolean): BillChoice | null {
  return blocked && choice === "usual" ? "month" : choice;
}

export function blockedHint(preview: BillChangePreview, month: string): string {
  const name = monthName(month);
  const governing = preview.usual?.governed_by ?? null;
  const opening =
    governing === null
      ? `A change you entered earlier controls ${name} here. `
      : `A change you entered earlier controls ${name} here: ${
          governing.kind === "percent" ? `${governing.value ?? 0}%` : formatMoney(governing.value)
        }, starting ${formatMonthLong(governing.effective_month)}. `;
  return `${opening}So the usual ${name} amount can't be changed from this month. To change that, use the Bills page (Scheduled changes).`;
}

// The button that opens the whole bill on the Bills screen, named so in the sentence below.
export const CONFIGURE_BILL = "Configure bill…";

// The button's "…" ends the sentence: a full stop after it would double it.
export function seasonalHint(label: string): string {
  return `${label} is seasonal: each month of the year has its own usual amount. (All twelve are under ${CONFIGURE_BILL})`;
}

export function billSaveText(busy: boolean, changed: boolean, choice: BillChoice | null): string {
  if (busy) return "Saving…";
  return changed && choice === null ? "Choose one above" : "Save";
}

export function monthOverrideBody(billId: number, month: string, amount: number): MonthOverrideBody {
  return { bill_id: billId, effective_month: month, amount };
}

export type BillSaveCall =
  | { command: "update_bill"; billId: number; body: { label: string } }
  | { command: "set_bill_usual_amount"; body: UsualAmountBody }
  | { command: "set_month_override"; body: MonthOverrideBody }
  | { command: "create_bill_schedule"; body: ScheduleEntryBody };

export interface BillSaveInput {
  billId: number;
  month: string;
  oldLabel: string;
  label: string;
  amount: number;
  changed: boolean;
  choice: BillChoice | null;
}

// The calls of a save, in order: the label first, then the amount by the chosen reach. An empty
// label is never sent, so the bill keeps its name.
export function billSaveCalls(input: BillSaveInput): BillSaveCall[] {
  const calls: BillSaveCall[] = [];
  const label = input.label.trim();
  if (label !== "" && label !== input.oldLabel)
    calls.push({ command: "update_bill", billId: input.billId, body: { label } });
  if (!input.changed || input.choice === null) return calls;
  const body = { bill_id: input.billId, effective_month: input.month, amount: input.amount };
  if (input.choice === "usual") calls.push({ command: "set_bill_usual_amount", body });
  else if (input.choice === "month") calls.push({ command: "set_month_override", body });
  else calls.push({ command: "create_bill_schedule", body: { ...body, label: null } });
  return calls;
}

// The widest figures an answer may hold, for the room kept for the choices.
const WIDE_AMOUNT = 999999.99;
const WIDE_MONTH = "2099-09-01";
const WIDE_LATER = "2099-12-01";
const WIDE_PAYMENTS = 5;

// The choices as wide as an answer can make them (without the notes of changes entered earlier),
// for the place kept for them while the program works them out.
export function widestBillChoices(month: string, frequency: string | null | undefined, seasonal: boolean) {
  const entry = (at: string): MonthAmount & { payments: number } => ({
    month: at,
    amount: WIDE_AMOUNT,
    payments: WIDE_PAYMENTS,
  });
  const preview: BillChangePreview = {
    bill_id: 0,
    month,
    amount: WIDE_AMOUNT,
    current: [entry(month)],
    this_month_only: [entry(month), entry(WIDE_MONTH)],
    onward: [entry(month), entry(WIDE_MONTH), entry(WIDE_LATER)],
    // A first change before the month reads "including": the longer sentence.
    usual: { now: [entry(WIDE_MONTH)], after: [entry("1999-09-01")], blocked: false, governed_by: null },
    existing: { this_month_only: null, onward: null },
  };
  const input = { preview, month, amount: WIDE_AMOUNT, frequency };
  return seasonal ? seasonalChoices(input) : billChoices(input);
}
