// Small account helpers that many screens share, and the shapes of a transfer as the program
// answers it.
import { formatMoney } from "../../format";
import type { Account, Settings, Transfer, TransferChange } from "../../api";

export type { Account, Transfer, TransferChange };

// The account types that a monthly transfer may use; a one-time transfer may use any open account.
export const OWN_ACCOUNT_TYPES: readonly string[] = ["checking", "savings", "investment", "other"];

function byId(a: Account, b: Account): number {
  return a.id - b.id;
}

// The account that items without an account of their own use: the one the settings name, else the
// first checking account, else the first account.
export function defaultAccountOf(accounts: readonly Account[], settings: Settings | null): Account | null {
  const ordered = [...accounts].sort(byId);
  const chosen = settings?.default_account_id;
  return (
    ordered.find((a) => chosen !== null && chosen !== undefined && a.id === chosen) ??
    ordered.find((a) => a.type === "checking") ??
    ordered[0] ??
    null
  );
}

// The label of the empty first choice of an account select.
export function defaultAccountLabel(accounts: readonly Account[], settings: Settings | null): string {
  const account = defaultAccountOf(accounts, settings);
  return account ? `Default account (${String(account.name)})` : "Default account";
}

export function accountNameOf(accounts: readonly Account[], id: unknown): string {
  const account = id === null || id === undefined ? undefined : accounts.find((a) => a.id === Number(id));
  return typeof account?.name === "string" ? account.name : "the account";
}

export function transferAmountText(
  transfer: Pick<Transfer, "amount_mode" | "amount" | "keep_at_least">,
): string {
  return transfer.amount_mode === "above"
    ? `Everything above ${formatMoney(transfer.keep_at_least)}`
    : formatMoney(transfer.amount);
}
