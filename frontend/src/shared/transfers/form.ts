// What the transfer form holds, the request body it builds from that, and the checks it makes
// before anything is sent.
import type { TransferBody } from "../../api";
import {
  amountInputText,
  amountProblem,
  currentMonthStart,
  fromMonthInput,
  parseAmount,
  toMonthInput,
} from "../../format";
import type { SelectOption } from "../../kit";
import { uncountedMonthNote } from "../forecastMonths";
import type { ForecastMonths } from "../forecastMonths";
import { OWN_ACCOUNT_TYPES, accountNameOf } from "./accounts";
import type { Account, Transfer } from "./accounts";

export type StopMode = "never" | "month" | "total";

// Every input as the user typed it.
export interface TransferFormState {
  frequency: "once" | "monthly";
  from_account_id: string;
  to_account_id: string;
  amount_mode: "fixed" | "above";
  amount: string;
  keep_at_least: string;
  start_month: string;
  end_month: string;
  stop_after_total: string;
  moved_so_far: string;
  stop_mode: StopMode;
  label: string;
  notes: string;
}

function idInput(value: number | null | undefined): string {
  return value === null || value === undefined ? "" : String(value);
}

// The form for `initial`, or for a new transfer that starts in `month` (else this month).
export function initialTransferForm(initial: Transfer | null, month?: string | null): TransferFormState {
  if (initial === null) {
    return {
      frequency: "once",
      from_account_id: "",
      to_account_id: "",
      amount_mode: "fixed",
      amount: "",
      keep_at_least: "",
      start_month: toMonthInput(month || currentMonthStart()),
      end_month: "",
      stop_after_total: "",
      moved_so_far: "",
      stop_mode: "never",
      label: "",
      notes: "",
    };
  }
  const monthly = initial.frequency === "monthly";
  const hasTotal = initial.stop_after_total !== null && initial.stop_after_total !== undefined;
  return {
    frequency: monthly ? "monthly" : "once",
    from_account_id: idInput(initial.from_account_id),
    to_account_id: idInput(initial.to_account_id),
    amount_mode: initial.amount_mode === "above" ? "above" : "fixed",
    amount: amountInputText(initial.amount),
    keep_at_least: amountInputText(initial.keep_at_least),
    start_month: toMonthInput(initial.start_month),
    end_month: monthly ? toMonthInput(initial.end_month) : "",
    stop_after_total: amountInputText(initial.stop_after_total),
    moved_so_far: amountInputText(initial.moved_so_far),
    stop_mode: hasTotal ? "total" : monthly && initial.end_month ? "month" : "never",
    label: initial.label ?? "",
    notes: initial.notes ?? "",
  };
}

function amountOrNull(text: string): number | null {
  return text.trim() === "" ? null : parseAmount(text);
}

function idOrNull(text: string): number | null {
  return text === "" ? null : Number(text);
}

function textOrNull(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === "" ? null : trimmed;
}

// Whether the form moves a set amount (every one-time transfer does).
export function movesSetAmount(state: TransferFormState): boolean {
  return state.frequency === "once" || state.amount_mode === "fixed";
}

// The body of `create_transfer`, `update_transfer` and the preview.
export function transferRequestBody(state: TransferFormState): TransferBody {
  const monthly = state.frequency === "monthly";
  return {
    frequency: state.frequency,
    from_account_id: idOrNull(state.from_account_id),
    to_account_id: idOrNull(state.to_account_id),
    amount_mode: monthly ? state.amount_mode : "fixed",
    amount: movesSetAmount(state) ? amountOrNull(state.amount) : null,
    keep_at_least: monthly ? amountOrNull(state.keep_at_least) : null,
    start_month: fromMonthInput(state.start_month),
    end_month: monthly && state.stop_mode === "month" ? fromMonthInput(state.end_month) : null,
    stop_after_total: monthly && state.stop_mode === "total" ? amountOrNull(state.stop_after_total) : null,
    label: textOrNull(state.label),
    notes: textOrNull(state.notes),
  };
}

// The save body: a changed monthly transfer with a total also carries the typed "Moved so far".
export function transferSaveBody(state: TransferFormState, changing: boolean): TransferBody {
  const body = transferRequestBody(state);
  const correction =
    changing &&
    state.frequency === "monthly" &&
    state.stop_mode === "total" &&
    state.moved_so_far.trim() !== "";
  return correction ? { ...body, moved_so_far: parseAmount(state.moved_so_far) } : body;
}

export function fromAccountName(state: TransferFormState, accounts: readonly Account[]): string {
  if (state.from_account_id === "") return "the From account";
  const name = accountNameOf(accounts, state.from_account_id);
  return name === "the account" ? "the From account" : name;
}

// The amounts the form shows and sends, each as typed, and empty where the form shows none: "Moved
// so far" stands only beside a total.
export interface TransferAmountTexts {
  amount: string;
  keep: string;
  total: string;
  moved: string;
}

export function transferAmountTexts(state: TransferFormState): TransferAmountTexts {
  const monthly = state.frequency === "monthly";
  const total = monthly && state.stop_mode === "total";
  return {
    amount: movesSetAmount(state) ? state.amount : "",
    keep: monthly ? state.keep_at_least : "",
    total: total ? state.stop_after_total : "",
    moved: total && state.stop_after_total.trim() !== "" ? state.moved_so_far : "",
  };
}

// Each amount may be left empty; one that is typed says one amount of dollars and cents, never one
// rounded unseen, and none moves money backwards.
export const TRANSFER_AMOUNT_RULE = { optional: true } as const;

// The first rule the form breaks, as the sentence to show; null when it may be sent. An amount's
// own refusal stands under its field.
export function transferFormProblem(state: TransferFormState, accounts: readonly Account[]): string | null {
  const monthly = state.frequency === "monthly";
  for (const text of Object.values(transferAmountTexts(state))) {
    const typed = amountProblem(text, TRANSFER_AMOUNT_RULE);
    if (typed !== null) return typed;
  }
  if (state.from_account_id === "") return "Choose the account the money comes from.";
  if (state.to_account_id === "") return "Choose the account the money goes to.";
  if (state.start_month === "") return "Choose a month.";
  if (movesSetAmount(state) && !((amountOrNull(state.amount) ?? 0) > 0)) return "Type the amount to move.";
  if (!movesSetAmount(state) && state.keep_at_least.trim() === "") {
    return `Type the amount that stays in ${fromAccountName(state, accounts)}.`;
  }
  if (monthly && state.stop_mode === "month" && state.end_month === "") return "Choose the last month.";
  if (monthly && state.stop_mode === "total" && !((amountOrNull(state.stop_after_total) ?? 0) > 0)) {
    return "Type the total to send.";
  }
  return null;
}

function isOpen(account: Account): boolean {
  return account.is_active !== 0 && account.is_active !== false;
}

// The accounts one side of the transfer may choose: open ones, not the account on the other side,
// and for a monthly transfer only the user's own kinds of account.
export function transferAccountChoices(
  accounts: readonly Account[],
  frequency: TransferFormState["frequency"],
  otherSide: string,
): SelectOption[] {
  return accounts
    .filter((a) => isOpen(a) && String(a.id) !== otherSide)
    .filter((a) => frequency === "once" || OWN_ACCOUNT_TYPES.includes(String(a.type)))
    .map((a) => ({ value: String(a.id), label: String(a.name) }));
}

// Switching how often drops an account choice that the new frequency does not offer.
export function withFrequency(
  state: TransferFormState,
  frequency: TransferFormState["frequency"],
  accounts: readonly Account[],
): TransferFormState {
  const offered = (id: string) =>
    id === "" || transferAccountChoices(accounts, frequency, "").some((option) => option.value === id);
  return {
    ...state,
    frequency,
    from_account_id: offered(state.from_account_id) ? state.from_account_id : "",
    to_account_id: offered(state.to_account_id) ? state.to_account_id : "",
  };
}

// Said beside the transfer's month when the forecast never counts it. A monthly transfer that
// started before this month still moves from this month on; only a start after the forecast's
// last month leaves it uncounted.
export function transferMonthNote(state: TransferFormState, range: ForecastMonths): string | null {
  if (state.frequency === "monthly" && `${state.start_month.slice(0, 7)}-01` < range.first) return null;
  return uncountedMonthNote(state.start_month, range);
}
