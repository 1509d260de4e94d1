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

  it("an edited milestone offers no way back to none for its sandbox, and an emptied emoji or note says it stays", () => {
    renderWithStore(
      <MilestoneForm
        initial={{
          id: 3,
          label: "Retire",
          planned_date: "2040-06-01",
          planned_month: "2040-06-01",
          emoji: "🌅",
          notes: "early",
          sandbox_session_id: 2,
        }}
        sandboxes={[
          { id: 2, label: "Move" },
          { id: 5, label: "Stay" },
        ]}
        onSave={vi.fn(async () => {})}
        onCancel={() => {}}
      />,
      {},
    );
    const place = screen.getByRole("combobox", { name: "Show on" });
    expect([...place.querySelectorAll("option")].map((o) => o.textContent)).toEqual([
      "Move (Harvest)",
      "Stay (Harvest)",
    ]);
    expect(place.closest(".field")?.textContent).toContain(
      "can move to another sandbox but not back to the Dashboard",
    );
    fireEvent.click(screen.getByRole("button", { name: "🌅" }));
    expect(screen.getByRole("group", { name: "Emoji choices" }).closest(".field")?.textContent).toContain(
      "Once saved, this can be changed but not removed",
    );
    fireEvent.change(screen.getByRole("textbox", { name: "Notes" }), { target: { value: "" } });
    expect(screen.getByRole("textbox", { name: "Notes" }).closest(".field")?.textContent).toContain(
      "Once saved, this can be changed but not removed",
    );
  });

  it("a new milestone can be Global", () => {
    setup();
    expect(screen.getByRole("option", { name: "Global (Dashboard)" })).toBeTruthy();
  });
});
