import { describe, expect, it } from "vitest";
import type { Account, BillChangePreview } from "../../../api";
import {
  CONFIGURE_BILL,
  billAmountHint,
  billAmountLabel,
  billBaseline,
  billChoices,
  billSaveCalls,
  billSaveText,
  blockedHint,
  defaultBillChoice,
  isAmountChanged,
  isBillAmountEditable,
  nextBillChoice,
  previewBaseline,
  previewBody,
  previewFits,
  seasonalChoices,
  seasonalHint,
  shownBillChoice,
} from "./billMonth";
import type { ChoiceText } from "./billMonth";

const MONTH = "2027-03-01";

function both(list: ChoiceText[]): [ChoiceText, ChoiceText] {
  const [first, second] = list;
  if (first === undefined || second === undefined) throw new Error("two choices expected");
  return [first, second];
}

function preview(over: Partial<BillChangePreview> = {}): BillChangePreview {
  return {
    bill_id: 7,
    month: MONTH,
    amount: 120,
    current: [{ month: MONTH, amount: 100 }],
    this_month_only: [],
    onward: [],
    usual: null,
    existing: { this_month_only: null, onward: null },
    ...over,
  };
}

const fullCard: Account = { id: 3, name: "Visa", type: "credit_card", cc_payment_type: "full" };
const checking: Account = { id: 4, name: "Checking", type: "checking" };

describe("isBillAmountEditable", () => {
  it.each([
    ["computed card payment, current month", 3, { past: false, future: false }, false],
    ["computed card payment, a later month", 3, { past: false, future: true }, true],
    ["ordinary bill, current month", 4, { past: false, future: false }, true],
    ["ordinary bill, past month", 4, { past: true, future: false }, false],
  ])("%s", (_name, payTo, month, editable) => {
    expect(isBillAmountEditable({ pay_to_account_id: payTo }, [fullCard, checking], month)).toBe(editable);
  });
});

describe("billBaseline", () => {
  it.each([
    [{ is_envelope: 1, default_amount: 300, display_amount: 120 }, 300],
    [{ is_envelope: 0, default_amount: 300, display_amount: 120 }, 120],
    [{ is_envelope: 0, default_amount: 300, display_amount: null }, 300],
    [{ is_envelope: 0, default_amount: null, display_amount: null }, 0],
  ])("%o starts at %d", (bill, baseline) => {
    expect(billBaseline(bill)).toBe(baseline);
  });

  it("takes the month's amount from the preview only when it is for this month", () => {
    expect(previewBaseline(preview(), MONTH)).toBe(100);
    expect(previewBaseline(preview({ current: [{ month: "2027-04-01", amount: 90 }] }), MONTH)).toBeNull();
  });
});

describe("a bill paid several times a month", () => {
  it.each<[string, boolean, string, string | undefined]>([
    [
      "every_2_weeks",
      true,
      "December 2026 amount per payment",
      "This bill is paid every 2 weeks: enter one payment, not the month's total.",
    ],
    ["monthly", true, "December 2026 amount", undefined],
    ["quarterly", true, "December 2026 amount", undefined],
    ["every_2_weeks", false, "Amount", undefined],
  ])("%s (editable %s) is typed as %j", (frequency, editable, label, hint) => {
    const perPayment = frequency === "every_2_weeks";
    expect(billAmountLabel(editable, "2026-12-01", perPayment)).toBe(label);
    expect(billAmountHint(editable, { frequency })).toBe(hint);
  });

  it("starts at one payment of the month the preview reports", () => {
    const answer = preview({ current: [{ month: MONTH, amount: 1237.5, payments: 3 }] });
    expect(previewBaseline(answer, MONTH, true)).toBe(412.5);
    expect(previewBaseline(answer, MONTH, false)).toBe(1237.5);
  });
});

describe("isAmountChanged", () => {
  it.each([
    [100.004, true, false],
    [100.005, true, true],
    [99.995, true, true],
    [150, false, false],
  ])("typed %d (editable %s) changed: %s", (typed, editable, changed) => {
    expect(isAmountChanged(editable, typed, 100)).toBe(changed);
  });
});

describe("previewFits", () => {
  it.each([
    ["the answer for the typed amount", preview(), 120.004, false, true],
    ["an answer for an older amount", preview(), 121, false, false],
    ["a seasonal answer without usual", preview(), 120, true, false],
    ["no answer", null, 120, false, false],
  ])("%s", (_name, answer, typed, seasonal, fits) => {
    expect(previewFits(answer, typed, seasonal)).toBe(fits);
  });
});

describe("billChoices", () => {
  it.each([
    ["monthly", "Set $120.00 as the new monthly amount, starting March 2027"],
    ["annual", "Set $120.00 as the new yearly amount, starting March 2027"],
    ["quarterly", "Set $120.00 as the new quarterly amount, starting March 2027"],
    ["biweekly", "Set $120.00 as the new amount per payment, starting March 2027"],
  ])("names a %s bill's amount", (frequency, title) => {
    const [month, onward] = both(billChoices({ preview: preview(), month: MONTH, amount: 120, frequency }));
    expect(month).toEqual({
      value: "month",
      title: "Use $120.00 for March 2027 only",
      detail: "Later payments stay as they are",
      note: null,
    });
    expect(onward).toEqual({ value: "onward", title, detail: "Every later payment", note: null });
  });

  it("tells the next payments and the changes it replaces", () => {
    const answer = preview({
      this_month_only: [
        { month: MONTH, amount: 120 },
        { month: "2027-04-01", amount: 100 },
      ],
      onward: [
        { month: MONTH, amount: 120 },
        { month: "2027-04-01", amount: 120 },
        { month: "2027-05-01", amount: 125.5 },
      ],
      existing: {
        this_month_only: { id: 1, kind: "set", value: 110 },
        onward: { id: 2, kind: "set", value: 115 },
      },
    });
    const [month, onward] = both(
      billChoices({ preview: answer, month: MONTH, amount: 120, frequency: "monthly" }),
    );
    expect(month.detail).toBe("After that, April 2027 is $100.00 again");
    expect(month.note).toBe("Replaces the March 2027-only amount you entered earlier ($110.00).");
    expect(onward.detail).toBe("Next: April 2027 $120.00 · May 2027 $125.50");
    expect(onward.note).toBe("Replaces the change you entered for March 2027 ($115.00).");
  });
});

describe("the choices of a bill paid several times a month", () => {
  const DECEMBER = "2026-12-01";
  const entry = (month: string, amount: number, payments: number) => ({ month, amount, payments });
  type Lists = Pick<BillChangePreview, "current" | "this_month_only" | "onward">;
  // $412.50 every 2 weeks ("Daycare"): three payments in December 2026, two in January and February.
  const daycare = (
    current: BillChangePreview["current"],
    thisMonthOnly: BillChangePreview["current"],
    onward: BillChangePreview["current"],
  ): Lists => ({
    current,
    this_month_only: thisMonthOnly,
    onward,
  });

  it.each<[string, Lists, number, string, [string, string], [string, string]]>([
    [
      "a month of three payments",
      daycare(
        [entry(DECEMBER, 1237.5, 3), entry("2027-01-01", 825, 2), entry("2027-02-01", 825, 2)],
        [entry(DECEMBER, 300, 3), entry("2027-01-01", 825, 2), entry("2027-02-01", 825, 2)],
        [entry(DECEMBER, 300, 3), entry("2027-01-01", 200, 2), entry("2027-02-01", 200, 2)],
      ),
      100,
      "every_2_weeks",
      [
        "Use $100.00 a payment for December 2026 only",
        "December 2026: 3 payments, $300.00. After that, January 2027 is $412.50 a payment again",
      ],
      [
        "Set $100.00 as the new amount per payment, starting December 2026",
        "December 2026: 3 payments, $300.00. Next: January 2027 $100.00 a payment · February 2027 $100.00 a payment",
      ],
    ],
    [
      "a month of three payments set to $10.00",
      daycare(
        [entry(DECEMBER, 240, 3), entry("2027-01-01", 160, 2)],
        [entry(DECEMBER, 30, 3), entry("2027-01-01", 160, 2)],
        [entry(DECEMBER, 30, 3), entry("2027-01-01", 20, 2)],
      ),
      10,
      "every_2_weeks",
      [
        "Use $10.00 a payment for December 2026 only",
        "December 2026: 3 payments, $30.00. After that, January 2027 is $80.00 a payment again",
      ],
      [
        "Set $10.00 as the new amount per payment, starting December 2026",
        "December 2026: 3 payments, $30.00. Next: January 2027 $10.00 a payment",
      ],
    ],
    [
      "a month of two payments set to $0.00",
      daycare(
        [entry(DECEMBER, 160, 2), entry("2027-01-01", 240, 3)],
        [entry(DECEMBER, 0, 2), entry("2027-01-01", 240, 3)],
        [entry(DECEMBER, 0, 2), entry("2027-01-01", 0, 3)],
      ),
      0,
      "every_2_weeks",
      [
        "Use $0.00 a payment for December 2026 only",
        "December 2026: 2 payments, $0.00. After that, January 2027 is $80.00 a payment again",
      ],
      [
        "Set $0.00 as the new amount per payment, starting December 2026",
        "December 2026: 2 payments, $0.00. Next: January 2027 $0.00 a payment",
      ],
    ],
    [
      "one payment already ticked paid",
      daycare(
        [entry(DECEMBER, 825, 2), entry("2027-01-01", 825, 2)],
        [entry(DECEMBER, 200, 2), entry("2027-01-01", 825, 2)],
        [entry(DECEMBER, 200, 2), entry("2027-01-01", 200, 2)],
      ),
      100,
      "every_2_weeks",
      [
        "Use $100.00 a payment for December 2026 only",
        "December 2026: 2 payments, $200.00. After that, January 2027 is $412.50 a payment again",
      ],
      [
        "Set $100.00 as the new amount per payment, starting December 2026",
        "December 2026: 2 payments, $200.00. Next: January 2027 $100.00 a payment",
      ],
    ],
    [
      "a next month of its own one-month amount is not paid again",
      daycare(
        [entry(DECEMBER, 1237.5, 3), entry("2027-01-01", 2800, 2)],
        [entry(DECEMBER, 300, 3), entry("2027-01-01", 2800, 2)],
        [entry(DECEMBER, 300, 3), entry("2027-01-01", 2800, 2)],
      ),
      100,
      "every_2_weeks",
      [
        "Use $100.00 a payment for December 2026 only",
        "December 2026: 3 payments, $300.00. After that, January 2027 is $1,400.00 a payment",
      ],
      [
        "Set $100.00 as the new amount per payment, starting December 2026",
        "December 2026: 3 payments, $300.00. Next: January 2027 $1,400.00 a payment",
      ],
    ],
    [
      "a monthly bill whose next month has an amount of its own",
      daycare(
        [entry(DECEMBER, 100, 1), entry("2027-01-01", 140, 1)],
        [entry(DECEMBER, 120, 1), entry("2027-01-01", 140, 1)],
        [entry(DECEMBER, 120, 1), entry("2027-01-01", 140, 1)],
      ),
      120,
      "monthly",
      ["Use $120.00 for December 2026 only", "After that, January 2027 is $140.00"],
      ["Set $120.00 as the new monthly amount, starting December 2026", "Next: January 2027 $140.00"],
    ],
  ])("%s", (_name, lists, amount, frequency, month, onward) => {
    const answer = preview({ month: DECEMBER, amount, ...lists });
    const [once, lasting] = both(billChoices({ preview: answer, month: DECEMBER, amount, frequency }));
    expect([once.title, once.detail]).toEqual(month);
    expect([lasting.title, lasting.detail]).toEqual(onward);
  });

  it("speaks of a seasonal bill paid every 2 weeks per payment", () => {
    const answer = preview({
      this_month_only: [entry(MONTH, 300, 3)],
      usual: {
        now: [entry(MONTH, 1237.5, 3), entry("2028-03-01", 825, 2)],
        after: [entry(MONTH, 300, 3), entry("2028-03-01", 200, 2)],
        blocked: false,
        governed_by: null,
      },
    });
    const [every, month] = both(
      seasonalChoices({ preview: answer, month: MONTH, amount: 100, frequency: "every_2_weeks" }),
    );
    expect(every).toEqual({
      value: "usual",
      title: "Use $100.00 a payment as the estimate for every March",
      detail:
        "March 2027: 3 payments, $300.00. This changes every March, starting March 2027. You can change it again any time.",
      note: "The March estimate is $412.50 a payment now.",
    });
    expect([month.title, month.detail]).toEqual([
      "Use $100.00 a payment for March 2027 only",
      "March 2027: 3 payments, $300.00. Other Marchs stay $412.50 a payment",
    ]);
  });
});

describe("seasonalChoices", () => {
  const usual = (over: Partial<NonNullable<BillChangePreview["usual"]>> = {}) => ({
    now: [
      { month: MONTH, amount: 100 },
      { month: "2028-03-01", amount: 100 },
    ],
    after: [
      { month: MONTH, amount: 120 },
      { month: "2028-03-01", amount: 120 },
    ],
    blocked: false,
    governed_by: null,
    ...over,
  });

  it("offers the usual amount and the month alone", () => {
    const [every, month] = both(
      seasonalChoices({ preview: preview({ usual: usual() }), month: MONTH, amount: 120 }),
    );
    expect(every).toEqual({
      value: "usual",
      title: "Use $120.00 as the estimate for every March",
      detail: "This changes every March, starting March 2027. You can change it again any time.",
      note: "The March estimate is $100.00 now.",
    });
    expect(month).toEqual({
      value: "month",
      title: "Use $120.00 for March 2027 only",
      detail: "Other Marchs stay $100.00",
      note: null,
    });
  });

  it("names an earlier March that changes too and the month-only amount it removes", () => {
    const answer = preview({
      usual: usual({ now: [{ month: MONTH, amount: 120 }], after: [{ month: "2026-03-01", amount: 120 }] }),
      existing: { this_month_only: { id: 4, kind: "set", value: 90 }, onward: null },
    });
    const [every, month] = both(seasonalChoices({ preview: answer, month: MONTH, amount: 120 }));
    expect(every.detail).toBe(
      "This changes every March, including March 2026. You can change it again any time.",
    );
    expect(every.note).toBe("Also removes the March 2027-only amount you entered earlier ($90.00).");
    expect(month.detail).toBe("Other Marchs stay as they are");
    expect(month.note).toBe("Replaces the March 2027-only amount you entered earlier ($90.00).");
  });

  it("names the button that holds the twelve amounts as it reads, its … ending the sentence", () => {
    expect(CONFIGURE_BILL).toBe("Configure bill…");
    expect(seasonalHint("Heating")).toBe(
      "Heating is seasonal: each month of the year has its own usual amount. (All twelve are under Configure bill…)",
    );
  });

  it("offers only the month when the usual amount is governed elsewhere", () => {
    const answer = preview({ usual: usual({ blocked: true }) });
    expect(seasonalChoices({ preview: answer, month: MONTH, amount: 120 }).map((c) => c.value)).toEqual([
      "month",
    ]);
    expect(shownBillChoice("usual", true)).toBe("month");
  });

  it.each([
    [
      { id: 9, kind: "percent", value: 5, effective_month: "2026-01-01" },
      "A change you entered earlier controls March here: 5%, starting January 2026. ",
    ],
    [
      { id: 9, kind: "set", value: 80, effective_month: "2026-01-01" },
      "A change you entered earlier controls March here: $80.00, starting January 2026. ",
    ],
    [null, "A change you entered earlier controls March here. "],
  ])("explains the block by %o", (governing, opening) => {
    const answer = preview({ usual: usual({ blocked: true, governed_by: governing }) });
    expect(blockedHint(answer, MONTH)).toBe(
      `${opening}So the usual March amount can't be changed from this month. To change that, use the Bills page (Scheduled changes).`,
    );
  });
});

describe("the default choice", () => {
  it.each([
    [true, "2027-09-01", false, "usual"],
    [true, "2027-10-01", false, "month"],
    [true, "2027-04-01", true, "month"],
    [false, "2027-04-01", false, null],
  ])("seasonal %s, month %s, blocked %s: %s", (seasonal, month, blocked, choice) => {
    expect(defaultBillChoice(seasonal, month, MONTH, blocked)).toBe(choice);
  });

  it("returns to the default on every keystroke", () => {
    const defaults = { seasonal: true, month: "2027-06-01", currentMonth: MONTH, blocked: false };
    const chosen = nextBillChoice("usual", { type: "chose", choice: "month" }, defaults);
    expect(chosen).toBe("month");
    expect(nextBillChoice(chosen, { type: "typed" }, defaults)).toBe("usual");
  });
});

describe("saving", () => {
  it.each([
    [false, false, null, "Save"],
    [false, true, null, "Choose one above"],
    [false, true, "month", "Save"],
    [true, true, "month", "Saving…"],
  ] as const)("busy %s, changed %s, choice %s: %s", (busy, changed, choice, text) => {
    expect(billSaveText(busy, changed, choice)).toBe(text);
  });

  it("asks for a preview of two months", () => {
    expect(previewBody(7, MONTH, 120)).toEqual({ bill_id: 7, effective_month: MONTH, amount: 120, count: 2 });
  });

  const base = { billId: 7, month: MONTH, oldLabel: "Power", label: "Power", amount: 120, changed: true };
  const amount = { bill_id: 7, effective_month: MONTH, amount: 120 };
  it.each([
    ["usual", [{ command: "set_bill_usual_amount", body: amount }]],
    ["month", [{ command: "set_month_override", body: amount }]],
    ["onward", [{ command: "create_bill_schedule", body: { ...amount, label: null } }]],
  ] as const)("sends the %s choice", (choice, calls) => {
    expect(billSaveCalls({ ...base, choice })).toEqual(calls);
  });

  it("renames first, and back at the baseline saves only the label", () => {
    expect(billSaveCalls({ ...base, label: " Electric ", choice: "month" })[0]).toEqual({
      command: "update_bill",
      billId: 7,
      body: { label: "Electric" },
    });
    expect(billSaveCalls({ ...base, label: "Electric", changed: false, choice: null })).toEqual([
      { command: "update_bill", billId: 7, body: { label: "Electric" } },
    ]);
    expect(billSaveCalls({ ...base, label: "  ", changed: false, choice: null })).toEqual([]);
  });
});
