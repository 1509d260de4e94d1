// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { watchFocus } from "./focusReturn";
import { watchSecondPresses } from "./onePress";

afterEach(() => {
  document.body.innerHTML = "";
});

const byId = (id: string) => document.getElementById(id) as HTMLElement;
const changesSeen = () => new Promise((resolve) => setTimeout(resolve, 0));

// Enter on the focused control, as the engine acts on it: a click unless the key was let go.
function enter(): boolean {
  const target = document.activeElement as HTMLElement;
  const acted = target.dispatchEvent(
    new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }),
  );
  if (acted) target.click();
  return acted;
}

// Rows whose × removes its row at once, as a remove that asks nothing.
function rows(): void {
  document.body.innerHTML =
    `<button id="add" data-focus-add="cuts">+ Add</button><ul data-focus-list="cuts">` +
    ["a", "b", "c"].map((n) => `<li data-focus-row>${n}<button id="x-${n}">✕</button></li>`).join("") +
    "</ul>";
  for (const button of document.querySelectorAll("li button"))
    button.addEventListener("click", () => button.closest("li")?.remove());
}

describe("Enter pressed again at once", () => {
  it.each<[string, () => void, boolean]>([
    ["on the next row's ✕, handed the keyboard in the place of the one removed", () => {}, false],
    [
      "after another key between",
      () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Tab" })),
      true,
    ],
    [
      "on a control the user chose with the pointer",
      () => {
        window.dispatchEvent(new PointerEvent("pointerdown", { button: 0 }));
        byId("x-c").focus();
      },
      true,
    ],
  ])("%s", async (_, between, acts) => {
    const stopFocus = watchFocus();
    const stopPresses = watchSecondPresses();
    try {
      rows();
      byId("x-a").focus();
      expect(enter()).toBe(true);
      await changesSeen();
      expect(document.activeElement).toBe(byId("x-b"));
      between();
      expect(enter()).toBe(acts);
      expect(document.querySelectorAll("li").length).toBe(acts ? 1 : 2);
    } finally {
      stopPresses();
      stopFocus();
    }
  });
});

describe("Enter pressed again at once after a save that closed its panel", () => {
  it.each<[string, () => void, boolean]>([
    ["on the opener given the keyboard back, is let go", () => {}, false],
    [
      "after a press of the pointer, acts",
      () => window.dispatchEvent(new PointerEvent("pointerdown", { button: 0 })),
      true,
    ],
    // Only the first control to take the keyboard was handed it; the user moved it on from there.
    ["on a control the keyboard moved on to from the opener, acts", () => byId("other").focus(), true],
  ])("%s", async (_, between, acts) => {
    const stopPresses = watchSecondPresses();
    let opened = 0;
    try {
      document.body.innerHTML =
        `<button id="open">+ Add</button><button id="other">Other</button>` +
        `<div id="panel"><button id="save">Save</button></div>`;
      for (const id of ["open", "other"]) byId(id).addEventListener("click", () => (opened += 1));
      byId("save").addEventListener("click", () => {
        byId("panel").remove();
        byId("open").focus();
      });
      byId("save").focus();
      expect(enter()).toBe(true);
      expect(document.activeElement).toBe(byId("open"));
      between();
      expect(enter()).toBe(acts);
      expect(opened).toBe(acts ? 1 : 0);
    } finally {
      stopPresses();
    }
  });
});

describe("a button that gives its place to a form's field", () => {
  it.each<[string, string, boolean]>([
    ["Enter again at once in the field is let go", "Enter", false],
    ["a space typed at once in the field is kept: it types, it presses nothing", " ", true],
  ])("%s", (_, key, kept) => {
    const stopPresses = watchSecondPresses();
    try {
      document.body.innerHTML = `<div id="title"><button id="rename">Rename</button></div>`;
      byId("rename").addEventListener("click", () => {
        byId("title").innerHTML = `<input id="name" type="text">`;
        byId("name").focus();
      });
      byId("rename").focus();
      expect(enter()).toBe(true);
      expect(document.activeElement).toBe(byId("name"));
      const typed = byId("name").dispatchEvent(
        new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }),
      );
      expect(typed).toBe(kept);
    } finally {
      stopPresses();
    }
  });
});
