// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { DateInput } from "./DateInput";
import { FieldHistory } from "./fieldHistory";
import { NumberInput, TextArea, TextInput } from "./inputs";
import { compose, dropText, enterWhole, pasteText, pressKeys } from "../testing/entry";

// A form that saves what its fields hold and then empties them, as the spending log's add row does.
function AddRow({ saved }: { saved: Array<{ amount: string; note: string }> }) {
  const [amount, setAmount] = useState("");
  const [note, setNote] = useState("");
  return (
    <>
      <NumberInput aria-label="Amount" value={amount} onChange={setAmount} />
      <TextInput aria-label="Note" value={note} onChange={setNote} maxLength={10} />
      <button
        type="button"
        onClick={() => {
          saved.push({ amount, note });
          setAmount("");
          setNote("");
        }}
      >
        Add
      </button>
    </>
  );
}

const box = (name: string) => screen.getByRole("textbox", { name }) as HTMLInputElement;

function historyEvent(field: HTMLInputElement, inputType: "historyUndo" | "historyRedo"): boolean {
  return fireEvent(field, new InputEvent("beforeinput", { inputType, bubbles: true, cancelable: true }));
}

// Each way of undoing and of redoing, answering whether the engine was left to do it too.
const UNDO: Record<string, (field: HTMLInputElement) => boolean> = {
  "Ctrl+Z": (field) => fireEvent.keyDown(field, { key: "z", ctrlKey: true }),
  "the engine's undo": (field) => historyEvent(field, "historyUndo"),
};
const REDO: Record<string, (field: HTMLInputElement) => boolean> = {
  "Ctrl+Shift+Z": (field) => fireEvent.keyDown(field, { key: "Z", ctrlKey: true, shiftKey: true }),
  "Ctrl+Y": (field) => fireEvent.keyDown(field, { key: "y", ctrlKey: true }),
  "the engine's redo": (field) => historyEvent(field, "historyRedo"),
};

// The ways a change arrives, each after "5" typed into the field: the text it then shows.
const ARRIVALS: Array<[string, string, (field: HTMLInputElement) => void | Promise<void>, string]> = [
  [
    "keys typed before it, one dropped",
    "Amount",
    (field) => {
      field.setSelectionRange(0, 0);
      pressKeys(field, "2-5");
    },
    "255",
  ],
  ["Ctrl+V of a text the field rewrites", "Amount", (field) => pasteText(field, " 12 "), "512"],
  [
    "the middle button's paste of the selection",
    "Amount",
    (field) => {
      fireEvent.pointerDown(field, { button: 1 });
      pasteText(field, " 56 ", "9");
    },
    "556",
  ],
  ["a text put in whole without a paste", "Amount", (field) => enterWhole(field, " 7 "), "57"],
  ["a drop", "Amount", (field) => dropText(field, "1,234.56"), "51,234.56"],
  [
    "an input method's commit (Chromium)",
    "Amount",
    (field) => compose(field, [" 1", " 12 "], "chromium"),
    "512",
  ],
  ["an input method's commit (WebKit)", "Amount", (field) => compose(field, [" 1", " 12 "], "webkit"), "512"],
  [
    "a paste cut to the field's length",
    "Note",
    (field) => pasteText(field, "🌴".repeat(12)),
    `5${"🌴".repeat(9)}`,
  ],
];

const CASES = ARRIVALS.flatMap(([how, name, enter, shown]) =>
  Object.keys(UNDO).flatMap((undo) =>
    Object.keys(REDO).map((redo) => [how, undo, redo, name, enter, shown] as const),
  ),
);

describe("a field's own undo and redo", () => {
  afterEach(() => document.body.replaceChildren());

  it.each(CASES)("%s, then %s and %s", async (_how, undo, redo, name, enter, shown) => {
    const saved: Array<{ amount: string; note: string }> = [];
    render(<AddRow saved={saved} />);
    const field = box(name);
    pressKeys(field, "5");
    field.setSelectionRange(1, 1);
    await enter(field);
    expect(field.value).toBe(shown);
    const steps: Array<[string, () => boolean, string]> = [
      ["undone", () => UNDO[undo]!(field), "5"],
      ["undone to the start", () => UNDO[undo]!(field), ""],
      ["undone past the start", () => UNDO[undo]!(field), ""],
      ["redone", () => REDO[redo]!(field), "5"],
      ["redone again", () => REDO[redo]!(field), shown],
      ["redone past the end", () => REDO[redo]!(field), shown],
    ];
    for (const [step, press, expected] of steps) {
      let allowed = true;
      act(() => {
        allowed = press();
      });
      expect(allowed, `${step}: left to the engine`).toBe(false);
      expect(field.value, step).toBe(expected);
    }
    fireEvent.click(screen.getByRole("button", { name: "Add" }));
    expect(saved).toEqual([name === "Amount" ? { amount: shown, note: "" } : { amount: "", note: shown }]);
  });

  it.each(Object.keys(UNDO))("after a save emptied the fields, %s and redo bring nothing back", (undo) => {
    const saved: Array<{ amount: string; note: string }> = [];
    render(<AddRow saved={saved} />);
    pressKeys(box("Amount"), "23");
    pressKeys(box("Note"), "Deli");
    fireEvent.click(screen.getByRole("button", { name: "Add" }));
    for (const name of ["Amount", "Note"]) {
      const field = box(name);
      field.focus();
      act(() => void UNDO[undo]!(field));
      act(() => void UNDO[undo]!(field));
      for (const redo of Object.values(REDO)) act(() => void redo(field));
      expect(field.value, name).toBe("");
    }
    fireEvent.click(screen.getByRole("button", { name: "Add" }));
    expect(saved).toEqual([
      { amount: "23", note: "Deli" },
      { amount: "", note: "" },
    ]);
  });

  it("never reaches into another field", () => {
    render(<AddRow saved={[]} />);
    pressKeys(box("Amount"), "88");
    const note = box("Note");
    note.focus();
    act(() => void UNDO["Ctrl+Z"]!(note));
    expect([box("Amount").value, note.value, document.activeElement]).toEqual(["88", "", note]);
    // The engine sends its own undo to the field its history last changed.
    pressKeys(note, "x");
    act(() => void UNDO["the engine's undo"]!(box("Amount")));
    expect([box("Amount").value, note.value, document.activeElement]).toEqual(["88", "", note]);
  });

  it("takes a text the form puts in as a fresh start", () => {
    function Stored() {
      const [amount, setAmount] = useState("");
      return (
        <>
          <NumberInput aria-label="Amount" value={amount} onChange={setAmount} />
          <button type="button" onClick={() => setAmount("40")}>
            Stored
          </button>
        </>
      );
    }
    render(<Stored />);
    const field = box("Amount");
    pressKeys(field, "12");
    fireEvent.click(screen.getByRole("button", { name: "Stored" }));
    act(() => void UNDO["Ctrl+Z"]!(field));
    expect(field.value).toBe("40");
    pressKeys(field, "5");
    act(() => void UNDO["Ctrl+Z"]!(field));
    expect(field.value).toBe("40");
  });
});

describe("the other text fields' own undo and redo", () => {
  function Fields() {
    const [date, setDate] = useState<string | null>(null);
    const [notes, setNotes] = useState("");
    return (
      <>
        <DateInput aria-label="Date" value={date} onChange={setDate} />
        <TextArea aria-label="Notes" value={notes} onChange={setNotes} />
      </>
    );
  }

  it.each([
    ["Date", "12/25/2026"],
    ["Notes", "pay rent"],
  ])("%s: typed %j is undone and redone in the field alone", (name, typed) => {
    render(<Fields />);
    const other = box(name === "Date" ? "Notes" : "Date");
    pressKeys(other, "1");
    const field = box(name);
    pressKeys(field, typed);
    let allowed = true;
    act(() => {
      allowed = UNDO["Ctrl+Z"]!(field);
    });
    expect([allowed, field.value, other.value]).toEqual([false, "", "1"]);
    act(() => void REDO["Ctrl+Y"]!(field));
    expect(field.value).toBe(typed);
  });
});

describe("FieldHistory", () => {
  const at = (text: string, start = text.length, end = start) => ({ text, start, end });

  it.each([
    [
      "keys typed in a row are one step",
      [
        ["typed", at("1"), 0],
        ["typed", at("12"), 1],
      ],
      ["", "12"],
    ],
    [
      "a key typed elsewhere begins a step",
      [
        ["typed", at("1"), 0],
        ["typed", at("21", 1), 0],
      ],
      ["", "1", "21"],
    ],
    [
      "deletions in a row are one step",
      [
        ["whole", at("123"), 0],
        ["deleted", at("12"), 3],
        ["deleted", at("1"), 2],
      ],
      ["", "123", "1"],
    ],
    [
      "a paste is a step of its own",
      [
        ["typed", at("1"), 0],
        ["whole", at("12"), 1],
        ["whole", at("123"), 2],
      ],
      ["", "1", "12", "123"],
    ],
    [
      "a key after a paste begins a step",
      [
        ["whole", at("12"), 0],
        ["typed", at("123"), 2],
      ],
      ["", "12", "123"],
    ],
    [
      "a composition is one step",
      [
        ["composing", at("k"), 0],
        ["composing", at("12"), 0],
      ],
      ["", "12"],
    ],
  ] as const)("%s", (_name, changes, expected) => {
    const history = new FieldHistory(at(""));
    for (const [kind, entry, from] of changes) history.record(entry, kind, { start: from, end: from });
    const shown = [history.current.text];
    for (let entry = history.undo(); entry !== null; entry = history.undo()) shown.unshift(entry.text);
    expect(shown).toEqual(expected);
  });

  it("drops the steps undone once a change is made, and starts again from a reset", () => {
    const history = new FieldHistory(at(""));
    history.record(at("1"), "whole");
    history.record(at("12"), "whole");
    history.undo();
    history.record(at("13"), "whole");
    expect(history.redo()).toBeNull();
    expect(history.undo()?.text).toBe("1");
    history.reset(at(""));
    expect([history.undo(), history.redo()]).toEqual([null, null]);
  });
});
