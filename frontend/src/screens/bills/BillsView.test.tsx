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
    const scheduled = await screen.findByRole("button", { name: /^Scheduled changes of / });
    expect(screen.queryByText("Made for me")).toBeNull();
    const visa = screen.getByText("Visa payment").closest("tr")!;
    expect(within(visa).getByText("for Visa")).toBeTruthy();
    expect(within(visa).queryByRole("button", { name: /^End / })).toBeNull();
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
    const column = screen
      .getAllByRole("columnheader")
      .findIndex((heading) => heading.textContent === "From account");
    const from = (label: string) => {
      const cells = within(screen.getByText(label).closest("tr")!).getAllByRole("cell");
      return cells[column]!;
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
    expect(screen.queryByRole("button", { name: /^Scheduled changes of / })).toBeNull();
  });

  describe("scheduled changes", () => {
    useTestClock({ toFake: ["Date"] });

    it("open their month in Cash Flow only where Cash Flow shows it, and say why elsewhere", async () => {
      const navigateTo = vi.fn();
      const lasting = (id: number, month: string) => ({
        ...entry,
        id,
        effective_month: month,
        amount: 1300,
        is_terminator: 0,
      });
      renderWithStore(
        <BillsView navigateTo={navigateTo} />,
        {
          getAllBillSchedules: async () => [
            lasting(1, "1999-06-01"),
            lasting(2, "2026-05-01"),
            { ...lasting(3, "2028-01-01"), one_month: 1 },
            lasting(4, "2028-05-01"),
          ],
        },
        { accounts, bills, settings: { projection_end_year: 2028 } },
      );
      fireEvent.click(await screen.findByRole("button", { name: /^Scheduled changes of / }));
      const panel = screen
        .getByText("Scheduled payment changes — Rent")
        .closest(".slide-panel") as HTMLElement;
      const links = within(panel)
        .getAllByRole("button")
        .map((button) => button.getAttribute("title"))
        .filter((title) => title?.endsWith("in Cash Flow"));
      expect(links).toEqual(["Open May 2026 in Cash Flow", "Open January 2028 in Cash Flow"]);
      const rows = Array.from(panel.querySelectorAll(".schedule-row")).map(
        (row) => row.querySelector(".schedule-note")?.textContent ?? null,
      );
      expect(rows).toEqual([
        "Cash Flow shows months from January 2000 on.",
        null,
        null,
        "Cash Flow shows months up to January 2028, where the forecast ends.",
      ]);
      expect(within(panel).getByText("Starting May 2028").tagName).toBe("SPAN");
      fireEvent.click(within(panel).getByTitle("Open January 2028 in Cash Flow"));
      expect(navigateTo).toHaveBeenCalledWith("cashflow", { month: "2028-01-01" });
    });
  });

  describe("seasonal amounts", () => {
    const heat: Bill = {
      id: 4,
      label: "Electricity",
      default_amount: 90,
      display_amount: 90,
      frequency: "monthly",
      start_month: "2026-01-01",
      is_seasonal: 1,
    };

    async function openSeasonal(methods: Record<string, (...args: never[]) => Promise<unknown>> = {}) {
      const upsert = vi.fn(async () => null);
      const remove = vi.fn(async () => null);
      const view = renderWithStore(
        <BillsView />,
        {
          getAllBillSchedules: async () => [],
          listOverrides: async () => [{ month_number: 1, amount: 130 }],
          upsertOverride: upsert,
          deleteOverride: remove,
          ...methods,
        },
        { accounts, bills: [heat] },
      );
      fireEvent.click(screen.getByRole("button", { name: /^Seasonal amounts of / }));
      await screen.findByDisplayValue("130");
      const amount = (month: string) => screen.getByRole("textbox", { name: `${month} amount` });
      return { ...view, upsert, remove, amount };
    }

    it("marks typed months, asks before closing with them, and one Save stores them all", async () => {
      const { upsert, remove, amount, store } = await openSeasonal();
      fireEvent.change(amount("July"), { target: { value: "140" } });
      fireEvent.change(amount("November"), { target: { value: "120" } });
      fireEvent.change(amount("January"), { target: { value: "" } });
      expect(screen.getAllByText("Not saved")).toHaveLength(3);

      fireEvent.click(screen.getByRole("button", { name: "Close" }));
      const question = screen.getByRole("alertdialog");
      expect(question.textContent).toContain("January, July and November have amounts you have not saved.");
      fireEvent.click(within(question).getByRole("button", { name: "Keep editing" }));
      expect(screen.getByText("Seasonal amounts — Electricity")).toBeTruthy();
      expect(upsert).not.toHaveBeenCalled();

      fireEvent.click(screen.getByRole("button", { name: "Close" }));
      await act(async () => {
        fireEvent.click(screen.getByRole("button", { name: "Save and close" }));
      });
      expect(remove).toHaveBeenCalledWith(4, 1);
      expect(upsert.mock.calls).toEqual([
        [4, 7, { month_number: 7, amount: 140 }],
        [4, 11, { month_number: 11, amount: 120 }],
      ]);
      expect(store.refreshWorld).toHaveBeenCalled();
      expect(store.notify).toHaveBeenCalledWith("Seasonal amounts saved for January, July and November");
      expect(screen.queryByText("Seasonal amounts — Electricity")).toBeNull();
    });

    it("closes at once when nothing typed differs from what is stored, and Discard drops typed months", async () => {
      const { amount, upsert } = await openSeasonal();
      fireEvent.change(amount("January"), { target: { value: "130.00" } });
      expect(screen.queryByText("Not saved")).toBeNull();
      expect(screen.getByRole("button", { name: "Save changes" }).hasAttribute("disabled")).toBe(true);
      fireEvent.click(screen.getByRole("button", { name: "Close" }));
      expect(screen.queryByText("Seasonal amounts — Electricity")).toBeNull();

      fireEvent.click(screen.getByRole("button", { name: /^Seasonal amounts of / }));
      await screen.findByDisplayValue("130");
      fireEvent.change(amount("March"), { target: { value: "95" } });
      fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
      fireEvent.click(screen.getByRole("button", { name: "Discard changes" }));
      expect(screen.queryByText("Seasonal amounts — Electricity")).toBeNull();
      expect(upsert).not.toHaveBeenCalled();
    });

    it.each([
      ["-40", "Type the amount without a minus sign."],
      ["12.345", "Type cents with at most two digits after the point."],
      ["1.234,56", "Type cents with at most two digits after the point."],
    ])("refuses a month typed as %s in its field and sends nothing", async (typed, refusal) => {
      const { amount, upsert } = await openSeasonal();
      fireEvent.change(amount("April"), { target: { value: typed } });
      expect(screen.getByText(refusal)).toBeTruthy();
      expect(amount("April").getAttribute("aria-invalid")).toBe("true");
      await act(async () => {
        fireEvent.click(screen.getByRole("button", { name: "Save changes" }));
      });
      expect(upsert).not.toHaveBeenCalled();
      expect(document.activeElement).toBe(amount("April"));
    });

    it("a failed save keeps the panel and marks only the months not stored", async () => {
      let calls = 0;
      const { amount, store } = await openSeasonal({
        upsertOverride: async () => {
          calls += 1;
          if (calls === 2) throw new Error("The database is busy.");
          return null;
        },
      });
      fireEvent.change(amount("July"), { target: { value: "140" } });
      fireEvent.change(amount("November"), { target: { value: "120" } });
      await act(async () => {
        fireEvent.click(screen.getByRole("button", { name: "Save changes" }));
      });
      expect(screen.getByRole("alert").textContent).toBe("The database is busy.");
      expect(screen.getAllByText("Not saved")).toHaveLength(1);
      expect(amount("November").closest("li")?.textContent).toContain("Not saved");
      expect(store.refreshWorld).not.toHaveBeenCalled();
    });
  });

  describe("the bill form's accounts", () => {
    const withSavings = [
      ...accounts,
      { id: 5, name: "Savings", type: "savings" },
      { id: 6, name: "HELOC", type: "line_of_credit" },
    ] as Account[];
    const optionsOf = (label: string) => {
      const field = screen.getByText(label, { selector: ".field-label" }).closest(".field")!;
      return within(field as HTMLElement)
        .getAllByRole("option")
        .map((option) => option.textContent);
    };
    const open = (bill: Bill) => {
      renderWithStore(
        <BillsView editBillId={bill.id} />,
        { getAllBillSchedules: async () => [] },
        { accounts: withSavings, bills: [bill], settings: { default_account_id: 1 } },
      );
    };

    it("a new bill is offered no card to pay from", () => {
      renderWithStore(
        <BillsView />,
        { getAllBillSchedules: async () => [] },
        { accounts: withSavings, bills: [], settings: { default_account_id: 1 } },
      );
      fireEvent.click(screen.getByRole("button", { name: "+ Add bill" }));
      expect(optionsOf("Pay from account")).toEqual(["Checking", "Savings", "HELOC"]);
      fireEvent.click(screen.getByRole("button", { name: /^More options/ }));
      expect(optionsOf("Extra payment to one of your cards (optional)")).toEqual([
        "— None —",
        "Visa",
        "HELOC",
      ]);
    });

    it("a stored bill paid from a card shows the card and says the default account pays", () => {
      open({
        id: 7,
        label: "Streaming",
        default_amount: 15.99,
        frequency: "monthly",
        pay_from_account_id: 2,
      });
      expect(optionsOf("Pay from account")).toEqual(["Checking", "Visa", "Savings", "HELOC"]);
      expect(screen.getByRole("combobox", { name: /Pay from account/ })).toHaveProperty("value", "2");
      expect(
        screen.getByText(
          "Bills can't be paid from a card: this bill's payments come out of Checking, your default account.",
        ),
      ).toBeTruthy();
      fireEvent.change(screen.getByRole("combobox", { name: /Pay from account/ }), {
        target: { value: "5" },
      });
      expect(screen.queryByText(/Bills can't be paid from a card/)).toBeNull();
    });

    it("a stored extra card payment can be moved to another card but is not offered as none", () => {
      open({
        id: 8,
        label: "Extra to Visa",
        default_amount: 50,
        frequency: "monthly",
        pay_to_account_id: 2,
        notes: "snowball",
      });
      expect(optionsOf("Extra payment to one of your cards (optional)")).toEqual(["Visa", "HELOC"]);
      expect(
        screen.getByText(
          "Once a bill pays a card, it can be moved to another card but not back to none. To stop this payment, delete the bill.",
        ),
      ).toBeTruthy();
      fireEvent.change(screen.getByRole("textbox", { name: "Notes" }), { target: { value: "" } });
      expect(screen.getByText(/Once saved, this can be changed but not removed/)).toBeTruthy();
    });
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

describe("BillsView, editing an amount a lasting change decides", () => {
  useTestClock();

  // Water: $100 a month from March 2027, with a lasting $150 from that same month.
  const water = {
    id: 5,
    label: "Water",
    default_amount: 100,
    display_amount: 100,
    frequency: "monthly",
    start_month: "2027-03-01",
    pay_from_account_id: 1,
  } as Bill;
  const lasting = {
    id: 9,
    bill_id: 5,
    effective_month: "2027-03-01",
    amount: 150,
    is_terminator: 0,
    one_month: 0,
  };

  async function editWater(updateBill = vi.fn(async () => water)) {
    const getAllBillSchedules = vi.fn(async () => [lasting]);
    const view = renderWithStore(
      <BillsView />,
      { getAllBillSchedules, updateBill },
      { accounts, bills: [water] },
    );
    await act(async () => {
      await vi.runOnlyPendingTimersAsync();
    });
    fireEvent.click(screen.getByText("Water"));
    const amount = within(screen.getByRole("dialog", { name: "Edit bill" })).getByPlaceholderText("0.00");
    fireEvent.change(amount, { target: { value: "200" } });
    return { view, updateBill, getAllBillSchedules };
  }
  async function saveBill() {
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save bill" }));
      await vi.runOnlyPendingTimersAsync();
    });
  }

  it("replacing the change sends it to be taken out and reports the update", async () => {
    const { view, updateBill, getAllBillSchedules } = await editWater();
    expect(
      screen.getByText("Your change from March 2027 pays $150.00 in that month and every month after it."),
    ).toBeTruthy();
    await saveBill();
    expect(updateBill).not.toHaveBeenCalled();
    expect(screen.getByRole("alert").textContent).toBe(
      "Choose whether to replace your change from March 2027 or keep it.",
    );
    fireEvent.click(screen.getByRole("radio", { name: /^Replace it with \$200\.00/ }));
    await saveBill();
    expect(updateBill).toHaveBeenCalledWith(
      5,
      expect.objectContaining({ default_amount: 200, replace_change_ids: [9] }),
    );
    expect(getAllBillSchedules).toHaveBeenCalledTimes(2);
    expect(view.store.notify).toHaveBeenCalledWith("Bill updated");
  });

  it("keeping a change that decides every month saves nothing and reports nothing", async () => {
    const { view, updateBill } = await editWater();
    fireEvent.click(screen.getByRole("radio", { name: /^Keep it/ }));
    await saveBill();
    expect(updateBill).not.toHaveBeenCalled();
    expect(screen.queryByRole("dialog", { name: "Edit bill" })).toBeNull();
    expect(view.store.notify).not.toHaveBeenCalled();
  });
});
