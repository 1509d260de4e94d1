import { describe, expect, it } from "vitest";
import type { Account } from "../../api";
import {
  ACCOUNT_TYPE_LABELS,
  ACCOUNT_TYPE_OPTIONS,
  accountFormBody,
  defaultAfterEdit,
  defaultToggleStart,
  firstCheckingId,
  initialAccountForm,
  paymentBillBody,
  payingAccounts,
  percentTextToRate,
  rateToPercentText,
  splitDefaultFlag,
  suggestedCardPayment,
  suggestedPaymentHint,
  withType,
} from "./form";
import type { AccountFormState } from "./form";

const CHECKING: Account = { id: 1, name: "Everyday", type: "checking", current_balance: 900 };
const SAVINGS: Account = {
  id: 2,
  name: "Rainy day",
  type: "savings",
  current_balance: 5000,
  interest_rate: 0.0425,
};
const CARD: Account = {
  id: 3,
  name: "Visa",
  type: "credit_card",
  current_balance: 800,
  credit_limit: 5000,
  interest_rate: 0.2499,
  cc_payment_type: "minimum",
  cc_payment_account_id: 1,
  cc_monthly_payment: 40,
  cc_closing_day: 12,
  cc_payment_day: 5,
  notes: "Travel card",
};
const LINE: Account = {
  id: 4,
  name: "HELOC",
  type: "line_of_credit",
  current_balance: 12000,
  credit_limit: 50000,
  interest_rate: 0.085,
  loc_payment_type: "interest_only",
  cc_payment_account_id: 1,
};

const newForm = (over: Partial<AccountFormState>): AccountFormState => ({
  ...initialAccountForm(null, 1),
  ...over,
});

const NEW_CARD_NULLS = {
  credit_limit: null,
  notes: null,
  cc_monthly_payment: null,
  cc_closing_day: null,
  cc_payment_day: null,
  cc_fixed_amount: null,
};

describe("rates", () => {
  it.each<[number | null, string]>([
    [0.0425, "4.25"],
    [0.07, "7"],
    [0.123456, "12.3456"],
    // A stored 4.25 is the 425 % the forecast works with, and the form says so.
    [4.25, "425"],
    [1, "100"],
    [0, "0"],
    [null, ""],
  ])("stored %s is shown as %j", (rate, text) => {
    expect(rateToPercentText(rate)).toBe(text);
  });

  it.each<[string, number | null]>([
    ["4.25", 0.0425],
    ["24.99", 0.2499],
    ["8.5", 0.085],
    ["7.0", 0.07],
    ["", null],
    ["  ", null],
    ["0.5", 0.005],
    // The account commands read 1 or more as a percentage, so 100 % and more go as percentages.
    ["99.99", 0.9999],
    ["100", 100],
    ["425", 425],
  ])("typed %j is sent as %s", (text, rate) => {
    expect(percentTextToRate(text)).toBe(rate);
  });
});

describe("accountFormBody: a new card per payment style", () => {
  it.each<[string, Partial<AccountFormState>, object]>([
    [
      "full: its autopay account, no rate",
      { payStyle: "full", balance: "300", payFrom: "1", rate: "19.9" },
      { current_balance: 300, cc_payment_account_id: 1, interest_rate: null, cc_payment_type: "full" },
    ],
    [
      "fixed: rate as a fraction",
      { payStyle: "fixed", balance: "800", payFrom: "", rate: "24.99" },
      { current_balance: 800, cc_payment_account_id: null, interest_rate: 0.2499, cc_payment_type: "fixed" },
    ],
    [
      "minimum without a rate, balance empty",
      { payStyle: "minimum", balance: "", payFrom: "2", rate: "" },
      { current_balance: 0, cc_payment_account_id: 2, interest_rate: null, cc_payment_type: "minimum" },
    ],
  ])("%s", (_case, over, expected) => {
    const body = accountFormBody(newForm({ name: "Visa", type: "credit_card", ...over }), null);
    expect(body).toEqual({
      name: "Visa",
      type: "credit_card",
      ...NEW_CARD_NULLS,
      ...expected,
      set_as_default: false,
    });
  });
});

describe("accountFormBody: every other case", () => {
  it("an edited savings account shows 4.25 and sends 0.0425", () => {
    const state = initialAccountForm(SAVINGS, 1);
    expect(state.rate).toBe("4.25");
    expect(accountFormBody(state, SAVINGS)).toEqual({
      name: "Rainy day",
      type: "savings",
      current_balance: 5000,
      interest_rate: 0.0425,
      cc_monthly_payment: null,
      cc_closing_day: null,
      cc_payment_day: null,
      notes: null,
      cc_payment_account_id: null,
      cc_payment_type: "full",
      cc_fixed_amount: null,
      loc_payment_type: null,
      set_as_default: false,
    });
  });

  it("an edited card carries its mode, days and monthly payment over", () => {
    const body = accountFormBody(initialAccountForm(CARD, 1), CARD);
    expect(body).toEqual({
      name: "Visa",
      type: "credit_card",
      current_balance: 800,
      credit_limit: 5000,
      interest_rate: 0.2499,
      cc_monthly_payment: 40,
      cc_closing_day: 12,
      cc_payment_day: 5,
      notes: "Travel card",
      cc_payment_account_id: 1,
      cc_payment_type: "minimum",
      cc_fixed_amount: null,
      loc_payment_type: null,
      set_as_default: false,
    });
  });

  it.each<[string, Partial<AccountFormState>, object]>([
    ["with the interest bill", {}, { loc_payment_type: "interest_only", cc_payment_account_id: 1 }],
    ["without it, no payer", { locPaymentType: "" }, { loc_payment_type: null, cc_payment_account_id: null }],
  ])("a line of credit %s", (_case, over, expected) => {
    const body = accountFormBody({ ...initialAccountForm(LINE, 1), ...over }, LINE);
    expect(body).toEqual({
      name: "HELOC",
      type: "line_of_credit",
      current_balance: 12000,
      credit_limit: 50000,
      interest_rate: 0.085,
      cc_monthly_payment: null,
      cc_closing_day: null,
      cc_payment_day: null,
      notes: null,
      cc_payment_type: "full",
      cc_fixed_amount: null,
      ...expected,
      set_as_default: false,
    });
  });

  // An update clears a rate or credit limit sent as null and keeps one left out.
  it.each<[string, Account, Partial<AccountFormState>, object, string[]]>([
    ["a savings rate emptied", SAVINGS, { rate: "" }, { interest_rate: null }, ["credit_limit"]],
    ["a savings rate of 0", SAVINGS, { rate: "0" }, { interest_rate: 0 }, ["credit_limit"]],
    ["a card limit emptied", CARD, { creditLimit: " " }, { credit_limit: null, interest_rate: 0.2499 }, []],
    ["a card rate emptied", CARD, { rate: "" }, { credit_limit: 5000, interest_rate: null }, []],
    [
      "a line's rate and limit emptied",
      LINE,
      { rate: "", creditLimit: "" },
      { credit_limit: null, interest_rate: null },
      [],
    ],
    [
      "a checking account",
      CHECKING,
      { rate: "3", creditLimit: "100" },
      {},
      ["credit_limit", "interest_rate"],
    ],
    [
      "an investment",
      { ...SAVINGS, type: "investment" },
      { creditLimit: "100" },
      { interest_rate: 0.0425 },
      ["credit_limit"],
    ],
  ])("an edit: %s", (_case, account, over, sent, leftOut) => {
    const body = accountFormBody({ ...initialAccountForm(account, 1), ...over }, account);
    expect(body).toMatchObject(sent);
    for (const key of leftOut) expect(body).not.toHaveProperty(key);
  });

  it("an overdrawn checking account is shown and sent with its minus sign", () => {
    const overdrawn: Account = { ...CHECKING, current_balance: -125.4 };
    const state = initialAccountForm(overdrawn, 1);
    expect(state.balance).toBe("-125.4");
    expect(accountFormBody(state, overdrawn).current_balance).toBe(-125.4);
  });

  it("a card owing is shown as the amount owed", () => {
    expect(initialAccountForm({ ...CARD, current_balance: -800 }, null).balance).toBe("800");
  });

  it.each<[string, boolean, boolean]>([
    ["checking", true, true],
    ["savings", true, true],
    ["checking", false, false],
    ["investment", true, false],
    ["other", true, false],
    ["line_of_credit", true, false],
  ])("set_as_default for %s with the toggle %s is %s, and never sent", (type, toggle, flag) => {
    const body = accountFormBody(newForm({ name: "A", type, setAsDefault: toggle }), null);
    expect(body.set_as_default).toBe(flag);
    const { body: sent, setAsDefault } = splitDefaultFlag(body);
    expect(setAsDefault).toBe(flag);
    expect(sent).not.toHaveProperty("set_as_default");
  });

  it("sends no notes or limit the form does not show", () => {
    const body = accountFormBody(
      newForm({ name: "Cash", type: "other", notes: " ", creditLimit: "100", rate: "3" }),
      null,
    );
    expect(body).toMatchObject({ notes: null, credit_limit: null, interest_rate: null });
  });
});

describe("the form's start", () => {
  it.each<[string, Account | null, number | null | undefined, boolean]>([
    ["a new account with no default set", null, null, true],
    ["a new account with no settings", null, undefined, true],
    ["a new account with a default set", null, 2, false],
    ["editing the default", CHECKING, 1, true],
    ["editing another", SAVINGS, 1, false],
  ])("the default toggle: %s", (_case, account, defaultId, on) => {
    expect(defaultToggleStart(account, defaultId)).toBe(on);
    expect(initialAccountForm(account, defaultId).setAsDefault).toBe(on);
  });

  it.each<[string, Account, boolean, number | null | undefined]>([
    ["turned on for another", SAVINGS, true, 2],
    ["turned off on the default clears it", CHECKING, false, null],
    ["left on for the default", CHECKING, true, undefined],
    ["left off for another", SAVINGS, false, undefined],
  ])("the default after an edit: %s", (_case, account, toggle, change) => {
    expect(defaultAfterEdit(account, toggle, 1)).toBe(change);
  });

  it("a type change clears the payment style", () => {
    expect(withType(newForm({ type: "credit_card", payStyle: "fixed" }), "checking")).toMatchObject({
      type: "checking",
      payStyle: "",
    });
  });

  it("offers checking and savings as payers, the first checking first", () => {
    expect(payingAccounts([CARD, SAVINGS, LINE, CHECKING]).map((a) => a.id)).toEqual([2, 1]);
    expect(firstCheckingId([SAVINGS, CHECKING])).toBe("1");
    expect(firstCheckingId([SAVINGS])).toBe("");
  });

  it("lists the six types with their labels", () => {
    expect(ACCOUNT_TYPE_OPTIONS.map((o) => ACCOUNT_TYPE_LABELS[o.value])).toEqual([
      "Checking",
      "Savings",
      "Credit card",
      "Other asset",
      "Investment",
      "Line of credit",
    ]);
  });
});

describe("the payment-bill suggestion", () => {
  it.each<[number | null, number, string]>([
    [800, 25, "$25.00"],
    [0, 25, "$25.00"],
    [null, 25, "$25.00"],
    [1250, 25, "$25.00"],
    [1275, 26, "$26.00"],
    [10000, 200, "$200.00"],
  ])("balance %s suggests %s", (balance, suggestion, text) => {
    expect(suggestedCardPayment(balance)).toBe(suggestion);
    expect(suggestedPaymentHint(suggestion)).toBe(
      `Suggested: ${text}, about 2% of the balance. Change it to what you will pay.`,
    );
  });

  it.each<[string, number]>([
    ["", 25],
    ["  ", 25],
    ["40", 40],
    ["$1,050.50", 1050.5],
  ])("amount %j sends %s", (text, amount) => {
    expect(paymentBillBody(text, "1", 25)).toEqual({ cc_fixed_amount: amount, cc_payment_account_id: 1 });
  });
});
