// @vitest-environment jsdom
// A bill or an income stream that ends before it starts is paid in no month: its end month is
// refused in place and nothing is sent.
import { act, fireEvent, screen, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { describe, expect, it, vi } from "vitest";
import type { Bill, IncomeStream } from "../api";
import { END_BEFORE_START } from "../format";
import { BillForm } from "./bills/BillForm";
import { IncomeStreamForm } from "./income/IncomeStreamForm";
import {
  CHECKING,
  answerNotYet,
  formsFor,
  pressSave,
  renderForm,
  textbox,
  typeInto,
  useFormClock,
} from "../testing/formCases";

const ACCOUNTS = [CHECKING];
const FORM = formsFor(ACCOUNTS);

useFormClock();

interface Case {
  render: (onSave: () => Promise<unknown>) => ReactElement;
  save: string;
}

const FORMS: Array<[string, Case]> = [
  ["a new bill", { render: (onSave) => FORM.bill({ onSave }), save: "Save bill" }],
  ["a new income stream", { render: (onSave) => FORM.incomeStream({ onSave }), save: "Save stream" }],
];

const endPicker = () => screen.getByRole("button", { name: /^End month/ });

// Picks a month in the end month's picker, `years` on from the year it shows (this year, 2027, while
// it is empty).
function pickEnd(month: string, years: number) {
  fireEvent.click(endPicker());
  const arrow = years < 0 ? "Previous year" : "Next year";
  for (let i = 0; i < Math.abs(years); i += 1) fireEvent.click(screen.getByTitle(arrow));
  fireEvent.click(screen.getByRole("button", { name: month }));
}

function show(c: Case) {
  const onSave = vi.fn(async () => null);
  renderForm(c.render(onSave), {}, ACCOUNTS);
  typeInto(textbox(/^Label/), "Lease");
  typeInto(textbox(/^Amount/), "300");
  answerNotYet();
  return onSave;
}

describe("an end month before the start month", () => {
  it.each(FORMS)("%s refuses it in the end month's field", async (_, c) => {
    const onSave = show(c);
    pickEnd("May", -1);
    const field = endPicker().closest(".field") as HTMLElement;
    expect(within(field).getByText(END_BEFORE_START)).toBeTruthy();
    await pressSave(c.save);
    expect(onSave).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(endPicker());

    // The start month itself may be the last.
    pickEnd("Mar", 1);
    expect(screen.queryByText(END_BEFORE_START)).toBeNull();
    await pressSave(c.save);
    expect(onSave).toHaveBeenCalledWith(
      expect.objectContaining({ start_month: "2027-03-01", end_month: "2027-03-01" }),
      expect.anything(),
    );
  });

  // An item an older version stored this way shows it as soon as it is opened.
  it.each<[string, ReactElement]>([
    [
      "an edited bill",
      <BillForm
        key="bill"
        initial={
          {
            id: 1,
            label: "Lease",
            default_amount: 300,
            start_month: "2026-12-01",
            end_month: "2020-05-01",
          } as Bill
        }
        accounts={ACCOUNTS}
        onSave={vi.fn()}
        onCancel={vi.fn()}
      />,
    ],
    [
      "an edited income stream",
      <IncomeStreamForm
        key="stream"
        initial={
          {
            id: 1,
            label: "Stipend",
            amount: 800,
            start_month: "2026-12-01",
            end_month: "2020-05-01",
          } as IncomeStream
        }
        scenarioId={1}
        accounts={ACCOUNTS}
        onSave={vi.fn()}
        onCancel={vi.fn()}
      />,
    ],
  ])("%s says so when it opens", async (_, ui) => {
    await act(async () => {
      renderForm(ui, {}, ACCOUNTS);
    });
    const field = endPicker().closest(".field") as HTMLElement;
    expect(within(field).getByText(END_BEFORE_START)).toBeTruthy();
  });
});
