import { describe, expect, it } from "vitest";
import type { Account } from "../../../api";
import {
  NO_AMOUNT_ERROR,
  cardActionText,
  cardModeBody,
  cardPaymentActions,
  cardStartAmount,
  confirmedModeBody,
  justThisMonthBody,
} from "./cardPayment";

const card = (mode: string): Account => ({ id: 3, name: "Visa", type: "credit_card", cc_payment_type: mode });
const line = (mode: string): Account => ({
  id: 5,
  name: "Line",
  type: "line_of_credit",
  cc_payment_type: "full",
  loc_payment_type: mode,
});

describe("cardPaymentActions", () => {
  it.each([
    ["card paid in full", card("full"), ["month", "fixed", "minimum"]],
    ["card paying the minimum", card("minimum"), ["month", "fixed"]],
    ["card paying a fixed amount", card("fixed"), ["month"]],
    ["line of credit paying interest", line("interest_only"), ["month", "fixed"]],
    ["line of credit paying a fixed amount", line("fixed"), ["month"]],
  ])("%s", (_name, account, actions) => {
    expect(cardPaymentActions(account)).toEqual(actions);
  });

  it("reads Saving… on the month button while a call runs", () => {
    expect(cardActionText("month", true)).toBe("Saving…");
    expect(cardActionText("month", false)).toBe("Just this month");
  });
});

describe("bodies", () => {
  it.each([
    [{ display_amount: 80, default_amount: 50 }, 80],
    [{ display_amount: null, default_amount: 50 }, 50],
    [{ display_amount: null, default_amount: null }, 0],
  ])("starts %o at %d", (bill, amount) => {
    expect(cardStartAmount(bill)).toBe(amount);
  });

  it.each([
    ["250.5", { body: { bill_id: 7, effective_month: "2027-03-01", amount: 250.5 } }],
    ["0", { error: NO_AMOUNT_ERROR }],
    ["", { error: NO_AMOUNT_ERROR }],
    ["-5", { error: NO_AMOUNT_ERROR }],
  ])("just this month with %j", (text, result) => {
    expect(justThisMonthBody(7, "2027-03-01", text)).toEqual(result);
  });

  it.each([
    ["fixed", "300", { mode: "fixed", fixed_amount: 300 }],
    ["fixed", "", { mode: "fixed" }],
    ["minimum", "300", { mode: "minimum" }],
  ] as const)("%s with %j", (action, text, body) => {
    expect(cardModeBody(action, text)).toEqual(body);
    expect(confirmedModeBody(cardModeBody(action, text))).toEqual({ ...body, confirm_wipe_schedule: true });
  });
});
