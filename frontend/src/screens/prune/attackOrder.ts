// The suggested attack order: the ordering of the cards that ends the debt soonest and, among
// those, pays the least interest. Up to EXHAUSTIVE_LIMIT cards every ordering is tried; beyond
// that the count grows too fast (3.6 million orderings for 10 cards), so a bounded search improves
// a few sensible starting orders by moving one card at a time. Either way a full tie goes to the
// ordering generated first by `allOrders`.
import { cascadeMonths } from "./payoff";
import type { CascadeCard } from "./payoff";

export const EXHAUSTIVE_LIMIT = 8;
// Simulations the bounded search may run: as many as the exhaustive search runs for 8 cards.
export const BOUNDED_SIMULATIONS = 40_320;

// Every ordering of the list: each element in turn followed by each ordering of the rest, which is
// the lexicographic order of the positions.
export function allOrders<T>(list: readonly T[]): T[][] {
  if (list.length <= 1) return [[...list]];
  return list.flatMap((first, i) =>
    allOrders([...list.slice(0, i), ...list.slice(i + 1)]).map((rest) => [first, ...rest]),
  );
}

// The next ordering of positions in lexicographic order, in place; false after the last one.
function nextPermutation(positions: number[]): boolean {
  let i = positions.length - 2;
  while (i >= 0 && positions[i]! > positions[i + 1]!) i--;
  if (i < 0) return false;
  let j = positions.length - 1;
  while (positions[j]! < positions[i]!) j--;
  [positions[i], positions[j]] = [positions[j]!, positions[i]!];
  for (let a = i + 1, b = positions.length - 1; a < b; a++, b--) {
    [positions[a], positions[b]] = [positions[b]!, positions[a]!];
  }
  return true;
}

// An ordering of positions, its months to debt-free (Infinity when never) and its interest in
// whole cents, so that sums of the same amounts added in another order still tie.
interface Candidate {
  positions: number[];
  months: number;
  interestCents: number;
}

// Fewer months wins, then less interest; a full tie goes to the ordering `allOrders` generates
// first.
function isBetter(a: Candidate, b: Candidate | null): boolean {
  if (b === null) return true;
  if (a.months !== b.months) return a.months < b.months;
  if (a.interestCents !== b.interestCents) return a.interestCents < b.interestCents;
  for (let i = 0; i < a.positions.length; i++) {
    if (a.positions[i] !== b.positions[i]) return a.positions[i]! < b.positions[i]!;
  }
  return false;
}

function evaluate(cards: readonly CascadeCard[], positions: number[], budget: number): Candidate {
  const { passes, totalInterest } = cascadeMonths(
    positions.map((p) => cards[p]!),
    budget,
  );
  return {
    positions: [...positions],
    months: passes ?? Infinity,
    interestCents: Math.round(totalInterest * 100),
  };
}

function* exhaustive(cards: readonly CascadeCard[], budget: number): Generator<void, Candidate | null> {
  const positions = cards.map((_, i) => i);
  let best: Candidate | null = null;
  do {
    const candidate = evaluate(cards, positions, budget);
    if (isBetter(candidate, best)) best = candidate;
    yield;
  } while (nextPermutation(positions));
  return best;
}

function startingOrders(cards: readonly CascadeCard[]): number[][] {
  const positions = cards.map((_, i) => i);
  const by = (key: (card: CascadeCard) => number) =>
    [...positions].sort((a, b) => key(cards[a]!) - key(cards[b]!));
  return [
    by((card) => card.balance),
    by((card) => -card.monthlyRate),
    by((card) => (card.minimum > 0 ? card.balance / card.minimum : Infinity)),
    positions,
  ];
}

// Hill climbing from each starting order: try every move of one card to another place, go to the
// best neighbour while it is better, stop at a local best or when the simulations run out.
function* bounded(cards: readonly CascadeCard[], budget: number): Generator<void, Candidate | null> {
  const seen = new Set<string>();
  let best: Candidate | null = null;
  let runs = 0;
  const tryOrder = function* (positions: number[]): Generator<void, Candidate | null> {
    const key = positions.join(",");
    if (seen.has(key) || runs >= BOUNDED_SIMULATIONS) return null;
    seen.add(key);
    runs++;
    const candidate = evaluate(cards, positions, budget);
    if (isBetter(candidate, best)) best = candidate;
    yield;
    return candidate;
  };
  for (const start of startingOrders(cards)) {
    let current = yield* tryOrder(start);
    while (current !== null && runs < BOUNDED_SIMULATIONS) {
      let step: Candidate | null = null;
      for (let from = 0; from < cards.length; from++) {
        for (let to = 0; to < cards.length; to++) {
          if (from === to) continue;
          const moved = [...current.positions];
          const [card] = moved.splice(from, 1);
          moved.splice(to, 0, card!);
          const neighbour = yield* tryOrder(moved);
          if (neighbour !== null && isBetter(neighbour, current) && isBetter(neighbour, step))
            step = neighbour;
        }
      }
      current = step;
    }
  }
  return best;
}

// One simulation per step; the answer is the ordering of the given cards, or null when no
// ordering pays everything off within the limit.
export function* attackOrderSearch<C extends CascadeCard>(
  cards: readonly C[],
  budget: number,
): Generator<void, C[] | null> {
  if (cards.length === 0) return null;
  const best = yield* cards.length <= EXHAUSTIVE_LIMIT ? exhaustive(cards, budget) : bounded(cards, budget);
  if (best === null || best.months === Infinity) return null;
  return best.positions.map((p) => cards[p]!);
}

export function bestAttackOrder<C extends CascadeCard>(cards: readonly C[], budget: number): C[] | null {
  const search = attackOrderSearch(cards, budget);
  for (;;) {
    const step = search.next();
    if (step.done) return step.value;
  }
}

export interface SliceOptions {
  signal?: AbortSignal;
  // Work done between two yields to the event loop, well below the 100 ms a page may stall.
  sliceMs?: number;
  yieldNow?: () => Promise<void>;
}

// A zero-delay turn of the event loop without the 4 ms clamp of nested timers.
function macrotask(): Promise<void> {
  if (typeof MessageChannel === "undefined") return new Promise((resolve) => setTimeout(resolve, 0));
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

export class SearchCancelled extends Error {
  constructor() {
    super("attack order search cancelled");
    this.name = "SearchCancelled";
  }
}

// Runs a search in slices so the page keeps answering; rejects with SearchCancelled once the
// signal aborts.
export async function runInSlices<T>(search: Generator<void, T>, options: SliceOptions = {}): Promise<T> {
  const { signal, sliceMs = 12, yieldNow = macrotask } = options;
  for (;;) {
    if (signal?.aborted) throw new SearchCancelled();
    const until = performance.now() + sliceMs;
    do {
      const step = search.next();
      if (step.done) return step.value;
    } while (performance.now() < until);
    await yieldNow();
  }
}

export function searchAttackOrder<C extends CascadeCard>(
  cards: readonly C[],
  budget: number,
  options: SliceOptions = {},
): Promise<C[] | null> {
  return runInSlices(attackOrderSearch(cards, budget), options);
}
