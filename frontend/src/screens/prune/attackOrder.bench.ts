// `npx vitest bench src/screens/prune`: the suggestion's cost for plans with many cards.
import { bench, describe } from "vitest";
import { bestAttackOrder } from "./attackOrder";
import type { CascadeCard } from "./payoff";

// Balances from $600 to about $9,000, minimums of about 2.5% of the balance, rates 12% to 29%.
function cards(count: number): CascadeCard[] {
  return Array.from({ length: count }, (_, i) => {
    const balance = 600 + ((i * 3_517) % 8_400);
    return {
      balance,
      minimum: Math.max(25, Math.round(balance * 0.025)),
      monthlyRate: (0.12 + ((i * 7) % 18) / 100) / 12,
    };
  });
}

for (const count of [6, 8, 10]) {
  const plan = cards(count);
  const minimums = plan.reduce((sum, card) => sum + card.minimum, 0);
  describe(`${count} cards`, () => {
    bench("budget of the minimums", () => {
      bestAttackOrder(plan, minimums);
    });
    bench("minimums + $500", () => {
      bestAttackOrder(plan, minimums + 500);
    });
  });
}
