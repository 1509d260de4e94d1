import { describe, expect, it } from "vitest";
import type { IncomeStream } from "../../api";
import {
  initialStreamForm,
  percentTextToRate,
  raiseInUse,
  raiseMonthOf,
  rateToPercentText,
  streamBody,
} from "./streamForm";
import type { StreamFormState } from "./streamForm";

const row: IncomeStream = {
  id: 7,
  label: "Union salary",
  amount: 2100.5,
  frequency: "every_2_weeks",
  pay_anchor_date: "2027-03-12",
  deposit_account_id: 2,
  start_month: "2026-01-01",
  end_month: "2030-06-01",
  escalation_rate: 0.025,
  raise_month: 9,
};

describe("the yearly raise as a percent text", () => {
  it.each<[number | null, string]>([
    [0.025, "2.5"],
    [0.03, "3"],
    // The rate the forecast uses, not one rounded for the form.
    [0.012345, "1.2345"],
    [0, ""],
    [null, ""],
  ])("%j shows as %j", (rate, text) => {
    expect(rateToPercentText(rate)).toBe(text);
  });

  it.each([
    ["2.5", 0.025],
    ["3", 0.03],
    ["2.9", 0.029],
    ["2.5 %", 0.025],
  ])("%j is sent as %d", (text, rate) => {
    expect(percentTextToRate(text)).toBe(rate);
  });

  it.each([
    ["", false],
    ["  ", false],
    ["0", false],
    ["0.0", false],
    [".", false],
    ["0.5", true],
  ])("%j puts the raise in use: %s", (text, inUse) => {
    expect(raiseInUse(text)).toBe(inUse);
  });
});

describe("the raise month", () => {
  const form = (patch: Partial<StreamFormState>) => ({ ...initialStreamForm(null, "2027-03-01"), ...patch });
  it.each<[string, Partial<StreamFormState>, boolean, number]>([
    ["a new stream's start month", { start_month: "2027-08" }, true, 8],
    ["a new stream without a start", { start_month: "" }, true, 1],
    ["an edited stream without one", { start_month: "2027-08" }, false, 1],
    ["the chosen one", { start_month: "2027-08", raise_month: "11" }, true, 11],
    ["the chosen one when edited", { raise_month: "4" }, false, 4],
  ])("is %s", (_, patch, isNew, month) => {
    expect(raiseMonthOf(form(patch), isNew)).toBe(month);
  });
});

describe("the stream form", () => {
  it("starts a new stream monthly in the current month", () => {
    expect(initialStreamForm(null, "2027-03-01")).toEqual({
      label: "",
      amount: "",
      frequency: "monthly",
      start_month: "2027-03",
      end_month: "",
      deposit_account_id: "",
      escalation_rate: "",
      raise_month: "",
      pay_anchor_date: null,
    });
  });

  it("opens an edited stream with its row, months cut and the rate as a percent", () => {
    expect(initialStreamForm(row)).toEqual({
      label: "Union salary",
      amount: "2100.5",
      frequency: "every_2_weeks",
      start_month: "2026-01",
      end_month: "2030-06",
      deposit_account_id: "2",
      escalation_rate: "2.5",
      raise_month: "9",
      pay_anchor_date: "2027-03-12",
    });
  });

  it("sends the edited row back unchanged", () => {
    expect(streamBody(initialStreamForm(row), 1, 5, false)).toEqual({
      scenario_id: 1,
      label: "Union salary",
      amount: 2100.5,
      frequency: "every_2_weeks",
      start_month: "2026-01-01",
      end_month: "2030-06-01",
      deposit_account_id: 2,
      escalation_rate: 0.025,
      raise_month: 9,
      pay_anchor_date: "2027-03-12",
    });
  });

  it("fills in what a new stream leaves empty", () => {
    const state = {
      ...initialStreamForm(null, "2027-03-01"),
      start_month: "",
      pay_anchor_date: "2027-03-12",
    };
    expect(streamBody(state, 1, 5, true)).toMatchObject({
      amount: 0,
      start_month: null,
      end_month: null,
      deposit_account_id: 5,
      escalation_rate: null,
      raise_month: null,
      pay_anchor_date: null,
    });
    expect(streamBody(state, 1, null, true).deposit_account_id).toBeNull();
  });

  it("sends the raise month only with a raise", () => {
    const state = { ...initialStreamForm(null, "2027-03-01"), escalation_rate: "2" };
    expect(streamBody(state, 1, null, true)).toMatchObject({ escalation_rate: 0.02, raise_month: 3 });
  });
});
