import { describe, expect, it } from "vitest";
import {
  addButtonText,
  entryDeleteNames,
  entryLabel,
  envelopeSums,
  failedEntryNotice,
  remainingText,
  spendingEntryBody,
  spentText,
} from "./spending";

describe("envelopeSums", () => {
  it.each([
    [
      "within the budget",
      400,
      [100, 50.5],
      { budget: 400, spent: 150.5, remaining: 249.5, over: 0, progress: 37.625 },
    ],
    ["over the budget", 100, [80, 45], { budget: 100, spent: 125, remaining: 0, over: 25, progress: 100 }],
    ["no budget", null, [20], { budget: 0, spent: 20, remaining: 0, over: 20, progress: 0 }],
    ["nothing spent", 300, [], { budget: 300, spent: 0, remaining: 300, over: 0, progress: 0 }],
  ])("%s", (_name, budget, amounts, sums) => {
    expect(
      envelopeSums(
        { default_amount: budget },
        amounts.map((amount) => ({ amount })),
      ),
    ).toEqual(sums);
  });

  it.each([
    ["within the budget", [40], "$40.00 spent", "$60.00 remaining of $100.00"],
    ["exactly spent", [60, 40], "$100.00 spent", "$0.00 remaining of $100.00"],
    ["over by how much", [80, 45], "$125.00 spent", "$25.00 over the $100.00 budget"],
  ])("writes the sums %s", (_name, amounts, spent, remaining) => {
    const sums = envelopeSums(
      { default_amount: 100 },
      amounts.map((amount) => ({ amount })),
    );
    expect(spentText(sums)).toBe(spent);
    expect(remainingText(sums)).toBe(remaining);
  });
});

describe("entries", () => {
  it.each([
    ["12.50", " Lunch ", { month: "2027-03-01", amount: 12.5, label: "Lunch" }],
    ["12.50", "   ", { month: "2027-03-01", amount: 12.5, label: null }],
    ["0", "Lunch", null],
    ["abc", "", null],
  ])("amount %j, note %j", (amount, note, body) => {
    expect(spendingEntryBody("2027-03-01", amount, note)).toEqual(body);
  });

  it("names each entry's × by what it shows, and by its place among entries shown alike", () => {
    expect(
      entryDeleteNames([
        { label: "Coffee", amount: 4.25 },
        { label: null, amount: 12 },
        { label: "Coffee", amount: 4.25 },
        { label: "Coffee", amount: 5 },
      ]),
    ).toEqual([
      "Delete Coffee $4.25 (1 of 2)",
      "Delete Purchase $12.00",
      "Delete Coffee $4.25 (2 of 2)",
      "Delete Coffee $5.00",
    ]);
  });

  it("names rows and states", () => {
    expect(entryLabel({ label: null })).toBe("Purchase");
    expect(entryLabel({ label: "Gas" })).toBe("Gas");
    expect(addButtonText(true)).toBe("…");
    expect(addButtonText(false)).toBe("+ Add");
    expect(failedEntryNotice("Amount must be a number")).toBe(
      "Could not save entry — Amount must be a number",
    );
  });
});
