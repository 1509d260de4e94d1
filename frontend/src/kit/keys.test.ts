import { describe, expect, it } from "vitest";
import { keyOf } from "./keys";

describe("keyOf", () => {
  it.each([
    // As Chromium and WebKitGTK name them.
    [{ key: "Tab", code: "Tab", keyCode: 9 }, "Tab"],
    [{ key: "Escape", code: "Escape", keyCode: 27 }, "Escape"],
    [{ key: "a", code: "KeyA", keyCode: 65 }, "a"],
    // WebKitGTK's Shift+Tab.
    [{ key: "Unidentified", code: "Tab", keyCode: 9 }, "Tab"],
    [{ key: "Unidentified", code: "", keyCode: 9 }, "Tab"],
    [{ key: "Unidentified", code: "NumpadEnter", keyCode: 13 }, "Enter"],
    // A key no one can name stays unnamed.
    [{ key: "Unidentified", code: "", keyCode: 0 }, "Unidentified"],
  ])("names %o as %j", (event, name) => {
    expect(keyOf(event)).toBe(name);
  });
});
