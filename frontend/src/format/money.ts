// Money is always shown in US dollars with en-US conventions, whatever the system locale.

const MONEY = new Intl.NumberFormat("en-US", {
  style: "currency",
  currency: "USD",
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
});

const WHOLE_DOLLARS = new Intl.NumberFormat("en-US", {
  style: "currency",
  currency: "USD",
  minimumFractionDigits: 0,
  maximumFractionDigits: 0,
});

const COMPACT_DOLLARS = new Intl.NumberFormat("en-US", {
  style: "currency",
  currency: "USD",
  notation: "compact",
  minimumFractionDigits: 0,
  maximumFractionDigits: 1,
});

export const MISSING_AMOUNT = "\u2014";

// "$1,234.50", "-$12.00"; an amount that rounds to zero cents is shown as $0.00, never "-$0.00".
export function formatMoney(amount: number | null | undefined): string {
  if (amount === null || amount === undefined || !Number.isFinite(amount)) return MISSING_AMOUNT;
  // Math.round takes halves upward, so -0.005 (-0.5 cents) counts as zero as well.
  if (Math.round(amount * 100) === 0) return MONEY.format(0);
  return MONEY.format(amount);
}

// "About" amounts: whole dollars, the amount rounded to the dollar (halves away from zero) first.
export function formatMoneyWhole(amount: number | null | undefined): string {
  if (amount === null || amount === undefined || !Number.isFinite(amount)) return MISSING_AMOUNT;
  const whole = Math.sign(amount) * Math.round(Math.abs(amount));
  return WHOLE_DOLLARS.format(whole === 0 ? 0 : whole);
}

// Chart axis labels: whole dollars, or "$1.5M" from a million on.
export function formatMoneyAxis(amount: number): string {
  const value = Math.abs(amount) < 0.5 ? 0 : amount;
  if (Math.abs(value) >= 1_000_000) return COMPACT_DOLLARS.format(value);
  return WHOLE_DOLLARS.format(value);
}

// Money that moves one way: "+$5.00" coming in, "−$5.00" going out. An amount below zero moves
// the other way, so it keeps one sign: $124.01 less than nothing going out reads "+$124.01".
// Nothing moves either way: zero reads "$0.00".
export function formatMoneyFlow(amount: number | null | undefined, direction: "in" | "out"): string {
  if (amount === null || amount === undefined || !Number.isFinite(amount)) return MISSING_AMOUNT;
  const moves = moneyFlowDirection(amount, direction);
  if (moves === null) return formatMoney(0);
  return `${moves === "in" ? "+" : "\u2212"}${formatMoney(Math.abs(amount))}`;
}

// Which way money meant to move one way really moves: below zero the other way, and an amount
// that rounds to no cents moves nothing.
function moneyFlowDirection(amount: number, direction: "in" | "out"): "in" | "out" | null {
  if (!Number.isFinite(amount) || isZeroMoney(amount)) return null;
  const reversed = Math.round(amount * 100) < 0;
  return (direction === "in") !== reversed ? "in" : "out";
}

// The colour of such money: the positive colour coming in, the negative going out, and neither
// (muted) when nothing moves.
export function moneyFlowTone(amount: number, direction: "in" | "out"): "positive" | "negative" | "muted" {
  const moves = moneyFlowDirection(amount, direction);
  return moves === null ? "muted" : moves === "in" ? "positive" : "negative";
}

// True for an amount that rounds to no cents, which is shown as $0.00: neither owed nor below zero.
export function isZeroMoney(amount: number): boolean {
  return Math.round(amount * 100) === 0;
}

// Below zero as shown, to the cent: an amount shown as $0.00 (-0, -0.004) is not.
export function isBelowZeroMoney(amount: number | null | undefined): amount is number {
  return typeof amount === "number" && Math.round(amount * 100) < 0;
}
