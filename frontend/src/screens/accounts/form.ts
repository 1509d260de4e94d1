// The account form's state, where it starts, and the request body it sends. Rates are typed as
// percentages and stored as fractions; amounts and ids are read from the typed texts.
import type { Account, AccountBody, AccountType, CardModeBody } from "../../api";
import {
  formatMoney,
  fractionPercentText,
  parseAmount,
  parseInteger,
  percentToFraction,
  percentValue,
} from "../../format";
import { isCreditCard, shownBalance } from "../../shared/accounts";
import { owedCredit } from "../../shared/cardCredit";

export type CardPaymentStyle = "full" | "fixed" | "minimum";

export const CARD_MODE_OPTIONS: readonly { value: CardPaymentStyle; label: string }[] = [
  { value: "full", label: "Pay in full each month" },
  { value: "fixed", label: "Fixed monthly payment" },
  { value: "minimum", label: "Minimum payment (computed)" },
];

export const ACCOUNT_TYPE_OPTIONS: readonly { value: AccountType; label: string }[] = [
  { value: "checking", label: "Checking" },
  { value: "savings", label: "Savings" },
  { value: "credit_card", label: "Credit card" },
  { value: "other", label: "Other asset (property, collectibles, etc.)" },
  { value: "investment", label: "Investment (IRA, brokerage, 401k, etc.)" },
  { value: "line_of_credit", label: "Line of credit / HELOC" },
];

export const ACCOUNT_TYPE_LABELS: Readonly<Record<AccountType, string>> = {
  checking: "Checking",
  savings: "Savings",
  credit_card: "Credit card",
  other: "Other asset",
  investment: "Investment",
  line_of_credit: "Line of credit",
};

export interface AccountFormState {
  name: string;
  type: string;
  balance: string;
  creditLimit: string;
  // Percent, as typed.
  rate: string;
  notes: string;
  // The paying account's id as text; "" for none.
  payFrom: string;
  // Chosen in the new-card setup; a type change clears it.
  payStyle: CardPaymentStyle | "";
  // "interest_only" or "".
  locPaymentType: string;
  setAsDefault: boolean;
}

// The form's body; the screen takes `set_as_default` off before sending.
export type AccountFormBody = AccountBody & { set_as_default: boolean };

// Only these can pay bills by default, and pay a card or a credit line.
export function canPayBills(type: string): boolean {
  return type === "checking" || type === "savings";
}

export function payingAccounts(accounts: readonly Account[]): Account[] {
  return accounts.filter((account) => canPayBills(account.type));
}

// A stored rate as the percent the forecast uses: 0.0425 shows "4.25", and a stored 4.25 shows
// the 425 % that the forecast works with.
export function rateToPercentText(rate: number | null | undefined): string {
  if (rate === null || rate === undefined || !Number.isFinite(rate)) return "";
  return fractionPercentText(rate);
}

// Typed percent to what the account commands store as its fraction. They read a rate of 1 or more
// as a percentage, so a rate of 100 % or more is sent as its percentage and any other as its
// fraction; either way the fraction stored is the typed rate. An empty field sends none.
export function percentTextToRate(text: string): number | null {
  const percent = percentValue(text);
  if (percent === null) return null;
  const fraction = percentToFraction(percent);
  return fraction >= 1 ? percent : fraction;
}

// On when editing the default account, or when adding an account while none is the default.
export function defaultToggleStart(
  account: Account | null,
  defaultAccountId: number | null | undefined,
): boolean {
  if (account === null) return defaultAccountId === null || defaultAccountId === undefined;
  return account.id === defaultAccountId;
}

function amountText(value: number | null | undefined): string {
  return typeof value === "number" && Number.isFinite(value) ? String(value) : "";
}

export function initialAccountForm(
  account: Account | null,
  defaultAccountId: number | null | undefined,
): AccountFormState {
  return {
    name: account?.name ?? "",
    type: account?.type ?? "checking",
    // The amount owed for a card or credit line; an overdrawn account keeps its minus sign.
    balance: account === null ? "" : amountText(shownBalance(account)),
    creditLimit: amountText(account?.credit_limit),
    rate: rateToPercentText(account?.interest_rate),
    notes: account?.notes ?? "",
    payFrom: account?.cc_payment_account_id == null ? "" : String(account.cc_payment_account_id),
    payStyle: "",
    // Any stored mode but interest only (a line whose interest bill was turned off) shows as "No".
    locPaymentType: account?.loc_payment_type === "interest_only" ? "interest_only" : "",
    setAsDefault: defaultToggleStart(account, defaultAccountId),
  };
}

function textOrNull(text: string): string | null {
  return text.trim() === "" ? null : text;
}

function amountOrNull(text: string): number | null {
  return text.trim() === "" ? null : parseAmount(text);
}

// An edited credit line whose interest bill the form turns on.
function interestTurnedOn(state: AccountFormState, account: Account | null): boolean {
  return (
    account !== null &&
    state.type === "line_of_credit" &&
    state.locPaymentType === "interest_only" &&
    account.loc_payment_type !== "interest_only"
  );
}

// `account` is the one being edited, or null when adding.
export function accountFormBody(state: AccountFormState, account: Account | null): AccountFormBody {
  const type = state.type;
  const card = type === "credit_card";
  const line = type === "line_of_credit";
  const setAsDefault = canPayBills(type) && state.setAsDefault;
  const balance = state.balance.trim() === "" ? 0 : parseAmount(state.balance);
  if (card && account === null) {
    const style = state.payStyle || "full";
    return {
      name: state.name,
      type: "credit_card",
      current_balance: balance,
      cc_payment_account_id: parseInteger(state.payFrom),
      interest_rate: style === "full" ? null : percentTextToRate(state.rate),
      cc_payment_type: style,
      credit_limit: null,
      notes: null,
      cc_monthly_payment: null,
      cc_closing_day: null,
      cc_payment_day: null,
      cc_fixed_amount: null,
      set_as_default: false,
    };
  }
  const editedCard = card && account !== null && isCreditCard(account) ? account : null;
  // The credit line's payer is asked only for the interest bill.
  const payFromShown = card || (line && state.locPaymentType === "interest_only");
  // An update clears a rate or credit limit sent as null (an emptied field) and keeps one left
  // out, so an edit leaves out the ones the form does not show.
  const adding = account === null;
  const limitShown = card || line;
  const rateShown = rateAsked(state, adding);
  return {
    name: state.name,
    type,
    current_balance: balance,
    ...(limitShown || adding ? { credit_limit: limitShown ? amountOrNull(state.creditLimit) : null } : {}),
    ...(rateShown || adding ? { interest_rate: rateShown ? percentTextToRate(state.rate) : null } : {}),
    cc_monthly_payment: editedCard?.cc_monthly_payment ?? null,
    cc_closing_day: editedCard?.cc_closing_day ?? null,
    cc_payment_day: editedCard?.cc_payment_day ?? null,
    notes: line ? null : textOrNull(state.notes),
    cc_payment_account_id: payFromShown ? parseInteger(state.payFrom) : null,
    cc_payment_type: card ? editedCard?.cc_payment_type || "full" : "full",
    // A credit line whose interest bill is turned on gets its payment bill back when it has none.
    cc_fixed_amount: interestTurnedOn(state, account) ? 0 : null,
    loc_payment_type: line ? textOrNull(state.locPaymentType) : null,
    set_as_default: setAsDefault,
  };
}

export const LOC_INTEREST_OFF_HINT =
  "Saving stops the interest bill: its payment bill stays on the Bills page at $0.00, where you can set what you pay each month.";

// The mode change that an edit of a credit line's interest bill needs, or null. Turning the bill
// off is a mode change (the update keeps a stored mode); turning it on is the update itself.
// `chosen` is the form's choice: "interest_only", or empty (or null, as sent) for none.
export function creditLineModeChange(
  account: Account | null,
  chosen: string | null | undefined,
): CardModeBody | null {
  if (account === null || account.type !== "line_of_credit") return null;
  if (account.loc_payment_type === "interest_only" && (chosen ?? "") === "")
    return { mode: "fixed", fixed_amount: 0 };
  return null;
}

// What the screen sends, and whether it then makes the account the default.
export function splitDefaultFlag(body: AccountFormBody): { body: AccountBody; setAsDefault: boolean } {
  const { set_as_default: setAsDefault, ...rest } = body;
  return { body: rest, setAsDefault };
}

// A fixed card payment of about 2 % of the balance, never below $25.
export function suggestedCardPayment(balance: number | null | undefined): number {
  const owed = typeof balance === "number" && Number.isFinite(balance) ? balance : 0;
  return Math.max(25, Math.round(owed * 0.02));
}

export function suggestedPaymentHint(suggestion: number): string {
  return `Suggested: ${formatMoney(suggestion)}, about 2% of the balance. Change it to what you will pay.`;
}

// The payment bill's amount: the suggestion when the field is left blank.
export function paymentBillBody(
  amountText: string,
  payFrom: string,
  suggestion: number,
): Pick<AccountBody, "cc_fixed_amount" | "cc_payment_account_id"> {
  return {
    cc_fixed_amount: amountText.trim() === "" ? suggestion : parseAmount(amountText),
    cc_payment_account_id: parseInteger(payFrom),
  };
}

// The payment bill's payer starts at the first checking account.
export function firstCheckingId(accounts: readonly Account[]): string {
  const checking = accounts.find((account) => account.type === "checking");
  return checking === undefined ? "" : String(checking.id);
}

// A type change clears the chosen card payment style.
export function withType(state: AccountFormState, type: string): AccountFormState {
  return { ...state, type, payStyle: "" };
}

// After an edit: the new default account id (null clears it), or undefined when nothing changes.
export function defaultAfterEdit(
  account: Account,
  setAsDefault: boolean,
  defaultAccountId: number | null | undefined,
): number | null | undefined {
  const isDefault = account.id === defaultAccountId;
  if (setAsDefault && !isDefault) return account.id;
  if (!setAsDefault && isDefault) return null;
  return undefined;
}

// Whether the form shows, and so sends, a rate: savings, investments, credit lines and cards, but
// a new card only when it is not paid in full.
export function rateAsked(state: Pick<AccountFormState, "type" | "payStyle">, adding: boolean): boolean {
  if (state.type === "credit_card" && adding)
    return state.payStyle === "fixed" || state.payStyle === "minimum";
  return ["savings", "investment", "line_of_credit", "credit_card"].includes(state.type);
}

// Saving waits while a card or credit line credit is typed and, for a new card, until a payment
// style is chosen and a pay-in-full card has its autopay account.
export function accountSaveBlocked(state: AccountFormState, adding: boolean): boolean {
  const card = state.type === "credit_card";
  if (owedCredit(state.type, state.balance) > 0) return true;
  if (card && adding) {
    if (state.payStyle === "") return true;
    if (state.payStyle === "full" && state.payFrom === "") return true;
  }
  return false;
}

// Offered as the account that pays a card or credit line: checking and savings, the edited
// account itself left out.
export function payerOptions(accounts: readonly Account[], editing: Account | null) {
  return payingAccounts(accounts)
    .filter((account) => account.id !== editing?.id)
    .map((account) => ({ value: String(account.id), label: account.name }));
}
