// The numbers behind the quick balance update.
import { parseAmount } from "../../format";
import { cardCredit, owedCredit, pendingTotal } from "../../shared";
import type { PendingCharge } from "../../shared";
import { isCreditCard, shownBalance } from "./accounts";
import type { Account } from "./accounts";

// The balance to cents without trailing zeros: 1234.5 for $1,234.50, -50 for an overdraft.
export function initialBalanceText(account: Account): string {
  const balance = shownBalance(account);
  const rounded = (Math.sign(balance) * Math.round(Math.abs(balance) * 100)) / 100;
  return String(rounded || 0);
}

export interface QuickUpdateAmounts {
  newBalance: number;
  // Above 0 while a card's or credit line's balance would be a credit: saving is refused.
  credit: number;
}

export function quickUpdateAmounts(
  account: Account,
  typed: string,
  pending: readonly PendingCharge[],
): QuickUpdateAmounts {
  if (!isCreditCard(account))
    return { newBalance: parseAmount(typed), credit: owedCredit(account.type, typed) };
  const newBalance = parseAmount(typed) + pendingTotal(pending);
  return { newBalance, credit: cardCredit(typed, newBalance) };
}
