import { describe, expect, it } from "vitest";
import {
  accountMoveText,
  afterDeleteSentence,
  balanceChangeLine,
  differenceText,
  formatSignedMoney,
  isAccountMove,
  isRemovedItem,
  itemChangeSentence,
  itemName,
  itemNamePlural,
  laterMonthsText,
  moneyLineText,
  planNowSentence,
  previewMoneyLines,
  previewSummary,
  scheduleText,
  shortfallLine,
} from "./sentences";
import type { PreviewItem } from "./sentences";
import { REPAIR_ITEM } from "./testFixtures";

const MINUS = "\u2212\u2060";

const repair = REPAIR_ITEM;

const monthlyBill = (over: Partial<PreviewItem> = {}): PreviewItem => ({
  item_type: "bill",
  id: 7,
  label: "Car payment",
  before: 310,
  after: null,
  months: 14,
  first_month: "2027-04-01",
  last_month: "2028-05-01",
  every_months: 1,
  open_ended: false,
  varies: false,
  ...over,
});

const yearly: PreviewItem = {
  item_type: "bill",
  label: "Insurance",
  before: 900,
  after: null,
  months: 5,
  first_month: "2027-03-01",
  last_month: "2031-03-01",
  every_months: 12,
  open_ended: false,
  varies: false,
};

const phoneMove: PreviewItem = {
  item_type: "bill",
  label: "Phone",
  before: 80,
  after: 80,
  months: 30,
  first_month: "2027-04-01",
  last_month: "2029-09-01",
  every_months: 1,
  open_ended: true,
  from: "Checking",
  from_before: "Checking",
  from_after: "Savings",
  to_before: null,
  to_after: null,
};

describe("formatSignedMoney", () => {
  it.each([
    [120, "$120.00"],
    [-1350, `${MINUS}$1,350.00`],
    [-0.004, "$0.00"],
    [null, "\u2014"],
  ])("%s gives %s", (amount, text) => {
    expect(formatSignedMoney(amount)).toBe(text);
  });
});

describe("names", () => {
  it.each<[string, PreviewItem, string, string]>([
    ["a payment gets its noun", repair, "Repair payment", "Repair payments"],
    ["a label ending in the noun stays", monthlyBill(), "Car payment", "Car payments"],
    ["case does not matter", { item_type: "bill", label: "Car PAYMENT" }, "Car PAYMENT", "Car PAYMENTs"],
    ["income has no plural s", { item_type: "income", label: "Salary" }, "Salary income", "Salary income"],
    ["one-time income", { item_type: "one_time_income", label: "Bonus" }, "Bonus income", "Bonus income"],
    [
      "a transfer",
      { item_type: "one_time_transfer", label: "Savings" },
      "Savings transfer",
      "Savings transfers",
    ],
    ["no label", { item_type: "transfer", label: null }, "Unnamed transfer", "Unnamed transfers"],
  ])("%s", (_, item, name, plural) => {
    expect(itemName(item)).toBe(name);
    expect(itemNamePlural(item)).toBe(plural);
  });

  it("tells an account move from a removal", () => {
    expect(isAccountMove(phoneMove)).toBe(true);
    expect(isRemovedItem(phoneMove)).toBe(false);
    expect(isAccountMove(repair)).toBe(false);
    expect(isRemovedItem(repair)).toBe(true);
    expect(isRemovedItem(monthlyBill({ after: 200 }))).toBe(false);
    // Accounts moved and the item gone on the other side: a removal after all.
    expect(isRemovedItem({ ...phoneMove, after: null })).toBe(true);
  });
});

describe("scheduleText", () => {
  it.each<[string, PreviewItem, string]>([
    ["one month", repair, "in March 2027"],
    ["monthly, ending", monthlyBill(), "every month, April 2027 through May 2028"],
    ["monthly, open-ended", monthlyBill({ open_ended: true }), "every month, starting April 2027"],
    ["yearly", yearly, "every March, 2027 through 2031"],
    ["yearly, open-ended", { ...yearly, open_ended: true }, "every March, starting 2027"],
    ["every 3 months", monthlyBill({ every_months: 3 }), "every 3 months, April 2027 through May 2028"],
    ["irregular", monthlyBill({ every_months: null }), "in some months, April 2027 through May 2028"],
    [
      "irregular, zero",
      monthlyBill({ every_months: 0, open_ended: true }),
      "in some months, starting April 2027",
    ],
  ])("%s", (_, item, text) => {
    expect(scheduleText(item)).toBe(text);
  });
});

describe("laterMonthsText", () => {
  it.each<[Partial<PreviewItem>, string]>([
    [{ every_months: 1, open_ended: true }, "every month after that"],
    [{ every_months: 12, open_ended: true }, "every April after that"],
    [{ every_months: 2, open_ended: false }, "every 2 months after that, through May 2028"],
    [{ every_months: null, open_ended: false }, "in some later months, through May 2028"],
  ])("%j gives %s", (over, text) => {
    expect(laterMonthsText(monthlyBill(over))).toBe(text);
  });
});

describe("planNowSentence and afterDeleteSentence", () => {
  it.each<[string, PreviewItem, string, string]>([
    [
      "the Repair example",
      repair,
      "Pay $120.00 for Repair in March 2027.",
      "No Repair payment in March 2027.",
    ],
    [
      "a bill with 14 payments left",
      monthlyBill(),
      "Pay $310.00 for Car payment every month, April 2027 through May 2028.",
      "The last 14 Car payments go away (April 2027 through May 2028).",
    ],
    [
      "an open-ended monthly bill",
      monthlyBill({ label: "Rent", open_ended: true }),
      "Pay $310.00 for Rent every month, starting April 2027.",
      "No Rent payments at all, starting April 2027.",
    ],
    [
      "the yearly item",
      yearly,
      "Pay $900.00 for Insurance every March, 2027 through 2031.",
      "The last 5 Insurance payments go away (March 2027 through March 2031).",
    ],
    [
      "income over a range",
      { ...monthlyBill(), item_type: "income", label: "Salary", before: 3000 },
      "Receive $3,000.00 from Salary every month, April 2027 through May 2028.",
      "No Salary income, April 2027 through May 2028.",
    ],
    [
      "an amount that varies",
      monthlyBill({ varies: true, open_ended: true }),
      "Pay $310.00 for Car payment in April 2027, then every month after that (the amount changes over time).",
      "No Car payments at all, starting April 2027.",
    ],
    [
      "a transfer with both accounts",
      { ...repair, item_type: "one_time_transfer", label: "Top up", from: "Checking", to: "Savings" },
      "Move $120.00 from Checking to Savings in March 2027.",
      "No Top up transfer in March 2027.",
    ],
    [
      "a transfer without its To account",
      { ...repair, item_type: "transfer", label: "Top up", from: null, to: null },
      "Move $120.00 out of your default account in March 2027.",
      "No Top up transfer in March 2027.",
    ],
    [
      "unlabelled income",
      { ...repair, item_type: "one_time_income", label: null },
      "Receive $120.00 from this income in March 2027.",
      "No Unnamed income in March 2027.",
    ],
    [
      "an unlabelled bill",
      { ...repair, label: "" },
      "Pay $120.00 for this bill in March 2027.",
      "No Unnamed payment in March 2027.",
    ],
  ])("%s", (_, item, planNow, afterDelete) => {
    expect(planNowSentence(item)).toBe(planNow);
    expect(afterDeleteSentence(item)).toBe(afterDelete);
  });
});

describe("accountMoveText and itemChangeSentence", () => {
  it.each<[string, PreviewItem, string]>([
    [
      "the bill draws from another account",
      phoneMove,
      "Every month, starting April 2027: the $80.00 Phone payment will take the money from Savings instead of Checking.",
    ],
    [
      "no From account any more",
      { ...phoneMove, from_after: null },
      "Every month, starting April 2027: the $80.00 Phone payment will no longer take the money from Checking.",
    ],
    [
      "a From account where there was none",
      { ...phoneMove, from_before: null },
      "Every month, starting April 2027: the $80.00 Phone payment will take the money from Savings instead of no account.",
    ],
    [
      "both sides change",
      {
        ...phoneMove,
        item_type: "transfer",
        label: "Save",
        from_after: "Savings",
        to_before: "Savings",
        to_after: "Brokerage",
      },
      "Every month, starting April 2027: the $80.00 Save transfer will take the money from Savings instead of Checking and will put it in Brokerage instead of Savings.",
    ],
    [
      "only the To side leaves",
      {
        ...phoneMove,
        item_type: "transfer",
        label: "Save",
        from_before: "Checking",
        from_after: "Checking",
        to_before: "Savings",
        to_after: null,
      },
      "Every month, starting April 2027: the $80.00 Save transfer will no longer put the money in Savings. The money leaves your forecast.",
    ],
    [
      "From and To become one account",
      {
        ...phoneMove,
        item_type: "transfer",
        label: "Save",
        from_before: "Brokerage",
        from_after: "Checking",
        to_before: "Savings",
        to_after: "Checking",
      },
      "Every month, starting April 2027: the $80.00 Save transfer will take the money from Checking instead of Brokerage and will put it in Checking instead of Savings, so it moves nothing.",
    ],
  ])("%s", (_, item, sentence) => {
    expect(itemChangeSentence(item)).toBe(sentence);
  });

  // A biweekly paycheck of $2,150 from January 2027: three paydays in January, two in February.
  const paycheck = (over: Partial<PreviewItem> = {}): PreviewItem => ({
    item_type: "income",
    id: 3,
    label: "Paycheck",
    before: 6450,
    after: null,
    months: 30,
    first_month: "2027-01-01",
    last_month: "2029-06-01",
    every_months: 1,
    open_ended: true,
    varies: true,
    ...over,
  });

  // One month's amount is never said of every month: the bullet names the month it belongs to.
  it.each<[string, PreviewItem, string]>([
    [
      "gone",
      paycheck(),
      "Every month, starting January 2027: no Paycheck income ($6,450.00 in January 2027; the amount changes over time).",
    ],
    [
      "changed",
      paycheck({ first_month: "2027-02-01", before: 4600, after: 4300 }),
      "Every month, starting February 2027: Paycheck income $4,300.00 instead of $4,600.00 in February 2027 (the amount changes over time).",
    ],
    [
      "new",
      paycheck({ before: null, after: 6450 }),
      "Every month, starting January 2027: a new Paycheck income of $6,450.00 in January 2027 (the amount changes over time).",
    ],
    [
      "moved to another account",
      paycheck({
        after: 6450,
        from: null,
        to: "Savings",
        from_before: null,
        from_after: null,
        to_before: "Savings",
        to_after: "Checking",
      }),
      "Every month, starting January 2027: the Paycheck income ($6,450.00 in January 2027; the amount changes over time) will put the money in Checking instead of Savings.",
    ],
    [
      "in one month only, has one amount",
      paycheck({ months: 1, last_month: "2027-01-01", every_months: null, open_ended: false }),
      "In January 2027: no Paycheck income ($6,450.00).",
    ],
  ])("an amount that varies, %s", (_, item, sentence) => {
    expect(itemChangeSentence(item)).toBe(sentence);
  });

  // "Stop work" from October 2028 on, deleted: two paydays in October, three in December.
  // "Sabbatical" (August 2028 only), deleted: the sweep moves its August amount where it moved
  // nothing, and more in September than it did. A gift deleted: the sweep moves nothing in its
  // month and less the month after.
  const sweep = (over: Partial<PreviewItem> = {}): PreviewItem => ({
    item_type: "transfer",
    id: 9,
    label: "Sweep",
    before: null,
    after: 2866,
    months: 2,
    first_month: "2028-08-01",
    last_month: "2028-09-01",
    every_months: 1,
    open_ended: false,
    varies: true,
    is_new: false,
    is_gone: false,
    ...over,
  });

  // "A new …" and "no …" only where the item has no amount on that side in any month the
  // bullet covers; otherwise what it was and what it becomes.
  it.each<[string, PreviewItem, string]>([
    [
      "new in every month",
      paycheck({ first_month: "2028-10-01", before: null, after: 4600, is_new: true, is_gone: false }),
      "Every month, starting October 2028: a new Paycheck income of $4,600.00 in October 2028 (the amount changes over time).",
    ],
    [
      "without an amount before in its first month only",
      sweep(),
      "Every month, August 2028 through September 2028: Sweep transfer $2,866.00 instead of $0.00 in August 2028 (the amount changes over time).",
    ],
    [
      "without an amount after in its first month only",
      sweep({ before: 5900, after: null }),
      "Every month, August 2028 through September 2028: Sweep transfer $0.00 instead of $5,900.00 in August 2028 (the amount changes over time).",
    ],
    [
      "gone in every month",
      sweep({ before: 5900, after: null, is_gone: true }),
      "Every month, August 2028 through September 2028: no Sweep transfer ($5,900.00 in August 2028; the amount changes over time).",
    ],
    [
      "new in its one month",
      sweep({ months: 1, last_month: "2028-08-01", every_months: null, varies: false, is_new: true }),
      "In August 2028: a new Sweep transfer of $2,866.00.",
    ],
  ])("an item %s", (_, item, sentence) => {
    expect(itemChangeSentence(item)).toBe(sentence);
  });

  it("is the move alone without the month", () => {
    expect(accountMoveText(phoneMove)).toBe(
      "the $80.00 Phone payment will take the money from Savings instead of Checking",
    );
  });

  it.each<[string, PreviewItem, string]>([
    ["gone", monthlyBill(), "Every month, April 2027 through May 2028: no Car payment ($310.00)."],
    ["new", { ...repair, before: null, after: 45 }, "In March 2027: a new Repair payment of $45.00."],
    [
      "changed",
      monthlyBill({ after: 280, open_ended: true }),
      "Every month, starting April 2027: Car payment $280.00 instead of $310.00.",
    ],
  ])("an amount %s", (_, item, sentence) => {
    expect(itemChangeSentence(item)).toBe(sentence);
  });
});

describe("money lines", () => {
  it.each<[number, number, string]>([
    [100, 100, ""],
    [100.004, 100, ""],
    [80, 100, "($20.00 less)"],
    [-50, -80.5, "($30.50 more)"],
  ])("differenceText(%s, %s) is %j", (a, b, text) => {
    expect(differenceText(a, b)).toBe(text);
  });

  it.each<[string, Parameters<typeof balanceChangeLine>[0], string, boolean]>([
    [
      "the debt line",
      { name: "Card", is_debt: true, before: -1200, after: -1350 },
      "Card at the end of March 2027: you would owe $1,350.00 instead of $1,200.00 ($150.00 more owed).",
      false,
    ],
    [
      "a debt paid down",
      { name: "Card", is_debt: true, before: -1200, after: -1000 },
      "Card at the end of March 2027: you would owe $1,000.00 instead of $1,200.00 ($200.00 less owed).",
      false,
    ],
    [
      "a debt in credit is an ordinary balance",
      { name: "Card", is_debt: true, before: 20, after: -30 },
      `Card at the end of March 2027: ${MINUS}$30.00 instead of $20.00 ($50.00 less).`,
      false,
    ],
    [
      "an asset",
      { name: "Checking", is_debt: false, before: 500, after: 620 },
      "Checking at the end of March 2027: $620.00 instead of $500.00 ($120.00 more).",
      false,
    ],
    [
      "an account that leaves the forecast",
      { name: "Savings", is_debt: false, before: 2500, after: null },
      "Savings is removed from your forecast. It has $2,500.00 at the end of March 2027.",
      false,
    ],
  ])("%s", (_, change, text) => {
    expect(moneyLineText(balanceChangeLine(change, "2027-03-01"))).toBe(text);
  });

  it.each<[string, Parameters<typeof shortfallLine>[0], string]>([
    [
      "going below zero",
      { name: "Checking", month: "2027-05-01", balance: -40, before: 80 },
      `Checking would go below zero at the end of May 2027: ${MINUS}$40.00 instead of $80.00 ($120.00 less).`,
    ],
    [
      "already below zero",
      { name: "Checking", month: "2027-05-01", balance: -40, before: -10 },
      `Checking would be below zero at the end of May 2027: ${MINUS}$40.00 instead of ${MINUS}$10.00 ($30.00 less).`,
    ],
    [
      "no balance before",
      { name: "Checking", month: "2027-05-01", balance: -40, before: null },
      `Checking would go below zero at the end of May 2027: ${MINUS}$40.00.`,
    ],
    [
      "from a balance that showed $0.00",
      { name: "Checking", month: "2027-05-01", balance: -40, before: -0.004 },
      `Checking would go below zero at the end of May 2027: ${MINUS}$40.00 instead of $0.00 ($40.00 less).`,
    ],
  ])("a shortfall %s", (_, shortfall, text) => {
    const line = shortfallLine(shortfall);
    expect(line && moneyLineText(line)).toBe(text);
    expect(line?.danger).toBe(true);
  });

  // A balance shown as $0.00 is not below zero, whatever float noise it carries.
  it.each([0, -0, -0.004, -0.0049])("says nothing of a shortfall that ends at %s", (balance) => {
    const shortfall = { account_id: 1, name: "Checking", month: "2027-02-01", balance, before: 1000 };
    expect(shortfallLine(shortfall)).toBeNull();
    const lines = previewMoneyLines({
      first_balance_change: {
        month: "2027-02-01",
        accounts: [{ account_id: 1, name: "Checking", is_debt: false, before: 1000, after: balance }],
      },
      new_shortfall: shortfall,
    });
    expect(lines.map(moneyLineText)).toEqual([
      "Checking at the end of February 2027: $0.00 instead of $1,000.00 ($1,000.00 less).",
    ]);
  });

  const checking = { account_id: 1, name: "Checking", is_debt: false, before: 100, after: -20 };
  const savings = { account_id: 2, name: "Savings", is_debt: false, before: 900, after: 1020 };

  it("puts a shortfall of the same month first and leaves its account out of the lines", () => {
    const lines = previewMoneyLines({
      first_balance_change: { month: "2027-03-01", accounts: [checking, savings] },
      new_shortfall: { account_id: 1, name: "Checking", month: "2027-03-01", balance: -20, before: 100 },
    });
    expect(lines.map(moneyLineText)).toEqual([
      `Checking would go below zero at the end of March 2027: ${MINUS}$20.00 instead of $100.00 ($120.00 less).`,
      "Savings at the end of March 2027: $1,020.00 instead of $900.00 ($120.00 more).",
    ]);
  });

  it("puts a shortfall of a later month last and keeps every account of the first month", () => {
    const lines = previewMoneyLines({
      first_balance_change: { month: "2027-03-01", accounts: [checking] },
      new_shortfall: { account_id: 1, name: "Checking", month: "2027-06-01", balance: -75, before: 5 },
    });
    expect(lines.map(moneyLineText)).toEqual([
      `Checking at the end of March 2027: ${MINUS}$20.00 instead of $100.00 ($120.00 less).`,
      `Checking would go below zero at the end of June 2027: ${MINUS}$75.00 instead of $5.00 ($80.00 less).`,
    ]);
    expect(lines.map((l) => l.danger ?? false)).toEqual([false, true]);
  });
});

describe("previewSummary", () => {
  it("says nothing changes when no item and no balance change", () => {
    expect(previewSummary({ items: [], first_balance_change: null, new_shortfall: null })).toEqual({
      kind: "unchanged",
    });
  });

  it("has no sentences when only balances change", () => {
    expect(
      previewSummary({ items: [], first_balance_change: { month: "2027-03-01", accounts: [] } }),
    ).toEqual({
      kind: "none",
    });
  });

  it("explains a single removal in two sentences", () => {
    expect(previewSummary({ items: [repair] })).toEqual({
      kind: "single",
      planNow: "Pay $120.00 for Repair in March 2027.",
      afterDelete: "No Repair payment in March 2027.",
    });
  });

  it("lists an only item that still has an amount after in a later month, not as a removal", () => {
    const item: PreviewItem = { ...monthlyBill({ varies: true }), is_gone: false };
    expect(isRemovedItem(item)).toBe(false);
    expect(previewSummary({ items: [item] })).toEqual({
      kind: "list",
      bullets: [
        "Every month, April 2027 through May 2028: Car payment $0.00 instead of $310.00 in April 2027 (the amount changes over time).",
      ],
    });
  });

  it("lists a single account move as a bullet", () => {
    expect(previewSummary({ items: [phoneMove] })).toMatchObject({
      kind: "list",
      bullets: [expect.any(String)],
    });
  });

  it("lists five of seven items and counts the rest", () => {
    const items = Array.from({ length: 7 }, (_, i) => monthlyBill({ id: i, label: `Bill ${i}` }));
    const summary = previewSummary({ items });
    expect(summary.kind).toBe("list");
    if (summary.kind !== "list") return;
    expect(summary.bullets).toHaveLength(6);
    expect(summary.bullets[4]).toBe("Every month, April 2027 through May 2028: no Bill 4 payment ($310.00).");
    expect(summary.bullets[5]).toBe("2 more items also change.");
  });
});
