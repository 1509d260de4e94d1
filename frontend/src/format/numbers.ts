// Reading amounts and whole numbers out of what the user typed or the data holds.

import { graphemes, insertedText } from "./text";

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
// change the amount unseen, so such a text stays as it is and its form refuses it. A percent
// field keeps everything typed: dropping the comma of "4,25" or the "e" of "1e3" would make
// another rate of it, so its form refuses such a text instead (`percentProblem`). Digits of other
// scripts ("١٢٣" from an Arabic keyboard) are kept in every kind, for the form to refuse in words:
// dropped, they would leave an empty field that reads as no amount at all.
export function sanitizeNumberText(text: string, kind: NumberKind = "money"): string {
  if (kind === "percent") return text;
  if (kind === "money") {
    const kept = text.replace(/[^\p{Nd}.,-]/gu, "");
    return kept.slice(0, 1) + kept.slice(1).replace(/-/g, "");
  }
  return text.replace(/[^\p{Nd}]/gu, "");
}

// Digits other than 0 to 9 ("١٢٣", "１２３"): no field reads them as a number.
export function hasOtherDigits(text: string | null | undefined): boolean {
  return /(?![0-9])\p{Nd}/u.test(text ?? "");
}

// A field holding a text the filter would change (a refused paste) keeps what is typed into it as
// typed: mending "12abc" must not turn it into "12" the moment one letter is deleted.
export function typedNumberText(previous: string, next: string, kind: NumberKind = "money"): string {
  return sanitizeNumberText(previous, kind) === previous ? sanitizeNumberText(next, kind) : next;
}

// An amount's text without its blanks, or null where a blank stands inside its digits other than
// between thousands ("1 234.56", as some statements print them): "12 12" is two numbers, never
// 1212. Blanks round the amount and after its sign or "$" are free.
function withoutBlanks(text: string): string | null {
  const trimmed = text.trim();
  const digits = trimmed.search(/[0-9.]/);
  if (digits < 0) return trimmed.replace(/\s/g, "");
  const head = trimmed.slice(0, digits).replace(/\s/g, "");
  const body = trimmed.slice(digits);
  if (!/\s/.test(body)) return head + body;
  const point = body.indexOf(".");
  const whole = point < 0 ? body : body.slice(0, point);
  const cents = point < 0 ? "" : body.slice(point);
  if (/\s/.test(cents) || !/^[0-9]{1,3}(\s[0-9]{3})+$/.test(whole)) return null;
  return head + whole.replace(/\s/g, "") + cents;
}

// A plain amount as copied from a statement or a page: a minus sign ("-" or the typographic "−")
// before or after a "$", digits with thousands commas or blanks and a point; blanks round it.
const PLAIN_PASTED_AMOUNT = /^(-?)\$?(-?)([0-9][0-9,]*(?:\.[0-9]*)?|\.[0-9]+)$/;

// What a paste puts into a number field: the pasted text read as one typed. A plain amount becomes
// the text the user would type for it ("$ 1,234.56" gives "1,234.56", "−$50" gives "-50", a minus
// the field's form refuses where the item takes none). Any other text is kept as pasted, only its
// line breaks made blanks, for the form to refuse in words: dropping its other characters would
// make another amount of it ("(50.00)" is no 50, "1e3" no 13, "1.5k" no 1.5). A whole number is
// taken the same way: "2050" with blanks round it as "2050", while "20.50" or "-2050" stays as it
// came rather than become the year 2050.
export function pastedNumberText(text: string, kind: NumberKind = "money"): string {
  if (kind === "integer" && /^[0-9]+$/.test(text.trim())) return text.trim();
  const minus = kind === "integer" ? text : text.replace(/\u2212/g, "-");
  if (kind === "money") {
    const compact = withoutBlanks(minus);
    const plain = compact === null ? null : PLAIN_PASTED_AMOUNT.exec(compact);
    if (plain !== null && !(plain[1] && plain[2])) return `${plain[1] || plain[2]}${plain[3]}`;
  }
  return minus.replace(/\r\n|[\r\n]/g, " ");
}

// A number field's text after a change. One character typed is filtered as a key is. Text that
// comes in whole (pasted by any key or button, dropped, an input method's commit, dictation) is
// read as a paste, from the piece the change itself put in: a key's filter would drop what it
// could not type and leave another amount ("(50.00)" as 50.00, "1e3" as 13, "١٢٣" as nothing).
// `selection` is where the change began, when known; `whole` says the change is of that kind
// whatever its length. `caret` is where the caret goes when the piece was read: just after it.
export function enteredNumberText(
  previous: string,
  next: string,
  kind: NumberKind = "money",
  selection: { start: number; end: number } | null = null,
  whole = false,
): { text: string; caret: number | null } {
  const { head, piece, tail } = insertedText(previous, next, selection);
  if (!whole && graphemes(piece).length <= 1)
    return { text: typedNumberText(previous, next, kind), caret: null };
  const taken = pastedNumberText(piece, kind);
  return { text: head + taken + tail, caret: head.length + taken.length };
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

// A comma only separates thousands: "4,25" is not read as $425, nor "1,2,3" as $123.
export const COMMA_REFUSAL = "Type the amount with a point before the cents, such as 1234.56.";

export function commaProblem(text: string | null | undefined): string | null {
  const whole = (text ?? "").split(".")[0] ?? "";
  if (!whole.includes(",")) return null;
  return /^[^0-9,]*[0-9]{1,3}(,[0-9]{3})+\s*$/.test(whole) ? null : COMMA_REFUSAL;
}

// A blank inside an amount stands only between thousands: "12 12  12" is not read as $121,212.
export const SPACE_REFUSAL = "Type the amount without spaces inside it, such as 1234.56.";

export function spaceProblem(text: string | null | undefined): string | null {
  return withoutBlanks(text ?? "") === null ? SPACE_REFUSAL : null;
}

// Beside digits, commas and a point, an amount may only carry a leading sign and dollar sign:
// "1e3" or "12abc" would otherwise be read as 13 and 12. The digits are 0 to 9: "١٢٣" or "１２３"
// would be read as no amount at all.
export const AMOUNT_DIGITS_REFUSAL = "Type the amount in digits, such as 1234.56.";

export function amountDigitsProblem(text: string | null | undefined): string | null {
  return /^[-+]?\s*\$?[0-9.,\s]*$/.test((text ?? "").trim()) ? null : AMOUNT_DIGITS_REFUSAL;
}

// A whole-number field holds digits 0 to 9 and nothing else but blanks round them: "20.50" or
// "-2050" is no 2050. `what` names the number in the sentence ("year").
export function wholeNumberProblem(
  text: string | null | undefined,
  what: string,
  example: number,
): string | null {
  if (hasOtherDigits(text)) return `Type the ${what} in digits, such as ${example}.`;
  return /^\s*[0-9]*\s*$/.test(text ?? "") ? null : `Type the ${what} as a whole number, such as ${example}.`;
}

// An amount that adds something (a purchase logged) is more than nothing.
export const AMOUNT_ZERO_REFUSAL = "Type an amount above $0.";

export interface AmountRule {
  // A balance or another amount that may be below zero: the minus sign is its own.
  signed?: boolean;
  // An empty field is allowed (it means "none"); a text without a digit still is not.
  optional?: boolean;
  // $0.00 is refused: the amount adds nothing.
  aboveZero?: boolean;
}

// The first thing wrong with an amount field's text, in the order the user would mend it, or null.
export function amountProblem(text: string | null | undefined, rule: AmountRule = {}): string | null {
  if (!rule.signed) {
    const sign = minusSignProblem(text);
    if (sign !== null) return sign;
  }
  // Other characters first, with a digit or without: "(50.00)" or "1.5k" is no amount whose cents
  // need mending, and "١٢٣" or "abc" says something other than a missing amount.
  const cents = amountDigitsProblem(text) ?? centsProblem(text);
  if (cents !== null) return cents;
  if (rule.optional && (text ?? "").trim() === "") return null;
  return (
    missingAmountProblem(text) ??
    spaceProblem(text) ??
    commaProblem(text) ??
    (rule.aboveZero && !(parseAmount(text) > 0) ? AMOUNT_ZERO_REFUSAL : null)
  );
}

// A percent field holds a plain number: digits with at most one point, and nothing else but
// blanks around it and a "%" after it. A comma, a second point, letters or an exponent are
// refused, never read as some other rate.
export const PERCENT_REFUSAL = "Type the percent as a plain number, such as 4.25.";
export const PERCENT_MINUS_REFUSAL = "Type the percent without a minus sign.";
export const PERCENT_DIGITS_REFUSAL = "Type the percent in digits, such as 4.25.";

export interface PercentRule {
  // A change that may go either way (a raise or a cut): a leading "+" or "-" belongs to it.
  signed?: boolean;
}

const PLAIN_PERCENT = /^([+-]?)\s*([0-9]+\.?[0-9]*|\.[0-9]+)$/;

function percentBody(text: string | null | undefined): string {
  return (text ?? "").trim().replace(/\s*%$/, "");
}

// The first thing wrong with a percent field's text, or null. An empty field means no rate; a
// form that needs one says so itself.
export function percentProblem(text: string | null | undefined, rule: PercentRule = {}): string | null {
  const body = percentBody(text);
  if ((text ?? "").trim() === "") return null;
  if (hasOtherDigits(text)) return PERCENT_DIGITS_REFUSAL;
  const plain = PLAIN_PERCENT.exec(body);
  const sign = plain?.[1] ?? body.slice(0, 1);
  if (!rule.signed && sign === "-") return PERCENT_MINUS_REFUSAL;
  if (plain === null || (!rule.signed && sign === "+")) return PERCENT_REFUSAL;
  return null;
}

// The percent a text that `percentProblem` accepts holds ("2.5" is 2.5 %), or null for an empty
// field or a refused text.
export function percentValue(text: string | null | undefined, rule: PercentRule = {}): number | null {
  if ((text ?? "").trim() === "" || percentProblem(text, rule) !== null) return null;
  const plain = PLAIN_PERCENT.exec(percentBody(text));
  if (plain === null) return null;
  const size = Number(plain[2]);
  return plain[1] === "-" ? -size : size;
}

// Rates are stored as fractions of 1 to eight decimal places: 24.99 % is 0.2499, not
// 0.24989999999999998.
export function percentToFraction(percent: number): number {
  return Math.round(percent * 1_000_000) / 100_000_000;
}

// A stored fraction as the percent the forecast works with, to the places a fraction is stored
// to: 0.0425 is "4.25", 4.25 is "425".
export function fractionPercentText(fraction: number): string {
  return String(Math.round(fraction * 100_000_000) / 1_000_000);
}
