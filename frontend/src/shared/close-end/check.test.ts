import { describe, expect, it } from "vitest";
import type { Account, AccountUse, CloseAccountCheck } from "../../api";
import { CHECK_LIST_MAX, checkNameList, closeCheckText } from "./check";

const CHECKING: Account = { id: 3, name: "Everyday", type: "checking", current_balance: 120.5 };
const CARD: Account = { id: 4, name: "Visa", type: "credit_card", current_balance: 310 };

const use = (over: Partial<AccountUse>): AccountUse => ({
  label: "Rent",
  kind: "bill",
  role: "paid_from",
  month: null,
  scenario: null,
  ...over,
});

const check = (over: Partial<CloseAccountCheck> = {}): CloseAccountCheck => ({
  id: 3,
  name: "Everyday",
  type: "checking",
  balance: 0,
  has_money: false,
  is_default: false,
  uses: [],
  can_close: false,
  can_delete: false,
  ...over,
});

const MONEY_TAIL =
  " Tallyroost can only delete an account when its balance is 0. Check your balances at your bank and update them here.";
const DEFAULT_TAIL =
  " Choose another default first: on this page, click ☆ Set default in the row of the account you want to use.";

describe("closeCheckText", () => {
  it("money, default and one bill: three reasons, and the delete line says these are", () => {
    const text = closeCheckText(
      CHECKING,
      check({ has_money: true, balance: 120.5, is_default: true, uses: [use({})] }),
      "delete",
    );
    expect(text.title).toBe('"Everyday" can\'t be deleted yet.');
    expect(text.reasons).toEqual([
      { strong: "Everyday still has a balance of $120.50.", text: MONEY_TAIL },
      { strong: "Everyday is your default account.", text: DEFAULT_TAIL },
      {
        strong: "This bill is still paid from Everyday:",
        text: " Rent. On the Bills page, choose another account for this bill, or end the bill.",
      },
    ]);
    expect(text.deleteLine).toBe(
      "When these are done, you can close Everyday instead of deleting it. Closing keeps its history.",
    );
  });

  it.each<[string, Account, number | null, string]>([
    ["a card owes its absolute balance", CARD, -310, "You still owe $310.00 on Visa."],
    [
      "a line of credit owes",
      { ...CARD, name: "HELOC", type: "line_of_credit" },
      1200,
      "You still owe $1,200.00 on HELOC.",
    ],
    ["an overdrawn checking keeps its sign", CHECKING, -42, "Everyday still has a balance of -$42.00."],
  ])("money: %s", (_case, account, balance, strong) => {
    const [reason] = closeCheckText(account, check({ has_money: true, balance }), "close").reasons;
    expect(reason?.strong).toBe(strong);
    expect(reason?.text).toContain("Tallyroost can only close an account");
  });

  it.each<[string, Partial<CloseAccountCheck>, string]>([
    ["money alone", { has_money: true, balance: 5 }, "this is"],
    ["the default alone", { is_default: true }, "this is"],
    ["one Harvest item", { uses: [use({ scenario: "Trip" })] }, "this is"],
    ["two bills in one group", { uses: [use({}), use({ label: "Gym" })] }, "these are"],
    [
      "money and an event",
      { has_money: true, balance: 5, uses: [use({ kind: "transfer", role: "into" })] },
      "these are",
    ],
  ])("the delete line counts every reason: %s", (_case, over, words) => {
    expect(closeCheckText(CHECKING, check(over), "delete").deleteLine).toBe(
      `When ${words} done, you can close Everyday instead of deleting it. Closing keeps its history.`,
    );
  });

  it("has no delete line when closing", () => {
    const text = closeCheckText(CHECKING, check({ is_default: true }), "close");
    expect(text.title).toBe('"Everyday" can\'t be closed yet.');
    expect(text.deleteLine).toBeNull();
  });

  it("names six of eight bills and counts the rest", () => {
    const uses = Array.from({ length: 8 }, (_, i) => use({ label: `Bill ${i + 1}` }));
    const [reason] = closeCheckText(CHECKING, check({ uses }), "close").reasons;
    expect(reason).toEqual({
      strong: "These bills are still paid from Everyday:",
      text: " Bill 1 · Bill 2 · Bill 3 · Bill 4 · Bill 5 · Bill 6 · and 2 more. On the Bills page, choose another account for each bill, or end the bill.",
    });
  });

  it.each<[string[], string]>([
    [[], ""],
    [["A"], "A"],
    [["A", "B", "C", "D", "E", "F"], "A · B · C · D · E · F"],
    [["A", "B", "C", "D", "E", "F", "G"], "A · B · C · D · E · F · and 1 more"],
  ])("checkNameList(%j)", (names, expected) => {
    expect(CHECK_LIST_MAX).toBe(6);
    expect(checkNameList(names)).toBe(expected);
  });

  it.each<[string, AccountUse, string]>([
    [
      "a monthly transfer has no month",
      use({ label: "To savings", kind: "transfer", role: "out_of" }),
      "To savings, a monthly transfer",
    ],
    [
      "a once-only transfer",
      use({ label: "Deposit", kind: "transfer", role: "into", month: "2027-05-01" }),
      "Deposit, a transfer planned for May 2027",
    ],
    [
      "a one-time expense",
      use({ label: "Roof", kind: "one_time_expense", month: "2027-03-01" }),
      "Roof, planned for March 2027",
    ],
    [
      "a one-time income without a month",
      use({ label: "Bonus", kind: "one_time_income", role: "paid_into" }),
      "Bonus, planned for —",
    ],
  ])("event and transfer names: %s", (_case, event, name) => {
    const [reason] = closeCheckText(CHECKING, check({ uses: [event] }), "close").reasons;
    expect(reason?.text.startsWith(` ${name}. `)).toBe(true);
  });

  it("names a Harvest item with its scenario, live or not by its kind", () => {
    const uses = [use({ label: "Flights", kind: "one_time_expense", month: "2027-06-01", scenario: "Trip" })];
    const [reason] = closeCheckText(CHECKING, check({ uses }), "close").reasons;
    expect(reason?.text).toBe(
      ' Flights (in "Trip"). On the Harvest page, open the scenario, then choose another account for this item (✎) or remove it (×).',
    );
  });

  // Each group with one item and with two: the head, the fix.
  it.each<[string, Partial<AccountUse>, string, string, string, string]>([
    [
      "bills paid from",
      { kind: "bill", role: "paid_from" },
      "This bill is still paid from Everyday:",
      "These bills are still paid from Everyday:",
      "On the Bills page, choose another account for this bill, or end the bill.",
      "On the Bills page, choose another account for each bill, or end the bill.",
    ],
    [
      "bills paid to",
      { kind: "bill", role: "paid_to" },
      "This bill still pays into Everyday:",
      "These bills still pay into Everyday:",
      "On the Bills page, choose another account for this bill, or end the bill.",
      "On the Bills page, choose another account for each bill, or end the bill.",
    ],
    [
      "bills spending on",
      { kind: "bill", role: "spending_on" },
      "This bill still uses Everyday:",
      "These bills still use Everyday:",
      "On the Bills page, choose another account for this bill, or end the bill.",
      "On the Bills page, choose another account for each bill, or end the bill.",
    ],
    [
      "income",
      { kind: "income", role: "paid_into" },
      "This income is still paid into Everyday:",
      "This income is still paid into Everyday:",
      "On the Income page, choose another account, or end the income.",
      "On the Income page, choose another account, or end the income.",
    ],
    [
      "events",
      { kind: "one_time_expense", role: "paid_from", month: "2027-03-01" },
      "This event still uses Everyday:",
      "These events still use Everyday:",
      "On the Events page, choose another account for this event, or delete the event.",
      "On the Events page, choose another account for each event, or delete the event.",
    ],
    [
      "transfers",
      { kind: "transfer", role: "out_of" },
      "This transfer still uses Everyday:",
      "These transfers still use Everyday:",
      "On the Transfers page, choose another account for this transfer, or end or delete it.",
      "On the Transfers page, choose another account for each transfer, or end or delete it.",
    ],
    [
      "Harvest items",
      { kind: "bill", role: "paid_from", scenario: "Trip" },
      "This item in your Harvest scenarios still uses Everyday:",
      "These items in your Harvest scenarios still use Everyday:",
      "On the Harvest page, open the scenario, then choose another account for this item (✎) or remove it (×).",
      "On the Harvest page, open the scenario, then choose another account for each item (✎) or remove the item (×).",
    ],
  ])("group %s, one and more", (_case, over, headOne, headMore, fixOne, fixMore) => {
    const one = closeCheckText(CHECKING, check({ uses: [use(over)] }), "close").reasons;
    expect(one).toHaveLength(1);
    expect(one[0]?.strong).toBe(headOne);
    expect(one[0]?.text.endsWith(`. ${fixOne}`)).toBe(true);
    const more = closeCheckText(CHECKING, check({ uses: [use(over), use(over)] }), "close").reasons;
    expect(more).toHaveLength(1);
    expect(more[0]?.strong).toBe(headMore);
    expect(more[0]?.text.endsWith(`. ${fixMore}`)).toBe(true);
  });

  it("lists the groups in a fixed order, whatever the order of the uses", () => {
    const uses = [
      use({ scenario: "Trip" }),
      use({ kind: "transfer", role: "into" }),
      use({ kind: "one_time_income", role: "paid_into", month: "2027-03-01" }),
      use({ kind: "income", role: "paid_into" }),
      use({ role: "spending_on" }),
      use({ role: "paid_to" }),
      use({ role: "paid_from" }),
    ];
    const heads = closeCheckText(CHECKING, check({ uses }), "close").reasons.map((r) => r.strong);
    expect(heads).toEqual([
      "This bill is still paid from Everyday:",
      "This bill still pays into Everyday:",
      "This bill still uses Everyday:",
      "This income is still paid into Everyday:",
      "This event still uses Everyday:",
      "This transfer still uses Everyday:",
      "This item in your Harvest scenarios still uses Everyday:",
    ]);
  });
});
