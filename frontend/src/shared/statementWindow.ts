// What a pay-in-full card's statements ask this month and next, as the user edits it and as
// `get_statement_window` / `set_statement_window` carry it.
import type { StatementWindowAnswer, StatementWindowBody } from "../api";
import { formatMoney, parseAmount } from "../format";
import type { AmountField } from "./typedValues";

export type { StatementWindowBody };

export interface StatementWindow {
  paid: boolean;
  m1: string;
  m2: string;
}

export function emptyStatementWindow(): StatementWindow {
  return { paid: false, m1: "", m2: "" };
}

function amountText(value: unknown): string {
  return value === null || value === undefined ? "" : String(value);
}

export function statementWindowFromAnswer(answer: StatementWindowAnswer | null): StatementWindow {
  const a = answer ?? {};
  return { paid: Boolean(a.paid_this_month), m1: amountText(a.m1_amount), m2: amountText(a.m2_amount) };
}

// A typed amount counts only when it holds at least one digit.
function hasDigit(text: string): boolean {
  return /\d/.test(text.trim());
}

// The amounts the statement editor sends, each of which may be left blank: this month's only while
// it is not marked paid, and neither while the editor is not shown (a balance of 0 or less).
export function statementAmountFields(state: StatementWindow, balance: number): AmountField[] {
  const shown = balance > 0;
  return [
    { text: shown && !state.paid ? state.m1 : "", rule: { optional: true } },
    { text: shown ? state.m2 : "", rule: { optional: true } },
  ];
}

export function statementWindowBody(state: StatementWindow): StatementWindowBody {
  return {
    paid_this_month: state.paid,
    m1_amount: state.paid || !hasDigit(state.m1) ? null : parseAmount(state.m1),
    m2_amount: hasDigit(state.m2) ? parseAmount(state.m2) : null,
  };
}

export function sameStatementWindow(a: StatementWindow, b: StatementWindow): boolean {
  const x = statementWindowBody(a);
  const y = statementWindowBody(b);
  return (
    x.paid_this_month === y.paid_this_month && x.m1_amount === y.m1_amount && x.m2_amount === y.m2_amount
  );
}

// "March 2027": the month k months after the current one, in the system's locale.
export function monthLabelFromNow(k: number, now: Date = new Date()): string {
  return new Date(now.getFullYear(), now.getMonth() + k, 1).toLocaleDateString(undefined, {
    month: "long",
    year: "numeric",
  });
}

export interface StatementSummary {
  // Where the overpay note goes, if the amounts exceed the balance.
  overpayAfter: "m1" | "m2" | null;
  overpayNote: string | null;
  // The line under the fields when something is entered and nothing is overpaid.
  remainderLine: string | null;
  remainderAmount: number | null;
}

function cents(x: number): number {
  return Math.round(x * 100);
}

// What the statement editor says about a card balance above 0 and the typed state.
export function statementSummary(
  balance: number,
  state: StatementWindow,
  now: Date = new Date(),
): StatementSummary {
  const counts1 = !state.paid && hasDigit(state.m1);
  const counts2 = hasDigit(state.m2);
  const a1 = counts1 ? parseAmount(state.m1) : 0;
  const a2 = counts2 ? parseAmount(state.m2) : 0;
  const remainder = cents(balance - a1 - a2);
  if (remainder < 0) {
    const entered = formatMoney(a1 + a2);
    const owed = formatMoney(balance);
    const head =
      counts1 && counts2
        ? `The amounts you entered (${entered} together) are more than the card balance today (${owed}), maybe because of a return or a credit. Tallyroost plans to pay ${owed} in total.`
        : `The amount you entered (${entered}) is more than the card balance today (${owed}), maybe because of a return or a credit. Tallyroost plans to pay ${owed}.`;
    return {
      overpayAfter: cents(a1) > cents(balance) ? "m1" : "m2",
      overpayNote: `${head} If you pay ${entered}, update your balances next month and the forecast will match again.`,
      remainderLine: null,
      remainderAmount: null,
    };
  }
  if (!state.paid && !counts1 && !counts2) {
    return { overpayAfter: null, overpayNote: null, remainderLine: null, remainderAmount: null };
  }
  const month = monthLabelFromNow(counts2 ? 2 : 1, now);
  return remainder > 0
    ? {
        overpayAfter: null,
        overpayNote: null,
        remainderLine: `→ carries to ${month}`,
        remainderAmount: remainder / 100,
      }
    : {
        overpayAfter: null,
        overpayNote: null,
        remainderLine: `Nothing carries to ${month}. These payments pay off the whole balance.`,
        remainderAmount: null,
      };
}
