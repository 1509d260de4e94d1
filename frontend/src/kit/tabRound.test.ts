// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { watchTabRound } from "./tabRound";

// A screen of three controls (the last may be disabled, or not drawn), a line of text between the
// first two and one after the last, and maybe an open dialog of two buttons.
function page({ lastDisabled = false, lastHidden = false, dialog = false } = {}): void {
  document.body.innerHTML = `
    <div id="root">
      <button id="first">First</button>
      <p id="between">Text</p>
      <input id="middle" />
      <button id="last" ${lastDisabled ? "disabled" : ""}>Last</button>
      <p id="after">Text</p>
    </div>
    ${dialog ? '<div role="dialog" aria-modal="true" tabindex="-1"><button id="cancel">Cancel</button><button id="confirm">Confirm</button></div>' : ""}`;
  // jsdom draws nothing; the hidden control is the one the browser would not show.
  for (const el of document.querySelectorAll<HTMLElement>("button, input")) {
    el.checkVisibility = () => !(lastHidden && el.id === "last");
  }
}

const byId = (id: string) => document.getElementById(id)!;

// Tab as Chromium names it, and Shift+Tab also as the program's window (WebKitGTK) names it.
function press(backwards: boolean, webkit = false): boolean {
  const event = new KeyboardEvent("keydown", {
    key: webkit && backwards ? "Unidentified" : "Tab",
    code: "Tab",
    keyCode: 9,
    shiftKey: backwards,
    bubbles: true,
    cancelable: true,
  } as KeyboardEventInit);
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event.defaultPrevented;
}

describe("Tab round the page", () => {
  let stop: () => void;
  beforeEach(() => {
    stop = watchTabRound();
  });
  afterEach(() => {
    stop();
    document.body.innerHTML = "";
  });

  it.each<[string, Parameters<typeof page>[0], string | null, string | null, boolean, string | null]>([
    // case, page, focused (null: the body), pressed before, backwards, focus after (null: the browser moves it)
    ["Tab from the last control comes round to the first", {}, "last", null, false, "first"],
    ["Shift+Tab from the first control goes round to the last", {}, "first", null, true, "last"],
    ["Tab from a control in the middle is the browser's", {}, "middle", null, false, null],
    ["Shift+Tab from the last control is the browser's", {}, "last", null, true, null],
    ["a disabled last control is passed by", { lastDisabled: true }, "middle", null, false, "first"],
    ["a control not drawn is passed by", { lastHidden: true }, "first", null, true, "middle"],
    ["Tab from the body goes to the first control", {}, null, null, false, "first"],
    ["Shift+Tab from the body goes to the last control", {}, null, null, true, "last"],
    ["Tab from the body after a press below the last control", {}, null, "after", false, "first"],
    ["Tab from the body after a press between controls is the browser's", {}, null, "between", false, null],
    ["Shift+Tab from the body after a press above the first control", {}, null, "first", true, "last"],
    ["Tab outside an open dialog goes into it", { dialog: true }, null, null, false, "cancel"],
    [
      "Shift+Tab outside an open dialog goes to its last control",
      { dialog: true },
      "middle",
      null,
      true,
      "confirm",
    ],
    ["Tab inside an open dialog is the dialog's own", { dialog: true }, "confirm", null, false, null],
  ])("%s", (_case, shape, focused, pressedAt, backwards, after) => {
    for (const webkit of [false, true]) {
      page(shape);
      if (pressedAt !== null) byId(pressedAt).dispatchEvent(new Event("pointerdown", { bubbles: true }));
      if (focused !== null) byId(focused).focus();
      else (document.activeElement as HTMLElement | null)?.blur();
      const before = document.activeElement;
      const moved = press(backwards, webkit);
      expect(moved).toBe(after !== null);
      expect(document.activeElement).toBe(after === null ? before : byId(after));
    }
  });

  it("leaves a Tab another listener has handled, and Tab with Ctrl or Alt", () => {
    page();
    byId("last").focus();
    byId("root").addEventListener("keydown", (event) => event.preventDefault(), { once: true });
    press(false);
    expect(document.activeElement).toBe(byId("last"));
    byId("last").dispatchEvent(
      new KeyboardEvent("keydown", {
        key: "Tab",
        code: "Tab",
        ctrlKey: true,
        bubbles: true,
        cancelable: true,
      }),
    );
    expect(document.activeElement).toBe(byId("last"));
  });
});
