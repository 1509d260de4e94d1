// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { watchDragMoves } from "./dragMove";
import { NumberInput, TextInput } from "./inputs";

// A form drawn again on every change, as the account form is.
function Form() {
  const [state, setState] = useState({ notes: "1,234.56", balance: "" });
  return (
    <>
      <TextInput
        aria-label="Notes"
        value={state.notes}
        onChange={(notes) => setState((s) => ({ ...s, notes }))}
      />
      <NumberInput
        aria-label="Current balance"
        value={state.balance}
        onChange={(balance) => setState((s) => ({ ...s, balance }))}
      />
    </>
  );
}

const box = (name: string) => screen.getByRole("textbox", { name }) as HTMLInputElement;

// Sets a field's text as the engine does, unseen by the page until its change is sent.
function setByEngine(field: HTMLInputElement, text: string) {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set?.call(field, text);
}

// What the engine sends for a move: the change of the field the text left, then of the one it
// landed in, each once the whole move is done (WebKitGTK's order).
function moveAsWebKit(from: HTMLInputElement, to: HTMLInputElement, text: string) {
  fireEvent.drop(to);
  setByEngine(from, from.value.replace(text, ""));
  setByEngine(to, text);
  fireEvent.input(from, { inputType: "deleteByDrag" });
  fireEvent.input(to, { inputType: "insertFromDrop", data: text });
}

describe("a text moved by a drag", () => {
  let stop: () => void;
  beforeEach(() => {
    stop = watchDragMoves();
  });
  afterEach(() => stop());

  it("lands in the field it is dropped on and leaves the one it came from", async () => {
    render(<Form />);
    moveAsWebKit(box("Notes"), box("Current balance"), "1,234.56");
    await act(async () => new Promise((done) => setTimeout(done, 0)));
    expect(box("Current balance").value).toBe("1,234.56");
    expect(box("Notes").value).toBe("");
  });

  it.each([
    ["another field", "Current balance", false],
    ["the same field", "Notes", true],
  ])("takes the text from its field when dropped in %s: %s", (_where, target, taken) => {
    render(<Form />);
    fireEvent.drop(box(target));
    const allowed = fireEvent(
      box("Notes"),
      new InputEvent("beforeinput", { inputType: "deleteByDrag", bubbles: true, cancelable: true }),
    );
    expect(allowed).toBe(taken);
  });

  it("keeps the selection it began with until the drop", () => {
    render(<Form />);
    const notes = box("Notes");
    notes.focus();
    notes.setSelectionRange(0, 8);
    fireEvent.dragStart(notes);
    // The engine's selection grown by the pointer's first moves after the drag began.
    notes.setSelectionRange(4, 5);
    fireEvent(document, new Event("selectionchange"));
    expect([notes.selectionStart, notes.selectionEnd]).toEqual([0, 8]);
  });
});
