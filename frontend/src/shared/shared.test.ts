import { describe, expect, it } from "vitest";
import {
  SOURCE_LABELS,
  cardCredit,
  emptyStatementWindow,
  isOneMonth,
  isTerminator,
  monthLabelFromNow,
  pendingTotal,
  sameStatementWindow,
  scheduleEntryFor,
  sourceLabel,
  statementSummary,
  statementWindowBody,
  statementWindowFromAnswer,
} from ".";
import type { ScheduleEntry, StatementWindow } from ".";

describe("cardCredit", () => {
  it.each<[string, unknown[], number]>([
    ["-12.34 and 50", [-12.34, 50], 12.34],
    ["0 and 50", [0, 50], 0],
    ["a text without a number", ["abc"], 0],
    ["typed texts", ["-20", "-20"], 20],
    ["the most negative wins", [-5, -7.5], 7.5],
    ["nothing", [], 0],
  ])("%s", (_name, amounts, credit) => {
    expect(cardCredit(...amounts)).toBe(credit);
  });
});

describe("pendingTotal", () => {
  it("counts a row without a number as 0", () => {
    const rows = [
      { id: 1, label: "Groceries", amount: "20" },
      { id: 2, label: "", amount: "" },
      { id: 3, label: "", amount: "-" },
    ];
    expect(pendingTotal(rows)).toBe(20);
    expect(pendingTotal([])).toBe(0);
  });

  it("counts a refused row as 0, never as the number it might be read as", () => {
    const rows = ["1.234,56", "12.345", "abc", "12.34", "-5"].map((amount, id) => ({
      id,
      label: "",
      amount,
    }));
    expect(pendingTotal(rows)).toBe(7.34);
  });
});

describe("the statement window body", () => {
  it.each<
    [
      string,
      StatementWindow,
      { paid_this_month: boolean; m1_amount: number | null; m2_amount: number | null },
    ]
  >([
    [
      "paid leaves this month's amount out",
      { paid: true, m1: "150", m2: "" },
      { paid_this_month: true, m1_amount: null, m2_amount: null },
    ],
    [
      "blanks are no amount",
      { paid: false, m1: "", m2: "   " },
      { paid_this_month: false, m1_amount: null, m2_amount: null },
    ],
    [
      "typed amounts",
      { paid: false, m1: "200", m2: "$1,400.5" },
      { paid_this_month: false, m1_amount: 200, m2_amount: 1400.5 },
    ],
    [
      "a text without a digit",
      { paid: false, m1: ".", m2: "-" },
      { paid_this_month: false, m1_amount: null, m2_amount: null },
    ],
    [
      "zero is an amount",
      { paid: false, m1: "0", m2: "" },
      { paid_this_month: false, m1_amount: 0, m2_amount: null },
    ],
  ])("%s", (_name, state, body) => {
    expect(statementWindowBody(state)).toEqual(body);
  });

  it("compares states by the bodies they send", () => {
    expect(sameStatementWindow(emptyStatementWindow(), { paid: false, m1: " ", m2: "" })).toBe(true);
    expect(sameStatementWindow({ paid: true, m1: "150", m2: "" }, { paid: true, m1: "", m2: "" })).toBe(true);
    expect(
      sameStatementWindow({ paid: false, m1: "150", m2: "" }, { paid: false, m1: "150.00", m2: "" }),
    ).toBe(true);
    expect(sameStatementWindow(emptyStatementWindow(), { paid: true, m1: "", m2: "" })).toBe(false);
    expect(sameStatementWindow(emptyStatementWindow(), { paid: false, m1: "", m2: "40" })).toBe(false);
  });

  it("reads the stored answer", () => {
    expect(
      statementWindowFromAnswer({ bill_id: 3, paid_this_month: true, m1_amount: null, m2_amount: 120.5 }),
    ).toEqual({
      paid: true,
      m1: "",
      m2: "120.5",
    });
    expect(statementWindowFromAnswer(null)).toEqual(emptyStatementWindow());
  });
});

describe("the statement editor's summary", () => {
  const now = new Date(2027, 0, 15);
  const nextMonth = monthLabelFromNow(1, now);
  const monthAfter = monthLabelFromNow(2, now);

  it("names months from now in the system's locale", () => {
    expect(monthLabelFromNow(0, now)).toBe(
      new Date(2027, 0, 1).toLocaleDateString(undefined, { month: "long", year: "numeric" }),
    );
    expect(monthLabelFromNow(12, new Date(2027, 11, 31))).toBe(
      new Date(2028, 11, 1).toLocaleDateString(undefined, { month: "long", year: "numeric" }),
    );
  });

  it("puts the two-amount note after next month's field when this month alone is not too much", () => {
    const summary = statementSummary(500, { paid: false, m1: "200", m2: "400" }, now);
    expect(summary.overpayAfter).toBe("m2");
    expect(summary.overpayNote).toBe(
      "The amounts you entered ($600.00 together) are more than the card balance today ($500.00), maybe because of a return or a credit. Tallyroost plans to pay $500.00 in total. If you pay $600.00, update your balances next month and the forecast will match again.",
    );
    expect(summary.remainderLine).toBeNull();
  });

  it("puts the note after this month's field when this month alone is more than the balance", () => {
    const summary = statementSummary(500, { paid: false, m1: "600", m2: "" }, now);
    expect(summary.overpayAfter).toBe("m1");
    expect(summary.overpayNote).toBe(
      "The amount you entered ($600.00) is more than the card balance today ($500.00), maybe because of a return or a credit. Tallyroost plans to pay $500.00. If you pay $600.00, update your balances next month and the forecast will match again.",
    );
  });

  it("says nothing carries when paid and next month's amount pay the whole balance", () => {
    const summary = statementSummary(500, { paid: true, m1: "", m2: "500" }, now);
    expect(summary.overpayNote).toBeNull();
    expect(summary.remainderLine).toBe(
      `Nothing carries to ${monthAfter}. These payments pay off the whole balance.`,
    );
  });

  it("carries the rest to the month after the last amount", () => {
    expect(statementSummary(500, { paid: false, m1: "200", m2: "" }, now)).toMatchObject({
      remainderLine: `→ carries to ${nextMonth}`,
      remainderAmount: 300,
    });
    expect(statementSummary(500, { paid: true, m1: "", m2: "" }, now)).toMatchObject({
      remainderLine: `→ carries to ${nextMonth}`,
      remainderAmount: 500,
    });
  });

  it("draws no line while nothing is entered", () => {
    expect(statementSummary(500, emptyStatementWindow(), now)).toEqual({
      overpayAfter: null,
      overpayNote: null,
      remainderLine: null,
      remainderAmount: null,
    });
  });
});

describe("schedule entries", () => {
  const entry = (over: Partial<ScheduleEntry>): ScheduleEntry => ({
    id: 1,
    bill_id: 7,
    effective_month: "2027-03-01",
    amount: 80,
    sandbox_session_id: null,
    is_terminator: 0,
    source: "user",
    one_month: 0,
    ...over,
  });
  const entries = [
    entry({ id: 1, effective_month: "2027-03-01", amount: 80 }),
    entry({ id: 2, effective_month: "2027-05-01", amount: 90, one_month: 1, source: "prune" }),
    entry({ id: 3, effective_month: "2027-07-01", amount: null, is_terminator: 1 }),
  ];

  it.each([
    ["2027-01-01", null],
    ["2027-04-01", 1],
    ["2027-05-01", 2],
    ["2027-06-01", 1],
    ["2027-08-01", null],
  ])("in %s the entry in force is %s", (month, id) => {
    expect(scheduleEntryFor(entries, month)?.id ?? null).toBe(id);
  });

  it("leaves sandbox entries out and lets a one-month terminator return the usual amount", () => {
    const more = [
      ...entries,
      entry({ id: 4, effective_month: "2027-04-01", amount: 200, sandbox_session_id: 3 }),
      entry({ id: 5, effective_month: "2027-06-01", amount: 0, is_terminator: true, one_month: true }),
    ];
    expect(scheduleEntryFor(more, "2027-04-01")?.id).toBe(1);
    expect(scheduleEntryFor(more, "2027-06-01")).toBeNull();
    expect(scheduleEntryFor([], "2027-06-01")).toBeNull();
  });

  it("takes the last of two permanent entries of one month in list order", () => {
    const twice = [entry({ id: 8 }), entry({ id: 9 }), entry({ id: 10, effective_month: "2027-02-01" })];
    expect(scheduleEntryFor(twice, "2027-04-01")?.id).toBe(9);
  });

  it("reads flags and sources", () => {
    expect(isTerminator(entry({ amount: null }))).toBe(true);
    expect(isTerminator(entry({ is_terminator: true }))).toBe(true);
    expect(isTerminator(entry({}))).toBe(false);
    expect(isOneMonth(entry({ one_month: 1 }))).toBe(true);
    expect(sourceLabel("prune")).toEqual({ label: "Prune plan", tone: "prune" });
    expect(sourceLabel("statement").label).toBe("Statement");
    expect(sourceLabel("system").label).toBe("Automatic");
    expect(sourceLabel("toString")).toBe(SOURCE_LABELS.user);
    expect(sourceLabel(null).label).toBe("Your override");
  });
});
