// Reading amounts and whole numbers out of what the user typed or the data holds.

export type NumberKind = "money" | "percent" | "integer";

// The leading decimal number of a text after dropping everything but digits, "." and "-";
// "$1,234.50" gives 1234.5, "12-3" gives 12, a text without a number gives 0.
export function parseAmount(value: unknown): number {
  if (typeof value === "number") return Number.isFinite(value) ? value : 0;
  if (typeof value !== "string") return 0;
  const parsed = Number.parseFloat(value.replace(/[^0-9.-]/g, ""));
  return Number.isNaN(parsed) ? 0 : parsed;
}

// Filters a number field's text on every keystroke so that it never holds other characters.
// A money field keeps commas and every point as typed: joining "1.234,56" into "1.23456" would
// change the amount unseen, so such a text stays as it is and its form refuses it.
export function sanitizeNumberText(text: string, kind: NumberKind = "money"): string {
  if (kind === "money") {
    const kept = text.replace(/[^0-9.,-]/g, "");
    return kept.slice(0, 1) + kept.slice(1).replace(/-/g, "");
  }
  const kept = text.replace(/[^0-9.-]/g, "").replace(/-/g, "");
  if (kind === "integer") return kept.replace(/\./g, "");
  const point = kept.indexOf(".");
  return point < 0 ? kept : kept.slice(0, point + 1) + kept.slice(point + 1).replace(/\./g, "");
}

// A whole number, or null when there is none: numbers are truncated toward zero, texts keep only
// their digits and minus signs.
export function parseInteger(value: unknown): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? Math.trunc(value) || 0 : null;
  if (typeof value !== "string" || value.trim() === "") return null;
  const parsed = Number.parseInt(value.replace(/[^0-9-]/g, ""), 10);
  return Number.isNaN(parsed) ? null : parsed || 0;
}

// An amount as a money field's first text: whole amounts without decimals, others with two.
export function amountInputText(value: number | null | undefined): string {
  if (value === null || value === undefined || !Number.isFinite(value)) return "";
  return Number.isInteger(value) ? String(value) : value.toFixed(2);
}

// Where an item already says which way its money goes (a bill, an expense, an income), a minus sign
// would turn it round: such an amount is refused in its field and nothing is sent.
export const MINUS_SIGN_REFUSAL = "Type the amount without a minus sign.";

export function minusSignProblem(text: string | null | undefined): string | null {
  return typeof text === "string" && text.trim().startsWith("-") ? MINUS_SIGN_REFUSAL : null;
}

// What an amount field holds must say one amount of dollars and cents: a required amount needs a
// digit ("0" typed on purpose is one), and cents are never rounded away unseen.
export const AMOUNT_MISSING = "Type an amount.";
export const CENTS_REFUSAL = "Type cents with at most two digits after the point.";

export function missingAmountProblem(text: string | null | undefined): string | null {
  return /[0-9]/.test(text ?? "") ? null : AMOUNT_MISSING;
}

// After the first point only up to two digits may follow: "12.345", "1.234,56" and "1.2.3" are
// refused rather than read as something the user did not type.
export function centsProblem(text: string | null | undefined): string | null {
  const trimmed = (text ?? "").trim();
  const point = trimmed.indexOf(".");
  return point < 0 || /^[0-9]{0,2}$/.test(trimmed.slice(point + 1)) ? null : CENTS_REFUSAL;
}

export interface AmountRule {
  // A balance or another amount that may be below zero: the minus sign is its own.
  signed?: boolean;
  // An empty field is allowed (it means "none"); a text without a digit still is not.
  optional?: boolean;
}

// The first thing wrong with an amount field's text, in the order the user would mend it, or null.
export function amountProblem(text: string | null | undefined, rule: AmountRule = {}): string | null {
  if (!rule.signed) {
    const sign = minusSignProblem(text);
    if (sign !== null) return sign;
  }
  const cents = centsProblem(text);
  if (cents !== null) return cents;
  if (rule.optional && (text ?? "").trim() === "") return null;
  return missingAmountProblem(text);
}
