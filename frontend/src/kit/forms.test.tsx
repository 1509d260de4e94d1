// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Button } from "./Button";
import { Field } from "./Field";
import { FormError, MissingNote, useMissingGuard } from "./FormError";
import { NumberInput, SelectInput, TextInput, Toggle } from "./inputs";
import { SlidePanel } from "./overlays";
import type { NumberKind } from "../format";

const LABEL_ERROR = "Type a short name in the Label field.";

// A panel form whose every send fails with the same message.
function LabelForm({ message = LABEL_ERROR }: { message?: string }) {
  const [label, setLabel] = useState("");
  const [error, setError] = useState<string | null>(null);
  return (
    <SlidePanel title="New bill" onClose={() => {}}>
      <Field label="Label" required>
        <TextInput value={label} onChange={setLabel} />
      </Field>
      <Field label="Amount">
        <NumberInput value="" onChange={() => {}} />
      </Field>
      <FormError error={error} />
      <Button onClick={() => setError(message)}>Save</Button>
    </SlidePanel>
  );
}

describe("FormError", () => {
  it("marks the field the message names, hides the line and focuses the field's input", () => {
    render(<LabelForm />);
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    const input = screen.getByRole("textbox", { name: "Label*" });
    const field = input.closest(".field") as HTMLElement;
    expect(field.classList.contains("field-missing")).toBe(true);
    expect(field.getAttribute("data-missing")).toBe(LABEL_ERROR);
    expect(screen.getByText(LABEL_ERROR).hidden).toBe(true);
    expect(document.activeElement).toBe(input);
  });

  it("unmarks on typing and marks again when the primary button gets the same error", () => {
    render(<LabelForm />);
    const save = screen.getByRole("button", { name: "Save" });
    fireEvent.click(save);
    const input = screen.getByRole("textbox", { name: "Label*" });
    const field = input.closest(".field") as HTMLElement;
    fireEvent.input(input, { target: { value: "R" } });
    expect(field.classList.contains("field-missing")).toBe(false);
    expect(field.hasAttribute("data-missing")).toBe(false);
    expect(screen.getByText(LABEL_ERROR, { selector: ".form-error" }).hidden).toBe(true);
    fireEvent.click(save);
    expect(field.classList.contains("field-missing")).toBe(true);
    expect(field.getAttribute("data-missing")).toBe(LABEL_ERROR);
  });

  it("keeps the line when no field carries the label the message names", () => {
    render(<LabelForm message="Type a name in the Name field." />);
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    const line = screen.getByRole("alert");
    expect(line.textContent).toBe("Type a name in the Name field.");
    expect(line.hidden).toBe(false);
    expect(document.querySelector(".field-missing")).toBeNull();
  });

  it("keeps the line for a message that names no field", () => {
    render(<LabelForm message="Tallyroost could not save this." />);
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.getByRole("alert").hidden).toBe(false);
  });

  it("removes the marking when the error goes away", () => {
    const { rerender } = render(
      <form>
        <Field label="Label">
          <TextInput value="" onChange={() => {}} />
        </Field>
        <FormError error={LABEL_ERROR} />
      </form>,
    );
    expect(document.querySelector(".field-missing")).not.toBeNull();
    rerender(
      <form>
        <Field label="Label">
          <TextInput value="" onChange={() => {}} />
        </Field>
        <FormError error={null} />
      </form>,
    );
    expect(document.querySelector(".field-missing")).toBeNull();
    expect(document.querySelector(".form-error")).toBeNull();
  });
});

function GuardedForm({ missing }: { missing: string | null }) {
  const { rootRef, blocked, showMissing } = useMissingGuard(missing);
  const [sent, setSent] = useState(0);
  return (
    <form ref={rootRef}>
      <div className={missing ? "field field-missing" : "field"} data-missing={missing ?? undefined}>
        <TextInput value="" onChange={() => {}} aria-label="Payday" />
      </div>
      <MissingNote missing={missing} shown={showMissing} />
      <Button onClick={() => !blocked() && setSent(sent + 1)}>Save</Button>
      <output>{sent}</output>
    </form>
  );
}

describe("useMissingGuard", () => {
  afterEach(() => vi.useRealTimers());

  it("blocks the send, turns the note red and brings the missing field into view", () => {
    vi.useFakeTimers();
    const scrollIntoView = vi.fn();
    Element.prototype.scrollIntoView = scrollIntoView;
    render(<GuardedForm missing="Pick your next payday to save." />);
    const note = screen.getByText("Pick your next payday to save.");
    expect(note.className).toBe("form-missing");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.getByRole("status").textContent).toBe("0");
    expect(note.className).toBe("form-missing form-missing-shown");
    act(() => {
      vi.advanceTimersByTime(0);
    });
    expect(scrollIntoView).toHaveBeenCalledWith({ behavior: "smooth", block: "center" });
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Payday" }));
  });

  it("lets the send through when nothing is missing", () => {
    render(<GuardedForm missing={null} />);
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.getByRole("status").textContent).toBe("1");
    expect(document.querySelector(".form-missing")).toBeNull();
  });
});

describe("Field", () => {
  it("shows the hint only without an error", () => {
    const { rerender } = render(
      <Field label="Amount" hint="Per month">
        <span />
      </Field>,
    );
    expect(screen.getByText("Per month").className).toBe("field-hint");
    rerender(
      <Field label="Amount" hint="Per month" error="Too large">
        <span />
      </Field>,
    );
    expect(screen.queryByText("Per month")).toBeNull();
    expect(screen.getByText("Too large").className).toBe("field-error");
  });
});

describe("inputs", () => {
  it("Toggle reports 1 when switched on and 0 when switched off", () => {
    const changes: number[] = [];
    function Switch() {
      const [on, setOn] = useState<number>(0);
      return (
        <Toggle
          checked={on}
          label="Locked"
          onChange={(v) => {
            changes.push(v);
            setOn(v);
          }}
        />
      );
    }
    render(<Switch />);
    const box = screen.getByRole("checkbox", { name: "Locked" });
    fireEvent.click(box);
    fireEvent.click(box);
    expect(changes).toEqual([1, 0]);
  });

  it.each<[NumberKind, string, string]>([
    ["integer", "1.5", "15"],
    ["integer", "-12", "12"],
    // A money field keeps points and commas as typed, so its form can refuse what it cannot read.
    ["money", "-12-.3.4", "-12.3.4"],
    ["money", "$1,200.50", "1,200.50"],
    ["money", "1.234,56", "1.234,56"],
    ["money", "12abc", "12"],
    // A percent field keeps everything, so its form can refuse what is not a plain number.
    ["percent", "-4.5%", "-4.5%"],
    ["percent", "4,25", "4,25"],
  ])("NumberInput of kind %s turns %s into %s", (kind, typed, kept) => {
    const onChange = vi.fn();
    render(<NumberInput kind={kind} value="" onChange={onChange} aria-label="Amount" />);
    fireEvent.change(screen.getByRole("textbox", { name: "Amount" }), { target: { value: typed } });
    expect(onChange).toHaveBeenCalledWith(kept);
  });

  // A refused key is not typed at all: over selected text (a stored amount the panel selected), it
  // would otherwise wipe the text and put nothing in its place.
  it.each([
    ["money", "a", true],
    ["money", "$", true],
    ["money", " ", true],
    ["money", "4", false],
    ["money", ",", false],
    ["money", "-", false],
    ["integer", ".", true],
    ["percent", "a", false],
  ] as const)("NumberInput of kind %s takes the key %j: refused %s", (kind, key, refused) => {
    render(<NumberInput kind={kind} value="260" onChange={() => {}} aria-label="Amount" />);
    const typed = fireEvent.keyDown(screen.getByRole("textbox", { name: "Amount" }), { key });
    expect(typed).toBe(!refused);
  });

  it("NumberInput leaves shortcuts and named keys alone", () => {
    const onKeyDown = vi.fn();
    render(<NumberInput value="260" onChange={() => {}} onKeyDown={onKeyDown} aria-label="Amount" />);
    const field = screen.getByRole("textbox", { name: "Amount" });
    for (const init of [
      { key: "a", ctrlKey: true },
      { key: "v", metaKey: true },
      { key: "Backspace" },
      { key: "Tab" },
    ])
      expect(fireEvent.keyDown(field, init)).toBe(true);
    expect(onKeyDown).toHaveBeenCalledTimes(4);
  });

  // A paste is read as one typed: a plain amount goes in as the text typed for it, where the
  // selection was, with the caret after it; any other text goes in as pasted.
  function PastedAmount({ start, kind }: { start: string; kind?: NumberKind }) {
    const [text, setText] = useState(start);
    return <NumberInput kind={kind} value={text} onChange={setText} aria-label="Amount" />;
  }

  function paste(field: HTMLInputElement, text: string, from: number, to = from) {
    field.focus();
    field.setSelectionRange(from, to);
    return fireEvent.paste(field, { clipboardData: { getData: () => text } });
  }

  it.each<[string, string, number, number, string, number]>([
    ["", "$1,234.56", 0, 0, "1,234.56", 8],
    ["", "\u221250.00", 0, 0, "-50.00", 6],
    ["", "(50.00)", 0, 0, "(50.00)", 7],
    ["", "1e3", 0, 0, "1e3", 3],
    ["260", "$ 1,000", 0, 3, "1,000", 5],
    ["12", "abc", 2, 2, "12abc", 5],
    ["1900", "5", 1, 2, "1500", 2],
  ])("NumberInput holding %j takes the paste %j over %i to %i as %j", (start, text, from, to, held, at) => {
    render(<PastedAmount start={start} />);
    const field = screen.getByRole("textbox", { name: "Amount" }) as HTMLInputElement;
    expect(paste(field, text, from, to)).toBe(false);
    expect(field.value).toBe(held);
    expect([field.selectionStart, field.selectionEnd]).toEqual([at, at]);
  });

  it("NumberInput keeps a refused paste as it is mended, and a whole number takes only digits", () => {
    render(
      <>
        <PastedAmount start="" />
        <PastedAmount start="" kind="integer" />
      </>,
    );
    const [money, whole] = screen.getAllByRole("textbox", { name: "Amount" }) as HTMLInputElement[];
    paste(money!, "12abc", 0);
    fireEvent.change(money!, { target: { value: "12ab" } });
    expect(money!.value).toBe("12ab");
    paste(whole!, "20a50", 0);
    expect(whole!.value).toBe("2050");
  });

  it("NumberInput asks for the numeric keyboard for whole numbers only", () => {
    render(
      <>
        <NumberInput kind="integer" value={3} onChange={() => {}} aria-label="Day" />
        <NumberInput value={null} onChange={() => {}} aria-label="Amount" />
      </>,
    );
    expect(screen.getByRole("textbox", { name: "Day" }).getAttribute("inputmode")).toBe("numeric");
    expect(screen.getByRole("textbox", { name: "Amount" }).getAttribute("inputmode")).toBe("decimal");
    expect((screen.getByRole("textbox", { name: "Amount" }) as HTMLInputElement).value).toBe("");
  });

  it("SelectInput offers the placeholder as an empty first choice and reports texts", () => {
    const onChange = vi.fn();
    render(
      <Field label="Account">
        <SelectInput
          value=""
          onChange={onChange}
          placeholder="Choose…"
          options={[
            { value: 1, label: "Checking" },
            { value: 2, label: "Savings" },
          ]}
        />
      </Field>,
    );
    const select = screen.getByRole("combobox", { name: "Account" });
    expect([...select.querySelectorAll("option")].map((o) => o.textContent)).toEqual([
      "Choose…",
      "Checking",
      "Savings",
    ]);
    fireEvent.change(select, { target: { value: "2" } });
    expect(onChange).toHaveBeenCalledWith("2");
  });

  it("SelectInput holds the whole name of its choice as a title, which its box may cut", () => {
    const name = "Joint Household Emergency Fund For The Roof Replacement And Unexpected Vet Bills Account";
    const options = [
      { value: 1, label: "Checking" },
      { value: 7, label: name },
    ];
    const { rerender } = render(
      <SelectInput aria-label="Pay from" value={7} onChange={() => {}} options={options} />,
    );
    const select = screen.getByRole("combobox", { name: "Pay from" });
    expect(select.closest("[title]")?.getAttribute("title")).toBe(name);
    rerender(
      <SelectInput
        aria-label="Pay from"
        value=""
        onChange={() => {}}
        placeholder="Default"
        options={options}
      />,
    );
    expect(select.closest("[title]")?.getAttribute("title")).toBe("Default");
  });
});
