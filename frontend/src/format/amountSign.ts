// Amounts of items that carry their own direction (a bill goes out, income comes in) are typed
// without a sign: a minus there would turn the item round.

export const AMOUNT_SIGN_ERROR = "Type the amount without a minus sign.";

// The refusal for a typed amount below zero, or null when the amount may be sent.
export function amountSignError(text: string): string | null {
  const parsed = Number.parseFloat(text.replace(/[^0-9.-]/g, ""));
  return parsed < 0 ? AMOUNT_SIGN_ERROR : null;
}
