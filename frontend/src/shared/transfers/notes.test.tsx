// @vitest-environment jsdom
import { render } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { TransferNoteLines, highlightNegativeMoney } from "./notes";

beforeEach(() => localStorage.clear());

describe("negative amounts in sentences", () => {
  it.each([
    ["Checking ends at -$1,234.50 in May.", ["-$1,234.50"]],
    ["From -$12 to -$3.40 and $5.00", ["-$12", "-$3.40"]],
    ["Nothing negative: $5.00", []],
  ])("%s", (text, negatives) => {
    const { container } = render(<p>{highlightNegativeMoney(text)}</p>);
    expect(container.textContent).toBe(text);
    expect([...container.querySelectorAll(".negative")].map((s) => s.textContent)).toEqual(negatives);
  });

  it("shows a text from the data with markup as text", () => {
    const text = 'Savings "<img src=x onerror=alert(1)>" drops to -$20.00';
    const { container } = render(<TransferNoteLines lines={[{ text }]} />);
    expect(container.querySelector("img")).toBeNull();
    expect(container.textContent).toBe(text);
    expect(container.querySelector(".negative")?.textContent).toBe("-$20.00");
  });
});
