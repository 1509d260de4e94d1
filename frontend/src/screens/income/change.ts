// How the income change form reads what the user typed, what it asks back, the choices of how long
// a change lasts and what pressing the submit button does.
import type {
  ExistingChange,
  Id,
  IncomeAdjustment,
  IncomeAdjustmentBody,
  IncomeChangeBody,
  IncomeChangePreview,
  MonthAmount,
} from "../../api";
import {
  AMOUNT_MISSING,
  PERCENT_REFUSAL,
  amountProblem,
  formatMoney,
  formatMonthLong,
  parseAmount,
  percentProblem,
  percentValue,
} from "../../format";
import { uncountedMonthNote } from "../../shared/forecastMonths";
import type { ForecastMonths } from "../../shared/forecastMonths";
import {
  afterThatText,
  amountInUnit,
  onePaymentHint,
  paymentAmount,
  withMonthTotal,
} from "../../shared/pay-schedule/paychecks";

export type IncomeChange = { percent: number } | { new_amount: number };

export interface ChangeReading {
  change: IncomeChange | null;
  // "+500": an amount paid once on top, which is one-time income rather than a change of pay.
  extra: number | null;
  error: string | null;
}

export const SIGN_ERROR =
  "Type the new amount (e.g. 5500) or a % (e.g. 2%). For a one-off extra, add one-time income on the Cash Flow page.";
export const AMOUNT_ERROR = "Type an amount (e.g. 5500) or a % (e.g. 2%)";

const RAISE_RULE = { signed: true };

function refused(error: string): ChangeReading {
  return { change: null, extra: null, error };
}

// What is typed goes through the rules every amount and percent field follows, so "1.234,56",
// "12.345" and "1e3" are refused here rather than read as some other number.
export function readChangeText(text: string): ChangeReading {
  const typed = text.trim();
  if (typed === "") return { change: null, extra: null, error: null };
  if (typed.endsWith("%")) {
    const percent = percentValue(typed, RAISE_RULE);
    if (percent === null) return refused(percentProblem(typed, RAISE_RULE) ?? PERCENT_REFUSAL);
    return { change: { percent }, extra: null, error: null };
  }
  if (typed.startsWith("+")) {
    const rest = typed.slice(1);
    const problem = amountProblem(rest);
    if (problem !== null && problem !== AMOUNT_MISSING) return refused(problem);
    const extra = parseAmount(rest);
    if (problem === null && extra > 0) return { change: null, extra, error: null };
  }
  if (typed.startsWith("+") || typed.startsWith("-")) return refused(SIGN_ERROR);
  // Without a digit the text names no amount; reading it as $0 would stop the income.
  if (!/\d/.test(typed)) return refused(AMOUNT_ERROR);
  const problem = amountProblem(typed);
  if (problem !== null) return refused(problem);
  return { change: { new_amount: parseAmount(typed) }, extra: null, error: null };
}

// A small plain number against a much larger paycheck was probably meant as a raise: "3" against
// $4,000 asks; "$3", "3000" and the text the form opened with do not.
export function asksPercentOrAmount(
  reading: ChangeReading,
  text: string,
  openedText: string,
  streamAmount: number,
): boolean {
  const change = reading.change;
  if (change === null || !("new_amount" in change)) return false;
  const amount = change.new_amount;
  return (
    !text.includes("$") &&
    text !== openedText &&
    amount <= 100 &&
    streamAmount > 0 &&
    amount < streamAmount / 2
  );
}

// The reading of the typed text and whether the form asks if it is a percent. A number it would
// ask about must also be a plain percent: "2,5" is refused rather than offered as a 25% raise.
export function readChange(
  text: string,
  openedText: string,
  streamAmount: number,
): { reading: ChangeReading; asked: boolean } {
  const reading = readChangeText(text);
  if (!asksPercentOrAmount(reading, text, openedText, streamAmount)) return { reading, asked: false };
  const problem = percentProblem(text);
  return problem === null ? { reading, asked: true } : { reading: refused(problem), asked: false };
}

export type ReadingChoice = "percent" | "amount";

// The change to preview and save: the reading's, or, while the question is shown, what the answer
// makes of the number (nothing until it is answered).
export function effectiveChange(
  reading: ChangeReading,
  asked: boolean,
  choice: ReadingChoice | null,
): IncomeChange | null {
  if (!asked) return reading.change;
  if (choice === null || reading.change === null || !("new_amount" in reading.change)) return null;
  const n = reading.change.new_amount;
  return choice === "percent" ? { percent: n } : { new_amount: n };
}

function roundTo(value: number, decimals: number): number {
  const scale = 10 ** decimals;
  return Math.round(value * scale) / scale;
}

// "+2%", "-3%", "+0%".
export function signedPercent(percent: number): string {
  return `${percent >= 0 ? "+" : ""}${percent}%`;
}

export interface ReadingChoiceTexts {
  percentTitle: string;
  percentDetail: string;
  amountTitle: string;
  amountNote: string;
}

// What the stream is paid in, beside the preview's months: a stream not paid monthly is spoken of
// per payment, and its end month is the last month it pays.
export interface StreamTerms {
  frequency: string;
  endMonth: string | null;
}

const MONTHLY_TERMS: StreamTerms = { frequency: "monthly", endMonth: null };

function perPaymentStream(terms: StreamTerms): boolean {
  return terms.frequency !== "monthly";
}

// "$2,214.50 a payment" or "$6,643.50 a month".
function rateText(entry: MonthAmount | undefined, terms: StreamTerms): string {
  if (!perPaymentStream(terms)) return `${formatMoney(entry?.amount ?? null)} a month`;
  return amountInUnit(entry, true);
}

// The pay cut of a new amount against the stream's, to one decimal: never 100% while something is
// still paid, nor 0% while the cut is not nothing.
export function payCutPercent(n: number, streamAmount: number): number {
  const cut = roundTo((1 - n / streamAmount) * 100, 1);
  if (cut >= 100 && n > 0) return 99.9;
  if (cut <= 0 && n < streamAmount) return 0.1;
  return cut;
}

export function readingChoiceTexts(
  n: number,
  streamAmount: number,
  frequency: string,
  percentPreview: IncomeChangePreview | null,
): ReadingChoiceTexts {
  const first = percentPreview?.onward[0];
  const cut = payCutPercent(n, streamAmount);
  const perPayment = frequency !== "monthly";
  return {
    percentTitle: `A ${n}% raise${first === undefined ? "" : ` → ${rateText(first, { frequency, endMonth: null })}`}`,
    percentDetail: `Saved as ${n}%`,
    amountTitle: `Set to ${formatMoney(n)} ${perPayment ? "a payment" : "a month"}`,
    amountNote: `That's a ${cut}% pay cut.`,
  };
}

export function amountFieldLabel(frequency: string): string {
  return frequency === "monthly" ? "New amount, or %" : "Amount per payment, or %";
}

export function amountFieldHint(frequency: string): string {
  const hint =
    "Type the new amount (e.g. 5500) or a raise (e.g. 2%). A % is kept as a %, so changing an earlier step moves the later ones.";
  if (frequency === "monthly") return hint;
  return `${hint} ${onePaymentHint("income", frequency)}`;
}

// The text an edited change opens with.
export function changeText(adjustment: IncomeAdjustment | null): string {
  if (adjustment === null) return "";
  if (adjustment.kind === "percent") return `${adjustment.percent ?? 0}%`;
  return adjustment.new_amount === null || adjustment.new_amount === undefined
    ? ""
    : String(adjustment.new_amount);
}

// What a change does, as the adjustments panel and the delete dialog write it: "+2%" or "$5,500.00".
export function adjustmentValueText(adjustment: IncomeAdjustment): string {
  return adjustment.kind === "percent"
    ? signedPercent(adjustment.percent ?? 0)
    : formatMoney(adjustment.new_amount ?? null);
}

export type Duration = "onward" | "month";

export interface DurationChoice {
  key: Duration;
  title: string;
  detail: string;
  // The change already at that month with that duration, which saving would edit instead.
  occupiedBy: ExistingChange | null;
  note: string | null;
}

const EVEN = 0.005;

function existingDescription(existing: ExistingChange): string {
  return existing.kind === "percent"
    ? signedPercent(existing.value ?? 0)
    : `set to ${formatMoney(existing.value)}`;
}

function differs(a: number | null, b: number | null): boolean {
  return a === null || b === null ? a !== b : Math.abs(a - b) >= EVEN;
}

// The first later month whose pay differs from the first month's: per paycheck for a stream not
// paid monthly, so a month with a third payday is not taken for a change of pay.
function firstDifferent(months: readonly MonthAmount[], terms: StreamTerms): MonthAmount | null {
  const first = months[0];
  if (first === undefined) return null;
  const rate = perPaymentStream(terms) ? paymentAmount : (m: MonthAmount) => m.amount;
  return months.slice(1).find((m) => differs(rate(m), rate(first))) ?? null;
}

// The stream's end month when it comes at or after the change month.
function endFrom(terms: StreamTerms, month: string): string | null {
  return terms.endMonth !== null && terms.endMonth.slice(0, 7) >= month.slice(0, 7) ? terms.endMonth : null;
}

// The entry of `month` (when the list has one) and the first entry after it.
function monthAndAfter(
  months: readonly MonthAmount[],
  month: string,
): [MonthAmount | undefined, MonthAmount | undefined] {
  const key = month.slice(0, 7);
  const own = months.find((m) => m.month.slice(0, 7) === key);
  return [own, months.find((m) => m.month.slice(0, 7) > key)];
}

// The two ways a previewed change can last. An edited change keeps its own duration, so only that
// one is offered.
export function durationChoices(
  preview: IncomeChangePreview,
  month: string,
  editing: IncomeAdjustment | null,
  terms: StreamTerms = MONTHLY_TERMS,
): DurationChoice[] {
  const shown = formatMonthLong(month);
  const occupied = (existing: ExistingChange | null) =>
    existing !== null && existing.id !== editing?.id ? existing : null;
  const note = (existing: ExistingChange | null) =>
    existing === null
      ? null
      : `${shown} already has a change (${existingDescription(existing)}). Saving will change that one. It will not add a second change.`;
  const every = perPaymentStream(terms) ? "every payment" : "every month";
  const end = endFrom(terms, month);

  const first = preview.onward[0];
  const later = firstDifferent(preview.onward, terms);
  const onwardBy = occupied(preview.existing.onward);
  const onwardDetail =
    later !== null
      ? `Then ${formatMonthLong(later.month)}: ${amountInUnit(later, perPaymentStream(terms))}`
      : end !== null
        ? `The same ${every} until the income ends after ${formatMonthLong(end)}`
        : `The same ${every} after that`;
  const onward: DurationChoice = {
    key: "onward",
    title: `${rateText(first, terms)}, starting ${shown}`,
    detail: withMonthTotal(first, perPaymentStream(terms), onwardDetail),
    occupiedBy: onwardBy,
    note: note(onwardBy),
  };

  // The change month's own entry, never the next month paid in its place: a month the stream pays
  // nothing in (no payday, every paycheck already received) has none.
  const [only, after] = monthAndAfter(preview.this_month_only, month);
  const [before] = monthAndAfter(preview.current, month);
  const monthBy = occupied(preview.existing.this_month_only);
  const monthDetail =
    after !== undefined
      ? afterThatText(after, before, perPaymentStream(terms))
      : end !== null
        ? "After that, the income ends"
        : "Later months stay as they are";
  const oneMonth: DurationChoice = {
    key: "month",
    title: `${amountInUnit(only, perPaymentStream(terms))} for ${shown} only`,
    detail: withMonthTotal(only, perPaymentStream(terms), monthDetail),
    occupiedBy: monthBy,
    note: note(monthBy),
  };

  if (editing === null) return [onward, oneMonth];
  return [isOneMonth(editing) ? oneMonth : onward];
}

export function isOneMonth(adjustment: IncomeAdjustment): boolean {
  return adjustment.one_month === 1 || adjustment.one_month === true;
}

// The duration an edited change is fixed to.
export function editedDuration(adjustment: IncomeAdjustment): Duration {
  return isOneMonth(adjustment) ? "month" : "onward";
}

// What the form knows when the submit button is drawn or pressed.
export interface SubmitState {
  editing: IncomeAdjustment | null;
  streamId: Id;
  reading: ChangeReading;
  // The percent-or-amount question is shown and not answered yet.
  unanswered: boolean;
  change: IncomeChange | null;
  // "YYYY-MM-01", or null without a month.
  month: string | null;
  label: string;
  // The chosen sandbox's id, or null for the live plan.
  sandboxId: Id | null;
  duration: Duration | null;
  // The change occupying the chosen duration, from the preview.
  occupiedBy: ExistingChange | null;
  saving: boolean;
}

export type SaveRequest =
  { op: "create"; body: IncomeAdjustmentBody } | { op: "update"; id: Id; body: IncomeAdjustmentBody };

export type SubmitOutcome =
  { kind: "none" } | { kind: "error"; error: string } | { kind: "save"; save: SaveRequest };

export const NO_CHANGE_ERROR = "Type an amount or a %";
export const NO_MONTH_ERROR = "Choose a month in the Starting month field.";

function needsDuration(state: SubmitState): boolean {
  return state.editing === null && state.sandboxId === null && state.duration === null;
}

export function submitOutcome(state: SubmitState): SubmitOutcome {
  if (state.unanswered) return { kind: "none" };
  if (state.change === null) return { kind: "error", error: state.reading.error ?? NO_CHANGE_ERROR };
  if (state.month === null) return { kind: "error", error: NO_MONTH_ERROR };
  if (needsDuration(state)) return { kind: "none" };
  const body: IncomeAdjustmentBody = {
    ...state.change,
    effective_month: state.month,
    label: state.label.trim() === "" ? null : state.label,
  };
  if (state.editing !== null) return { kind: "save", save: { op: "update", id: state.editing.id, body } };
  if (state.occupiedBy !== null) {
    return { kind: "save", save: { op: "update", id: state.occupiedBy.id, body } };
  }
  return {
    kind: "save",
    save: {
      op: "create",
      body: {
        ...body,
        income_stream_id: state.streamId,
        // A sandbox change is not previewed here, so it lasts from its month on.
        one_month: state.duration === "month",
        sandbox_session_id: state.sandboxId,
      },
    },
  };
}

export function submitLabel(state: SubmitState): string {
  if (state.saving) return "Saving…";
  if (state.unanswered) return "Choose one above";
  if (state.editing !== null) return "Save change";
  if (needsDuration(state)) return "Choose one above";
  if (state.occupiedBy !== null) return "Edit that change";
  return "Save change";
}

export function submitDisabled(state: SubmitState): boolean {
  return state.saving || state.reading.extra !== null || state.unanswered || needsDuration(state);
}

export interface AddOneTimeRequest {
  month: string;
  addOneTime: { amount: number; label: string; accountId: Id | null };
}

// Where "Add … as one-time income" takes the user: Cash Flow at the change month, its add dialog
// filled in.
export function extraAsOneTime(
  extra: number,
  month: string,
  streamLabel: string,
  depositAccountId: Id | null,
): AddOneTimeRequest {
  return {
    month,
    addOneTime: { amount: extra, label: `Extra – ${streamLabel}`, accountId: depositAccountId },
  };
}

// The button opens Cash Flow at the month to add the extra there, so it is offered only for a month
// the forecast counts; for another month the note says why.
export function extraTexts(
  extra: number,
  month: string | null,
  counted: ForecastMonths,
): { note: string; button: string | null } {
  const amount = formatMoney(extra);
  const note = `An extra ${amount} is one-time income, not a new pay rate: it shows as its own entry under the paycheck and is checked off on its own.`;
  if (month === null) return { note, button: null };
  const uncounted = uncountedMonthNote(month, counted);
  if (uncounted !== null) return { note: `${note} ${uncounted}`, button: null };
  return { note, button: `Add ${amount} as one-time income in ${formatMonthLong(month)} →` };
}

export function movingHint(month: string): string {
  return `Moving this change to ${formatMonthLong(month)}. The forecast updates when you save.`;
}

export const SANDBOX_HINT =
  "Sandbox changes don't show a preview here; open the sandbox to see their effect.";
export const WAITING_HINT = "Working out what this does…";

export interface PreviewConditions {
  live: boolean;
  month: string | null;
  moving: boolean;
}

// The request of the main preview, or null while there is nothing to preview.
export function mainPreviewBody(
  streamId: Id,
  change: IncomeChange | null,
  at: PreviewConditions,
): IncomeChangeBody | null {
  if (!at.live || change === null || at.month === null || at.moving) return null;
  return { income_stream_id: streamId, effective_month: at.month, ...change, count: 24 };
}

// The request that prices the percent reading of a small number; only its first month is used.
export function percentPreviewBody(
  streamId: Id,
  reading: ChangeReading,
  asked: boolean,
  at: PreviewConditions,
): IncomeChangeBody | null {
  const change = reading.change;
  if (!asked || change === null || !("new_amount" in change)) return null;
  if (!at.live || at.month === null || at.moving) return null;
  return { income_stream_id: streamId, effective_month: at.month, percent: change.new_amount, count: 0 };
}
