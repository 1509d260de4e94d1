import { afterEach, describe, expect, it } from "vitest";
import { addMonths } from "../../format";
import type { ScheduleEntry } from "../../shared";
import { shownBalance, signedBalance, sortAccountsByType } from "./accounts";
import type { Account, Bill } from "./accounts";
import { chosenAccountIds, toggleChosen } from "./AccountStatusTiles";
import {
  actualNetWorth,
  forecastMonths,
  isNegativeCell,
  monthCell,
  monthNetWorth,
  reconcileColumns,
  showsCurrentSection,
  visibleColumns,
} from "./balanceTable";
import type { ProjectionMonths } from "./balanceTable";
import { initialBalanceText, quickUpdateAmounts } from "./quickUpdate";
import { reorderVisible, toggleColumn } from "./TableColumnPicker";
import { freshness, monthLabel, tileStatus } from "./tileStatus";
import type { ProjectedMonths } from "./tileStatus";
import { PAYOFF_CASES } from "../../testing/payoffCases";
import { currentMonthStart } from "../../format";
import type { ProjectionMonth } from "../../api";

const account = (id: number, type: string, over: Partial<Account> = {}): Account => ({
  id,
  name: `${type} ${id}`,
  type,
  current_balance: 100,
  ...over,
});

describe("sortAccountsByType", () => {
  it("ranks investment with savings, keeps list order within a rank and puts unknown types last", () => {
    const accounts = [
      account(1, "line_of_credit"),
      account(2, "mystery"),
      account(3, "savings"),
      account(4, "credit_card"),
      account(5, "investment"),
      account(6, "other"),
      account(7, "savings"),
      account(8, "checking"),
    ];
    expect(sortAccountsByType(accounts).map((a) => a.id)).toEqual([8, 3, 5, 7, 6, 4, 1, 2]);
  });
});

describe("balances shown and counted", () => {
  it.each<[string, Account, number, number]>([
    [
      "an overdrawn checking account keeps its sign",
      account(1, "checking", { current_balance: -50 }),
      -50,
      -50,
    ],
    ["a card owes its absolute balance", account(2, "credit_card", { current_balance: 300 }), 300, -300],
    [
      "a credit line owes its absolute balance",
      account(3, "line_of_credit", { current_balance: -120 }),
      120,
      -120,
    ],
    ["a missing balance is 0", account(4, "savings", { current_balance: null }), 0, 0],
  ])("%s", (_name, a, shown, signed) => {
    expect(shownBalance(a)).toBe(shown);
    expect(signedBalance(a)).toBe(signed);
  });
});

describe("the tile chooser", () => {
  const accounts = [account(1, "checking"), account(2, "savings"), account(3, "credit_card")];

  it("shows the checking accounts and the cards by default", () => {
    expect(chosenAccountIds(accounts, null)).toEqual(["1", "3"]);
    expect(chosenAccountIds(accounts, ["2"])).toEqual(["2"]);
  });

  it("never removes the last chosen account", () => {
    expect(toggleChosen(accounts, ["1", "3"], "1")).toEqual(["3"]);
    expect(toggleChosen(accounts, ["3"], "3")).toEqual(["3"]);
    expect(toggleChosen(accounts, ["3", "99"], "3")).toEqual(["3"]);
    expect(toggleChosen(accounts, ["3"], "2")).toEqual(["3", "2"]);
  });
});

describe("freshness", () => {
  const savedTz = process.env.TZ;
  afterEach(() => {
    process.env.TZ = savedTz;
  });
  const now = new Date(2027, 2, 20, 15, 30);

  it.each<[string | null, string, boolean]>([
    ["2027-03-20", "Tended to today", false],
    ["2027-03-19", "Tended to yesterday", false],
    ["2027-03-17", "Tended to 3 days ago", false],
    ["2027-03-16", "Needs attention — 4 days ago", true],
    ["2027-03-21", "Tended to today", false],
    ["2027-03-20 08:15:00", "Tended to today", false],
    [null, "never updated", true],
    ["soon", "never updated", true],
    ["2027-02-31", "never updated", true],
  ])("updated %s reads %s", (date, text, stale) => {
    expect(freshness(date, now)).toEqual({ text, stale });
  });

  it("counts local calendar days across a daylight-saving change", () => {
    process.env.TZ = "America/New_York";
    // Clocks went forward on 9 March 2025 and back on 2 November 2025.
    expect(freshness("2025-03-08", new Date(2025, 2, 11, 0, 30)).text).toBe("Tended to 3 days ago");
    expect(freshness("2025-11-01", new Date(2025, 10, 5, 23, 30)).text).toBe("Needs attention — 4 days ago");
    expect(freshness("2025-03-09", new Date(2025, 2, 10, 0, 5)).text).toBe("Tended to yesterday");
  });
});

describe("the tile's payoff month", () => {
  it.each(PAYOFF_CASES)("is the month the forecast pays the card off: $name", (c) => {
    const thisMonth = currentMonthStart();
    const status = tileStatus(c.account, [c.bill], [], thisMonth, c.months);
    if (c.payoffIn === null) {
      expect(status.kind).toBe("fresh");
    } else {
      expect(status).toEqual({
        kind: "payoff",
        text: `Paid off ${monthLabel(addMonths(thisMonth, c.payoffIn))}`,
      });
    }
  });

  it("names the month in the system's locale", () => {
    const label = (y: number, m: number) =>
      new Date(y, m, 1).toLocaleDateString(undefined, { month: "short", year: "numeric" });
    expect(monthLabel("2028-04-01")).toBe(label(2028, 3));
  });
});

describe("the tile status", () => {
  const now = new Date(2027, 4, 10);
  const month = "2027-05-01";
  const card = account(3, "credit_card", {
    cc_payment_type: "minimum",
    current_balance: 1000,
    interest_rate: 0,
  });
  const fullCard = account(4, "credit_card", { cc_payment_type: "full", balance_updated_at: "2027-05-10" });
  const bills: Bill[] = [
    { id: 30, pay_to_account_id: 3, display_amount: 100 },
    { id: 40, pay_to_account_id: 4, display_amount: 0 },
    { id: 41, pay_to_account_id: 3, display_amount: 999 },
  ];
  const entry = (over: Partial<ScheduleEntry>): ScheduleEntry => ({
    id: 1,
    bill_id: 40,
    effective_month: month,
    amount: 90,
    sandbox_session_id: null,
    is_terminator: 0,
    source: "prune",
    one_month: 1,
    ...over,
  });

  it("asks for a payment on a card without a payment bill", () => {
    expect(tileStatus(card, [], [], month, [], now)).toEqual({
      kind: "setup",
      text: "No payment scheduled →",
    });
  });

  // This month and the next, the card's payment bill (40) paying what each month holds.
  const paying = (paid: Array<number | undefined>): ProjectedMonths =>
    paid.map((amount, i) => [
      addMonths(month, i),
      { bills_applied: amount === undefined ? {} : { "40": amount } } as ProjectionMonth,
    ]);
  const ONE_MONTH_TITLE =
    "A schedule entry for 2027-05 only is setting this payment, not the card's usual rule. Other months are unaffected.";
  const LASTING_TITLE =
    "A schedule entry starting 2027-05 is setting this payment, not the card's usual rule. It keeps applying until a later entry replaces it.";

  it.each<[string, Partial<ScheduleEntry>, ProjectedMonths, string, string]>([
    [
      "a statement's amount above what the forecast pays: the forecast's payment",
      { source: "statement", amount: 900 },
      paying([800, undefined]),
      "Statement · $800.00 this month",
      `${ONE_MONTH_TITLE} It sets $900.00; the forecast pays $800.00 this month.`,
    ],
    [
      "a month the forecast pays nothing in",
      { source: "statement", amount: 100 },
      paying([undefined, 50]),
      "Statement · nothing left to pay this month",
      `${ONE_MONTH_TITLE} It sets $100.00; the forecast pays nothing more this month.`,
    ],
    [
      "a lasting plan the forecast pays as set",
      { one_month: 0 },
      paying([90, 90]),
      "Prune plan · $90.00 this month",
      LASTING_TITLE,
    ],
    [
      "no forecast: the entry's own amount, said to be its",
      {},
      [],
      "Prune plan sets $90.00",
      ONE_MONTH_TITLE,
    ],
  ])("shows the schedule entry setting this month's payment: %s", (_case, over, months, text, title) => {
    expect(tileStatus(fullCard, bills, [entry(over)], month, months, now)).toEqual({
      kind: "schedule",
      text,
      title,
    });
  });

  it("falls back to the next rule when this month's entry is a terminator", () => {
    const status = tileStatus(fullCard, bills, [entry({ amount: null, is_terminator: 1 })], month, [], now);
    expect(status).toEqual({ kind: "full", text: "Pays in full each month" });
  });

  it("runs the card's rule from this month where there is no forecast, with its first payment bill", () => {
    // The minimum rule on 1,000 at 0 % pays 25 a month: 40 payments from this month.
    expect(tileStatus(card, bills, [], month, [], now)).toEqual({
      kind: "payoff",
      text: `Paid off ${monthLabel(addMonths(month, 39))}`,
    });
    // A fixed card pays its first payment bill's 100, not the 999 of the other: 10 payments.
    expect(tileStatus({ ...card, cc_payment_type: "fixed" }, bills, [], month, [], now)).toEqual({
      kind: "payoff",
      text: `Paid off ${monthLabel(addMonths(month, 9))}`,
    });
  });

  const projected = (balances: Array<number | null>): ProjectedMonths =>
    balances.map((balance, i) => [
      addMonths(month, i),
      { account_balances: balance === null ? {} : { "3": balance } } as ProjectionMonth,
    ]);

  it.each<[string, Array<number | null>, number]>([
    ["the first month at $0 after owing", [-500, -100, 0, 0, -30, 0], 2],
    ["paid off within this month", [0, 0, -10], 0],
    ["a card in credit counts as paid off", [-40, 12.5], 1],
    // From 970 after the forecast's third month, 25 a month: 39 more payments.
    ["never at $0 within the forecast: its rule runs on", [-990, -980, -970], 41],
    ["a month without the card's balance is skipped", [-900, null, 0], 2],
  ])("takes the forecast's month: %s", (_case, balances, monthsOn) => {
    expect(tileStatus(card, bills, [], month, projected(balances), now)).toEqual({
      kind: "payoff",
      text: `Paid off ${monthLabel(addMonths(month, monthsOn))}`,
    });
  });

  it("shows freshness when no payoff can be estimated, and for every other account", () => {
    // 5 a month at 24 % never gets there.
    const slow = { ...card, cc_payment_type: "fixed", interest_rate: 0.24, balance_updated_at: "2027-05-09" };
    expect(
      tileStatus(slow, [{ id: 30, pay_to_account_id: 3, display_amount: 5 }], [], month, [], now),
    ).toEqual({
      kind: "fresh",
      text: "Tended to yesterday",
      stale: false,
    });
    expect(tileStatus(account(1, "checking"), bills, [], month, [], now)).toEqual({
      kind: "fresh",
      text: "never updated",
      stale: true,
    });
  });
});

describe("the quick update", () => {
  it.each<[string, Account, string]>([
    ["1,234.50 without trailing zeros", account(1, "checking", { current_balance: 1234.5 }), "1234.5"],
    ["an overdraft keeps its sign", account(1, "checking", { current_balance: -50 }), "-50"],
    ["a card starts at what it owes", account(2, "credit_card", { current_balance: 75.004 }), "75"],
    [
      "a credit line starts at what it owes",
      account(3, "line_of_credit", { current_balance: -80.255 }),
      "80.26",
    ],
    ["a missing balance", account(1, "savings", { current_balance: null }), "0"],
  ])("starts at %s", (_name, a, text) => {
    expect(initialBalanceText(a)).toBe(text);
  });

  it("adds a card's pending charges and refuses a credit", () => {
    const card = account(2, "credit_card");
    expect(quickUpdateAmounts(card, "500", [{ id: 1, label: "", amount: "40" }])).toEqual({
      newBalance: 540,
      credit: 0,
    });
    expect(quickUpdateAmounts(card, "-20", [])).toEqual({ newBalance: -20, credit: 20 });
    expect(quickUpdateAmounts(card, "10", [{ id: 1, label: "refund", amount: "-30" }])).toEqual({
      newBalance: -20,
      credit: 20,
    });
  });

  it("keeps an overdrawn account's negative balance", () => {
    expect(quickUpdateAmounts(account(1, "checking"), "-50", [])).toEqual({ newBalance: -50, credit: 0 });
  });

  it("refuses a line of credit's balance below zero as a credit, as a card's", () => {
    const line = account(4, "line_of_credit");
    expect(quickUpdateAmounts(line, "-100", [])).toEqual({ newBalance: -100, credit: 100 });
    expect(quickUpdateAmounts(line, "12345.60", [])).toEqual({ newBalance: 12345.6, credit: 0 });
  });
});

describe("the balance table", () => {
  it.each<[string, string, number, boolean]>([
    ["a card that owes", "credit_card", -250, true],
    ["a card that owes nothing", "credit_card", 0, false],
    ["a card that owes less than a cent", "credit_card", -0.004, false],
    ["a checking account below zero", "checking", -12.5, true],
    ["a checking account at zero", "checking", -0.004, false],
    ["savings above zero", "savings", 300, false],
  ])("in the negative colour or not: %s", (_case, type, amount, negative) => {
    expect(isNegativeCell(account(1, type), amount)).toBe(negative);
  });

  const months = (from: number, count: number): ProjectionMonths =>
    Object.fromEntries(
      Array.from({ length: count }, (_, i) => {
        const d = new Date(2027, from + i, 1);
        const key = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-01`;
        return [
          key,
          { account_balances: { "1": 10 * i, "2": -5 }, bills_applied: { "20": i % 2 === 0 ? 0 : 55 } },
        ];
      }),
    );
  const projected = months(0, 40);

  it("takes the given number of months after the current month", () => {
    const rows = forecastMonths(projected, "2027-01-01", 24, null);
    expect(rows).toHaveLength(24);
    expect(rows[0]).toBe("2027-02-01");
    expect(rows[23]).toBe("2029-01-01");
  });

  it("takes the months of a chart window and hides the current section when it starts later", () => {
    const window = { start: "2027-07-01", end: "2028-06-01" };
    expect(forecastMonths(projected, "2027-01-01", 24, window)).toHaveLength(12);
    expect(showsCurrentSection("2027-01-01", window)).toBe(false);
    expect(showsCurrentSection("2027-01-01", { start: "2027-01-01", end: "2027-12-01" })).toBe(true);
    expect(showsCurrentSection("2027-01-01", null)).toBe(true);
  });

  it("defaults the columns to every account in type order", () => {
    const accounts = [account(3, "credit_card"), account(1, "checking"), account(2, "savings")];
    expect(reconcileColumns(accounts, null, null)).toEqual({
      order: ["1", "2", "3"],
      hidden: [],
      orderChanged: false,
      hiddenChanged: false,
    });
  });

  it("appends a new account and drops a deleted one from both lists", () => {
    const accounts = [account(1, "checking"), account(3, "credit_card"), account(4, "savings")];
    const columns = reconcileColumns(accounts, ["3", "2", "1"], ["2", "1"]);
    expect(columns).toEqual({
      order: ["3", "1", "4"],
      hidden: ["1"],
      orderChanged: true,
      hiddenChanged: true,
    });
    expect(visibleColumns(accounts, columns).map((a) => a.id)).toEqual([3, 4]);
    expect(reconcileColumns(accounts, ["3", "1", "4"], ["1"])).toMatchObject({
      orderChanged: false,
      hiddenChanged: false,
    });
  });

  it("fills cells with balances, or a pay-in-full card's payment due", () => {
    const checking = account(1, "checking");
    const card = account(2, "credit_card", { cc_payment_type: "full" });
    const bills: Bill[] = [
      { id: 19, pay_to_account_id: 2 },
      { id: 20, pay_to_account_id: 2 },
    ];
    expect(monthCell(checking, projected["2027-03-01"] ?? {}, bills)).toEqual({
      kind: "balance",
      amount: 20,
    });
    expect(monthCell(checking, {}, bills)).toEqual({ kind: "balance", amount: 0 });
    expect(monthCell(card, projected["2027-02-01"] ?? {}, bills)).toEqual({ kind: "due", amount: 55 });
    expect(monthCell(card, projected["2027-03-01"] ?? {}, bills)).toEqual({ kind: "due", amount: null });
    expect(monthCell(card, projected["2027-02-01"] ?? {}, [])).toEqual({ kind: "due", amount: null });
  });

  it("sums net worth over every account", () => {
    expect(monthNetWorth({ account_balances: { "1": 250.5, "2": -100, "3": 0 } })).toBe(150.5);
    expect(
      actualNetWorth([
        account(1, "checking", { current_balance: -50 }),
        account(2, "credit_card", { current_balance: 300 }),
        account(3, "savings", { current_balance: 1000 }),
      ]),
    ).toBe(650);
  });
});

describe("the column picker's lists", () => {
  it("moves a visible column and keeps the hidden ones in place", () => {
    expect(reorderVisible(["1", "2", "3", "4"], ["2"], "1", "4")).toEqual(["3", "2", "4", "1"]);
    expect(reorderVisible(["1", "2", "3"], [], "3", "1")).toEqual(["3", "1", "2"]);
  });

  it("refuses to hide the last visible column and shows a hidden one again at the end", () => {
    expect(toggleColumn(["1", "2"], ["2"], "1")).toEqual({ order: ["1", "2"], hidden: ["2"] });
    expect(toggleColumn(["1", "2", "3"], [], "2")).toEqual({ order: ["1", "2", "3"], hidden: ["2"] });
    expect(toggleColumn(["2", "1", "3"], ["2"], "2")).toEqual({ order: ["1", "3", "2"], hidden: [] });
  });
});
