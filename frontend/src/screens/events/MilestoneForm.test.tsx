// @vitest-environment jsdom
import { fireEvent, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { renderWithStore } from "../../testing/renderWithStore";
import { MilestoneForm } from "./MilestoneForm";

function setup() {
  const onSave = vi.fn(async () => {});
  renderWithStore(<MilestoneForm onSave={onSave} onCancel={() => {}} />, {});
  return { onSave, input: screen.getByPlaceholderText("Or type any emoji…") as HTMLInputElement };
}

describe("MilestoneForm", () => {
  it("clicking the chosen emoji clears it", () => {
    const { input } = setup();
    const cap = screen.getByRole("button", { name: "🎓" });
    fireEvent.click(cap);
    expect(input.value).toBe("🎓");
    expect(cap.getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(cap);
    expect(input.value).toBe("");
    expect(cap.getAttribute("aria-pressed")).toBe("false");
  });

  it("the emoji field stops at 10 characters", () => {
    const { input } = setup();
    fireEvent.change(input, { target: { value: "abcdefghijklmno" } });
    expect(input.value).toBe("abcdefghij");
  });

  it("a blank label is refused and nothing is sent", () => {
    const { onSave } = setup();
    fireEvent.click(screen.getByRole("button", { name: "Save milestone" }));
    expect(screen.getByText("Type a short name in the Label field.")).toBeTruthy();
    expect(onSave).not.toHaveBeenCalled();
  });
});
