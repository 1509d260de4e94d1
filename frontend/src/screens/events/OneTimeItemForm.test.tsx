// @vitest-environment jsdom
import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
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
