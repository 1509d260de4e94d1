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
export function sanitizeNumberText(text: string, kind: NumberKind = "money"): string {
  let kept = text.replace(/[^0-9.-]/g, "");
  if (kind === "money") {
    kept = kept.slice(0, 1) + kept.slice(1).replace(/-/g, "");
  } else {
    kept = kept.replace(/-/g, "");
  }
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
