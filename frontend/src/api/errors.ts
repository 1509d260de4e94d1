// The page's one kind of failure and the rules that give it a code and a sentence for the user.
import { fieldFromMessage } from "../format/messages";

export { fieldFromMessage };

export type ErrorCode = "confirm_required" | "budget_below_minimum" | "error";

// A failed request of the page: `message` is the sentence to show, `detail` the raw text as received.
export type UiError = Error & { code: string; detail: string };

// First matching row wins; the native side derives its error codes from the same rows.
export const ERROR_CODE_RULES: ReadonlyArray<readonly [substring: string, code: ErrorCode]> = [
  ["confirm_required", "confirm_required"],
  ["below the cards' combined minimum payments", "budget_below_minimum"],
];

const AMOUNT_FIELD = "Type an amount in the Amount field, for example 120.00.";

// A label left empty, refused in the form as the program refuses it.
export const LABEL_MISSING = "Type a short name in the Label field.";

// Raw validation texts (whole-text, case-sensitive) and what the user is told instead.
export const FRIENDLY_MESSAGES: Readonly<Record<string, string>> = {
  "label required": LABEL_MISSING,
  "name required": "Type a name in the Name field.",
  "amount required": AMOUNT_FIELD,
  "default_amount required": AMOUNT_FIELD,
  "amount must be a number": AMOUNT_FIELD,
  "amount must be non-negative":
    "Type the amount without a minus sign. Tallyroost already knows that a bill is money going out.",
  "start_month required": "Choose a month in the Start month field.",
  "effective_month required": "Choose the month when the new amount starts.",
  "planned_month required": "Choose the month this is planned for.",
  "month required": "Choose a month.",
  "switch_month required": "Choose the month to switch to this scenario.",
  "stop_month required": "Choose the month when this bill stops.",
  "cutoff_month required": "Choose the month when this income stops.",
  "end_month must be after start_month": "The end month must be after the start month.",
};

// The text of anything a promise can reject with; non-Error values are thrown too.
export function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

const TECHNICAL_DETAIL = "Tallyroost could not save this. Please try again. (Technical detail \u2013 ";

export function technicalDetail(text: string): string {
  return `${TECHNICAL_DETAIL}${text})`;
}

// A failure's reason inside a sentence about something else ("…, but … could not be done
// ({reason}).") : a technical failure gives its detail alone, without the advice to save again.
export function failureReason(error: unknown): string {
  const message = errorMessage(error);
  if (message.startsWith(TECHNICAL_DETAIL) && message.endsWith(")"))
    return message.slice(TECHNICAL_DETAIL.length, -1);
  return message.replace(/\.$/, "");
}

export function errorCodeFor(text: string | null | undefined): ErrorCode {
  const whole = text ?? "";
  for (const [substring, code] of ERROR_CODE_RULES) {
    if (whole.includes(substring)) return code;
  }
  return "error";
}

// A failing command puts its own name before the error ("create_bill: invalid: …"); command names
// are snake_case with at least one underscore, unlike the error kinds ("invalid:", "sqlite:").
const COMMAND_PREFIX = /^[a-z][a-z0-9]*(?:_[a-z0-9]+)+:\s*/;
const KIND_PREFIX = /^(?:invalid|error):\s*/i;

function knownSentence(core: string): string | undefined {
  return Object.hasOwn(FRIENDLY_MESSAGES, core) ? FRIENDLY_MESSAGES[core] : undefined;
}

// The sentence of a refusal, as the user reads it: capitalised, ending in a stop.
function asSentence(text: string): string {
  const capital = text.charAt(0).toUpperCase() + text.slice(1);
  return /[.!?]$/.test(capital) ? capital : `${capital}.`;
}

export function friendlyMessage(text: string | null | undefined): string {
  const whole = (text ?? "").trim();
  const command = COMMAND_PREFIX.exec(whole);
  if (command !== null) {
    // The command's name is never shown: a refusal is its sentence; a text written for the user
    // (capitalised) stays as it is, and a technical one ("sqlite: …") becomes the detail sentence.
    const rest = whole.slice(command[0].length);
    const sentence = rest.replace(KIND_PREFIX, "");
    if (sentence === "") return whole;
    if (sentence !== rest) return knownSentence(sentence) ?? asSentence(sentence);
    return /^[a-z]/.test(rest) ? technicalDetail(rest) : rest;
  }
  const core = whole.replace(KIND_PREFIX, "");
  const known = knownSentence(core);
  if (known !== undefined) return known;
  // A lower-case technical word followed by a blank ("open db: …", "sqlite: …", "amount must be
  // …") is the native side talking.
  if (/^[a-z][a-z0-9_]*:?\s/.test(core)) return technicalDetail(core);
  // A refusal written for the user ("invalid: The end month …") is its sentence alone.
  return core === "" ? whole : core;
}

export function makeUiError(text: string, code?: string): UiError {
  return Object.assign(new Error(friendlyMessage(text)), {
    code: code ?? errorCodeFor(text),
    detail: text,
  });
}
