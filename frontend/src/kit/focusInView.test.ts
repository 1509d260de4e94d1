// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { scrollToShow, showFocused, shownPart } from "./focusInView";

describe("how far a box scrolls to show the focused control", () => {
  // The box shows 100 to 500 (a bar may have taken its lower part).
  const shown = { start: 100, end: 500 };
  const cases: Array<[string, number, number, number]> = [
    ["shown whole: nothing", 200, 240, 0],
    ["touching both edges: nothing", 100, 500, 0],
    ["under the lower edge: the least that shows its end", 480, 520, 20],
    ["wholly below: its end at the edge", 700, 740, 240],
    ["over the upper edge: the least that shows its start", 90, 130, -10],
    ["wholly above: its start at the edge", 0, 40, -100],
    ["larger than the box, filling it: nothing", 50, 600, 0],
    ["larger than the box, from below: its start at the upper edge", 300, 900, 200],
    ["larger than the box, from above: its start at the upper edge", -400, 300, -500],
  ];
  it.each(cases)("%s", (_what, start, end, expected) => {
    expect(scrollToShow({ start, end }, shown)).toBe(expected);
  });
});

describe("bringing the focused control into view", () => {
  it("leaves the page as it is where the engine names no scrolling element", () => {
    const field = document.createElement("input");
    document.body.append(field);
    field.focus();
    Object.defineProperty(document, "scrollingElement", { value: undefined, configurable: true });
    try {
      expect(() => showFocused()).not.toThrow();
    } finally {
      delete (document as { scrollingElement?: unknown }).scrollingElement;
      field.remove();
    }
  });
});

describe("what is shown of the focused control", () => {
  it.each([
    ["a radio in its option", "radio", true, "the option"],
    ["a check box in its row", "checkbox", true, "the option"],
    ["a radio without a label", "radio", false, "itself"],
    ["a text field in a label", "text", true, "itself"],
  ])("%s (%s)", (_, type, labelled, expected) => {
    const input = document.createElement("input");
    input.type = type;
    const option = document.createElement("label");
    if (labelled) option.append(input);
    expect(shownPart(input)).toBe(expected === "itself" ? input : option);
  });
});
