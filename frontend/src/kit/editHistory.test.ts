// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { isEditHistoryKey, watchEditHistoryKeys } from "./editHistory";

describe("undo and redo keys", () => {
  let stop: (() => void) | null = null;
  afterEach(() => {
    stop?.();
    stop = null;
    document.body.replaceChildren();
  });

  it.each([
    [{ key: "z", ctrlKey: true }, true],
    [{ key: "Z", ctrlKey: true, shiftKey: true }, true],
    [{ key: "y", ctrlKey: true }, true],
    [{ key: "Y", ctrlKey: true, shiftKey: true }, false],
    [{ key: "z" }, false],
    [{ key: "z", ctrlKey: true, altKey: true }, false],
    [{ key: "v", ctrlKey: true }, false],
  ])("%j is undo or redo: %s", (init, expected) => {
    expect(isEditHistoryKey(new KeyboardEvent("keydown", init))).toBe(expected);
  });

  // Outside a text field the keys are taken by the page, so that the window's undo reaches into no
  // field; inside one they are left to the engine.
  it.each([
    ['<input type="text">', false],
    ["<input>", false],
    ["<textarea></textarea>", false],
    ["<input readonly>", true],
    ['<input type="checkbox">', true],
    ["<button>Save</button>", true],
    ["<select><option>1</option></select>", true],
  ])("Ctrl+Z on %s is taken by the page: %s", (html, taken) => {
    stop = watchEditHistoryKeys();
    document.body.innerHTML = html;
    const target = document.body.firstElementChild as HTMLElement;
    for (const init of [{ key: "z" }, { key: "Z", shiftKey: true }, { key: "y" }]) {
      const allowed = target.dispatchEvent(
        new KeyboardEvent("keydown", { ...init, ctrlKey: true, bubbles: true, cancelable: true }),
      );
      expect(allowed).toBe(!taken);
    }
    // Other keys pass everywhere.
    expect(
      target.dispatchEvent(new KeyboardEvent("keydown", { key: "z", bubbles: true, cancelable: true })),
    ).toBe(true);
  });
});
