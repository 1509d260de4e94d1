// @vitest-environment jsdom
import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Account, Bill } from "../../api";
import { renderWithStore } from "../../testing/renderWithStore";
import { BillsView } from "./BillsView";

const accounts = [
  { id: 1, name: "Checking", type: "checking" },
  { id: 2, name: "Visa", type: "credit_card" },
] as Account[];

const bills: Bill[] = [
  { id: 1, label: "Rent", default_amount: 1200, display_amount: 1200, frequency: "monthly" },
  {
    id: 2,
    label: "Visa payment",
    default_amount: 0,
    display_amount: 80,
    frequency: "monthly",
    pay_to_account_id: 2,
  },
  { id: 3, label: "Made for me", default_amount: 5, frequency: "monthly", is_auto_generated: 1 },
];

const entry = { id: 9, bill_id: 1, effective_month: "2027-03-01", amount: 0, is_terminator: 1, one_month: 0 };

describe("BillsView", () => {
  it("opens the bill sent from Cash Flow once, when it is listed, and not again after a refresh", async () => {
    const view = renderWithStore(
      <BillsView editBillId={1} />,
      { getAllBillSchedules: async () => [] },
      { accounts, bills: [] },
    );
    expect(screen.queryByText("Edit bill")).toBeNull();
    await act(async () => view.rerender(<BillsView editBillId={1} />, { bills }));
    expect(screen.getByText("Edit bill")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await act(async () => view.rerender(<BillsView editBillId={1} />, { bills: [...bills] }));
    expect(screen.queryByText("Edit bill")).toBeNull();
  });

  it("lists no generated bill, tags the card's bill, and shows a resume entry without an amount", async () => {
    renderWithStore(<BillsView />, { getAllBillSchedules: async () => [entry] }, { accounts, bills });
    const scheduled = await screen.findByRole("button", { name: "↑ scheduled" });
    expect(screen.queryByText("Made for me")).toBeNull();
    const visa = screen.getByText("Visa payment").closest("tr")!;
    expect(within(visa).getByText("for Visa")).toBeTruthy();
    expect(within(visa).queryByRole("button", { name: "End…" })).toBeNull();
    fireEvent.click(scheduled);
    expect(screen.getByText("Scheduled payment changes — Rent")).toBeTruthy();
    expect(screen.getByText("resumes normal amount")).toBeTruthy();
  });

  it("a failed schedule load shows no badge", async () => {
    const failing = vi.fn(async () => Promise.reject(new Error("sqlite: busy")));
    renderWithStore(<BillsView />, { getAllBillSchedules: failing }, { accounts, bills });
    await act(async () => {});
    expect(failing).toHaveBeenCalled();
    expect(screen.queryByRole("button", { name: "↑ scheduled" })).toBeNull();
  });
});
