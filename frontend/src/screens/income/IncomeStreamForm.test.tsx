// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { IncomeStream, IncomeStreamBody } from "../../api";
import { AppContext, initialAppState } from "../../store";
import type { AppContextValue } from "../../store";
import { IncomeStreamForm } from "./IncomeStreamForm";
import { testAdjustment, testStream, useTestClock } from "./testFixtures";

const ACCOUNTS = [
  { id: 1, name: "Savings", type: "savings" },
  { id: 2, name: "Everyday", type: "checking" },
];

function setup(initial: IncomeStream | null = null) {
  const onSave = vi.fn(async (_body: IncomeStreamBody, _answer: number) => undefined);
  const store = { ...initialAppState, settings: { default_account_id: null } } as unknown as AppContextValue;
  render(
    <AppContext.Provider value={store}>
      <IncomeStreamForm
        initial={initial}
        scenarioId={1}
        accounts={ACCOUNTS}
        onSave={onSave}
        onCancel={() => undefined}
      />
    </AppContext.Provider>,
  );
  return { onSave };
}

const save = () => screen.getByRole("button", { name: /^(Save stream|Saving…)$/ }) as HTMLButtonElement;
async function press() {
  await act(async () => {
    fireEvent.click(save());
  });
  // The guard brings the marked field into view on the turn after the marks are drawn.
  await act(async () => {
    await vi.runAllTimersAsync();
  });
}
const fill = () => {
  fireEvent.change(screen.getByPlaceholderText("Union salary"), { target: { value: "Pay" } });
  fireEvent.change(screen.getByPlaceholderText("0.00"), { target: { value: "2500" } });
};

useTestClock();

describe("IncomeStreamForm", () => {
  it("asks whether this month's paycheck has arrived and hands the answer over", async () => {
    const { onSave } = setup();
    fill();
    expect(screen.getByText("Answer whether this month's paycheck has arrived to save.").className).toBe(
      "form-missing",
    );
    await press();
    expect(onSave).not.toHaveBeenCalled();
    const marked = document.querySelector(".field-missing");
    expect(marked?.getAttribute("data-missing")).toBe(
      "Answer whether this month's paycheck has arrived to save.",
    );
    expect(document.activeElement).toBe(
      screen.getByRole("radio", { name: "Yes, it is already in my account" }),
    );

    fireEvent.click(screen.getByRole("radio", { name: "Yes, it is already in my account" }));
    await press();
    expect(onSave).toHaveBeenCalledWith(
      {
        scenario_id: 1,
        label: "Pay",
        amount: 2500,
        frequency: "monthly",
        start_month: "2027-03-01",
        end_month: null,
        deposit_account_id: 2,
        escalation_rate: null,
        raise_month: null,
        pay_anchor_date: null,
      },
      1,
    );
  });

  it("clears the answer when the frequency changes, and asks twice-a-month streams about both", async () => {
    const { onSave } = setup();
    fill();
    fireEvent.click(screen.getByRole("radio", { name: "Yes, it is already in my account" }));
    fireEvent.click(screen.getByRole("radio", { name: /^Twice a month/ }));
    const both = screen.getByRole("radio", { name: "Yes, both have arrived" }) as HTMLInputElement;
    expect(both.checked).toBe(false);
    fireEvent.click(both);
    await press();
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ frequency: "twice_a_month" }), 2);
  });

  it("will not save a two-weekly stream without its next payday", async () => {
    const { onSave } = setup();
    fill();
    fireEvent.click(screen.getByRole("radio", { name: /^Every 2 weeks/ }));
    expect(screen.queryByRole("radiogroup", { name: /this month's paycheck/ })).toBeNull();
    await press();
    expect(onSave).not.toHaveBeenCalled();
    expect(screen.getByText("Pick your next payday to save.").className).toBe(
      "form-missing form-missing-shown",
    );
    const date = screen.getByRole("textbox", { name: /^Next payday/ });
    expect(date.closest(".field-missing")?.getAttribute("data-missing")).toBe(
      "Pick your next payday to save.",
    );
    expect(document.activeElement).toBe(date);

    fireEvent.change(date, { target: { value: "03/19/2027" } });
    await press();
    expect(onSave).toHaveBeenCalledWith(
      expect.objectContaining({ frequency: "every_2_weeks", pay_anchor_date: "2027-03-19" }),
      0,
    );
  });

  it("lands a raise in the start month unless another is chosen", async () => {
    const { onSave } = setup();
    fill();
    fireEvent.click(screen.getByRole("radio", { name: "Not yet" }));
    expect(screen.queryByText("Raise lands in")).toBeNull();
    fireEvent.change(screen.getByPlaceholderText("Leave blank for none"), { target: { value: "2.5" } });
    expect(screen.getByText("Each year in March.")).toBeTruthy();
    fireEvent.change(screen.getByRole("combobox", { name: "Raise lands in" }), { target: { value: "7" } });
    expect(screen.getByText("Each year in July.")).toBeTruthy();
    await press();
    expect(onSave).toHaveBeenCalledWith(
      expect.objectContaining({ escalation_rate: 0.025, raise_month: 7 }),
      0,
    );
  });

  it("opens an edited stream as saved, asks nothing, and shows a refusal", async () => {
    const { onSave } = setup({
      id: 7,
      label: "Union salary",
      amount: 2100,
      frequency: "monthly",
      pay_anchor_date: null,
      deposit_account_id: 1,
      start_month: "2027-03-01",
      end_month: null,
      escalation_rate: 0.03,
      raise_month: null,
    });
    expect(screen.queryByRole("radiogroup", { name: /this month's paycheck/ })).toBeNull();
    expect((screen.getByRole("combobox", { name: /^Deposit account/ }) as HTMLSelectElement).value).toBe("1");
    expect(screen.getByText("Each year in January.")).toBeTruthy();
    onSave.mockRejectedValueOnce(
      makeUiError("update_income_stream: invalid: raise_month must be 1-12, got 13"),
    );
    await press();
    expect(onSave).toHaveBeenCalledWith(
      expect.objectContaining({ raise_month: 1, escalation_rate: 0.03 }),
      0,
    );
    expect(screen.getByRole("alert")).toBeTruthy();
    expect(save().disabled).toBe(false);
    expect(save().textContent).toBe("Save stream");
  });
});

describe("IncomeStreamForm, editing an amount a lasting change decides", () => {
  // Tutoring: $100 from March 2027, with a lasting $150 from that same month.
  const tutoring = testStream({
    id: 7,
    label: "Tutoring",
    amount: 100,
    start_month: "2027-03-01",
    deposit_account_id: 2,
  });
  const lasting = testAdjustment({ id: 40, effective_month: "2027-03-01", new_amount: 150 });

  function edit(adjustments = [lasting]) {
    const onSave = vi.fn(async (_body: IncomeStreamBody, _answer: number) => undefined);
    const onCancel = vi.fn();
    const store = {
      ...initialAppState,
      settings: { default_account_id: null },
    } as unknown as AppContextValue;
    render(
      <AppContext.Provider value={store}>
        <IncomeStreamForm
          initial={tutoring}
          scenarioId={1}
          accounts={ACCOUNTS}
          adjustments={adjustments}
          onSave={onSave}
          onCancel={onCancel}
        />
      </AppContext.Provider>,
    );
    return { onSave, onCancel };
  }
  const amount = (value: string) =>
    fireEvent.change(screen.getByPlaceholderText("0.00"), { target: { value } });
  const note = "Your change from March 2027 pays $150.00 in that month and every month after it.";

  it("names the change and refuses to save until the user replaces it or keeps it", async () => {
    const { onSave } = edit();
    expect(screen.queryByText(note)).toBeNull();
    amount("200");
    expect(screen.getByText(note)).toBeTruthy();
    await press();
    expect(onSave).not.toHaveBeenCalled();
    expect(
      screen.getByText("Choose whether to replace your change from March 2027 or keep it."),
    ).toBeTruthy();

    fireEvent.click(screen.getByRole("radio", { name: /^Replace it with \$200\.00/ }));
    expect(
      screen.queryByText("Choose whether to replace your change from March 2027 or keep it."),
    ).toBeNull();
    await press();
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(onSave.mock.calls[0]![0]).toMatchObject({ amount: 200, replace_change_ids: [40] });
  });

  it("keeping a change that decides every month saves nothing and closes", async () => {
    const { onSave, onCancel } = edit();
    amount("200");
    fireEvent.click(screen.getByRole("radio", { name: /^Keep it/ }));
    expect(screen.getByText("Every month still pays $150.00, and $200.00 is not saved")).toBeTruthy();
    await press();
    expect(onSave).not.toHaveBeenCalled();
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("keeping a later change saves the amount for the months before it", async () => {
    const { onSave } = edit([testAdjustment({ id: 41, effective_month: "2027-09-01", new_amount: 150 })]);
    amount("200");
    fireEvent.click(screen.getByRole("radio", { name: /^Keep it/ }));
    expect(screen.getByText("Pays $200.00 until August 2027, then $150.00 from September 2027")).toBeTruthy();
    await press();
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(onSave.mock.calls[0]![0]).toMatchObject({ amount: 200 });
    expect(onSave.mock.calls[0]![0]).not.toHaveProperty("replace_change_ids");
  });

  it("asks nothing when the change only scales the amount or the amount is as stored", async () => {
    const { onSave } = edit([testAdjustment({ kind: "percent", new_amount: null, percent: 5 })]);
    amount("200");
    expect(screen.queryByRole("radio", { name: /^Keep it/ })).toBeNull();
    await press();
    expect(onSave).toHaveBeenCalledTimes(1);
  });
});
