// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { watchKeyboardUse } from "./keyboardUse";

const marked = () => "keys" in document.documentElement.dataset;

describe("the mark of the keyboard's use", () => {
  let stop = () => {};
  afterEach(() => stop());

  it.each<[string, Array<Event>, boolean]>([
    ["before any press", [], true],
    ["after a press of the mouse", [new Event("pointerdown")], false],
    [
      "after an arrow key that follows a press of the mouse",
      [new Event("pointerdown"), new KeyboardEvent("keydown", { key: "ArrowDown" })],
      true,
    ],
    [
      "after WebKit's Shift+Tab",
      [
        new Event("pointerdown"),
        new KeyboardEvent("keydown", { key: "Unidentified", code: "Tab", shiftKey: true }),
      ],
      true,
    ],
    [
      "after a shortcut with Ctrl",
      [new Event("pointerdown"), new KeyboardEvent("keydown", { key: "c", ctrlKey: true })],
      false,
    ],
    [
      "after a press of the mouse that follows a key",
      [new KeyboardEvent("keydown", { key: "Tab" }), new Event("pointerdown")],
      false,
    ],
  ])("%s", (_case, events, keys) => {
    stop = watchKeyboardUse();
    for (const event of events) window.dispatchEvent(event);
    expect(marked()).toBe(keys);
  });

  it("is taken off with the watch", () => {
    watchKeyboardUse()();
    expect(marked()).toBe(false);
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Tab" }));
    expect(marked()).toBe(false);
  });
});
