import { describe, expect, it } from "vitest";
import type { Account } from "../../api";
import { balanceCell, paymentBadge, typeBadge, updatedDate } from "./table";

const account = (over: Partial<Account>): Account => ({ id: 1, name: "A", type: "checking", ...over });

describe("the Accounts table's cells", () => {
  it.each<[string, Partial<Account>, string, string]>([
    ["checking", { type: "checking" }, "Checking", "neutral"],
    ["other asset", { type: "other" }, "Other asset", "neutral"],
    ["a card is a debt", { type: "credit_card" }, "Credit card", "danger"],
    ["a credit line is a debt", { type: "line_of_credit" }, "Line of credit", "danger"],
    ["an unknown type in words", { type: "health_savings" }, "health savings", "neutral"],
  ])("type badge: %s", (_case, over, text, variant) => {
    expect(typeBadge(account(over))).toEqual({ text, variant });
  });

  it.each<[string, Partial<Account>, { text: string; variant: string } | null]>([
    ["full", { type: "credit_card", cc_payment_type: "full" }, { text: "Pays in full", variant: "success" }],
    ["minimum", { type: "credit_card", cc_payment_type: "minimum" }, { text: "Minimum", variant: "info" }],
    [
      "fixed with its amount",
      { type: "credit_card", cc_payment_type: "fixed", cc_fixed_amount: 150 },
      { text: "Fixed $150.00", variant: "neutral" },
    ],
    [
      "fixed without amount",
      { type: "credit_card", cc_payment_type: "fixed" },
      { text: "Fixed", variant: "neutral" },
    ],
    [
      "interest-only credit line",
      { type: "line_of_credit", loc_payment_type: "interest_only" },
      { text: "Interest only", variant: "neutral" },
    ],
    ["credit line without bill", { type: "line_of_credit", loc_payment_type: "" }, null],
    ["checking", { type: "checking", cc_payment_type: "full" }, null],
  ])("payment badge: %s", (_case, over, badge) => {
    expect(paymentBadge(account(over))).toEqual(badge);
  });

  it.each<[string, Partial<Account>, string, boolean]>([
    ["a card owing nothing", { type: "credit_card", current_balance: 0 }, "$0.00", false],
    ["a card owing less than a cent", { type: "credit_card", current_balance: 0.004 }, "$0.00", false],
    ["a card", { type: "credit_card", current_balance: 310 }, "−$310.00", true],
    ["a drawn credit line", { type: "line_of_credit", current_balance: 1200 }, "−$1,200.00", true],
    ["an unused credit line", { type: "line_of_credit", current_balance: 0 }, "$0.00", false],
    ["savings", { type: "savings", current_balance: 2500.5 }, "$2,500.50", false],
    ["an overdrawn checking keeps its sign", { type: "checking", current_balance: -42 }, "-$42.00", true],
    ["no balance", { type: "checking", current_balance: null }, "$0.00", false],
    [
      "a checking account less than a cent below 0",
      { type: "checking", current_balance: -0.004 },
      "$0.00",
      false,
    ],
  ])("balance: %s", (_case, over, text, negative) => {
    expect(balanceCell(account(over))).toEqual({ text, negative });
  });

  it("dates the last update", () => {
    expect(updatedDate(account({ balance_updated_at: "2026-12-01 10:22:05" }))).toBe("2026-12-01");
    expect(updatedDate(account({ balance_updated_at: null }))).toBe("");
  });
});
