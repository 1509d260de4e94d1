// Which cards the payoff plan works on, and the figures it reads from each.
import type { Account, Bill } from "../../api";
import type { CascadeCard } from "./payoff";

export interface PruneCard {
  account: Account;
  // The card's payment bill.
  bill: Bill;
}

// The list commands send flags as 0/1; a row without the flag is taken as active.
function isOn(flag: number | boolean | null | undefined, whenMissing: boolean): boolean {
  if (flag === null || flag === undefined) return whenMissing;
  return flag === true || flag === 1;
}

// Per paid account, the active user-made bill with the largest default amount (the first one met
// wins a tie).
function paymentBills(bills: readonly Bill[]): Map<number, Bill> {
  const byAccount = new Map<number, Bill>();
  for (const bill of bills) {
    const target = bill.pay_to_account_id;
    if (target === null || target === undefined) continue;
    if (isOn(bill.is_auto_generated, false) || !isOn(bill.is_active, true)) continue;
    const held = byAccount.get(target);
    if (held === undefined || (bill.default_amount ?? 0) > (held.default_amount ?? 0))
      byAccount.set(target, bill);
  }
  return byAccount;
}

// Active cards that carry a balance, are not paid in full each month and have a payment bill,
// largest balance first (equal balances keep list order).
export function pruneCards(accounts: readonly Account[], bills: readonly Bill[]): PruneCard[] {
  const billFor = paymentBills(bills);
  const cards: PruneCard[] = [];
  for (const account of accounts) {
    if (account.type !== "credit_card" || !isOn(account.is_active, true)) continue;
    if (account.cc_payment_type === "full" || !((account.current_balance ?? 0) > 0)) continue;
    const bill = billFor.get(account.id);
    if (bill !== undefined) cards.push({ account, bill });
  }
  return cards.sort((a, b) => balanceOf(b) - balanceOf(a));
}

export function balanceOf(card: PruneCard): number {
  return card.account.current_balance ?? 0;
}

// The yearly rate as a fraction; a card without one costs nothing.
export function annualRateOf(card: PruneCard): number {
  return card.account.interest_rate ?? 0;
}

export function monthlyRateOf(card: PruneCard): number {
  return annualRateOf(card) / 12;
}

// What the card must get every month: the amount its payment bill shows, else the bill's own.
export function minimumOf(card: PruneCard): number {
  return card.bill.display_amount ?? card.bill.default_amount ?? 0;
}

// The cards by balance, smallest first; equal balances keep the given order.
export function smallestFirst<C extends PruneCard>(cards: readonly C[]): C[] {
  return [...cards].sort((a, b) => balanceOf(a) - balanceOf(b));
}

// The budget field's first text: the cards' combined minimums as a plain number. Rounded up to
// the cent, so the field never shows float noise and never asks for less than the minimums.
export function minimumsBudgetText(cards: readonly PruneCard[]): string {
  const sum = cards.reduce((total, card) => total + minimumOf(card), 0);
  return String(Math.ceil(sum * 100 - 1e-6) / 100);
}

// A card as the simulations see it, still carrying the card it was made from.
export function cascadeCard<C extends PruneCard>(card: C): CascadeCard & { card: C } {
  return {
    card,
    balance: balanceOf(card),
    monthlyRate: monthlyRateOf(card),
    minimum: minimumOf(card),
    minimumRule: card.account.cc_payment_type === "minimum",
  };
}
