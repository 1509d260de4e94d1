import { describe, expect, it } from "vitest";
import type { Account, Bill } from "../../api";
import type { ScheduleEntry } from "../../shared";
import type { PruneCard } from "./cards";
import { replacedPayments, replacedPaymentsText } from "./replaced";

const THIS_MONTH = "2027-01-01";

const prune = (id: number, name: string, billId: number): PruneCard => ({
  account: { id, name, type: "credit_card", current_balance: 1000 } as Account,
  bill: { id: billId, pay_to_account_id: id } as Bill,
});
const REWARDS = prune(2, "Rewards Visa", 20);
const TRAVEL = prune(1, "Travel", 10);

let nextId = 1;
const entry = (over: Partial<ScheduleEntry>): ScheduleEntry => ({
  id: nextId++,
  bill_id: 20,
  effective_month: "2027-02-01",
  amount: 500,
  sandbox_session_id: null,
  is_terminator: 0,
  source: "user",
  one_month: 1,
  ...over,
});

const found = (entries: ScheduleEntry[], cards = [REWARDS, TRAVEL]) =>
  replacedPayments(cards, entries, THIS_MONTH).map((r) => [r.card.account.name, r.entry.effective_month]);

describe("replacedPayments", () => {
  it.each<[string, Partial<ScheduleEntry>, boolean]>([
    ["a one-month payment of the user's, later this year", {}, true],
    ["one of this month", { effective_month: THIS_MONTH }, true],
    ["a lasting one from later on", { one_month: 0, effective_month: "2027-06-01" }, true],
    ["a change without a source counts as the user's", { source: null }, true],
    ["the strategy's own", { source: "prune" }, false],
    ["one the program wrote", { source: "system" }, false],
    ["one that only ends an earlier change", { amount: null, is_terminator: 1 }, false],
    ["one of a Harvest scenario", { sandbox_session_id: 4 }, false],
    ["a one-month payment that is past", { effective_month: "2026-11-01" }, false],
    ["a bill that is not attacked", { bill_id: 99 }, false],
  ])("%s", (_case, over, replaced) => {
    expect(found([entry(over)])).toEqual(
      replaced ? [["Rewards Visa", over.effective_month ?? "2027-02-01"]] : [],
    );
  });

  it("counts a lasting payment set before this month only while it still holds", () => {
    const since = entry({ one_month: 0, effective_month: "2026-05-01", amount: 300 });
    expect(found([since])).toEqual([["Rewards Visa", "2026-05-01"]]);
    // A later lasting change of any source, or an end, replaces it before this month.
    for (const later of [
      entry({ one_month: 0, effective_month: "2026-09-01", source: "statement" }),
      entry({ one_month: 0, effective_month: "2026-09-01", amount: null, is_terminator: 1 }),
    ]) {
      expect(found([since, later])).toEqual([]);
    }
  });

  it("lists the cards in attack order and each card's changes by month", () => {
    const entries = [
      entry({ effective_month: "2027-05-01" }),
      entry({ bill_id: 10, effective_month: "2027-03-01" }),
      entry({ effective_month: "2027-02-01" }),
    ];
    expect(found(entries, [TRAVEL, REWARDS])).toEqual([
      ["Travel", "2027-03-01"],
      ["Rewards Visa", "2027-02-01"],
      ["Rewards Visa", "2027-05-01"],
    ]);
  });
});

describe("replacedPaymentsText", () => {
  it("names one payment: card, amount and month", () => {
    const replaced = replacedPayments([REWARDS], [entry({})], THIS_MONTH);
    expect(replacedPaymentsText(replaced)).toBe(
      "Applying replaces 1 payment you set yourself: Rewards Visa payment, $500.00 in February 2027. Clearing the strategy later does not bring it back.",
    );
  });

  it("names several, a lasting one from its month", () => {
    const entries = [
      entry({}),
      entry({ bill_id: 10, one_month: 0, effective_month: "2026-05-01", amount: 300 }),
    ];
    const replaced = replacedPayments([TRAVEL, REWARDS], entries, THIS_MONTH);
    expect(replacedPaymentsText(replaced)).toBe(
      "Applying replaces 2 payments you set yourself: Travel payment, $300.00 a month from May 2026; Rewards Visa payment, $500.00 in February 2027. Clearing the strategy later does not bring them back.",
    );
  });
});
