// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { PayScheduleFields } from "./PayScheduleFields";
import type { PayScheduleFieldsProps } from "./PayScheduleFields";
import { ThisMonthPaidQuestion } from "./ThisMonthPaidQuestion";

// Holds the frequency and date as a form would, reporting every change.
function Form(props: Partial<PayScheduleFieldsProps> & { onChange?: (f: string, d: string | null) => void }) {
  const [frequency, setFrequency] = useState(props.frequency ?? "monthly");
  const [date, setDate] = useState<string | null>(props.date ?? null);
  return (
    <PayScheduleFields
      kind={props.kind}
      frequency={frequency}
      date={date}
      savedDate={props.savedDate}
      missing={props.missing}
      onFrequency={(f) => {
        setFrequency(f);
        props.onChange?.(f, date);
      }}
      onDate={(d) => {
        setDate(d);
        props.onChange?.(frequency, d);
      }}
    />
  );
}

const radio = (name: RegExp) => screen.getByRole("radio", { name }) as HTMLInputElement;

describe("PayScheduleFields", () => {
  it("groups the income choices under their heading, named schedule-income", () => {
    render(<Form />);
    const group = screen.getByRole("radiogroup", { name: "When do your paychecks come?" });
    const radios = group.querySelectorAll<HTMLInputElement>("input[type=radio]");
    expect([...radios].map((r) => r.name)).toEqual(Array(5).fill("schedule-income"));
    expect(radio(/^Once a month/).checked).toBe(true);
    expect(screen.getByText(/^Not sure\? Look at the dates/)).toBeTruthy();
    expect(
      screen.getByText("(for example the 15th and the last day of the month)", { exact: false }),
    ).toBeTruthy();
  });

  it("asks a bill how often it is paid, without the paycheck hint", () => {
    render(<Form kind="bill" />);
    expect(screen.getByRole("radiogroup", { name: "How often do you pay it?" })).toBeTruthy();
    expect(screen.getAllByRole("radio").map((r) => (r as HTMLInputElement).name)).toEqual(
      Array(3).fill("schedule-bill"),
    );
    expect(screen.queryByText(/^Not sure\?/)).toBeNull();
  });

  it("offers the other frequencies in a select under Something else", () => {
    const onChange = vi.fn();
    render(<Form onChange={onChange} />);
    expect(screen.queryByRole("combobox")).toBeNull();
    const other = radio(/^Something else/);
    expect(other.closest("label")?.textContent).toBe(
      "Something else (every 2 or 3 months, twice a year, once a year)",
    );
    fireEvent.click(other);
    expect(onChange).toHaveBeenLastCalledWith("quarterly", null);
    const select = screen.getByRole("combobox", { name: "How often?" }) as HTMLSelectElement;
    expect(select.value).toBe("quarterly");
    expect([...select.options].map((o) => o.text)).toEqual([
      "Every 2 months",
      "Every 3 months",
      "Every 6 months",
      "Once a year (same month)",
    ]);
    fireEvent.change(select, { target: { value: "annual" } });
    expect(onChange).toHaveBeenLastCalledWith("annual", null);
  });

  it("asks for the next payday of a two-weekly income and warns about a past one", () => {
    const onChange = vi.fn();
    render(<Form onChange={onChange} />);
    expect(screen.queryByText("Next payday")).toBeNull();
    fireEvent.click(radio(/^Every 2 weeks/));
    const input = screen.getByRole("textbox", { name: /^Next payday/ });
    expect(screen.getByText(/^Pick the next payday that hasn't come yet\. Tallyroost uses it/)).toBeTruthy();
    fireEvent.change(input, { target: { value: "01/05/2001" } });
    expect(onChange).toHaveBeenLastCalledWith("every_2_weeks", "2001-01-05");
    expect(screen.getByRole("status").textContent).toBe(
      "This date has already passed. Pick the next payday that hasn't come yet.",
    );
    fireEvent.change(input, { target: { value: "" } });
    expect(onChange).toHaveBeenLastCalledWith("every_2_weeks", null);
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("leaves the date the item was saved with alone", () => {
    render(<Form kind="bill" frequency="every_2_weeks" date="2001-01-05" savedDate="2001-01-05" />);
    expect(screen.getByText("Next payment date")).toBeTruthy();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("marks the date field with the form's missing text", () => {
    render(<Form frequency="weekly" missing="Pick your next payday to save." />);
    const wrapper = document.querySelector(".field-missing")!;
    expect(wrapper.getAttribute("data-missing")).toBe("Pick your next payday to save.");
    expect(wrapper.querySelector("input.date-field-input")).toBeTruthy();
  });
});

describe("ThisMonthPaidQuestion", () => {
  it("answers with the chosen value, none marked at first", () => {
    const onAnswer = vi.fn();
    render(
      <ThisMonthPaidQuestion kind="income" frequency="twice_a_month" answer={null} onAnswer={onAnswer} />,
    );
    const group = screen.getByRole("radiogroup", {
      name: "Have this month's paychecks already arrived in your account?",
    });
    const radios = [...group.querySelectorAll<HTMLInputElement>("input")];
    expect(radios.map((r) => [r.name, r.checked])).toEqual(Array(3).fill(["this-month-income", false]));
    fireEvent.click(radio(/^Yes, both have arrived/));
    expect(onAnswer).toHaveBeenCalledWith(2);
  });

  it("carries the missing mark", () => {
    render(
      <ThisMonthPaidQuestion
        kind="bill"
        frequency="monthly"
        answer={null}
        onAnswer={() => undefined}
        missing="Answer whether this month's payment has come out to save."
      />,
    );
    expect(document.querySelector(".field-missing")?.getAttribute("data-missing")).toBe(
      "Answer whether this month's payment has come out to save.",
    );
    expect(screen.getAllByRole("radio").map((r) => (r as HTMLInputElement).name)).toEqual([
      "this-month-bill",
      "this-month-bill",
    ]);
  });
});
