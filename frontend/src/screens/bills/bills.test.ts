// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from "vitest";
import type { Account, Bill } from "../../api";
import type { ScheduleEntry } from "../../shared/schedule";
import { prefs } from "../../store";
import {
  billBody,
  increaseMonthOf,
  initialBillForm,
  isAccountPaymentBill,
  listedBills,
  nextBillSort,
  removalTitle,
  scheduleAmountText,
  scheduleMonthText,
  seasonalChanges,
  seasonalMonthChanged,
  seasonalMonths,
  seasonalSavedNotice,
  sortIndicator,
} from "./bills";
import type { BillSort } from "./bills";

const accounts: Account[] = [
  { id: 1, name: "Checking", type: "checking" } as Account,
  { id: 2, name: "Visa", type: "credit_card" } as Account,
  { id: 3, name: "HELOC", type: "line_of_credit" } as Account,
];

function bill(patch: Partial<Bill>): Bill {
  return { id: 1, label: "Rent", default_amount: 100, frequency: "monthly", ...patch };
}

function entry(patch: Partial<ScheduleEntry>): ScheduleEntry {
  return {
    id: 9,
    bill_id: 1,
    effective_month: "2027-03-01",
    amount: 120,
    is_terminator: 0,
    one_month: 0,
    ...patch,
  };
}

describe("the bills table's order", () => {
  const rows = [
    bill({ id: 1, label: "water", default_amount: 40 }),
    bill({ id: 2, label: "Alarm", default_amount: 40 }),
    bill({ id: 3, label: "Card pay", default_amount: 1, is_auto_generated: 1 }),
    bill({ id: 4, label: "Rent", default_amount: 1200, display_amount: 5 }),
  ];
  it.each<[BillSort, number[]]>([
    [{ key: "label", dir: "asc" }, [2, 4, 1]],
    [{ key: "label", dir: "desc" }, [1, 4, 2]],
    // By the default amount, not the shown one; equal amounts keep the list's order.
    [{ key: "default_amount", dir: "asc" }, [1, 2, 4]],
    [{ key: "default_amount", dir: "desc" }, [4, 1, 2]],
  ])("%j lists %j and never the generated bill", (sort, ids) => {
    expect(listedBills(rows, sort).map((b) => b.id)).toEqual(ids);
  });

  it.each<[BillSort, "label" | "default_amount", BillSort, string, string]>([
    [{ key: "label", dir: "asc" }, "label", { key: "label", dir: "desc" }, "↓", "sort-indicator sort-active"],
    [{ key: "label", dir: "desc" }, "label", { key: "label", dir: "asc" }, "↑", "sort-indicator sort-active"],
    [
      { key: "label", dir: "desc" },
      "default_amount",
      { key: "default_amount", dir: "asc" },
      "↑",
      "sort-indicator sort-active",
    ],
  ])("from %j a press on %s gives %j", (sort, key, next, text, className) => {
    expect(nextBillSort(sort, key)).toEqual(next);
    expect(sortIndicator(next, key)).toEqual({ text, className });
    const other = key === "label" ? "default_amount" : "label";
    expect(sortIndicator(next, other)).toEqual({ text: "↕", className: "sort-indicator sort-inactive" });
  });

  describe("the stored order", () => {
    beforeEach(() => localStorage.clear());
    it.each(["not json", '{"key":"amount","dir":"asc"}', '{"key":"label","dir":"up"}', "null"])(
      "an unreadable %s reads as by label, ascending",
      (raw) => {
        localStorage.setItem("bills_sort", raw);
        expect(prefs.billsSort.get()).toEqual({ key: "label", dir: "asc" });
      },
    );
  });
});

describe("isAccountPaymentBill", () => {
  it.each<[string, Partial<Bill>, boolean]>([
    ["a generated bill", { is_auto_generated: 1 }, true],
    ["a payment into a card", { pay_to_account_id: 2 }, true],
    ["a payment into a line of credit", { pay_to_account_id: 3 }, true],
    ["a payment into checking", { pay_to_account_id: 1 }, false],
    ["a payment into an account that is gone", { pay_to_account_id: 99 }, false],
    ["a plain bill", {}, false],
  ])("%s: %s", (_name, patch, expected) => {
    expect(isAccountPaymentBill(bill(patch), accounts)).toBe(expected);
  });
});

describe("seasonal months", () => {
  it.each<[string, string, number[], number[]]>([
    ["quarterly", "2027-02-01", [], [2, 5, 8, 11]],
    ["quarterly", "2027-02-01", [1, 5], [1, 2, 5, 8, 11]],
    ["annual", "2027-12-01", [], [12]],
    ["semiannual", "bad", [], [1, 7]],
    ["every_2_months", "2027-03-01", [], [1, 3, 5, 7, 9, 11]],
    ["monthly", "2027-02-01", [], [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]],
  ])("%s from %s with amounts in %j lists %j", (frequency, start, withAmount, months) => {
    expect(seasonalMonths({ frequency, start_month: start }, new Set(withAmount))).toEqual(months);
  });
});

describe("typed seasonal months", () => {
  it.each<[number | undefined, string, boolean]>([
    [undefined, "", false],
    [undefined, "  ", false],
    [undefined, "140", true],
    [140, "140", false],
    [140, "140.00", false],
    [140, "140.004", false],
    [140, "140.01", true],
    [140, "", true],
    [0, "0", false],
  ])("stored %j, typed %j: changed %j", (stored, text, changed) => {
    expect(seasonalMonthChanged(stored, text)).toBe(changed);
  });

  it("a save sends each changed month once: an amount, or null for a month left blank", () => {
    const stored = new Map([
      [1, 90],
      [2, 80],
      [3, 70],
    ]);
    const texts = { 1: "90.00", 2: "", 3: "75", 7: "140", 11: "120", 12: "" };
    expect(seasonalChanges([1, 2, 3, 4, 7, 11, 12], stored, texts)).toEqual([
      { month: 2, amount: null },
      { month: 3, amount: 75 },
      { month: 7, amount: 140 },
      { month: 11, amount: 120 },
    ]);
  });

  it.each<[number[], (number | null)[], string]>([
    [[7], [140], "July override saved"],
    [[7], [null], "July override removed"],
    [[7, 11], [140, 120], "Seasonal amounts saved for July and November"],
    [[5, 7, 11], [1, null, 2], "Seasonal amounts saved for May, July and November"],
  ])("saving %j tells %j", (months, amounts, notice) => {
    const changes = months.map((month, at) => ({ month, amount: amounts[at] ?? null }));
    expect(seasonalSavedNotice(changes)).toBe(notice);
  });
});

describe("schedule rows", () => {
  it.each<[string, Partial<ScheduleEntry>, string, string, string]>([
    [
      "a lasting change",
      {},
      "Starting March 2027 →",
      "$120.00",
      "Remove the Rent change starting March 2027 ($120.00)?",
    ],
    [
      "a one-month change",
      { one_month: 1 },
      "March 2027 only →",
      "$120.00",
      "Remove the Rent change for March 2027 only ($120.00)?",
    ],
    [
      "a resume entry",
      { is_terminator: 1, amount: 0 },
      "Starting March 2027 →",
      "resumes normal amount",
      "Remove the Rent change starting March 2027?",
    ],
  ])("%s", (_name, patch, monthText, amountText, title) => {
    const e = entry(patch);
    expect(scheduleMonthText(e)).toBe(monthText);
    expect(scheduleAmountText(e)).toBe(amountText);
    expect(removalTitle("Rent", e)).toBe(title);
  });
});

describe("the bill body", () => {
  const loan = bill({
    loan_is_amortized: 1,
    loan_original_principal: 20000,
    loan_annual_rate: 0.06125,
    loan_term_months: 60,
    loan_origination_date: "2025-01-15",
    escalation_rate: 0.03,
    raise_month: null,
    start_month: "2026-05-01",
    pay_from_account_id: null,
  });

  it("an edited loan bill carries its loan values back exactly", () => {
    const body = billBody(initialBillForm(loan), loan, 1);
    expect(body).toMatchObject({
      loan_is_amortized: 1,
      loan_original_principal: 20000,
      loan_annual_rate: 0.06125,
      loan_term_months: 60,
      loan_origination_date: "2025-01-15",
      escalation_rate: 0.03,
      // An edited bill without its own increase month raises in January.
      raise_month: 1,
      pay_from_account_id: 1,
      start_month: "2026-05-01",
    });
  });

  it("a new bill has no loan and raises in its start month", () => {
    const state = { ...initialBillForm(null, "2027-04-01"), label: "Water", default_amount: "42.5" };
    expect(increaseMonthOf(state, true)).toBe(4);
    const body = billBody({ ...state, escalation_rate: "2" }, null, null);
    expect(body).toEqual({
      label: "Water",
      category: null,
      default_amount: 42.5,
      frequency: "monthly",
      start_month: "2027-04-01",
      end_month: null,
      is_seasonal: 0,
      is_envelope: 0,
      pay_from_account_id: null,
      pay_to_account_id: null,
      escalation_rate: 0.02,
      raise_month: 4,
      loan_is_amortized: 0,
      loan_original_principal: null,
      loan_annual_rate: null,
      loan_term_months: null,
      loan_origination_date: null,
      notes: null,
      pay_anchor_date: null,
    });
  });

  it.each<[string, string, number | null, number | null]>([
    ["no increase", "", null, null],
    ["an increase of 0", "0", null, null],
    ["a chosen month", "3", 0.03, 9],
  ])("%s", (_name, rate, sentRate, sentMonth) => {
    const state = { ...initialBillForm(null, "2027-04-01"), escalation_rate: rate, raise_month: "9" };
    const body = billBody(state, null, 1);
    expect(body.escalation_rate).toBe(sentRate);
    expect(body.raise_month).toBe(sentMonth);
  });

  it("a weekly bill sends its pay date; a monthly one none", () => {
    const state = { ...initialBillForm(null), pay_anchor_date: "2027-04-09" };
    expect(billBody({ ...state, frequency: "every_2_weeks" }, null, 1).pay_anchor_date).toBe("2027-04-09");
    expect(billBody(state, null, 1).pay_anchor_date).toBeNull();
  });
});
