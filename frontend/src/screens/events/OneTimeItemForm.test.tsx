// @vitest-environment jsdom
import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Account, OneTimeExpense } from "../../api";
import { renderWithStore } from "../../testing/renderWithStore";
import { OneTimeItemForm } from "./OneTimeItemForm";

const accounts = [
  { id: 1, name: "Checking", type: "checking" },
  { id: 2, name: "Savings", type: "savings" },
] as Account[];

const roof: OneTimeExpense = {
  id: 4,
  label: "Roof",
  amount: 9000,
  planned_month: "2028-05-01",
  pay_from_account_id: 2,
  notes: "quote from May",
};

function setup(initial: OneTimeExpense | null) {
  const onSave = vi.fn(async () => {});
  renderWithStore(
    <OneTimeItemForm
      item={{ type: "expense", row: initial }}
      accounts={accounts}
      onSave={onSave}
      onCancel={() => {}}
    />,
    {},
    { accounts, settings: { default_account_id: 1 } },
  );
  return { onSave };
}

const payFrom = () => screen.getByRole("combobox", { name: "Pay from" });
const optionsOf = (select: HTMLElement) => [...select.querySelectorAll("option")].map((o) => o.textContent);

describe("OneTimeItemForm", () => {
  it("a new item may use the default account", () => {
    setup(null);
    expect(optionsOf(payFrom())).toEqual(["Default account (Checking)", "Checking", "Savings"]);
  });

  it("an edited item's stored account is not offered back to the default, and an emptied note says it stays", () => {
    setup(roof);
    expect(optionsOf(payFrom())).toEqual(["Checking", "Savings"]);
    expect(payFrom().closest(".field")?.textContent).toContain("not back to the default account");
    const notes = screen.getByRole("textbox", { name: "Notes" });
    fireEvent.change(notes, { target: { value: "" } });
    expect(notes.closest(".field")?.textContent).toContain("Once saved, this can be changed but not removed");
  });

  it("an emptied label is refused in its field and nothing is sent", async () => {
    const { onSave } = setup(roof);
    fireEvent.change(screen.getByRole("textbox", { name: /^Label/ }), { target: { value: " " } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save expense" })));
    expect(onSave).not.toHaveBeenCalled();
    expect(screen.getByText("Type a short name in the Label field.")).toBeTruthy();
  });
});

// The forecast counts this month (March 2027 here) through January of the end year (2030 here).
describe("OneTimeItemForm's planned month", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2027, 2, 15, 12));
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  function setupWithEnd(initial: OneTimeExpense | null) {
    const onSave = vi.fn(async () => {});
    renderWithStore(
      <OneTimeItemForm
        item={{ type: "expense", row: initial }}
        accounts={accounts}
        onSave={onSave}
        onCancel={() => {}}
      />,
      {},
      { accounts, settings: { default_account_id: 1, projection_end_year: 2030 } },
    );
    fireEvent.click(screen.getByRole("button", { name: /^Planned month/ }));
    return { onSave };
  }

  const month = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
  const field = () => screen.getByRole("button", { name: /^Planned month/ }).closest(".field") as HTMLElement;

  it("a new item is planned from this month to the forecast's last month", () => {
    setupWithEnd(null);
    expect(month("Feb").disabled).toBe(true);
    expect(month("Mar").disabled).toBe(false);
    expect((screen.getByTitle("Previous year") as HTMLButtonElement).disabled).toBe(true);
    for (let i = 0; i < 3; i += 1) fireEvent.click(screen.getByTitle("Next year"));
    expect(screen.getByText("2030")).toBeTruthy();
    expect(month("Jan").disabled).toBe(false);
    expect(month("Feb").disabled).toBe(true);
    expect((screen.getByTitle("Next year") as HTMLButtonElement).disabled).toBe(true);
    expect(field().textContent).not.toContain("does not count");
  });

  it.each([
    ["1999-05-01", "May 1999 has passed, so the forecast does not count this item."],
    ["2027-02-01", "February 2027 has passed, so the forecast does not count this item."],
    ["2200-05-01", "The forecast ends in January 2030, so it does not count this item."],
  ])("an item stored for %s keeps its month and says it is not counted", async (planned, note) => {
    const { onSave } = setupWithEnd({ ...roof, planned_month: planned });
    expect(field().textContent).toContain(note);
    fireEvent.keyDown(window, { key: "Escape" });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save expense" })));
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ planned_month: planned }));
  });

  it("an item moved into the forecast's months loses the note", () => {
    setupWithEnd({ ...roof, planned_month: "2200-05-01" });
    fireEvent.click(screen.getByRole("button", { name: "This month" }));
    expect(field().textContent).not.toContain("does not count");
  });
});
