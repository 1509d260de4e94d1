import { describe, expect, it, vi } from "vitest";
import {
  EXHAUSTIVE_LIMIT,
  SearchCancelled,
  allOrders,
  attackOrderSearch,
  bestAttackOrder,
  searchAttackOrder,
} from "./attackOrder";
import { cascadeMonths, monthsUntil, payoffSimulation } from "./payoff";
import type { CascadeCard } from "./payoff";

const FROM = "2027-03-01";

interface Named extends CascadeCard {
  name: string;
}

const card = (name: string, balance: number, minimum: number, annualRate = 0.2): Named => ({
  name,
  balance,
  minimum,
  monthlyRate: annualRate / 12,
});
const names = (cards: readonly Named[] | null) => cards?.map((c) => c.name) ?? null;

// The suggestion as the screen defines it: every ordering; the fewest months, then the least
// interest to the cent, then the first generated.
function referenceBest(cards: readonly Named[], budget: number): Named[] | null {
  let best: Named[] | null = null;
  let bestMonths = Infinity;
  let bestCents = Infinity;
  for (const order of allOrders(cards)) {
    const { debtFreeMonth, totalInterest } = payoffSimulation(order, budget, FROM);
    if (debtFreeMonth === null) continue;
    const months = monthsUntil(FROM, debtFreeMonth);
    const cents = Math.round(totalInterest * 100);
    if (months < bestMonths || (months === bestMonths && cents < bestCents)) {
      best = order;
      bestMonths = months;
      bestCents = cents;
    }
  }
  return best;
}

// Card sets that differ from run to run of the seed only, so a failure can be replayed.
function randomCards(count: number, seed: number): Named[] {
  let state = seed;
  const next = () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
  return Array.from({ length: count }, (_, i) =>
    card(
      `c${i}`,
      Math.round(200 + next() * 9_800),
      Math.round(15 + next() * 185),
      [0, 0.12, 0.2, 0.29][Math.floor(next() * 4)],
    ),
  );
}

describe("allOrders", () => {
  it.each([
    [[], [[]]],
    [["a"], [["a"]]],
    [
      ["a", "b", "c"],
      [
        ["a", "b", "c"],
        ["a", "c", "b"],
        ["b", "a", "c"],
        ["b", "c", "a"],
        ["c", "a", "b"],
        ["c", "b", "a"],
      ],
    ],
  ])("%j", (list, orders) => {
    expect(allOrders(list)).toEqual(orders);
  });
});

describe("bestAttackOrder", () => {
  it.each([
    // Equal rates: both orders end in the same month, so the first generated (the screen's order,
    // largest balance first) stays.
    [
      "$3,000 and $500 at equal rates, a tie",
      [card("3000", 3000, 90), card("500", 500, 25)],
      115,
      ["3000", "500"],
    ],
    // Attacking the large card first frees its big minimum sooner.
    [
      "the large card first ends sooner",
      [card("3000", 3000, 100), card("500", 500, 20)],
      500,
      ["3000", "500"],
    ],
    // The small card costs more interest: attacking it first ends sooner.
    [
      "the small dear card first ends sooner",
      [card("3000", 3000, 30, 0), card("500", 500, 25, 0.29)],
      80,
      ["500", "3000"],
    ],
    // Both orders end in the same month; attacking the 25 % card first costs $431.12 in interest
    // against $637.93, so it wins over the first generated.
    [
      "the same month: the order paying less interest",
      [card("A", 3000, 90, 0.1), card("B", 2000, 60, 0.25)],
      400,
      ["B", "A"],
    ],
    ["no cards", [], 100, null],
    ["no ordering pays everything within 600 months", [card("a", 5000, 25), card("b", 5000, 25)], 50, null],
  ] as const)("%s", (_, cards, budget, expected) => {
    expect(names(bestAttackOrder(cards, budget))).toEqual(expected);
  });

  it("on three cards with one on the minimum rule, picks the order that pays the least interest", () => {
    // In the screen's order, largest balance first; Store pays its minimum rule (now $45.24) while
    // it is not the target, so its payment falls as it owes less, as it does in the forecast.
    const travel = card("Travel", 3500, 120, 0.1949);
    const rewards = card("Rewards", 2400, 200, 0.2299);
    const store = { ...card("Store", 900, 45.24, 0.2699), minimumRule: true };
    const budget = 365.24;
    expect(names(bestAttackOrder([travel, rewards, store], budget))).toEqual(["Store", "Travel", "Rewards"]);
    // Every order is debt-free after 24 months; the interest is within cents of what the plan's
    // preview answers: $1,556.75 for Store first, $1,578.56 for Travel first.
    const interest = (order: Named[]) => cascadeMonths(order, budget).totalInterest;
    expect(cascadeMonths([store, travel, rewards], budget).passes).toBe(24);
    expect(cascadeMonths([travel, rewards, store], budget).passes).toBe(24);
    expect(Math.abs(interest([store, travel, rewards]) - 1556.75)).toBeLessThan(0.1);
    expect(Math.abs(interest([travel, rewards, store]) - 1578.56)).toBeLessThan(0.1);
  });

  it("skips orderings in which a card is never paid", () => {
    // The 2%-a-month card's minimum is half its interest: while the other card is attacked it
    // grows past what the whole budget can pay.
    const cards = [card("cheap", 10_000, 60, 0), card("costly", 15_000, 150, 0.24)];
    expect(cascadeMonths(cards, 400).passes).toBeNull();
    expect(names(bestAttackOrder(cards, 400))).toEqual(["costly", "cheap"]);
  });

  it("the sliced search finds the same ordering as trying every ordering, up to 8 cards", async () => {
    const sets = [
      ...[1, 2, 3, 4, 5, 6, 7].flatMap((count) =>
        [11, 29, 47].map((seed) => randomCards(count, seed * count)),
      ),
      randomCards(EXHAUSTIVE_LIMIT, 8),
    ];
    for (const cards of sets) {
      const minimums = cards.reduce((sum, c) => sum + c.minimum, 0);
      for (const budget of [minimums, minimums + 400]) {
        const sliced = await searchAttackOrder(cards, budget, { sliceMs: 5 });
        expect(names(sliced), `${cards.length} cards, budget ${budget}`).toEqual(
          names(referenceBest(cards, budget)),
        );
      }
    }
  }, 60_000);

  it("beyond 8 cards searches a bounded number of orderings and is at least as good as smallest first", () => {
    const cards = randomCards(10, 3);
    const budget = cards.reduce((sum, c) => sum + c.minimum, 0) + 1_000;
    let steps = 0;
    const search = attackOrderSearch(cards, budget);
    let result = search.next();
    for (; !result.done; result = search.next()) steps++;
    const best = result.value;
    expect(best).not.toBeNull();
    expect(steps).toBeLessThanOrEqual(40_320);
    expect(new Set(names(best))).toEqual(new Set(names(cards)));
    const smallest = [...cards].sort((a, b) => a.balance - b.balance);
    expect(cascadeMonths(best!, budget).passes!).toBeLessThanOrEqual(cascadeMonths(smallest, budget).passes!);
    expect(names(bestAttackOrder(cards, budget))).toEqual(names(best));
  });
});

describe("searchAttackOrder", () => {
  it("gives the event loop a turn between slices", async () => {
    const yieldNow = vi.fn(() => Promise.resolve());
    const cards = randomCards(4, 5);
    const found = await searchAttackOrder(cards, 2_000, { sliceMs: 0, yieldNow });
    // One simulation per slice: a turn after each of the 24 orderings.
    expect(yieldNow).toHaveBeenCalledTimes(24);
    expect(names(found)).toEqual(names(bestAttackOrder(cards, 2_000)));
  });

  it("stops when its signal aborts", async () => {
    const controller = new AbortController();
    const yieldNow = vi.fn(async () => controller.abort());
    const search = searchAttackOrder(randomCards(6, 1), 2_000, {
      sliceMs: 0,
      yieldNow,
      signal: controller.signal,
    });
    await expect(search).rejects.toBeInstanceOf(SearchCancelled);
    expect(yieldNow).toHaveBeenCalledTimes(1);
  });
});
