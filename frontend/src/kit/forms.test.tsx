// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Button } from "./Button";
import { Field } from "./Field";
import { FormError, MissingNote, showFieldError, useMissingGuard } from "./FormError";
import { NumberInput, SelectInput, TextInput, Toggle } from "./inputs";
import { SlidePanel } from "./overlays";
import type { NumberKind } from "../format";
import { compose, dropText, enterWhole, insertWithoutKeys, pasteText, pressKeys } from "../testing/entry";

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

  // What the field holds after each way of putting a text in: keys one by one are filtered as
  // keys are; a text that comes in whole (a paste, an input method's commit, dictation, a drop,
  // an edit the engine makes without any of these events) is read as a paste: a plain amount as
  // the text typed for it, any other text as it came, for the form to refuse in words.
  function Amount({ start = "", kind }: { start?: string; kind?: NumberKind }) {
    const [text, setText] = useState(start);
    return <NumberInput kind={kind} value={text} onChange={setText} aria-label="Amount" />;
  }
  const amountField = () => screen.getByRole("textbox", { name: "Amount" }) as HTMLInputElement;

  const WAYS: Record<string, (field: HTMLInputElement, text: string) => Promise<void> | void> = {
    typed: pressKeys,
    "inserted without keys": insertWithoutKeys,
    pasted: (field, text) => pasteText(field, text),
    dropped: dropText,
    "entered whole": enterWhole,
    "changed without events": (field, text) => {
      fireEvent.change(field, { target: { value: text } });
    },
    "composed in Chromium": (field, text) => compose(field, [text.slice(0, 1), text], "chromium"),
    "composed in WebKit": (field, text) => compose(field, [text.slice(0, 1), text], "webkit"),
  };
  // A text, what keys typed one by one leave of it, and what the field holds when it comes whole.
  const ENTRIES: Array<[NumberKind, string, string, string]> = [
    ["money", "(50.00)", "50.00", "(50.00)"],
    ["money", "\u22121,234.56", "1,234.56", "-1,234.56"],
    ["money", "1e3", "13", "1e3"],
    // Digits of other scripts are kept however they come, for the form to refuse in words.
    ["money", "\u0661\u0662\u0663", "\u0661\u0662\u0663", "\u0661\u0662\u0663"],
    ["money", "\u06f1\u06f2.\u06f5", "\u06f1\u06f2.\u06f5", "\u06f1\u06f2.\u06f5"],
    ["money", "\uff11\uff12\uff13", "\uff11\uff12\uff13", "\uff11\uff12\uff13"],
    ["money", "$1,234.56", "1,234.56", "1,234.56"],
    ["money", " $ 1,234.56", "1,234.56", "1,234.56"],
    ["money", "-$50", "-50", "-50"],
    ["money", "12abc", "12", "12abc"],
    ["money", "-12-.3.4", "-12.3.4", "-12-.3.4"],
    ["money", "1.234,56", "1.234,56", "1.234,56"],
    ["money", "250", "250", "250"],
    // A percent field keeps everything, so its form can refuse what is not a plain number.
    ["percent", "4,25", "4,25", "4,25"],
    ["percent", "-4.5%", "-4.5%", "-4.5%"],
    ["percent", "\u22122.5", "\u22122.5", "-2.5"],
    ["percent", "\u0664.\u0665", "\u0664.\u0665", "\u0664.\u0665"],
    // A whole number typed keeps its digits; one that comes whole is taken when plain, else kept
    // as it came.
    ["integer", "1.5", "15", "1.5"],
    ["integer", "20.50", "2050", "20.50"],
    ["integer", "-2050", "2050", "-2050"],
    ["integer", "2,050", "2050", "2,050"],
    ["integer", " 2050 ", "2050", "2050"],
    ["integer", "\u0662\u0660\u0665\u0660", "\u0662\u0660\u0665\u0660", "\u0662\u0660\u0665\u0660"],
  ];
  // The ways that put characters in one at a time, each read as a key.
  const ONE_BY_ONE = new Set(["typed", "inserted without keys"]);
  const CASES = ENTRIES.flatMap(([kind, text, typed, whole]) =>
    Object.keys(WAYS).map((way) => [kind, text, way, ONE_BY_ONE.has(way) ? typed : whole] as const),
  );

  it.each(CASES)("NumberInput of kind %s given %j %s holds %j", async (kind, text, way, held) => {
    render(<Amount kind={kind} />);
    await WAYS[way]!(amountField(), text);
    expect(amountField().value).toBe(held);
  });

  // A text read whole goes where the selection was, with the caret after what it put in.
  it.each<[string, string, number, number, string, number]>([
    ["", "$1,234.56", 0, 0, "1,234.56", 8],
    ["260", "$ 1,000", 0, 3, "1,000", 5],
    ["12", "abc", 2, 2, "12abc", 5],
    ["12", "22", 1, 2, "122", 3],
    ["1900", "5", 1, 2, "1500", 2],
    ["100", "\u2212$5", 0, 0, "-5100", 2],
    ["", "12\n34 x\n", 0, 0, "12 34 x", 7],
  ])("NumberInput holding %j takes the paste %j over %i to %i as %j", (start, text, from, to, held, at) => {
    render(<Amount start={start} />);
    const field = amountField();
    field.focus();
    field.setSelectionRange(from, to);
    pasteText(field, text);
    expect(field.value).toBe(held);
    expect([field.selectionStart, field.selectionEnd]).toEqual([at, at]);
  });

  // A character put in without a key over a selected figure (an on-screen keyboard) is read as a
  // key: one the field keeps replaces the figure, one it drops leaves the figure as it was.
  it.each([
    ["\u0661", "\u0661"],
    ["7", "7"],
    ["a", "245.50"],
  ])("NumberInput holding 245.50 selected takes %j inserted without a key as %j", (piece, held) => {
    render(<Amount start="245.50" />);
    const field = amountField();
    field.focus();
    field.setSelectionRange(0, 6);
    insertWithoutKeys(field, piece);
    expect(field.value).toBe(held);
  });

  // A paste the field rewrites goes in through the engine's own insert, so that the engine's undo
  // takes it back as one step; one it keeps as it came is the engine's own paste.
  it.each([
    [" 12 ", "12"],
    ["$1,000", "1,000"],
    ["(50.00)", null],
  ])("NumberInput puts the paste %j in as the typed %j", (pasted, typed) => {
    const inserts: string[] = [];
    const execCommand = vi.fn((command: string, _ui?: boolean, text?: string) => {
      if (command !== "insertText" || text === undefined) return false;
      const field = document.activeElement as HTMLInputElement;
      inserts.push(text);
      const start = field.selectionStart ?? 0;
      const value = field.value.slice(0, start) + text + field.value.slice(field.selectionEnd ?? start);
      const allowed = fireEvent(
        field,
        new InputEvent("beforeinput", {
          inputType: "insertText",
          data: text,
          bubbles: true,
          cancelable: true,
        }),
      );
      if (allowed) fireEvent.change(field, { target: { value } });
      return true;
    });
    Object.defineProperty(document, "execCommand", { value: execCommand, configurable: true });
    try {
      render(<Amount start="5" />);
      const field = amountField();
      field.focus();
      field.setSelectionRange(0, 1);
      pasteText(field, pasted);
      expect(inserts).toEqual(typed === null ? [] : [typed]);
      expect(field.value).toBe(typed ?? pasted);
    } finally {
      Reflect.deleteProperty(document, "execCommand");
    }
  });

  // A middle-button paste in the program's window brings the selection, while its paste event
  // holds the clipboard: what the field reads is what the engine put in.
  it("NumberInput reads a paste from what it put in, not from the paste event's data", () => {
    render(<Amount />);
    pasteText(amountField(), "123", "999");
    expect(amountField().value).toBe("123");
  });

  it("NumberInput keeps a refused paste as it is mended, and a typed key after it as typed", () => {
    render(<Amount />);
    const field = amountField();
    pasteText(field, "12abc");
    fireEvent.change(field, { target: { value: "12ab" } });
    expect(field.value).toBe("12ab");
    pressKeys(field, "5");
    expect(field.value).toBe("12ab5");
  });

  // While an input method composes, its text stays as it is; only the commit is read.
  it("NumberInput leaves a composition alone until it is committed", async () => {
    render(<Amount start="5" />);
    const field = amountField();
    field.setSelectionRange(1, 1);
    fireEvent.compositionStart(field);
    fireEvent.change(field, { target: { value: "5\u3042" } });
    expect(field.value).toBe("5\u3042");
    fireEvent.change(field, { target: { value: "5\uff11" } });
    fireEvent.compositionEnd(field, { data: "\uff11" });
    await act(async () => new Promise((done) => setTimeout(done, 0)));
    expect(field.value).toBe("5\uff11");
    pressKeys(field, "2");
    expect(field.value).toBe("5\uff112");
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

  // A panel selects a field's stored text for typing over, and the form may put another text in
  // (the month's own figure, arriving later): a key pressed before the panel selects it again must
  // still replace it, not add to it.
  it.each([
    ["TextInput", "selected whole", true],
    ["NumberInput", "selected whole", true],
    ["NumberInput", "with the caret at its end", false],
  ] as const)(
    "%s given another text by the form while its own is %s: the new one selected whole %s",
    (kind, _, whole) => {
      const Input = kind === "TextInput" ? TextInput : NumberInput;
      const { rerender } = render(<Input value="80.00" onChange={() => {}} aria-label="Amount" />);
      const field = screen.getByRole<HTMLInputElement>("textbox", { name: "Amount" });
      field.focus();
      if (whole) field.select();
      else field.setSelectionRange(5, 5);
      rerender(<Input value="245.50" onChange={() => {}} aria-label="Amount" />);
      expect([field.selectionStart, field.selectionEnd]).toEqual(whole ? [0, 6] : [6, 6]);
    },
  );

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

describe("showFieldError", () => {
  it.each([
    // where the field stands in its scrolling box of 0..600 px, whether it is scrolled to
    ["in view", 200, false],
    ["half under the box's end", 570, true],
    ["above the box's start", -80, true],
  ])(
    "brings a refused field %s into view only when it is not shown whole, and focuses it",
    (_where, top, scrolls) => {
      document.body.innerHTML =
        `<main style="overflow-y: auto"><form><div class="field">` +
        `<input aria-invalid="true" aria-label="Budget" /><p class="field-error">Type the cents in two digits.</p>` +
        `</div></form></main>`;
      const main = document.querySelector("main") as HTMLElement;
      const field = document.querySelector(".field") as HTMLElement;
      Object.defineProperty(main, "scrollHeight", { value: 1200, configurable: true });
      Object.defineProperty(main, "clientHeight", { value: 600, configurable: true });
      Object.defineProperty(main, "clientWidth", { value: 800, configurable: true });
      main.getBoundingClientRect = () => new DOMRect(0, 0, 800, 600);
      field.getBoundingClientRect = () => new DOMRect(20, top, 300, 60);
      const scrollIntoView = vi.fn();
      Element.prototype.scrollIntoView = scrollIntoView;
      showFieldError(document.querySelector("form"));
      expect(scrollIntoView.mock.calls.length > 0).toBe(scrolls);
      expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Budget" }));
    },
  );
});
