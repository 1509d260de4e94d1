// What the income stream form holds, and the request body it builds from that.
import type { Id, IncomeAdjustment, IncomeStream, IncomeStreamBody } from "../../api";
import { incomeAmountChanges, lastingSave } from "../../shared/lasting";
import type { AmountEdit, LastingChoices, LastingOverride, LastingSave } from "../../shared/lasting";
import {
  currentMonthStart,
  fractionPercentText,
  fromMonthInput,
  parseAmount,
  percentToFraction,
  percentValue,
  toMonthInput,
} from "../../format";
import { needsPayAnchor } from "../../shared/pay-schedule";

// Every input as the user typed it; months as "YYYY-MM".
export interface StreamFormState {
  label: string;
  amount: string;
  frequency: string;
  start_month: string;
  end_month: string;
  deposit_account_id: string;
  // A percent text: "2.5" is 2.5 % a year.
  escalation_rate: string;
  // "1" to "12", or empty until the user picks one.
  raise_month: string;
  pay_anchor_date: string | null;
}

// 0.025 → "2.5", the rate the forecast uses; none for no raise.
export function rateToPercentText(rate: number | null | undefined): string {
  if (rate === null || rate === undefined || !Number.isFinite(rate) || rate === 0) return "";
  return fractionPercentText(rate);
}

// "2.5" → 0.025; a text the percent rule refuses is never sent, so it reads as none.
export function percentTextToRate(text: string): number {
  return percentToFraction(percentValue(text) ?? 0);
}

// A raise is set once a rate other than 0 is typed; a refused text sets none until it is mended.
export function raiseInUse(escalationText: string): boolean {
  return (percentValue(escalationText) ?? 0) !== 0;
}

export function initialStreamForm(
  initial: IncomeStream | null,
  currentMonth = currentMonthStart(),
): StreamFormState {
  if (initial === null) {
    return {
      label: "",
      amount: "",
      frequency: "monthly",
      start_month: toMonthInput(currentMonth),
      end_month: "",
      deposit_account_id: "",
      escalation_rate: "",
      raise_month: "",
      pay_anchor_date: null,
    };
  }
  return {
    label: initial.label ?? "",
    amount: initial.amount === null || initial.amount === undefined ? "" : String(initial.amount),
    frequency: initial.frequency || "monthly",
    start_month: toMonthInput(initial.start_month),
    end_month: toMonthInput(initial.end_month),
    deposit_account_id:
      initial.deposit_account_id === null || initial.deposit_account_id === undefined
        ? ""
        : String(initial.deposit_account_id),
    escalation_rate: rateToPercentText(initial.escalation_rate),
    raise_month:
      initial.raise_month === null || initial.raise_month === undefined ? "" : String(initial.raise_month),
    pay_anchor_date: initial.pay_anchor_date ?? null,
  };
}

// The raise month shown and sent: the chosen one; else a new stream's raises land in its start
// month, as the program itself would place them, and an edited stream's in January.
export function raiseMonthOf(
  state: Pick<StreamFormState, "raise_month" | "start_month">,
  isNew: boolean,
): number {
  const chosen = Number(state.raise_month);
  if (state.raise_month !== "" && Number.isInteger(chosen) && chosen >= 1 && chosen <= 12) return chosen;
  if (!isNew) return 1;
  const month = Number(state.start_month.slice(5, 7));
  return Number.isInteger(month) && month >= 1 && month <= 12 ? month : 1;
}

export function streamBody(
  state: StreamFormState,
  scenarioId: Id | null,
  defaultAccountId: Id | null,
  isNew: boolean,
): IncomeStreamBody {
  const raise = raiseInUse(state.escalation_rate);
  const chosenAccount = state.deposit_account_id === "" ? null : Number(state.deposit_account_id);
  return {
    scenario_id: scenarioId,
    label: state.label,
    amount: parseAmount(state.amount),
    frequency: state.frequency,
    start_month: fromMonthInput(state.start_month),
    end_month: fromMonthInput(state.end_month),
    deposit_account_id: chosenAccount ?? defaultAccountId,
    escalation_rate: raise ? percentTextToRate(state.escalation_rate) : null,
    raise_month: raise ? raiseMonthOf(state, isNew) : null,
    pay_anchor_date: needsPayAnchor(state.frequency) ? state.pay_anchor_date : null,
  };
}

// An edited stream's amount against its stored changes, for the replace-or-keep question; none for
// a new stream.
export function streamAmountEdit(
  state: StreamFormState,
  initial: IncomeStream | null,
  adjustments: readonly IncomeAdjustment[],
): AmountEdit | null {
  if (initial === null) return null;
  return {
    saved: initial.amount ?? null,
    typed: state.amount.trim() === "" ? null : parseAmount(state.amount),
    startMonth: fromMonthInput(state.start_month),
    endMonth: fromMonthInput(state.end_month),
    changes: incomeAmountChanges(adjustments),
  };
}

// What saving an edited stream sends, as the replace-or-keep choice makes it.
export function streamEditSave(
  state: StreamFormState,
  initial: IncomeStream,
  scenarioId: Id | null,
  defaultAccountId: Id | null,
  overrides: readonly LastingOverride<"amount">[],
  choices: LastingChoices<"amount">,
): LastingSave<IncomeStreamBody> {
  return lastingSave(
    streamBody(state, scenarioId, defaultAccountId, false),
    streamBody(initialStreamForm(initial), scenarioId, defaultAccountId, false),
    overrides,
    choices,
    { amount: "amount" },
  );
}
