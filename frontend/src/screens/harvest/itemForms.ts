// What the sandbox item forms hold and the request bodies they build from it.
import type { Account, Bill, IncomeStream, SandboxBillBody, SandboxStreamBody } from "../../api";
import { fractionPercentText, fromMonthInput, parseAmount, toMonthInput } from "../../format";
import { billPayingAccounts } from "../../shared/accounts";
import { needsPayAnchor } from "../../shared/pay-schedule";
import { percentTextToRate } from "../income/streamForm";

// Every input as typed; months as "YYYY-MM".
export interface ItemFormState {
  label: string;
  amount: string;
  frequency: string;
  start_month: string;
  end_month: string;
  // The chosen account's id text, or empty for the default account.
  account_id: string;
  // Streams: the yearly raise as a percent text ("1.8" is 1.8 %). Bills: the category.
  extra: string;
  pay_anchor_date: string | null;
}

function idText(id: number | null | undefined): string {
  return id === null || id === undefined ? "" : String(id);
}

function amountText(amount: number | null | undefined): string {
  return amount === null || amount === undefined ? "" : String(amount);
}

// 0.018 → "1.80"; a rate with more places keeps them all (0.012345 → "1.2345"), so the form shows
// the rate the forecast uses; none for no rate.
export function percentText(rate: number | null | undefined): string {
  if (typeof rate !== "number" || !Number.isFinite(rate)) return "";
  const exact = fractionPercentText(rate);
  return /\.[0-9]{3,}$/.test(exact) ? exact : Number(exact).toFixed(2);
}

const EMPTY: ItemFormState = {
  label: "",
  amount: "",
  frequency: "monthly",
  start_month: "",
  end_month: "",
  account_id: "",
  extra: "",
  pay_anchor_date: null,
};

export function initialStreamState(item: IncomeStream | null): ItemFormState {
  if (item === null) return EMPTY;
  return {
    label: item.label ?? "",
    amount: amountText(item.amount),
    frequency: item.frequency || "monthly",
    start_month: toMonthInput(item.start_month),
    end_month: toMonthInput(item.end_month),
    account_id: idText(item.deposit_account_id),
    extra: percentText(item.escalation_rate),
    pay_anchor_date: item.pay_anchor_date ?? null,
  };
}

export function initialBillState(item: Bill | null): ItemFormState {
  if (item === null) return EMPTY;
  return {
    label: item.label ?? "",
    amount: amountText(item.default_amount),
    frequency: item.frequency || "monthly",
    start_month: toMonthInput(item.start_month),
    end_month: toMonthInput(item.end_month),
    account_id: idText(item.pay_from_account_id),
    extra: item.category ?? "",
    pay_anchor_date: item.pay_anchor_date ?? null,
  };
}

// Sandbox items are paid into or from the user's own accounts, never a card.
export function itemAccounts(accounts: readonly Account[]): Account[] {
  return billPayingAccounts(accounts);
}

function accountOf(state: ItemFormState, defaultId: number | null): number | null {
  return state.account_id === "" ? defaultId : Number(state.account_id);
}

function schedule(state: ItemFormState) {
  return {
    frequency: state.frequency,
    // The program refuses a missing month with its own sentence; the form sends what it has.
    start_month: fromMonthInput(state.start_month) as string,
    end_month: fromMonthInput(state.end_month),
    pay_anchor_date: needsPayAnchor(state.frequency) ? state.pay_anchor_date : null,
  };
}

export function streamBody(state: ItemFormState, defaultAccountId: number | null): SandboxStreamBody {
  return {
    label: state.label,
    amount: parseAmount(state.amount),
    ...schedule(state),
    deposit_account_id: accountOf(state, defaultAccountId),
    escalation_rate: state.extra.trim() === "" ? null : percentTextToRate(state.extra),
  };
}

export function billBody(state: ItemFormState, defaultAccountId: number | null): SandboxBillBody {
  return {
    label: state.label,
    amount: parseAmount(state.amount),
    ...schedule(state),
    pay_from_account_id: accountOf(state, defaultAccountId),
    category: state.extra === "" ? null : state.extra,
  };
}
