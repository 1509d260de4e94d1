// A plan such as a real user keeps, for the layout tests: long names of every kind (100 characters
// and more, 200 characters without a space, a word of 47 characters), three cards (one owing
// nothing), a line of credit, a negative balance, bills with every badge (a yearly increase, a
// scheduled change, seasonal amounts, a card's payment bill, a spending envelope), transfers,
// one-time items in past and later years, milestones and sandboxes; an income change and a
// scheduled bill change named without a space; and names of everyday length beside them (a
// category of one long word and one of three words, an account of two words, a scenario named in
// a sentence).

import { readFileSync } from "node:fs";
import { runInThisContext } from "node:vm";
import { readyProgram } from "./helpers.mjs";

// The plan itself is in real-plan.js, shared with the window tests.
runInThisContext(readFileSync(new URL("./real-plan.js", import.meta.url), "utf8"));

export const { NAMES } = globalThis.tallyroostRealPlan;

// Areas run side by side in one process, each with a program of its own reached through its own
// `invoke`: the plan is remembered per program, never once for all.
const seeded = new WeakMap();

// Seeds the plan once per program; answers the ids of the accounts by their key in NAMES.
export function seedRealPlan(invoke) {
  if (!seeded.has(invoke))
    seeded.set(
      invoke,
      readyProgram(invoke).then(() => globalThis.tallyroostRealPlan.seed(invoke)),
    );
  return seeded.get(invoke);
}
