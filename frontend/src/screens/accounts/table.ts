// What the Accounts table shows in a row: the type, the payment style of a card or credit line,
// and the balance.
import type { Account } from "../../api";
import type { BadgeVariant } from "../../kit";
import { formatMoney, isZeroMoney } from "../../format";
import { isCreditCard, isDebtAccount, isLineOfCredit } from "../../shared/accounts";
import { ACCOUNT_TYPE_LABELS } from "./form";

export interface RowBadge {
  text: string;
  variant: BadgeVariant;
}

// A type the page does not know yet is shown by its stored name, in words.
export function accountTypeLabel(type: string): string {
  return Object.hasOwn(ACCOUNT_TYPE_LABELS, type)
    ? ACCOUNT_TYPE_LABELS[type as keyof typeof ACCOUNT_TYPE_LABELS]
    : type.replace(/_/g, " ");
}

export function typeBadge(account: Account): RowBadge {
  return { text: accountTypeLabel(account.type), variant: isDebtAccount(account) ? "danger" : "neutral" };
}

// The second badge: how a card is paid, or a credit line's interest bill.
export function paymentBadge(account: Account): RowBadge | null {
  if (isCreditCard(account)) {
    switch (account.cc_payment_type) {
      case "full":
        return { text: "Pays in full", variant: "success" };
      case "minimum":
        return { text: "Minimum", variant: "info" };
      case "fixed": {
        const amount = account.cc_fixed_amount;
        const set = typeof amount === "number" && Number.isFinite(amount);
        return { text: set ? `Fixed ${formatMoney(amount)}` : "Fixed", variant: "neutral" };
      }
      default:
        return null;
    }
  }
  if (isLineOfCredit(account) && account.loc_payment_type === "interest_only")
    return { text: "Interest only", variant: "neutral" };
  return null;
}

export interface BalanceCell {
  text: string;
  negative: boolean;
}

// A card shows what it owes as money going out, and a credit line once it is drawn. Every other
// account shows its signed balance, so an overdraft reads as one. Nothing owed, and a balance that
// rounds to no cents, reads $0.00 without a sign or colour.
export function balanceCell(account: Account): BalanceCell {
  const raw = account.current_balance;
  const balance = typeof raw === "number" && Number.isFinite(raw) ? raw : 0;
  if (isZeroMoney(balance)) return { text: formatMoney(0), negative: false };
  const owed = Math.abs(balance);
  if (isCreditCard(account) || (isLineOfCredit(account) && balance > 0))
    return { text: `−${formatMoney(owed)}`, negative: true };
  if (isLineOfCredit(account)) return { text: formatMoney(owed), negative: false };
  return { text: formatMoney(balance), negative: balance < 0 };
}

// The date of the last balance update.
export function updatedDate(account: Account): string {
  return (account.balance_updated_at ?? "").slice(0, 10);
}
