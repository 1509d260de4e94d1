// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from "vitest";

beforeEach(() => {
  vi.resetModules();
  localStorage.clear();
  document.documentElement.removeAttribute("data-theme");
});

describe("the colour theme", () => {
  it.each([
    [null, "spring"],
    ["night", "night"],
    ["spring", "spring"],
    ["purple", "spring"],
  ])("stored as %j, it is on the document as soon as the module loads: %s", async (stored, theme) => {
    if (stored !== null) localStorage.setItem("tallyroost_theme", stored);
    await import("./theme");
    expect(document.documentElement.getAttribute("data-theme")).toBe(theme);
  });

  it("choosing a theme writes the attribute and the key", async () => {
    const { chooseTheme, currentTheme } = await import("./theme");
    chooseTheme("night");
    expect(document.documentElement.getAttribute("data-theme")).toBe("night");
    expect(localStorage.getItem("tallyroost_theme")).toBe("night");
    expect(currentTheme()).toBe("night");
  });
});
