import { describe, expect, it } from "vitest";
import { CENTS_REFUSAL, MINUS_SIGN_REFUSAL } from "../../format";
import type { Transfer } from "./accounts";
import {
  initialTransferForm,
  transferAccountChoices,
  transferFormProblem,
  transferRequestBody,
  transferSaveBody,
  withFrequency,
} from "./form";
import type { TransferFormState } from "./form";
import { TEST_ACCOUNTS as ACCOUNTS, testTransfer } from "./testFixtures";

function form(patch: Partial<TransferFormState> = {}): TransferFormState {
  return {
    ...initialTransferForm(null, "2027-03-01"),
    from_account_id: "1",
    to_account_id: "2",
    amount: "250",
    ...patch,
  };
}

const monthly = (patch: Partial<TransferFormState> = {}) => form({ frequency: "monthly", ...patch });

const saved = testTransfer({ keep_at_least: 1500.5, stop_after_total: 1000, moved_so_far: 1000 });

describe("the form's starting state", () => {
  it("starts a new transfer once, fixed, in the caller's month", () => {
    expect(initialTransferForm(null, "2027-03-01")).toMatchObject({
      frequency: "once",
      amount_mode: "fixed",
      start_month: "2027-03",
      stop_mode: "never",
      from_account_id: "",
    });
  });

  it.each<[string, Partial<Transfer>, TransferFormState["stop_mode"], string]>([
    ["a total", {}, "total", ""],
    ["an end month", { stop_after_total: null, end_month: "2027-12-01" }, "month", "2027-12"],
    ["neither", { stop_after_total: null }, "never", ""],
    [
      "a one-time transfer keeps no end month",
      { frequency: "once", stop_after_total: null, end_month: "2027-12-01" },
      "never",
      "",
    ],
  ])("reads the stop mode from %s", (_, patch, stopMode, endMonth) => {
    const state = initialTransferForm({ ...saved, ...patch }, "2030-01-01");
    expect(state.stop_mode).toBe(stopMode);
    expect(state.end_month).toBe(endMonth);
  });

  it("shows stored amounts as texts", () => {
    expect(initialTransferForm(saved)).toMatchObject({
      amount: "200",
      keep_at_least: "1500.50",
      stop_after_total: "1000",
      moved_so_far: "1000",
      start_month: "2027-02",
      label: "Rainy day",
      notes: "",
    });
  });
});

describe("the request body", () => {
  it("sends a one-time transfer with a fixed amount and nothing monthly", () => {
    expect(
      transferRequestBody(
        form({ amount_mode: "above", keep_at_least: "100", label: "  Car fund ", notes: " " }),
      ),
    ).toEqual({
      frequency: "once",
      from_account_id: 1,
      to_account_id: 2,
      amount_mode: "fixed",
      amount: 250,
      keep_at_least: null,
      start_month: "2027-03-01",
      end_month: null,
      stop_after_total: null,
      label: "Car fund",
      notes: null,
    });
  });

  it("sends a monthly fixed transfer with its floor and its end month", () => {
    expect(
      transferRequestBody(
        monthly({ keep_at_least: "300", stop_mode: "month", end_month: "2027-12", stop_after_total: "9" }),
      ),
    ).toMatchObject({
      frequency: "monthly",
      amount_mode: "fixed",
      amount: 250,
      keep_at_least: 300,
      end_month: "2027-12-01",
      stop_after_total: null,
    });
  });

  it("sends an everything-above transfer without an amount, with its total", () => {
    expect(
      transferRequestBody(
        monthly({
          amount_mode: "above",
          keep_at_least: "1,500",
          stop_mode: "total",
          stop_after_total: "2000",
          end_month: "2027-12",
        }),
      ),
    ).toMatchObject({
      amount_mode: "above",
      amount: null,
      keep_at_least: 1500,
      end_month: null,
      stop_after_total: 2000,
    });
  });

  it("sends no accounts, amounts or month that are empty", () => {
    expect(
      transferRequestBody(form({ from_account_id: "", to_account_id: "", amount: "", start_month: "" })),
    ).toMatchObject({
      from_account_id: null,
      to_account_id: null,
      amount: null,
      start_month: null,
    });
  });

  it.each<[string, Partial<TransferFormState>, boolean, boolean]>([
    [
      "a changed monthly transfer with a total",
      { stop_mode: "total", stop_after_total: "1000", moved_so_far: "640" },
      true,
      true,
    ],
    ["a new transfer", { stop_mode: "total", stop_after_total: "1000", moved_so_far: "640" }, false, false],
    ["without a total", { stop_mode: "never", moved_so_far: "640" }, true, false],
    [
      "with an empty Moved so far",
      { stop_mode: "total", stop_after_total: "1000", moved_so_far: " " },
      true,
      false,
    ],
  ])("sends Moved so far for %s: %s/%s", (_, patch, changing, sent) => {
    const body = transferSaveBody(monthly(patch), changing);
    expect("moved_so_far" in body).toBe(sent);
    if (sent) expect(body.moved_so_far).toBe(640);
  });
});

describe("the checks, in order", () => {
  it.each<[string, TransferFormState, string | null]>([
    [
      "no From",
      form({ from_account_id: "", to_account_id: "", amount: "" }),
      "Choose the account the money comes from.",
    ],
    ["no To", form({ to_account_id: "", start_month: "" }), "Choose the account the money goes to."],
    ["no month", form({ start_month: "", amount: "" }), "Choose a month."],
    ["no amount", form({ amount: "" }), "Type the amount to move."],
    ["a zero amount", monthly({ amount: "0", stop_mode: "month" }), "Type the amount to move."],
    [
      "above without keep",
      monthly({ amount_mode: "above", amount: "", stop_mode: "month" }),
      "Type the amount that stays in Checking.",
    ],
    [
      "above without keep, From unknown",
      monthly({ amount_mode: "above", from_account_id: "77" }),
      "Type the amount that stays in the From account.",
    ],
    ["above with a keep of 0", monthly({ amount_mode: "above", keep_at_least: "0" }), null],
    ["no last month", monthly({ stop_mode: "month", stop_after_total: "" }), "Choose the last month."],
    ["no total", monthly({ stop_mode: "total", stop_after_total: "0" }), "Type the total to send."],
    ["a one-time transfer ignores the stop mode", form({ stop_mode: "total" }), null],
    ["a whole monthly transfer", monthly({ stop_mode: "total", stop_after_total: "1000" }), null],
    ["an amount with three digits of cents", form({ amount: "12.345" }), CENTS_REFUSAL],
    ["a keep typed as 1.234,56", monthly({ keep_at_least: "1.234,56" }), CENTS_REFUSAL],
    [
      "a total with a minus sign",
      monthly({ stop_mode: "total", stop_after_total: "-1000" }),
      MINUS_SIGN_REFUSAL,
    ],
    [
      "moved so far past the cents",
      monthly({ stop_mode: "total", stop_after_total: "900", moved_so_far: "1.005" }),
      CENTS_REFUSAL,
    ],
    [
      "a hidden total is not read",
      monthly({ stop_mode: "month", stop_after_total: "1.234,56" }),
      "Choose the last month.",
    ],
  ])("%s", (_, state, problem) => {
    expect(transferFormProblem(state, ACCOUNTS)).toBe(problem);
  });
});

describe("the account choices", () => {
  const names = (frequency: TransferFormState["frequency"], other: string) =>
    transferAccountChoices(ACCOUNTS, frequency, other).map((o) => o.label);

  it("offers every open account once, less the other side", () => {
    expect(names("once", "")).toEqual(["Checking", "Savings", "Visa", "Line"]);
    expect(names("once", "1")).toEqual(["Savings", "Visa", "Line"]);
  });

  it("hides cards and lines of credit from a monthly transfer", () => {
    expect(names("monthly", "2")).toEqual(["Checking"]);
  });

  it("drops a card chosen for a one-time transfer when it becomes monthly", () => {
    const switched = withFrequency(form({ to_account_id: "3" }), "monthly", ACCOUNTS);
    expect(switched).toMatchObject({ frequency: "monthly", from_account_id: "1", to_account_id: "" });
  });
});
