// @vitest-environment jsdom
import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import {
  AMOUNT_DIGITS_REFUSAL,
  CENTS_REFUSAL,
  COMMA_REFUSAL,
  PERCENT_REFUSAL,
  SPACE_REFUSAL,
} from "../../format";
import type { IncomeAdjustment, JsonObject } from "../../api";
import { deferred } from "../../testing/deferred";
import { renderWithStore } from "../../testing/renderWithStore";
import { IncomeChangeForm } from "./IncomeChangeForm";
import { useTestClock } from "./testFixtures";

function answer(amount: number, existing: { onward?: unknown; this_month_only?: unknown } = {}) {
  return {
    income_stream_id: 7,
    month: "2027-03-01",
    current: [],
    onward: [
      { month: "2027-03-01", amount },
      { month: "2027-04-01", amount },
    ],
    this_month_only: [
      { month: "2027-03-01", amount },
      { month: "2027-04-01", amount: 4000 },
    ],
    existing: { onward: null, this_month_only: null, ...existing },
  };
}

function setup(editing: IncomeAdjustment | null = null) {
  const previews: Array<ReturnType<typeof deferred<unknown>>> = [];
  const client = {
    previewIncomeChange: vi.fn((_body: JsonObject) => {
      const next = deferred<unknown>();
      previews.push(next);
      return next.promise;
    }),
  };
  const onSave = vi.fn(async () => undefined);
  const onAddOneTime = vi.fn();
  renderWithStore(
    <IncomeChangeForm
      editing={editing}
      streamId={7}
      streamAmount={4000}
      streamLabel="Union salary"
      depositAccountId={2}
      onSave={onSave}
      onCancel={() => undefined}
      onAddOneTime={onAddOneTime}
    />,
    client,
    { settings: { projection_end_year: 2040 } },
  );
  return { client, previews, onSave, onAddOneTime };
}

const amount = () => screen.getByPlaceholderText("e.g. 5500 or 2%") as HTMLInputElement;
const type = (text: string) => fireEvent.change(amount(), { target: { value: text } });
const submit = () =>
  screen.getByRole("button", { name: /^(Save change|Choose one above|Edit that change|Saving…)$/ });

async function wait(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

useTestClock();

describe("IncomeChangeForm's preview", () => {
  it("asks 300 ms after the last keystroke and drops an answer that arrives after a newer one", async () => {
    const { client, previews } = setup();
    type("2");
    await wait(200);
    type("2%");
    await wait(299);
    expect(client.previewIncomeChange).not.toHaveBeenCalled();
    expect(screen.getByText("Working out what this does…")).toBeTruthy();
    await wait(1);
    expect(client.previewIncomeChange).toHaveBeenCalledWith({
      income_stream_id: 7,
      effective_month: "2027-03-01",
      percent: 2,
      count: 24,
    });

    type("3%");
    await wait(300);
    expect(client.previewIncomeChange).toHaveBeenCalledTimes(2);
    await act(async () => previews[0]?.resolve(answer(4080)));
    expect(screen.queryByText(/\$4,080\.00/)).toBeNull();
    await act(async () => previews[1]?.resolve(answer(4120)));
    expect(screen.getByText("$4,120.00 a month, starting March 2027")).toBeTruthy();
    expect(screen.getByText("$4,120.00 for March 2027 only")).toBeTruthy();
    expect(screen.queryByText("Working out what this does…")).toBeNull();
  });

  it("shows a failed preview in the error line and offers no duration", async () => {
    const { previews } = setup();
    type("2%");
    await wait(300);
    await act(async () =>
      previews[0]?.reject(makeUiError("preview_income_change: invalid: past months can't be changed")),
    );
    expect(screen.getByRole("alert").textContent).toContain("Past months can't be changed.");
    expect(screen.queryByRole("radiogroup")).toBeNull();
    expect(submit().textContent).toBe("Choose one above");
  });
});

describe("IncomeChangeForm's save", () => {
  it("creates a new change with the chosen duration", async () => {
    const { previews, onSave } = setup();
    type("2%");
    await wait(300);
    await act(async () => previews[0]?.resolve(answer(4080)));
    expect((submit() as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("radio", { name: /for March 2027 only/ }));
    expect(submit().textContent).toBe("Save change");
    await act(async () => {
      fireEvent.click(submit());
    });
    expect(onSave).toHaveBeenCalledWith({
      op: "create",
      body: {
        percent: 2,
        effective_month: "2027-03-01",
        label: null,
        income_stream_id: 7,
        one_month: true,
        sandbox_session_id: null,
      },
    });
  });

  it("edits the change already at that month instead of adding a second", async () => {
    const { previews, onSave } = setup();
    type("5500");
    await wait(300);
    await act(async () =>
      previews[0]?.resolve(answer(5500, { onward: { id: 41, kind: "percent", value: 2 } })),
    );
    fireEvent.click(screen.getByRole("radio", { name: /a month, starting March 2027/ }));
    expect(
      screen.getByText(
        "March 2027 already has a change (+2%). Saving will change that one. It will not add a second change.",
      ),
    ).toBeTruthy();
    expect(submit().textContent).toBe("Edit that change");
    await act(async () => {
      fireEvent.click(submit());
    });
    expect(onSave).toHaveBeenCalledWith({
      op: "update",
      id: 41,
      body: { new_amount: 5500, effective_month: "2027-03-01", label: null },
    });
  });

  it("asks whether a small number is a percent, and previews the percent quietly", async () => {
    const { client, previews } = setup();
    type("3");
    expect(screen.getByRole("radiogroup", { name: "Did you mean a percent or an amount?" })).toBeTruthy();
    expect(screen.getByText("That's a 99.9% pay cut.")).toBeTruthy();
    expect(submit().textContent).toBe("Choose one above");
    await wait(300);
    expect(client.previewIncomeChange).toHaveBeenCalledTimes(1);
    expect(client.previewIncomeChange).toHaveBeenCalledWith({
      income_stream_id: 7,
      effective_month: "2027-03-01",
      percent: 3,
      count: 0,
    });
    await act(async () => previews[0]?.resolve(answer(4120)));
    fireEvent.click(screen.getByRole("radio", { name: /^A 3% raise → \$4,120\.00 a month/ }));
    await wait(300);
    expect(client.previewIncomeChange).toHaveBeenLastCalledWith(
      expect.objectContaining({ percent: 3, count: 24 }),
    );
  });

  // What is typed goes through the amount and percent rules before any choice is offered.
  it.each([
    ["1.234,56", CENTS_REFUSAL],
    ["12.345", CENTS_REFUSAL],
    ["1e3", AMOUNT_DIGITS_REFUSAL],
    ["2,5", COMMA_REFUSAL],
    ["4,25", COMMA_REFUSAL],
    ["1 5", SPACE_REFUSAL],
    ["4,25%", PERCENT_REFUSAL],
    ["1e3%", PERCENT_REFUSAL],
  ])("refuses %j in place, offers no choice and saves nothing", async (typed, refusal) => {
    const { client, onSave } = setup();
    type(typed);
    expect(amount().value).toBe(typed);
    expect(screen.getByText(refusal)).toBeTruthy();
    expect(screen.queryByRole("radiogroup")).toBeNull();
    await wait(300);
    expect(client.previewIncomeChange).not.toHaveBeenCalled();
    await act(async () => {
      fireEvent.click(submit());
    });
    expect(onSave).not.toHaveBeenCalled();
  });

  it("asks whether 0 is a 0% raise or stops the pay", () => {
    setup();
    type("0");
    expect(screen.getByRole("radio", { name: /^A 0% raise/ })).toBeTruthy();
    expect(screen.getByRole("radio", { name: /^Set to \$0\.00 a month/ })).toBeTruthy();
  });

  it("moves an edited change without a preview and saves it as an update of itself", async () => {
    const editing: IncomeAdjustment = {
      id: 40,
      income_stream_id: 7,
      effective_month: "2027-03-01",
      kind: "set",
      new_amount: 5000,
      percent: null,
      one_month: 0,
      label: "Promotion",
      sandbox_session_id: null,
    };
    const { client, onSave } = setup(editing);
    expect(amount().value).toBe("5000");
    fireEvent.click(screen.getByRole("button", { name: /^Starting month/ }));
    fireEvent.click(screen.getByTitle("Next year"));
    expect(
      screen.getByText("Moving this change to March 2028. The forecast updates when you save."),
    ).toBeTruthy();
    await wait(1000);
    expect(client.previewIncomeChange).not.toHaveBeenCalled();
    expect(submit().textContent).toBe("Save change");
    await act(async () => {
      fireEvent.click(submit());
    });
    expect(onSave).toHaveBeenCalledWith({
      op: "update",
      id: 40,
      body: { new_amount: 5000, effective_month: "2028-03-01", label: "Promotion" },
    });
  });

  it("says beside an emptied label of an edited change that its saved label stays", () => {
    setup({
      id: 40,
      income_stream_id: 7,
      effective_month: "2027-03-01",
      kind: "set",
      new_amount: 5000,
      percent: null,
      one_month: 0,
      label: "Promotion",
      sandbox_session_id: null,
    });
    const label = screen.getByRole("textbox", { name: "Label" });
    expect(label.closest(".field")?.textContent).toContain('e.g. "COLA yr 1"');
    fireEvent.change(label, { target: { value: "" } });
    expect(label.closest(".field")?.textContent).toContain(
      "Once saved, this can be changed but not removed: left empty, it keeps its saved value.",
    );
  });

  it("offers an extra as one-time income and cannot save it", () => {
    const { onAddOneTime } = setup();
    type("+500");
    expect(screen.getByText(/^An extra \$500\.00 is one-time income/)).toBeTruthy();
    expect((submit() as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Add $500.00 as one-time income in March 2027 →" }));
    expect(onAddOneTime).toHaveBeenCalledWith({
      month: "2027-03-01",
      addOneTime: { amount: 500, label: "Extra – Union salary", accountId: 2 },
    });
  });

  it("shows a reading error at once and a refusal after a failed save", async () => {
    const { previews, onSave } = setup();
    type("-500");
    expect(
      screen.getByText(
        "Type the new amount (e.g. 5500) or a % (e.g. 2%). For a one-off extra, add one-time income on the Cash Flow page.",
      ),
    ).toBeTruthy();
    type("2%");
    await wait(300);
    await act(async () => previews[0]?.resolve(answer(4080)));
    fireEvent.click(screen.getByRole("radio", { name: /a month, starting March 2027/ }));
    onSave.mockRejectedValueOnce(
      makeUiError("create_income_adjustment: invalid: amount must be non-negative"),
    );
    await act(async () => {
      fireEvent.click(submit());
    });
    expect(screen.getByRole("alert")).toBeTruthy();
    expect((submit() as HTMLButtonElement).disabled).toBe(false);
  });
});
