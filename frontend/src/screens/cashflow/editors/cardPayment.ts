// The rules of the dialog that pays a computed card payment differently: which buttons the card's
// mode offers and what each sends.
import type { Account, CardModeBody, MonthBill, MonthOverrideBody } from "../../../api";
import { parseAmount } from "../../../format";
import { isCreditCard, isLineOfCredit } from "../../../shared/accounts";
import { monthOverrideBody } from "./billMonth";

export type CardPaymentAction = "month" | "fixed" | "minimum";

export const CARD_PAYMENT_WIDTH = 420;
export const NO_AMOUNT_ERROR = "Type an amount larger than 0 in the Amount this month field.";
export const WIPE_QUESTION =
  "Switching away from your applied Prune plan deletes its future scheduled amounts. Continue?";
export const CARD_PAYMENT_FOOTNOTE =
  '"Just this month" writes a one-month override that resets automatically next month.';

export function cardPaymentTitle(label: string): string {
  return `Pay different amount — ${label}`;
}

export function cardPaymentMode(account: Account | undefined): string | null {
  if (account === undefined) return null;
  return (isLineOfCredit(account) ? account.loc_payment_type : account.cc_payment_type) ?? null;
}

// "Just this month" always; a fixed amount unless the mode already is one; the minimum only for a
// credit card paid in full.
export function cardPaymentActions(account: Account | undefined): CardPaymentAction[] {
  const mode = cardPaymentMode(account);
  const actions: CardPaymentAction[] = ["month"];
  if (mode !== "fixed") actions.push("fixed");
  if (account !== undefined && isCreditCard(account) && mode === "full") actions.push("minimum");
  return actions;
}

export function cardActionText(action: CardPaymentAction, busy: boolean): string {
  switch (action) {
    case "month":
      return busy ? "Saving…" : "Just this month";
    case "fixed":
      return "Fixed amount going forward";
    case "minimum":
      return "Switch to minimum going forward";
  }
}

export function cardStartAmount(bill: Pick<MonthBill, "display_amount" | "default_amount">): number {
  return bill.display_amount ?? bill.default_amount ?? 0;
}

export function justThisMonthBody(
  billId: number,
  month: string,
  amountText: string,
): { body: MonthOverrideBody } | { error: string } {
  const amount = parseAmount(amountText);
  if (!(amount > 0)) return { error: NO_AMOUNT_ERROR };
  return { body: monthOverrideBody(billId, month, amount) };
}

export function cardModeBody(action: "fixed" | "minimum", amountText: string): CardModeBody {
  if (action === "minimum") return { mode: "minimum" };
  const amount = parseAmount(amountText);
  return amount === 0 ? { mode: "fixed" } : { mode: "fixed", fixed_amount: amount };
}

// The same mode change again, once the user agreed to lose the plan's scheduled amounts.
export function confirmedModeBody(body: CardModeBody): CardModeBody {
  return { ...body, confirm_wipe_schedule: true };
}
