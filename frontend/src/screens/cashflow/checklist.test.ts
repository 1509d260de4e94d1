import { describe, expect, it } from "vitest";
import type { MonthItem } from "./checklist";
import {
  buildSections,
  checkboxTitle,
  checkboxesActive,
  earlyQuestion,
  hasCheckbox,
  hasRows,
  isComputedCardPayment,
  isSectionShown,
  monthRelation,
  nextSort,
  pendingText,
  provenanceEntry,
  rowName,
  rowNames,
  schedulesByBill,
  sectionCounts,
  sectionHeaderText,
  sortButtonText,
  sortRows,
  stripFigures,
  tickCall,
  verbFor,
  withoutPaidOffBills,
} from "./checklist";
import type { CashflowSort, ChecklistRow, EventType, MonthRelation } from "./checklist";
import {
  ACCOUNTS,
  CURRENT,
  bill,
  income,
  monthOf,
  oneTimeExpense,
  oneTimeIncome,
  transfer,
} from "./testFixtures";

const ids = (rows: readonly { id: number }[]) => rows.map((r) => r.id);

describe("monthRelation", () => {
  it.each<[string, MonthRelation]>([
    ["2027-02-01", "past"],
    ["2026-12-01", "past"],
    [CURRENT, "current"],
    ["2027-04-01", "next"],
    ["2027-05-01", "later"],
    ["2028-03-01", "later"],
  ])("%s is %s", (month, relation) => {
    expect(monthRelation(month, CURRENT)).toBe(relation);
  });

  it("takes December's next month in the new year", () => {
    expect(monthRelation("2028-01-01", "2027-12-01")).toBe("next");
  });
});

describe("withoutPaidOffBills", () => {
  const data = monthOf({
    month: "2027-05-01",
    bills: [
      bill({ id: 1, pay_to_account_id: 3 }),
      bill({ id: 2, pay_to_account_id: 4 }),
      bill({ id: 3, pay_to_account_id: 5 }),
      bill({ id: 4, pay_to_account_id: null }),
    ],
  });
  type Balances = Record<string, number>;
  // The balances at the end of April and of May.
  const months = (april: Balances | null, may: Balances) => ({
    ...(april === null ? {} : { "2027-04-01": { account_balances: april } }),
    "2027-05-01": { account_balances: may },
  });

  it.each<[string, Balances | null, Balances, number[]]>([
    [
      "a minimum card at 0 and a credit line above 0 the month before are paid off",
      { 3: 0, 4: 12, 5: 0 },
      { 3: 0, 4: 12, 5: 0 },
      [3, 4],
    ],
    [
      "the month a debt is paid off in keeps its last payment",
      { 3: -101.28, 4: -50, 5: 0 },
      { 3: 0, 4: 0, 5: 0 },
      [1, 2, 3, 4],
    ],
    ["debts still owed keep their bills", { 3: -0.01, 4: -50, 5: 0 }, { 3: -0.01, 4: -50 }, [1, 2, 3, 4]],
    ["a missing balance counts as owing", { 5: 0 }, { 3: 0, 4: 0, 5: 0 }, [1, 2, 3, 4]],
    ["nothing is dropped without the month before", null, { 3: 0, 4: 0 }, [1, 2, 3, 4]],
  ])("%s", (_, april, may, kept) => {
    const shown = withoutPaidOffBills(data, ACCOUNTS, months(april, may), "2027-05-01", CURRENT);
    expect(ids(shown.bills)).toEqual(kept);
  });

  it.each([
    ["the current month", CURRENT, { "2027-02-01": { account_balances: { 3: 0 } } }],
    [
      "a future month the projection does not reach",
      "2027-05-01",
      { "2027-04-01": { account_balances: { 3: 0 } } },
    ],
  ])("leaves %s alone", (_, month, projected) => {
    const shown = { ...data, month };
    expect(withoutPaidOffBills(shown, ACCOUNTS, projected, month, CURRENT)).toBe(shown);
  });
});

describe("sortRows", () => {
  const rows = [
    bill({ id: 1, label: "beta", display_amount: 50 }),
    bill({ id: 2, label: "Alpha", display_amount: 50 }),
    bill({ id: 3, label: "alpha", display_amount: 10 }),
    bill({ id: 4, label: "Gamma", display_amount: 90 }),
  ];

  it.each<[CashflowSort, number[]]>([
    [{ key: "label", dir: "asc" }, [2, 3, 1, 4]],
    [{ key: "label", dir: "desc" }, [4, 1, 2, 3]],
    [{ key: "amount", dir: "asc" }, [3, 1, 2, 4]],
    [{ key: "amount", dir: "desc" }, [4, 1, 2, 3]],
  ])("%j keeps equal keys in the answer's order", (sort, expected) => {
    expect(ids(sortRows(rows, sort))).toEqual(expected);
  });

  it("sorts by the first present of amount, display amount and usual amount", () => {
    const mixed: MonthItem[] = [
      income({ id: 1, amount: 30 }),
      bill({ id: 2, display_amount: null, default_amount: 20 }),
      bill({ id: 3, display_amount: null, default_amount: null }),
    ];
    expect(ids(sortRows(mixed, { key: "amount", dir: "asc" }))).toEqual([3, 2, 1]);
  });

  it.each<[CashflowSort, "label" | "amount", CashflowSort, string, string]>([
    [{ key: "label", dir: "asc" }, "label", { key: "label", dir: "desc" }, "A-Z ↓", "$ "],
    [{ key: "label", dir: "desc" }, "amount", { key: "amount", dir: "asc" }, "A-Z ", "$ ↑"],
    [{ key: "amount", dir: "asc" }, "amount", { key: "amount", dir: "desc" }, "A-Z ", "$ ↓"],
  ])("from %j a press on %s gives %j, shown as %s and %s", (sort, key, next, byName, byAmount) => {
    const after = nextSort(sort, key);
    expect(after).toEqual(next);
    expect([sortButtonText(after, "label"), sortButtonText(after, "amount")]).toEqual([byName, byAmount]);
  });
});

describe("buildSections", () => {
  const data = monthOf({
    income_streams: [income({ id: 1, label: "Salary" }), income({ id: 2, label: "Bonus" })],
    bills: [
      bill({ id: 11, label: "Zoo", display_amount: 5 }),
      bill({ id: 12, label: "Visa payment", pay_to_account_id: 3 }),
      bill({ id: 13, label: "Auto small", is_auto_generated: 1, display_amount: 1 }),
      bill({ id: 14, label: "Apple", display_amount: 500 }),
      bill({ id: 15, label: "Line interest", pay_to_account_id: 4 }),
      bill({ id: 16, label: "Auto big", is_auto_generated: 1, display_amount: 2 }),
    ],
    one_time_income: [oneTimeIncome({ id: 21 })],
    one_time_expenses: [oneTimeExpense({ id: 31 })],
    transfers: [transfer({ id: 42, label: "Z" }), transfer({ id: 41, label: "A" })],
  });

  const layout = (sort: CashflowSort, oneTimeOnly: boolean) =>
    buildSections(data, ACCOUNTS, sort, oneTimeOnly).map((s) => [s.title, s.rows.map((r) => r.item.id)]);

  it("lists the sections in order; transfers keep the answer's order; card bills stand apart", () => {
    expect(layout({ key: "label", dir: "asc" }, false)).toEqual([
      ["Income", [2, 1]],
      ["Credit cards and credit lines", [15, 12]],
      ["One-time income", [21]],
      ["One-time expenses", [31]],
      ["Transfers", [42, 41]],
      ["Bills", [13, 16, 14, 11]],
    ]);
  });

  it("puts the automatic bills first whatever the amounts, even sorted by amount descending", () => {
    const bills = layout({ key: "amount", dir: "desc" }, false).find(([title]) => title === "Bills");
    expect(bills).toEqual(["Bills", [13, 16, 14, 11]]);
  });

  it("with the one-time filter keeps only the one-time rows and leaves the transfers out", () => {
    const sections = buildSections(data, ACCOUNTS, { key: "label", dir: "asc" }, true);
    expect(sections.map((s) => [s.title, s.rows.length, isSectionShown(s)])).toEqual([
      ["Income", 0, false],
      ["Credit cards and credit lines", 0, false],
      ["One-time income", 1, true],
      ["One-time expenses", 1, true],
      ["Bills", 0, false],
    ]);
  });

  it("draws an empty section only when it can add a row", () => {
    const empty = buildSections(monthOf(), ACCOUNTS, { key: "label", dir: "asc" }, false);
    expect(empty.filter(isSectionShown).map((s) => s.addKind)).toEqual([
      "one_time_income",
      "one_time_expense",
      "transfer",
    ]);
  });
});

describe("section counts", () => {
  it.each<[string, ChecklistRow[], { open: number; count: number }, string]>([
    [
      "all open",
      [
        { type: "bill", item: bill() },
        { type: "bill", item: bill({ id: 2 }) },
      ],
      { open: 2, count: 2 },
      "2 of 2 pending",
    ],
    [
      "one done",
      [
        { type: "bill", item: bill({ completed: true }) },
        { type: "bill", item: bill({ id: 2 }) },
      ],
      { open: 1, count: 2 },
      "1 of 2 pending",
    ],
    [
      "all done",
      [{ type: "income", item: income({ completed: true }) }],
      { open: 0, count: 1 },
      "All done ✓",
    ],
    [
      "an idle transfer is not counted",
      [
        { type: "transfer", item: transfer({ amount: 0, reason: "nothing" }) },
        { type: "transfer", item: transfer({ id: 2 }) },
      ],
      { open: 1, count: 1 },
      "1 of 1 pending",
    ],
    [
      "an idle transfer alone leaves nothing pending",
      [{ type: "transfer", item: transfer({ amount: 0, reason: "paused" }) }],
      { open: 0, count: 0 },
      "All done ✓",
    ],
    [
      "a completed transfer of 0 still counts",
      [{ type: "transfer", item: transfer({ amount: 0, reason: "completed", completed: true }) }],
      { open: 0, count: 1 },
      "All done ✓",
    ],
  ])("%s", (_, list, counts, text) => {
    expect(sectionCounts(list)).toEqual(counts);
    expect(sectionHeaderText(list)).toBe(text);
  });
});

describe("checkboxes", () => {
  it.each<[MonthRelation, boolean, boolean]>([
    ["past", false, false],
    ["past", true, false],
    ["current", false, true],
    ["next", false, true],
    ["later", false, false],
    ["later", true, true],
  ])("in a %s month, unlocked %s: active %s", (relation, unlocked, active) => {
    expect(checkboxesActive(relation, unlocked)).toBe(active);
  });

  it("never gives an idle transfer a checkbox, but a transfer that moves something gets one", () => {
    expect(
      hasCheckbox({ type: "transfer", item: transfer({ amount: 0, reason: "nothing" }) }, "current", false),
    ).toBe(false);
    expect(hasCheckbox({ type: "transfer", item: transfer() }, "current", false)).toBe(true);
    expect(
      hasCheckbox({ type: "transfer", item: transfer({ amount: 0, reason: null }) }, "current", false),
    ).toBe(true);
  });

  it.each<[EventType, string]>([
    ["income", "received"],
    ["one_time_income", "received"],
    ["transfer", "transferred"],
    ["bill", "paid"],
    ["one_time_expense", "paid"],
  ])("the verb of %s is %s", (type, verb) => {
    expect(verbFor(type)).toBe(verb);
  });

  it.each<[EventType, boolean, boolean, string]>([
    ["bill", false, false, "Mark complete"],
    ["bill", true, false, "Mark incomplete"],
    ["income", false, true, "Mark as already received"],
    ["bill", true, true, "Remove early completion"],
  ])("the title of a %s, completed %s, in a future month %s: %s", (type, completed, future, title) => {
    expect(checkboxTitle(type, completed, future)).toBe(title);
  });

  it("asks before an early tick or untick", () => {
    expect(earlyQuestion("transfer", "Rainy day", false)).toBe('Mark "Rainy day" as already transferred?');
    expect(earlyQuestion("bill", "Rent", true)).toBe('Remove early completion for "Rent"?');
  });

  it.each<[string, ChecklistRow, ReturnType<typeof tickCall>]>([
    [
      "a second paycheck ticks its occurrence",
      { type: "income", item: income({ occurrence: 2 }) },
      { complete: true, eventType: "income", eventId: 20, month: CURRENT, occurrence: 2, amount: null },
    ],
    [
      "a bill due twice in the month ticks its occurrence",
      { type: "bill", item: bill({ occurrence: 2 }) },
      { complete: true, eventType: "bill", eventId: 10, month: CURRENT, occurrence: 2, amount: null },
    ],
    [
      "a transfer's tick carries what it moves",
      { type: "transfer", item: transfer({ amount: 150 }) },
      { complete: true, eventType: "transfer", eventId: 50, month: CURRENT, occurrence: 0, amount: 150 },
    ],
    [
      "an untick carries no amount",
      { type: "transfer", item: transfer({ completed: true }) },
      { complete: false, eventType: "transfer", eventId: 50, month: CURRENT, occurrence: 0, amount: null },
    ],
  ])("%s", (_, row, call) => {
    expect(tickCall(row, CURRENT)).toEqual(call);
  });
});

describe("ChecklistRow", () => {
  it("pairs each kind with its own item, so a row's kind tells what its item holds", () => {
    // @ts-expect-error a bill row holds a bill
    const mixed: ChecklistRow = { type: "bill", item: transfer() };
    // @ts-expect-error a transfer row holds a transfer
    const alsoMixed: ChecklistRow = { type: "transfer", item: oneTimeExpense() };
    const row: ChecklistRow = { type: "transfer", item: transfer({ frequency: "once" }) };
    expect([mixed.type, alsoMixed.type]).toEqual(["bill", "transfer"]);
    expect(row.type === "transfer" && row.item.frequency).toBe("once");
  });
});

describe("rowName", () => {
  const day = (date: string) => `day ${date}`;
  it.each<[ChecklistRow, string]>([
    [{ type: "income", item: income({ date: "2027-03-05", occurrence: 1 }) }, "Salary — day 2027-03-05"],
    [{ type: "income", item: income({ occurrence: 2 }) }, "Salary — Paycheck 2 of 2"],
    [{ type: "bill", item: bill({ date: "2027-03-20" }) }, "Rent — day 2027-03-20"],
    [{ type: "bill", item: bill() }, "Rent"],
    [{ type: "one_time_income", item: oneTimeIncome({ label: null }) }, ""],
  ])("%j reads %s", (row, name) => {
    expect(rowName(row, day)).toBe(name);
  });
});

describe("rowNames", () => {
  const day = (date: string) => `day ${date}`;
  const side = (occurrence: number, completed = false): ChecklistRow => ({
    type: "income",
    item: income({ label: "Side income", occurrence, completed }),
  });
  it.each<[string, ChecklistRow, boolean, ReturnType<typeof rowNames>]>([
    [
      "a second paycheck, open, next month",
      side(2),
      true,
      {
        name: "Side income — Paycheck 2 of 2",
        checkbox: "Mark as already received: Side income — Paycheck 2 of 2",
        edit: "Edit Side income — Paycheck 2 of 2",
        remove: "Delete Side income — Paycheck 2 of 2",
        payDifferent: "Pay a different amount this month for Side income — Paycheck 2 of 2",
        lock: "Auto for Side income — Paycheck 2 of 2",
        question: 'Mark "Side income — Paycheck 2 of 2" as already received?',
      },
    ],
    [
      "a biweekly payday ticked early",
      { type: "income", item: income({ label: "Biweekly pay", date: "2027-04-15", completed: true }) },
      true,
      {
        name: "Biweekly pay — day 2027-04-15",
        checkbox: "Remove early completion: Biweekly pay — day 2027-04-15",
        edit: "Edit Biweekly pay — day 2027-04-15",
        remove: "Delete Biweekly pay — day 2027-04-15",
        payDifferent: "Pay a different amount this month for Biweekly pay — day 2027-04-15",
        lock: "Auto for Biweekly pay — day 2027-04-15",
        question: 'Remove early completion for "Biweekly pay — day 2027-04-15"?',
      },
    ],
    [
      "a bill paid once, this month",
      { type: "bill", item: bill() },
      false,
      {
        name: "Rent",
        checkbox: "Mark complete: Rent",
        edit: "Edit Rent",
        remove: "Delete Rent",
        payDifferent: "Pay a different amount this month for Rent",
        lock: "Auto for Rent",
        question: 'Mark "Rent" as already paid?',
      },
    ],
  ])("%s", (_, row, future, names) => {
    expect(rowNames(row, future, day)).toEqual(names);
  });

  it("tells apart the paychecks of a stream paid twice in the month", () => {
    const [first, second] = [side(1), side(2)].map((row) => rowNames(row, true, day));
    for (const key of ["checkbox", "edit", "question"] as const) expect(first![key]).not.toBe(second![key]);
  });
});

describe("stripFigures", () => {
  it("counts every row and sums what is still open", () => {
    const data = monthOf({
      income_streams: [income({ amount: 2500 }), income({ id: 2, amount: 100, completed: true })],
      one_time_income: [oneTimeIncome({ amount: 40 })],
      bills: [
        bill({ display_amount: 90, default_amount: 100 }),
        bill({ id: 2, display_amount: null, default_amount: 30 }),
        bill({ id: 3, display_amount: 500, completed: true }),
      ],
      one_time_expenses: [oneTimeExpense({ amount: 10 })],
      transfers: [transfer({ completed: true })],
    });
    expect(stripFigures(data)).toEqual({ count: 8, settled: 3, income: 2540, outgoing: 130 });
  });

  it("counts an idle transfer as the section headers do: not at all", () => {
    const data = monthOf({
      bills: [bill({ completed: true })],
      transfers: [transfer({ amount: 0, reason: "nothing" }), transfer({ id: 2, completed: true })],
    });
    expect(stripFigures(data)).toMatchObject({ count: 2, settled: 2 });
    expect(hasRows(data)).toBe(true);
    const idleOnly = monthOf({ transfers: [transfer({ amount: 0, reason: "paused" })] });
    expect(stripFigures(idleOnly)).toMatchObject({ count: 0, settled: 0 });
    expect(hasRows(idleOnly)).toBe(true);
    expect(hasRows(monthOf())).toBe(false);
  });
});

describe("pendingText", () => {
  it.each<[number, number, string]>([
    [2150, 300, "+$2,150.00 \u00b7 \u2212$300.00 pending"],
    // Refunds and credits can take a sum below zero: it is shown with one sign, the way it moves.
    [2150, -124.01, "+$2,150.00 \u00b7 +$124.01 pending"],
    [-50, 0, "\u2212$50.00 \u00b7 $0.00 pending"],
  ])("income %d and outgoing %d read %s", (income, outgoing, text) => {
    expect(pendingText({ count: 1, settled: 0, income, outgoing })).toBe(text);
  });
});

describe("isComputedCardPayment", () => {
  const extra = [
    ...ACCOUNTS,
    { id: 6, name: "Fixed card", type: "credit_card", cc_payment_type: "fixed" },
    { id: 7, name: "Fixed line", type: "line_of_credit", loc_payment_type: "fixed" },
  ];
  it.each<[number | null, boolean]>([
    [3, true],
    [5, true],
    [4, true],
    [6, false],
    [7, false],
    [1, false],
    [99, false],
    [null, false],
  ])("a bill paying into account %s: %s", (to, computed) => {
    expect(isComputedCardPayment({ pay_to_account_id: to }, extra)).toBe(computed);
  });
});

describe("provenanceEntry", () => {
  const entries = [
    { id: 1, bill_id: 10, effective_month: "2027-01-01", amount: 80, source: "prune" },
    { id: 2, bill_id: 10, effective_month: CURRENT, amount: 70, source: "statement", one_month: 1 },
    { id: 3, bill_id: 11, effective_month: "2027-01-01", amount: 5, source: "user" },
  ];
  const byBill = schedulesByBill(entries);

  it("takes the entry that governs the bill this month, for open bills only", () => {
    expect(provenanceEntry(bill({ id: 10 }), byBill, CURRENT)?.id).toBe(2);
    expect(provenanceEntry(bill({ id: 10 }), byBill, "2027-04-01")?.id).toBe(1);
    expect(provenanceEntry(bill({ id: 10, completed: true }), byBill, CURRENT)).toBeNull();
    expect(provenanceEntry(bill({ id: 12 }), byBill, CURRENT)).toBeNull();
  });
});
