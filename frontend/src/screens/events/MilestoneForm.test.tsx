// @vitest-environment jsdom
import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useTestClock } from "../../testing/clock";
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

// Mid-March 2027, with a forecast that ends in January 2066.
describe("MilestoneForm's date", () => {
  useTestClock({ at: new Date(2027, 2, 15, 12), toFake: ["Date"] });

  const retire = {
    id: 3,
    label: "Retire",
    planned_date: "0001-01-01",
    planned_month: "0001-01-01",
    emoji: null,
    notes: null,
    sandbox_session_id: null,
  };

  function setupWith(initial: typeof retire | null) {
    const onSave = vi.fn(async () => {});
    const view = renderWithStore(
      <MilestoneForm initial={initial} onSave={onSave} onCancel={() => {}} />,
      {},
      {
        settings: { projection_end_year: 2066 } as never,
      },
    );
    const date = view.container.querySelector(".date-field-input") as HTMLInputElement;
    return { onSave, date, field: date.closest(".field") as HTMLElement };
  }

  it.each([
    ["01/01/1900", "Previous month", "January 1900"],
    ["12/31/2066", "Next month", "December 2066"],
  ])(
    "offers the years from 1900 through the forecast's end year: at %s the calendar stops",
    (typed, arrow, shown) => {
      const { date } = setupWith(null);
      fireEvent.change(date, { target: { value: typed } });
      fireEvent.click(screen.getByRole("button", { name: "Calendar" }));
      expect(screen.getByRole("group", { name: "Calendar" }).textContent).toContain(shown);
      expect((screen.getByRole("button", { name: arrow }) as HTMLButtonElement).disabled).toBe(true);
    },
  );

  // The family emoji is one emoji of eleven code units; the field's 10 count whole emoji.
  const FAMILY = "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}\u200D\u{1F466}";

  it.each([
    ["one joined emoji", FAMILY, FAMILY],
    ["nine emoji and a joined one", `${"\u{1F389}".repeat(9)}${FAMILY}`, `${"\u{1F389}".repeat(9)}${FAMILY}`],
    ["eleven emoji, the last joined", `${"\u{1F389}".repeat(10)}${FAMILY}`, "\u{1F389}".repeat(10)],
  ])("the emoji field takes %s whole, and the milestone is saved with it", async (_, typed, held) => {
    const { onSave, date } = setupWith(null);
    fireEvent.change(screen.getAllByRole("textbox")[0]!, { target: { value: "Family" } });
    fireEvent.change(date, { target: { value: "06/15/2040" } });
    const emoji = screen.getByPlaceholderText("Or type any emoji…") as HTMLInputElement;
    fireEvent.change(emoji, { target: { value: typed } });
    expect(emoji.value).toBe(held);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save milestone" })));
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ emoji: held }));
  });

  it.each(["01/01/0001", "12/31/1899", "01/01/2067", "12/31/9999"])(
    "refuses %s in place and sends nothing",
    async (typed) => {
      const { onSave, date, field } = setupWith(null);
      fireEvent.change(screen.getAllByRole("textbox")[0]!, { target: { value: "Retire" } });
      fireEvent.change(date, { target: { value: typed } });
      expect(field.querySelector(".field-error")?.textContent).toBe("Choose a date from 1900 to 2066.");
      expect(date.getAttribute("aria-invalid")).toBe("true");
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save milestone" })));
      expect(onSave).not.toHaveBeenCalled();
      expect(document.activeElement).toBe(date);

      fireEvent.change(date, { target: { value: "06/15/2040" } });
      expect(field.querySelector(".field-error")).toBeNull();
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save milestone" })));
      expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ planned_date: "2040-06-15" }));
    },
  );

  it("keeps a stored date outside those years until it is changed", async () => {
    const { onSave, field } = setupWith(retire);
    expect(field.querySelector(".field-error")).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save milestone" })));
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ planned_date: "0001-01-01" }));
  });
});
