// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MonthView } from "../../api";
import type { AppContextValue } from "../../store";
import { renderWithStore } from "../../testing/renderWithStore";
import { CashFlowView } from "./CashFlowView";
import { testTransfer } from "../../shared/transfers/testFixtures";
import { formatDayShort } from "../../format";
import { ACCOUNTS, CURRENT, bill, income, monthOf, oneTimeExpense, transfer } from "./testFixtures";

const NEXT = "2027-04-01";

beforeEach(() => {
  // Only the clock is fake: the screen's "today" is in March 2027.
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2027, 2, 15));
  window.localStorage.clear();
});

afterEach(() => {
  vi.useRealTimers();
});

function setup(
  months: MonthView[],
  methods: Record<string, (...args: never[]) => Promise<unknown>> = {},
  month = CURRENT,
  endYear = 2067,
  store: Partial<AppContextValue> = {},
) {
  let call = 0;
  const getThisMonth = vi.fn(async () => months[Math.min(call++, months.length - 1)]);
  const view = renderWithStore(
    <CashFlowView initialMonth={month} />,
    {
      getThisMonth,
      listTransfers: async () => [],
      getAllBillSchedules: async () => [],
      ...methods,
    },
    { accounts: ACCOUNTS, settings: { projection_end_year: endYear }, ...store },
  );
  return { ...view, getThisMonth };
}

async function settle() {
  await act(async () => {});
}

describe("CashFlowView", () => {
  it("shows every sum with one sign, and settles a month whose only open row is an idle transfer", async () => {
    setup([
      monthOf({
        bills: [bill({ completed: true })],
        one_time_expenses: [oneTimeExpense({ amount: -124.01 })],
        transfers: [transfer({ amount: 0, reason: "nothing", planned: 200, moved: 0 })],
      }),
    ]);
    const row = (await screen.findByText("Repair")).closest("li, tr, .checklist-item") as HTMLElement;
    expect(within(row).getByText("+$124.01").className).toContain("positive");
    expect(screen.getByText("$0.00 \u00b7 +$124.01 pending")).toBeTruthy();

    cleanup();
    setup([
      monthOf({
        bills: [bill({ completed: true })],
        transfers: [transfer({ amount: 0, reason: "nothing", planned: 200, moved: 0 })],
      }),
    ]);
    expect(await screen.findByText("All events settled \u2713")).toBeTruthy();
  });

  it("keeps a row as it was when its tick fails, and says so", async () => {
    const markComplete = vi.fn(async () => {
      throw new Error("sqlite: busy");
    });
    const { store, getThisMonth } = setup([monthOf({ bills: [bill()] })], { markComplete });
    const box = await screen.findByRole("checkbox", { name: "Mark complete: Rent" });
    fireEvent.click(box);
    await waitFor(() =>
      expect(store.notify).toHaveBeenCalledWith("Failed to update — please try again", "error"),
    );
    expect(markComplete).toHaveBeenCalledWith("bill", 10, CURRENT, 0, null);
    expect(screen.getByRole("checkbox", { name: "Mark complete: Rent" }).getAttribute("aria-checked")).toBe(
      "false",
    );
    expect(getThisMonth).toHaveBeenCalledTimes(1);
    expect(store.refreshWorld).not.toHaveBeenCalled();
  });

  it("asks before ticking next month's bill, then reloads quietly and refreshes the store", async () => {
    const markComplete = vi.fn(async () => ({}));
    const { store, getThisMonth } = setup(
      [
        monthOf({ month: NEXT, bills: [bill()] }),
        monthOf({ month: NEXT, bills: [bill({ completed: true })] }),
      ],
      { markComplete },
      NEXT,
    );
    fireEvent.click(await screen.findByRole("checkbox", { name: "Mark as already paid: Rent" }));
    expect(markComplete).not.toHaveBeenCalled();
    screen.getByText('Mark "Rent" as already paid?');
    fireEvent.click(screen.getByRole("button", { name: "Yes" }));
    await screen.findByText("Early");
    expect(markComplete).toHaveBeenCalledWith("bill", 10, NEXT, 0, null);
    expect(getThisMonth).toHaveBeenCalledTimes(2);
    expect(store.refreshWorld).toHaveBeenCalledTimes(1);
    // The reload was quiet: the rows never gave way to the spinner.
    expect(screen.queryByRole("status", { name: "Loading" })).toBeNull();
  });

  // Where the focus goes after it is measured in the browser tests, with the page's focus keeper.
  it("drops the question before an early tick on Escape", async () => {
    const markComplete = vi.fn(async () => ({}));
    setup([monthOf({ month: NEXT, bills: [bill()] })], { markComplete }, NEXT);
    const checkbox = await screen.findByRole("checkbox", { name: "Mark as already paid: Rent" });
    fireEvent.click(checkbox);
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole("button", { name: "Yes" })));
    fireEvent.keyDown(document.activeElement!, { key: "Escape", code: "Escape" });
    expect(screen.queryByText('Mark "Rent" as already paid?')).toBeNull();
    expect(markComplete).not.toHaveBeenCalled();
  });

  it("stops at the forecast's last month, January of the end year", async () => {
    const { getThisMonth } = setup([monthOf({ month: "2030-01-01" })], {}, "2030-01-01", 2030);
    await screen.findByText("Forecast for January 2030 — click any event to edit");
    const next = screen.getByRole("button", { name: "Next month" });
    expect(next.getAttribute("aria-disabled")).toBe("true");
    fireEvent.click(next);
    fireEvent.click(screen.getByRole("button", { name: "Next year" }));
    await settle();
    expect(getThisMonth.mock.calls).toEqual([["2030-01-01"]]);
    const months = screen.getByRole("combobox", { name: "Month" });
    const offered = [...months.querySelectorAll("option")].filter((o) => !o.disabled).map((o) => o.text);
    expect(offered).toEqual(["January"]);
    // From a month of the year before, choosing the last year lands on its only month.
    fireEvent.click(screen.getByRole("button", { name: "Previous month" }));
    await screen.findByText("Forecast for December 2029 — click any event to edit");
    fireEvent.change(screen.getByRole("combobox", { name: "Year" }), { target: { value: "2030" } });
    await waitFor(() => expect(getThisMonth).toHaveBeenLastCalledWith("2030-01-01"));
  });

  it("shows a month after the forecast's end as outside the range, without reading it", async () => {
    const { getThisMonth } = setup([monthOf({ month: "2030-03-01" })], {}, "2030-03-01", 2030);
    await screen.findByText("This month is outside the projection range.");
    expect(getThisMonth).not.toHaveBeenCalled();
    expect(screen.queryByText("Starting balance")).toBeNull();
  });

  it("toggles an automatic bill's lock and reloads without refreshing the store", async () => {
    const toggleBillLock = vi.fn(async () => ({}));
    const auto = { is_auto_generated: 1, label: "Visa autopay" };
    const { store, getThisMonth } = setup(
      [
        monthOf({ bills: [bill({ ...auto, is_locked: 0 })] }),
        monthOf({ bills: [bill({ ...auto, is_locked: 1 })] }),
      ],
      { toggleBillLock },
    );
    fireEvent.click(await screen.findByRole("button", { name: "Auto for Visa autopay" }));
    await screen.findByRole("button", { name: "Locked for Visa autopay" });
    expect(toggleBillLock).toHaveBeenCalledWith(10);
    expect(getThisMonth).toHaveBeenCalledTimes(2);
    await settle();
    expect(store.refreshWorld).not.toHaveBeenCalled();
  });

  // Two payments of one stream in a month are two checkboxes; each name says which payment it marks.
  it.each([
    [CURRENT, "Mark complete"],
    [NEXT, "Mark as already received"],
  ])("names each paycheck's checkbox by its date or its place in %s", async (month, verb) => {
    setup(
      [
        monthOf({
          month,
          income_streams: [
            income({ id: 21, label: "Side income", frequency: "twice_a_month", occurrence: 1 }),
            income({ id: 21, label: "Side income", frequency: "twice_a_month", occurrence: 2 }),
            income({
              id: 22,
              label: "Pay",
              frequency: "every_2_weeks",
              occurrence: 1,
              date: `${month.slice(0, 8)}05`,
            }),
            income({
              id: 22,
              label: "Pay",
              frequency: "every_2_weeks",
              occurrence: 2,
              date: `${month.slice(0, 8)}19`,
            }),
          ],
        }),
      ],
      {},
      month,
    );
    const day = (d: string) => formatDayShort(`${month.slice(0, 8)}${d}`);
    await screen.findByText(`Pay — ${day("05")}`);
    expect(screen.getAllByRole("checkbox").map((b) => b.getAttribute("aria-label"))).toEqual([
      `${verb}: Pay — ${day("05")}`,
      `${verb}: Pay — ${day("19")}`,
      `${verb}: Side income — Paycheck 1 of 2`,
      `${verb}: Side income — Paycheck 2 of 2`,
    ]);
  });

  it("leaves a transfer that moves nothing without a checkbox and out of the count", async () => {
    setup([
      monthOf({
        transfers: [
          transfer({ id: 1, label: "Idle", amount: 0, reason: "nothing" }),
          transfer({ id: 2, label: "Moves" }),
        ],
      }),
    ]);
    await screen.findByText("1 of 1 pending");
    expect(screen.getAllByRole("checkbox").map((b) => b.getAttribute("aria-label"))).toEqual([
      "Mark complete: Moves",
    ]);
  });

  it("opens a one-time transfer in the transfer form and gives the focus back when it closes", async () => {
    const once = { id: 60, label: "Gift", frequency: "once" as const, amount: 75 };
    setup([monthOf({ transfers: [transfer(once)] })], {
      listTransfers: async () => [testTransfer({ ...once, start_month: CURRENT })],
      previewTransfer: () => new Promise(() => {}),
    });
    const edit = await screen.findByRole("button", { name: "Edit Gift" });
    edit.focus();
    fireEvent.click(edit);
    await screen.findByRole("heading", { name: "Edit transfer" });
    expect(document.activeElement).not.toBe(edit);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    await waitFor(() => expect(screen.queryByRole("heading", { name: "Edit transfer" })).toBeNull());
    expect(document.activeElement).toBe(edit);
  });

  it("gives a monthly transfer's month amount the focus with its text selected", async () => {
    const monthly = { id: 61, label: "Nest egg", frequency: "monthly" as const, amount: 400, planned: 400 };
    setup([monthOf({ transfers: [transfer(monthly)] })], {
      listTransfers: async () => [testTransfer({ ...monthly, start_month: CURRENT })],
      previewTransfer: () => new Promise(() => {}),
    });
    const edit = await screen.findByRole("button", { name: "Edit Nest egg" });
    edit.focus();
    fireEvent.click(edit);
    await screen.findByRole("heading", { name: "Change this month" });
    const amount = (await screen.findByRole("textbox", { name: "Amount" })) as HTMLInputElement;
    await waitFor(() => expect(document.activeElement).toBe(amount));
    expect(amount.value.slice(amount.selectionStart ?? 0, amount.selectionEnd ?? 0)).toBe("400");
  });

  // The editor is opened for the month's amount: typing must not go into the label, which renames
  // the bill everywhere. Where the amount cannot be changed the label takes the keyboard.
  it.each([
    ["a bill this month", CURRENT, bill(), [1200], "1200"],
    ["a bill whose month's figure arrives after the editor opens", CURRENT, bill(), [1150], "1150"],
    ["a bill next month", NEXT, bill(), [1200], "1200"],
    [
      "a computed card payment this month",
      CURRENT,
      bill({ label: "Visa payment", pay_to_account_id: 3 }),
      [],
      null,
    ],
    ["a bill in a past month", "2027-02-01", bill(), [], null],
  ])(
    "gives the keyboard to the month's amount of %s, its text selected",
    async (_, month, row, figures, text) => {
      const previews = figures.map((amount) => ({
        bill_id: row.id,
        month,
        amount,
        current: [{ month, amount }],
        this_month_only: [],
        onward: [],
        usual: null,
        existing: { this_month_only: null, onward: null },
      }));
      const previewBillChange = vi.fn(async () => previews[0] ?? null);
      setup([monthOf({ month, bills: [row] })], { previewBillChange }, month);
      fireEvent.click(await screen.findByRole("button", { name: `Edit ${row.label}` }));
      await screen.findByRole("heading", { name: "Edit bill" });
      const label = screen.getByRole("textbox", { name: "Label" }) as HTMLInputElement;
      if (text === null) {
        await waitFor(() => expect(document.activeElement).toBe(label));
        return;
      }
      const amount = screen.getAllByRole("textbox").find((box) => box !== label) as HTMLInputElement;
      await waitFor(() => expect(previewBillChange).toHaveBeenCalled());
      await waitFor(() => expect(amount.value).toBe(text));
      await waitFor(() => {
        expect(document.activeElement).toBe(amount);
        expect(amount.value.slice(amount.selectionStart ?? 0, amount.selectionEnd ?? 0)).toBe(text);
      });
    },
  );

  it("opens a bill's editor from its row, and after a save reloads, refreshes and says so", async () => {
    const updateBill = vi.fn(async () => null);
    const { store, getThisMonth } = setup(
      [monthOf({ bills: [bill()] }), monthOf({ bills: [bill({ label: "Flat rent" })] })],
      { updateBill, previewBillChange: () => new Promise(() => {}) },
    );
    fireEvent.click(await screen.findByRole("button", { name: "Edit Rent" }));
    await screen.findByRole("heading", { name: "Edit bill" });
    fireEvent.change(screen.getByRole("textbox", { name: "Label" }), { target: { value: "Flat rent" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await screen.findByText("Flat rent");
    expect(updateBill).toHaveBeenCalledWith(10, { label: "Flat rent" });
    expect(screen.queryByRole("heading", { name: "Edit bill" })).toBeNull();
    expect(getThisMonth).toHaveBeenCalledTimes(2);
    expect(store.refreshWorld).toHaveBeenCalledTimes(1);
    expect(store.notify).toHaveBeenCalledWith("Changes saved");
  });

  it("offers a different payment only for a computed card payment", async () => {
    setup([
      monthOf({
        bills: [
          bill({ id: 11, label: "Visa payment", pay_to_account_id: 3, is_auto_generated: 1 }),
          bill({ id: 12, label: "Rent" }),
        ],
      }),
    ]);
    const pay = await screen.findAllByRole("button", { name: /^Pay a different amount this month/ });
    expect(pay).toHaveLength(1);
    fireEvent.click(pay[0]!);
    await screen.findByRole("heading", { name: "Pay different amount — Visa payment" });
  });

  it("offers no control that writes in a past month's rows", async () => {
    setup(
      [
        monthOf({
          month: "2027-02-01",
          bills: [
            bill({ id: 11, label: "Visa payment", pay_to_account_id: 3, is_auto_generated: 1, is_locked: 1 }),
          ],
          one_time_expenses: [oneTimeExpense()],
          transfers: [transfer()],
        }),
      ],
      {},
      "2027-02-01",
    );
    await screen.findByText("Visa payment");
    expect(screen.queryByRole("button", { name: /^Pay a different amount this month/ })).toBeNull();
    expect(screen.queryByRole("button", { name: /^Delete / })).toBeNull();
    expect(screen.queryByRole("button", { name: /^Locked/ })).toBeNull();
    expect(screen.getByText("Locked")).toBeTruthy();
    expect(screen.queryByRole("checkbox")).toBeNull();
    // Nothing can be added to a month that the forecast no longer counts.
    expect(screen.queryAllByRole("button", { name: /^Add / })).toEqual([]);
    // Each row still opens its editor, which says what can be changed there.
    expect(screen.getByRole("button", { name: "Edit Repair" })).toBeTruthy();
  });

  it("lists a card's last payment in the month it is paid off, and the card adds it to its closing", async () => {
    const may = "2027-05-01";
    const payment = bill({
      id: 11,
      label: "Visa payment",
      display_amount: 101.28,
      pay_to_account_id: 3,
      is_auto_generated: 1,
    });
    const projection = {
      months: {
        [NEXT]: { account_balances: { 1: 2000, 3: -101.28 } },
        [may]: { account_balances: { 1: 1898.72, 3: 0 } },
        "2027-06-01": { account_balances: { 1: 1898.72, 3: 0 } },
      },
    };
    setup([monthOf({ month: may, bills: [payment] })], {}, may, 2067, { projection });
    await screen.findByText("Visa payment");
    expect(screen.getByText("\u2212$101.28")).toBeTruthy();
    const card = screen.getByRole("region", { name: "Month summary" });
    const line = (label: string) =>
      within(card).getByText(label).parentElement?.querySelector(".cf-summary-amount")?.textContent;
    expect([line("Starting balance"), line("− Credit card payments"), line("Projected closing")]).toEqual([
      "$2,000.00",
      "$101.28",
      "$1,898.72",
    ]);

    // The month after, the card owed nothing when it began: its bill is gone.
    cleanup();
    setup([monthOf({ month: "2027-06-01", bills: [payment, bill()] })], {}, "2027-06-01", 2067, {
      projection,
    });
    await screen.findByText("Rent");
    expect(screen.queryByText("Visa payment")).toBeNull();
  });

  it("shows a month the forecast does not hold without starting or closing balances", async () => {
    setup(
      [
        monthOf({
          month: "2027-02-01",
          bills: [bill()],
          one_time_expenses: [oneTimeExpense({ amount: 200 })],
        }),
      ],
      {},
      "2027-02-01",
      2067,
      { projection: { months: { [CURRENT]: { account_balances: { 1: 900 } } } } },
    );
    const card = await screen.findByRole("region", { name: "Month summary" });
    within(card).getByText("Balances are forecast from March 2027 on.");
    expect(within(card).queryByText("Starting balance")).toBeNull();
    expect(within(card).queryByText("Projected closing")).toBeNull();
    // Its recorded rows stay.
    within(card).getByText("− One-time expenses");
    within(card).getByText("$200.00");
  });

  it("shows zero as $0.00 in neither colour, and an overspent envelope by how much", async () => {
    setup([
      monthOf({
        bills: [
          bill({ id: 1, label: "Free trial", display_amount: 0, default_amount: 0 }),
          bill({
            id: 2,
            label: "Groceries",
            is_envelope: 1,
            default_amount: 450,
            display_amount: 0,
            spent_amount: 520,
            remaining_amount: 0,
            spending_entries: [
              { bill_id: 2, id: 1, amount: 300, label: null },
              { bill_id: 2, id: 2, amount: 220, label: null },
            ],
          }),
        ],
      }),
    ]);
    const row = async (label: string) =>
      (await screen.findByText(label)).closest(".checklist-item") as HTMLElement;
    for (const label of ["Free trial", "Groceries"]) {
      const amount = (await row(label)).querySelector(".checklist-amount")!;
      expect([amount.textContent, amount.className]).toEqual(["$0.00", "checklist-amount mono muted"]);
    }
    const over = within(await row("Groceries")).getByText("$70.00 over the $450.00 budget");
    expect(over.className).toContain("envelope-over");
    expect(screen.queryByText(/remaining/)).toBeNull();
  });

  it("adds up a chosen line of credit: zero rows in neither colour, its payment in and its interest from the forecast", async () => {
    window.localStorage.setItem("cashflow_summary_accounts", JSON.stringify(["4"]));
    const projection = {
      months: { [CURRENT]: { account_balances: { 1: 900, 4: -300 }, interest_applied: { 4: -2.25 } } },
    };
    setup(
      [
        monthOf({
          bills: [bill({ id: 11, label: "Line interest", display_amount: 2.25, pay_to_account_id: 4 })],
        }),
      ],
      {},
      CURRENT,
      2067,
      { projection },
    );
    await screen.findByText("Line interest");
    const card = screen.getByRole("region", { name: "Month summary" });
    const line = (label: string) => {
      const row = within(card).getByText(label).closest(".cf-summary-row")!;
      return [row.querySelector(".cf-summary-amount")?.textContent, row.className];
    };
    expect(line("Starting balance")).toEqual(["−$300.00", "cf-summary-row"]);
    expect(line("+ Regular income")).toEqual(["$0.00", "cf-summary-row muted"]);
    expect(line("− Regular bills")).toEqual(["$0.00", "cf-summary-row muted"]);
    expect(line("+ Payments received")).toEqual(["$2.25", "cf-summary-row positive"]);
    expect(line("− Interest charged")).toEqual(["$2.25", "cf-summary-row negative"]);
    expect(line("Projected closing")[0]).toBe("−$300.00");
    expect(within(card).queryByText("+ Interest earned")).toBeNull();
    expect(within(card).queryByText("− Credit card payments")).toBeNull();
  });

  it("opens the pre-filled one-time income once and clears it", async () => {
    const consume = vi.fn();
    window.__consumeNav = consume;
    renderWithStore(
      <CashFlowView
        initialMonth={CURRENT}
        initialAddOneTime={{ label: "Extra – Salary", amount: 120, accountId: 2 }}
      />,
      {
        getThisMonth: async () => monthOf(),
        listTransfers: async () => [],
        getAllBillSchedules: async () => [],
      },
      { accounts: ACCOUNTS },
    );
    await screen.findByRole("heading", { name: "Add income event" });
    expect((screen.getByRole("textbox", { name: /^Label/ }) as HTMLInputElement).value).toBe(
      "Extra – Salary",
    );
    expect((screen.getByRole("combobox", { name: "Deposit into" }) as HTMLSelectElement).value).toBe("2");
    expect(consume).toHaveBeenCalledWith("cashflow", "addOneTime");
    delete window.__consumeNav;
  });
});
