// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { IncomeStream, IncomeStreamBody } from "../../api";
import { AppContext, initialAppState } from "../../store";
import type { AppContextValue } from "../../store";
import { IncomeStreamForm } from "./IncomeStreamForm";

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

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2027, 2, 10, 12));
  Element.prototype.scrollIntoView = vi.fn();
});
afterEach(() => {
  vi.useRealTimers();
});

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
    const date = document.querySelector<HTMLInputElement>("input[type=date]")!;
    expect(date.closest(".field-missing")?.getAttribute("data-missing")).toBe(
      "Pick your next payday to save.",
    );
    expect(document.activeElement).toBe(date);

    fireEvent.change(date, { target: { value: "2027-03-19" } });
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
