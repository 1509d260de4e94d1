// The cascade, worked out in the page: freed payments roll on to the next card of the attack
// order. (One card at its current pace is the forecast's payoff month, shared/cardPayoff.)
import { addMonths, monthsBetween } from "../../format";

// The cascade stops after fifty years.
export const MAX_MONTHS = 600;

// How many months `to` lies after `from`, read from their "YYYY-MM" parts.
export const monthsUntil = monthsBetween;

export interface CascadeCard {
  balance: number;
  monthlyRate: number;
  // What the card must get every month; the budget is shared out against these.
  minimum: number;
  // The card pays by the minimum-payment rule: while it is not the target its payment follows
  // what it owes month by month, as in the forecast, instead of staying at `minimum`.
  minimumRule?: boolean;
}

// The minimum-payment rule: 1 % of what is owed but at least 25, plus the month's interest, never
// more than the whole debt with that interest; to the cent.
function minimumRulePayment(owed: number, interest: number): number {
  return Math.round(Math.min(Math.max(owed * 0.01, 25) + interest, owed + interest) * 100) / 100;
}

export interface PayoffOutcome {
  // The month after the last payment, or null when some card is still owed after the limit.
  debtFreeMonth: string | null;
  totalInterest: number;
}

// The cascade: each month every open card gets its minimum (by its rule, for a card on the
// minimum-payment rule) and the first open card in the order gets what the budget leaves beyond
// the others' minimums. `from` is the first month paid.
export function payoffSimulation(cards: readonly CascadeCard[], budget: number, from: string): PayoffOutcome {
  const months = cascadeMonths(cards, budget);
  return {
    debtFreeMonth: months.passes === null ? null : addMonths(from, months.passes),
    totalInterest: months.totalInterest,
  };
}

// The number of months paid until no card is owed (null beyond the limit), and the interest.
export function cascadeMonths(
  cards: readonly CascadeCard[],
  budget: number,
): { passes: number | null; totalInterest: number } {
  const count = cards.length;
  const owed = cards.map((card) => card.balance);
  const paid = cards.map(() => false);
  let totalInterest = 0;
  for (let pass = 0; pass < MAX_MONTHS; pass++) {
    // The first open card is the target; the others keep their minimums.
    let target = -1;
    let otherMinimums = 0;
    for (let i = 0; i < count; i++) {
      if (paid[i]) continue;
      if (target < 0) target = i;
      else otherMinimums += cards[i]!.minimum;
    }
    if (target < 0) return { passes: pass, totalInterest };
    const targetPayment = Math.max(budget - otherMinimums, cards[target]!.minimum);
    for (let i = target; i < count; i++) {
      if (paid[i]) continue;
      const card = cards[i]!;
      const interest = owed[i]! * card.monthlyRate;
      totalInterest += interest;
      const balance = owed[i]! + interest;
      const own = card.minimumRule ? minimumRulePayment(owed[i]!, interest) : card.minimum;
      const payment = Math.min(i === target ? targetPayment : own, balance);
      owed[i] = Math.max(0, balance - payment);
      if (owed[i]! <= 0) paid[i] = true;
    }
  }
  return { passes: null, totalInterest };
}

// A card of a plan and the month it is paid off, or null when it is never paid off.
export interface CardPayoffMonth {
  name: string;
  payoffMonth: string | null;
}

// When the plan leaves no card owing: the latest payoff month (months compare as texts), or null
// while a card is never paid off, those cards named in their order. No card owes nothing to wait for.
export interface DebtFree {
  month: string | null;
  neverPaidOff: string[];
}

export function debtFree(cards: readonly CardPayoffMonth[]): DebtFree {
  const neverPaidOff = cards.filter((card) => card.payoffMonth === null).map((card) => card.name);
  const months = cards.flatMap((card) => card.payoffMonth ?? []);
  if (neverPaidOff.length > 0 || months.length === 0) return { month: null, neverPaidOff };
  return { month: months.reduce((latest, month) => (month > latest ? month : latest)), neverPaidOff };
}
