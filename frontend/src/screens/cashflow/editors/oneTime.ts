// The rules of the one-time item editor and of the dialog that adds a one-time item to a month.
import type { OneTimeExpenseBody, OneTimeIncomeBody } from "../../../api";
import { fromMonthInput, parseAmount } from "../../../format";

export type OneTimeType = "one_time_income" | "one_time_expense";

export function oneTimeKind(type: OneTimeType): string {
  return type === "one_time_income" ? "income event" : "expense";
}

export function oneTimeEditorHint(type: OneTimeType): string {
  return `Editing a one-time ${oneTimeKind(type)}. You can change the amount, label, or move it to a different month.`;
}

export const DELETE_NOTE = "This cannot be undone.";

export function deleteTitle(label: string): string {
  return `Delete "${label}"?`;
}

export function deleteConfirmLabel(label: string): string {
  return `Delete ${label}`;
}

export type OneTimeUpdateCall =
  | { command: "update_one_time_income"; id: number; body: OneTimeIncomeBody }
  | { command: "update_one_time_expense"; id: number; body: OneTimeExpenseBody };

// The picker's "YYYY-MM" becomes the month sent; a cleared picker sends null, which keeps the month.
export function oneTimeUpdateCall(
  type: OneTimeType,
  id: number,
  form: { label: string; amountText: string; month: string },
): OneTimeUpdateCall {
  const body = {
    label: form.label.trim(),
    amount: parseAmount(form.amountText),
    planned_month: fromMonthInput(form.month),
  };
  return type === "one_time_income"
    ? { command: "update_one_time_income", id, body }
    : { command: "update_one_time_expense", id, body };
}

export function addTitle(type: OneTimeType): string {
  return type === "one_time_income" ? "Add income event" : "Add expense";
}

// "March 2027" in the browser's own language.
export function localMonthText(month: string): string {
  const date = new Date(Number(month.slice(0, 4)), Number(month.slice(5, 7)) - 1, 1);
  return date.toLocaleDateString(undefined, { month: "long", year: "numeric" });
}

// The hint around the bold month.
export function addHint(type: OneTimeType, month: string): { before: string; month: string; after: string } {
  return {
    before: `Adding a one-time ${oneTimeKind(type)} to `,
    month: localMonthText(month),
    after: ". You can change the month after saving from the Events page.",
  };
}

export function labelPlaceholder(type: OneTimeType): string {
  return type === "one_time_income" ? "Bonus, gift, refund…" : "Repair, travel, gift…";
}

export function accountFieldLabel(type: OneTimeType): string {
  return type === "one_time_income" ? "Deposit into" : "Pay from";
}

export function addEventText(busy: boolean): string {
  return busy ? "Adding…" : "Add event";
}

export function addDisabled(busy: boolean, label: string, amountText: string): boolean {
  return busy || label.trim() === "" || amountText.trim() === "";
}

export type OneTimeCreateCall =
  | { command: "create_one_time_income"; body: OneTimeIncomeBody }
  | { command: "create_one_time_expense"; body: OneTimeExpenseBody };

// `accountId` is the select's value: empty for the default account, which is sent as null.
export function oneTimeCreateCall(
  type: OneTimeType,
  form: { label: string; amountText: string; month: string; accountId: string },
): OneTimeCreateCall {
  const common = {
    label: form.label.trim(),
    amount: parseAmount(form.amountText),
    planned_month: form.month,
  };
  const account = form.accountId === "" ? null : Number(form.accountId);
  return type === "one_time_income"
    ? { command: "create_one_time_income", body: { ...common, deposit_account_id: account } }
    : { command: "create_one_time_expense", body: { ...common, pay_from_account_id: account } };
}
