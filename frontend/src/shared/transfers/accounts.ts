// Small account helpers that many screens share, and the shapes of a transfer as the program
// answers it.
import { formatMoney } from "../../format";
import type { Row, Settings } from "../../store";

// The account types that a monthly transfer may use; a one-time transfer may use any open account.
export const OWN_ACCOUNT_TYPES: readonly string[] = ["checking", "savings", "investment", "other"];

export type Account = Row;

export interface TransferChange {
  id: number;
  transfer_id?: number;
  effective_month: string;
  kind: string;
  value: number | null;
  one_month: number | boolean;
  sandbox_session_id: number | null;
}

export interface Transfer {
  id: number;
  label: string | null;
  from_account_id: number | null;
  to_account_id: number | null;
  frequency: string;
  amount_mode: string;
  amount: number | null;
  keep_at_least: number | null;
  start_month: string | null;
  end_month: string | null;
  stop_after_total: number | null;
  moved_so_far: number | null;
  notes: string | null;
  sandbox_session_id: number | null;
  changes?: TransferChange[];
}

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
