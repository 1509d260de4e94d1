// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import type { DateFault } from "../format";
import { useTestClock } from "../testing/clock";
import { DateInput } from "./DateInput";
import { Field } from "./Field";
import { MonthPicker } from "./MonthPicker";
import { SlidePanel } from "./overlays";

interface Seen {
  dates: Array<string | null>;
  faults: Array<DateFault | null>;
}

// A form's date field, in a panel, keeping what it is told.
function Form({
  initial = null,
  seen,
  onClose = () => {},
}: {
  initial?: string | null;
  seen: Seen;
  onClose?: () => void;
}) {
  const [date, setDate] = useState<string | null>(initial);
  const [fault, setFault] = useState<DateFault | null>(null);
  return (
    <SlidePanel title="New stream" onClose={onClose}>
      <Field label="Next payday" required>
        <DateInput
          value={date}
          onChange={(next) => {
            seen.dates.push(next);
            setDate(next);
          }}
          onFault={(next) => {
            seen.faults.push(next);
            setFault(next);
          }}
        />
      </Field>
      <p data-testid="held">{`${date ?? "none"} ${fault ?? "sound"}`}</p>
    </SlidePanel>
  );
}

function setup(initial: string | null = null, onClose = vi.fn()) {
  const seen: Seen = { dates: [], faults: [] };
  const view = render(<Form initial={initial} seen={seen} onClose={onClose} />);
  const input = screen.getByRole("textbox", { name: /^Next payday/ }) as HTMLInputElement;
  const held = () => screen.getByTestId("held").textContent;
  const type = (text: string) => fireEvent.change(input, { target: { value: text } });
  return { seen, view, input, held, type, onClose };
}

const calendarButton = () => screen.getByRole("button", { name: "Calendar" });
const calendar = () => screen.queryByRole("group", { name: "Calendar" });

// Mid-December 2026.
describe("DateInput", () => {
  useTestClock({ at: new Date(2026, 11, 15, 12), toFake: ["Date"] });

  it.each([
    ["12252026", "2026-12-25 sound", "12/25/2026"],
    ["12/25/2026", "2026-12-25 sound", "12/25/2026"],
    ["1/5/2027", "2027-01-05 sound", "01/05/2027"],
    ["12-25-2026", "2026-12-25 sound", "12/25/2026"],
    ["12/25/20", "none incomplete", "12/25/20"],
    ["1225202", "none incomplete", "1225202"],
    ["02/30/2027", "none impossible", "02/30/2027"],
  ])("typed %j holds %s, and shows %j once the user moves on", (typed, holds, shown) => {
    const { input, held, type } = setup();
    type(typed);
    expect(held()).toBe(holds);
    // Nothing typed is rewritten while the user types.
    expect(input.value).toBe(typed);
    fireEvent.blur(input);
    expect(input.value).toBe(shown);
  });

  it("holds no date once a whole one is cut short, and none with no fault once emptied", () => {
    const { seen, held, type } = setup();
    type("12/25/2026");
    type("12/25/202");
    expect(held()).toBe("none incomplete");
    type("");
    expect(held()).toBe("none sound");
    expect(seen.dates).toEqual(["2026-12-25", null]);
  });

  it("looks empty when empty, shows a stored date as mm/dd/yyyy, and one that arrives later", () => {
    const { input, view } = setup();
    expect(input.value).toBe("");
    expect(input.placeholder).toBe("mm/dd/yyyy");
    expect(input.type).toBe("text");
    view.unmount();
    const stored = setup("2027-03-05");
    expect(stored.input.value).toBe("03/05/2027");
    expect(stored.held()).toBe("2027-03-05 sound");
  });

  it("shows a value that arrives after the field is drawn", () => {
    const onChange = vi.fn();
    const view = render(<DateInput value={null} onChange={onChange} aria-label="Date" />);
    view.rerender(<DateInput value="2027-03-05" onChange={onChange} aria-label="Date" />);
    expect((screen.getByRole("textbox", { name: "Date" }) as HTMLInputElement).value).toBe("03/05/2027");
    view.rerender(<DateInput value={null} onChange={onChange} aria-label="Date" />);
    expect((screen.getByRole("textbox", { name: "Date" }) as HTMLInputElement).value).toBe("");
    expect(onChange).not.toHaveBeenCalled();
  });

  it("picks a day from the calendar with the mouse and gives the focus back to its button", () => {
    const { input, held } = setup("2026-12-25");
    fireEvent.click(calendarButton());
    expect(calendar()?.textContent).toContain("December 2026");
    const chosen = screen.getByRole("button", { name: "Friday, December 25, 2026" });
    expect(chosen.getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: "Next month" }));
    fireEvent.click(screen.getByRole("button", { name: "Friday, January 8, 2027" }));
    expect(held()).toBe("2027-01-08 sound");
    expect(input.value).toBe("01/08/2027");
    expect(calendar()).toBeNull();
    expect(document.activeElement).toBe(calendarButton());

    fireEvent.click(calendarButton());
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(held()).toBe("none sound");
    expect(input.value).toBe("");
    fireEvent.click(calendarButton());
    fireEvent.click(screen.getByRole("button", { name: "Today" }));
    expect(held()).toBe("2026-12-15 sound");
  });

  it("moves through the days by keyboard from today's, and picks the one it is on", () => {
    const { input, held } = setup();
    fireEvent.keyDown(input, { key: "ArrowDown", altKey: true });
    const today = screen.getByRole("button", { name: "Tuesday, December 15, 2026" });
    expect(document.activeElement).toBe(today);
    expect(today.tabIndex).toBe(0);
    for (const key of ["ArrowRight", "ArrowDown", "PageDown", "ArrowLeft"]) {
      fireEvent.keyDown(document.activeElement!, { key });
    }
    expect(calendar()?.textContent).toContain("January 2027");
    const on = screen.getByRole("button", { name: "Friday, January 22, 2027" });
    expect(document.activeElement).toBe(on);
    expect(on.tabIndex).toBe(0);
    // Enter or Space on a day clicks it.
    fireEvent.click(document.activeElement!);
    expect(held()).toBe("2027-01-22 sound");
  });

  it("closes on Escape alone, the panel staying open, with the focus back on its button", () => {
    const onClose = vi.fn();
    setup(null, onClose);
    fireEvent.click(calendarButton());
    expect(calendar()).not.toBeNull();
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(calendar()).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(calendarButton());
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("reports no fault once it goes, so a form does not refuse a field it no longer shows", () => {
    const onFault = vi.fn();
    const view = render(<DateInput value={null} onChange={() => {}} onFault={onFault} aria-label="Date" />);
    fireEvent.change(screen.getByRole("textbox", { name: "Date" }), { target: { value: "12/2" } });
    expect(onFault).toHaveBeenLastCalledWith("incomplete");
    view.unmount();
    expect(onFault).toHaveBeenLastCalledWith(null);
  });
});

// A double click's second press, where the first opened a picker's drop-down and the field stayed
// put under the pointer, undoes nothing; a press of its own, or a key, still closes it.
describe("a picker's button pressed twice", () => {
  const pickers: Array<[string, () => void, () => HTMLElement, () => HTMLElement | null]> = [
    ["the date field's calendar", () => setup(), calendarButton, calendar],
    [
      "the month picker",
      () =>
        render(
          <Field label="Start month">
            <MonthPicker value="2027-01" onChange={() => {}} />
          </Field>,
        ),
      () => screen.getByRole("button", { name: /^Start month/ }),
      () => document.querySelector(".month-picker-menu"),
    ],
  ];
  it.each(pickers)(
    "%s: a double click leaves it open, a press of its own or Enter closes it",
    (_what, show, button, open) => {
      show();
      fireEvent.click(button(), { detail: 1 });
      fireEvent.click(button(), { detail: 2 });
      expect(open()).not.toBeNull();
      fireEvent.click(button(), { detail: 1 });
      expect(open()).toBeNull();
      fireEvent.click(button(), { detail: 0 });
      expect(open()).not.toBeNull();
      fireEvent.click(button(), { detail: 0 });
      expect(open()).toBeNull();
    },
  );
});
