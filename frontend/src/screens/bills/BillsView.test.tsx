// @vitest-environment jsdom
import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { Account, Bill } from "../../api";
import { useTestClock } from "../../testing/clock";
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

  it("names the account a bill is paid from, the default one for a bill without, and none it cannot find", async () => {
    const paid = [
      { id: 4, label: "Gym", default_amount: 40, frequency: "monthly" },
      { id: 5, label: "Old loan", default_amount: 90, frequency: "monthly", pay_from_account_id: 77 },
      { id: 6, label: "Phone", default_amount: 60, frequency: "monthly", pay_from_account_id: 1 },
    ] as Bill[];
    renderWithStore(<BillsView />, { getAllBillSchedules: async () => [] }, { accounts, bills: paid });
    await act(async () => {});
    const from = (label: string) => {
      const cells = within(screen.getByText(label).closest("tr")!).getAllByRole("cell");
      return cells[5]!;
    };
    expect(from("Gym").textContent).toBe("Checking");
    expect(from("Phone").textContent).toBe("Checking");
    expect(from("Old loan").textContent).toBe("\u2014");
    expect(within(from("Old loan")).getByText("\u2014").className).toContain("muted");
  });

  it("a failed schedule load shows no badge", async () => {
    const failing = vi.fn(async () => Promise.reject(new Error("sqlite: busy")));
    renderWithStore(<BillsView />, { getAllBillSchedules: failing }, { accounts, bills });
    await act(async () => {});
    expect(failing).toHaveBeenCalled();
    expect(screen.queryByRole("button", { name: "↑ scheduled" })).toBeNull();
  });

  describe("adding a bill", () => {
    useTestClock();

    async function addBill(amount = "85") {
      fireEvent.click(screen.getByRole("button", { name: "+ Add bill" }));
      fireEvent.change(screen.getByPlaceholderText("Property taxes"), { target: { value: "Internet" } });
      fireEvent.change(screen.getByPlaceholderText("0.00"), { target: { value: amount } });
      fireEvent.click(screen.getByRole("radio", { name: "Yes, it is already paid" }));
      await act(async () => {
        fireEvent.click(screen.getByRole("button", { name: "Save bill" }));
        await vi.runOnlyPendingTimersAsync();
      });
    }

    const created = { id: 12, label: "Internet", default_amount: 85, frequency: "monthly" } as Bill;
    const busy = () => Promise.reject(makeUiError("mark_complete: sqlite: database is locked"));

    it.each<[string, "markComplete" | "refreshWorld", string]>([
      [
        "this month's tick",
        "markComplete",
        "Bill added, but this month's payment could not be checked off (sqlite: database is locked). Check it off on the Cash Flow page.",
      ],
      [
        "the reload",
        "refreshWorld",
        "Bill added, but the lists on screen could not be reloaded (sqlite: database is locked).",
      ],
    ])("once the bill exists, a failure of %s closes the form and says so", async (_, failing, notice) => {
      const createBill = vi.fn(async () => created);
      const markComplete = vi.fn(failing === "markComplete" ? busy : async () => null);
      const view = renderWithStore(
        <BillsView />,
        { getAllBillSchedules: async () => [], createBill, markComplete },
        failing === "refreshWorld" ? { accounts, bills, refreshWorld: vi.fn(busy) } : { accounts, bills },
      );
      await addBill();
      expect(createBill).toHaveBeenCalledTimes(1);
      expect(markComplete).toHaveBeenCalledWith("bill", 12, null, 0, null);
      expect(view.store.refreshWorld).toHaveBeenCalledTimes(1);
      expect(screen.queryByRole("dialog", { name: "New bill" })).toBeNull();
      expect(view.store.notify).toHaveBeenCalledWith(notice, "error");
    });

    it("a refused bill keeps the form, its values and its Save", async () => {
      const createBill = vi.fn(async () =>
        Promise.reject(makeUiError("create_bill: invalid: Choose an account.")),
      );
      const view = renderWithStore(
        <BillsView />,
        { getAllBillSchedules: async () => [], createBill },
        { accounts, bills },
      );
      await addBill();
      expect(screen.getByRole("dialog", { name: "New bill" })).toBeTruthy();
      expect(screen.getByRole("alert").textContent).toBe("Choose an account.");
      expect((screen.getByPlaceholderText("Property taxes") as HTMLInputElement).value).toBe("Internet");
      expect((screen.getByRole("button", { name: "Save bill" }) as HTMLButtonElement).disabled).toBe(false);
      expect(view.store.notify).not.toHaveBeenCalled();
    });
  });
});
