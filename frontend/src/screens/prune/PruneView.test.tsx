// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { Account, Bill, Projection, StrategyResult } from "../../api";
import { addMonths, currentMonthStart, formatMonthLong } from "../../format";
import type { ScheduleEntry } from "../../shared";
import { deferred } from "../../testing/deferred";
import { PAYOFF_CASES } from "../../testing/payoffCases";
import { renderWithStore } from "../../testing/renderWithStore";
import { searchAttackOrder } from "./attackOrder";
import { PruneView } from "./PruneView";

// The real search, which a test may replace for one call to hold it or make it fail.
vi.mock("./attackOrder", async (importOriginal) => {
  const actual = await importOriginal<typeof import("./attackOrder")>();
  return { ...actual, searchAttackOrder: vi.fn(actual.searchAttackOrder) };
});

const THIS_MONTH = currentMonthStart();
const later = (months: number) => addMonths(THIS_MONTH, months);

const ACCOUNTS: Account[] = [
  {
    id: 1,
    name: "Visa",
    type: "credit_card",
    is_active: 1,
    current_balance: 3000,
    cc_payment_type: "fixed",
    interest_rate: 0.2,
  },
  {
    id: 2,
    name: "Amex",
    type: "credit_card",
    is_active: 1,
    current_balance: 500,
    cc_payment_type: "fixed",
    interest_rate: 0.2,
  },
  { id: 3, name: "Checking", type: "checking", is_active: 1, current_balance: 2000 },
];
const BILLS: Bill[] = [
  {
    id: 11,
    label: "Visa payment",
    pay_to_account_id: 1,
    is_active: 1,
    is_auto_generated: 0,
    default_amount: 90,
    display_amount: 90,
  },
  {
    id: 12,
    label: "Amex payment",
    pay_to_account_id: 2,
    is_active: 1,
    is_auto_generated: 0,
    default_amount: 25,
    display_amount: 25,
  },
];

function answer(over: Partial<StrategyResult> = {}): StrategyResult {
  return {
    attack_order: [
      { acct_id: 2, name: "Amex", balance: 500, min_payment: 25, apr: 0.2, payoff_month: later(5) },
      { acct_id: 1, name: "Visa", balance: 3000, min_payment: 90, apr: 0.2, payoff_month: later(30) },
    ],
    debt_free_month: later(30),
    total_interest: 812.4,
    monthly_budget: 115,
    schedule_entries: [
      { bill_id: 12, effective_month: later(1), amount: 25, label: "Prune: attack payment" },
      { bill_id: 11, effective_month: later(6), amount: 115, label: "Cascade: Amex paid off" },
    ],
    ...over,
  };
}

function setup({
  config = null as unknown,
  accounts = ACCOUNTS,
  bills = BILLS,
  schedules = [] as ScheduleEntry[],
  projection = null as Projection | null,
} = {}) {
  const client = {
    getStrategyConfig: vi.fn(async () => config),
    getAllBillSchedules: vi.fn(async () => schedules),
    previewStrategy: vi.fn(async () => answer()),
    applyStrategy: vi.fn(async () => answer()),
    clearStrategy: vi.fn(async () => null),
  };
  const { store, ...view } = renderWithStore(<PruneView />, client, { accounts, bills, projection });
  return { client, store, view };
}

async function click(name: string) {
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name }));
  });
}

const orderNames = () =>
  Array.from(document.querySelectorAll(".strategy-order .strategy-order-name")).map(
    (node) => node.textContent,
  );

// dnd-kit measures the rows; jsdom lays nothing out, so each row of a list gets a 40 px slot.
let rects: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  rects = vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    const row = this.closest("li");
    const index = row?.parentElement ? Array.from(row.parentElement.children).indexOf(row) : 0;
    const top = index * 50;
    return {
      x: 0,
      y: top,
      top,
      left: 0,
      right: 300,
      bottom: top + 40,
      width: 300,
      height: 40,
      toJSON: () => ({}),
    };
  });
});
afterEach(() => rects.mockRestore());

// The recommended order's rows, once the search for it has answered (the heading stands before).
async function recommendedItems(): Promise<Element[]> {
  await waitFor(() => expect(document.querySelector(".strategy-recommended-item")).not.toBeNull(), {
    timeout: 10_000,
  });
  return Array.from(document.querySelectorAll(".strategy-recommended-item"));
}

describe("PruneView", () => {
  it("starts with the smaller balance first, the minimums as the budget and the suggestion", async () => {
    const { client } = setup();
    expect(orderNames()).toEqual(["Amex", "Visa"]);
    expect((screen.getByRole("textbox") as HTMLInputElement).value).toBe("115");
    // Equal rates end on the same month either way: the first ordering tried, Visa first, stays.
    const recommended = await recommendedItems();
    expect(recommended[0]?.textContent).toContain("Visa");
    expect(recommended[0]?.textContent).toContain("highest APR — costs the most per month, eliminate first");
    expect(recommended[1]?.textContent).toContain("attacked last — will receive the full cascaded budget");
    expect(screen.getByRole("button", { name: "↺ Reset to recommended order" })).toBeTruthy();
    expect(client.getStrategyConfig).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Click Preview first to see your payoff timeline.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Apply strategy" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it.each(PAYOFF_CASES)("shows the forecast's payoff month at current pace: $name", (c) => {
    const { store } = setup({
      accounts: [c.account],
      bills: [c.bill],
      projection: { months: Object.fromEntries(c.months) } as Projection,
    });
    const tile = document.querySelector<HTMLElement>(".strategy-tile");
    expect(tile!.textContent).toContain(
      c.payoffIn === null
        ? "At current pace: never"
        : `At current pace: ${formatMonthLong(later(c.payoffIn))} (${c.payoffIn} mo)`,
    );
    // A forecast is held, so none is asked for.
    expect(store.runProjection).not.toHaveBeenCalled();
  });

  it("asks for the forecast when none is held, and counts from this month until it comes", () => {
    const { store } = setup();
    expect(store.runProjection).toHaveBeenCalledTimes(1);
    const [visa] = Array.from(document.querySelectorAll<HTMLElement>(".strategy-tile"));
    expect(visa!.textContent).toContain("20.0% APR · $90.00/mo");
    // 3,000 at 20% paying 90 a month from this month: the 50th payment clears it.
    expect(visa!.textContent).toContain(`At current pace: ${formatMonthLong(later(49))} (49 mo)`);
  });

  // Visa's bill pays 90 a month; a strategy applied pays 180 from this month on.
  const visaForecast = (paid: Array<number | undefined>): Projection => ({
    months: Object.fromEntries(
      paid.map((amount, i) => [
        later(i),
        {
          account_balances: { "1": -3000 + i * 100, "2": -500 },
          bills_applied: amount === undefined ? {} : ({ "11": amount } as Record<string, number>),
        },
      ]),
    ),
  });
  it.each<[string, Projection | null, string]>([
    [
      "the forecast's payment this month, not the bill's usual amount",
      visaForecast([180, 180, 380]),
      "$180.00/mo",
    ],
    [
      "the next payment, with its month, when this month's is checked off",
      visaForecast([undefined, 180, 180]),
      `$180.00/mo from ${formatMonthLong(later(1))}`,
    ],
    ["the bill's amount until a forecast comes", null, "$90.00/mo"],
  ])("quotes beside the payoff month %s", (_case, projection, payment) => {
    setup({ projection });
    const [visa] = Array.from(document.querySelectorAll<HTMLElement>(".strategy-tile"));
    expect(visa!.querySelector(".strategy-tile-line")!.textContent).toBe(`20.0% APR · ${payment}`);
  });

  it("shows only the heading and the hint without cards", () => {
    setup({ bills: [] });
    expect(screen.getByRole("heading", { name: "Prune" })).toBeTruthy();
    expect(screen.getByText("No active credit cards with payment bills found.")).toBeTruthy();
    expect(
      screen.getByText("Add a bill with a CC as the payment target on the Bills page first."),
    ).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("previews, then dragging a card clears the timeline and disables Apply", async () => {
    const { client } = setup();
    await click("Preview");
    expect(client.previewStrategy).toHaveBeenCalledWith({ attack_order: [2, 1], monthly_budget: 115 });
    expect(screen.getByText("Payoff timeline")).toBeTruthy();
    expect(screen.getByText(`Debt-free ${formatMonthLong(later(30))}`)).toBeTruthy();
    expect((screen.getByRole("button", { name: "Apply strategy" }) as HTMLButtonElement).disabled).toBe(
      false,
    );

    const handleNames = () =>
      screen.getAllByRole("button", { name: /^Drag to reorder/ }).map((h) => h.getAttribute("aria-label"));
    expect(handleNames()).toEqual(["Drag to reorder: Amex, 1 of 2", "Drag to reorder: Visa, 2 of 2"]);
    const handle = screen.getByRole("button", { name: "Drag to reorder: Amex, 1 of 2" });
    await act(async () => {
      handle.focus();
      fireEvent.keyDown(handle, { code: "Space", key: " " });
    });
    await act(async () => {
      fireEvent.keyDown(document.activeElement ?? handle, { code: "ArrowDown", key: "ArrowDown" });
    });
    await act(async () => {
      fireEvent.keyDown(document.activeElement ?? handle, { code: "Space", key: " " });
    });
    expect(orderNames()).toEqual(["Visa", "Amex"]);
    expect(handleNames()).toEqual(["Drag to reorder: Visa, 1 of 2", "Drag to reorder: Amex, 2 of 2"]);
    expect(document.querySelector('[id^="DndLiveRegion"]')?.textContent).toBe("Amex, dropped at 2 of 2.");
    expect(screen.queryByText("Payoff timeline")).toBeNull();
    expect((screen.getByRole("button", { name: "Apply strategy" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("names the card each payment schedule change pays", async () => {
    setup();
    await click("Preview");
    const rows = Array.from(document.querySelectorAll(".strategy-schedule-row")).map(
      (row) => row.textContent,
    );
    // The cascade's change is Visa's new payment, though its label names Amex.
    expect(rows).toEqual([
      `Starting ${formatMonthLong(later(1))}Amex: $25.00/moPrune: attack payment`,
      `Starting ${formatMonthLong(later(6))}Visa: $115.00/moCascade: Amex paid off`,
    ]);
  });

  it("keeps the timeline when only the budget changes, and Apply sends the new budget", async () => {
    const { client, store } = setup();
    await click("Preview");
    fireEvent.change(screen.getByRole("textbox"), { target: { value: "400" } });
    expect(screen.getByText("Payoff timeline")).toBeTruthy();
    await click("Apply strategy");
    expect(client.applyStrategy).toHaveBeenCalledWith({ attack_order: [2, 1], monthly_budget: 400 });
    expect(store.refreshWorld).toHaveBeenCalled();
    expect(store.notify).toHaveBeenCalledWith("Strategy applied — charts updated");
    expect(screen.getByText(/A payoff strategy is active/)).toBeTruthy();
    const note = document.querySelector(".strategy-note")!;
    expect(note.textContent).toBe(
      `Strategy active. Payment changes take effect starting ${formatMonthLong(later(1))}. Navigate to that month in Cash Flow to see the cascade. Projected debt-free: ${formatMonthLong(later(30))}.`,
    );
    expect(screen.getByRole("button", { name: "Re-apply strategy" })).toBeTruthy();
  });

  it.each([
    ["", null],
    ["0", null],
    ["0.00", null],
  ])("sends a budget of %j as null", async (text, budget) => {
    const { client } = setup();
    fireEvent.change(screen.getByRole("textbox"), { target: { value: text } });
    await click("Preview");
    expect(client.previewStrategy).toHaveBeenCalledWith({ attack_order: [2, 1], monthly_budget: budget });
  });

  it("says when an apply needed no payment changes", async () => {
    const { client } = setup();
    client.applyStrategy.mockResolvedValue(answer({ schedule_entries: [] }));
    await click("Preview");
    await click("Apply strategy");
    expect(document.querySelector(".strategy-note")!.textContent).toBe(
      "Strategy active. No future payment changes were needed — all cards are being attacked at full budget." +
        ` Projected debt-free: ${formatMonthLong(later(30))}.`,
    );
  });

  // Amex at $0 a month from this month: the native side finds it never paid off, though an answer
  // may still name the month the other card is paid off.
  const neverPaid = () =>
    answer({
      attack_order: [
        { acct_id: 2, name: "Amex", balance: 500, min_payment: 0, apr: 0.2, payoff_month: null },
        { acct_id: 1, name: "Visa", balance: 3000, min_payment: 90, apr: 0.2, payoff_month: later(30) },
      ],
      debt_free_month: later(30),
    });

  it("with a card never paid off the timeline names no debt-free month and says which card", async () => {
    const { client } = setup();
    client.previewStrategy.mockResolvedValue(neverPaid());
    await click("Preview");
    expect(screen.getByText("Payoff timeline")).toBeTruthy();
    expect(document.querySelector(".strategy-timeline .badge")).toBeNull();
    expect(screen.queryByText(/Debt-free .*\d{4}/)).toBeNull();
    const rows = Array.from(document.querySelectorAll(".strategy-timeline-row")).map((r) => r.textContent);
    expect(rows[0]).toContain("not paid off");
    const summary = Array.from(document.querySelectorAll(".strategy-summary > div")).map(
      (d) => d.textContent,
    );
    expect(summary).toEqual([
      "Monthly budget$115.00",
      "Total interest$812.40",
      "Debt-freeNever — Amex is not paid off",
    ]);
    expect(document.querySelector(".strategy-summary .negative")!.textContent).toBe(
      "Never — Amex is not paid off",
    );

    client.applyStrategy.mockResolvedValue(neverPaid());
    await click("Apply strategy");
    expect(document.querySelector(".strategy-note")!.textContent).toBe(
      `Strategy active. Payment changes take effect starting ${formatMonthLong(later(1))}.` +
        " Navigate to that month in Cash Flow to see the cascade. Projected debt-free: never — Amex is not paid off.",
    );
  });

  it.each([
    [
      "preview",
      "previewStrategy",
      "strategy_preview: invalid: monthly budget $10.00 is below the cards' combined minimum payments $115.00",
      "Monthly budget $10.00 is below the cards' combined minimum payments $115.00.",
    ],
    [
      "preview",
      "previewStrategy",
      "strategy_preview: sqlite: locked",
      "Preview failed — check that each card has an active payment bill",
    ],
    ["apply", "applyStrategy", "strategy_apply: sqlite: locked", "Apply failed"],
  ] as const)("a refused %s shows an error notice", async (what, method, detail, text) => {
    const { client, store } = setup();
    await click("Preview");
    client[method].mockRejectedValue(makeUiError(detail));
    await click(what === "preview" ? "Preview" : "Apply strategy");
    expect(store.notify).toHaveBeenLastCalledWith(text, "error");
    // The previous timeline stays.
    expect(screen.getByText("Payoff timeline")).toBeTruthy();
  });

  // The forecast of a stored strategy: each card owes until the month given; null: far more than its
  // payment ever clears.
  const payoffForecast = (payoffs: Record<string, number | null>): Projection => ({
    months: Object.fromEntries(
      Array.from({ length: 40 }, (_, i) => [
        later(i),
        {
          account_balances: Object.fromEntries(
            Object.entries(payoffs).map(([id, at]) => [id, at === null ? -100000 : i >= at ? 0 : -100 - i]),
          ),
          bills_applied: {},
        },
      ]),
    ),
  });
  const storedStrategy = {
    attack_order: [2, 1],
    monthly_budget: 115,
    applied_at: "2027-01-05",
    debt_free_month: later(5),
  };

  it.each<[string, Record<string, number | null>, string]>([
    [
      "the month its last card is paid off",
      { "1": 30, "2": 5 },
      `Projected debt-free: ${formatMonthLong(later(30))}.`,
    ],
    [
      "never, while a card is never paid off",
      { "1": null, "2": 5 },
      "Projected debt-free: never — Visa is not paid off.",
    ],
  ])("on a later visit the note gives the forecast's debt-free month: %s", async (_case, payoffs, said) => {
    setup({ config: storedStrategy, projection: payoffForecast(payoffs) });
    const note = await screen.findByText("Strategy active.");
    expect(note.parentElement!.textContent).toBe(`Strategy active. ${said}`);
  });

  it("after Clear strategy neither the banner, the button nor the note remains", async () => {
    const { client, store } = setup({
      config: { ...storedStrategy, debt_free_month: later(30) },
      projection: payoffForecast({ "1": 30, "2": 5 }),
    });
    const note = await screen.findByText("Strategy active.");
    // A later visit: the note has the debt-free month only.
    expect(note.parentElement!.textContent).toBe(
      `Strategy active. Projected debt-free: ${formatMonthLong(later(30))}.`,
    );
    expect(screen.getByText(/A payoff strategy is active/)).toBeTruthy();
    await click("Clear strategy");
    expect(client.clearStrategy).toHaveBeenCalled();
    expect(store.refreshWorld).toHaveBeenCalled();
    expect(store.notify).toHaveBeenCalledWith("Strategy cleared");
    expect(screen.queryByText(/A payoff strategy is active/)).toBeNull();
    expect(screen.queryByRole("button", { name: "Clear strategy" })).toBeNull();
    expect(screen.queryByText("Strategy active.")).toBeNull();
  });

  it("a failed clear changes nothing on the screen", async () => {
    const { client, store } = setup({
      config: { attack_order: [2, 1], monthly_budget: 115, applied_at: "2027-01-05", debt_free_month: null },
    });
    await screen.findByRole("button", { name: "Clear strategy" });
    client.clearStrategy.mockRejectedValue(makeUiError("strategy_clear: sqlite: locked"));
    await click("Clear strategy");
    expect(screen.getByRole("button", { name: "Clear strategy" })).toBeTruthy();
    expect(screen.getByText(/A payoff strategy is active/)).toBeTruthy();
    expect(store.refreshWorld).not.toHaveBeenCalled();
  });

  it("a failing config read leaves the screen as if nothing were stored", async () => {
    const { client } = setup();
    client.getStrategyConfig.mockRejectedValue(makeUiError("get_strategy_config: open db: locked"));
    await act(async () => {});
    expect(screen.queryByRole("button", { name: "Clear strategy" })).toBeNull();
    expect(screen.queryByText("Strategy active.")).toBeNull();
  });

  it("keeps and sends the id of a card that is no longer shown", async () => {
    const { client, view } = setup();
    const paidOff = ACCOUNTS.map((a) => (a.id === 2 ? { ...a, current_balance: 0 } : a));
    view.rerender(<PruneView />, { accounts: paidOff });
    expect(orderNames()).toEqual(["Visa"]);
    await click("Preview");
    expect(client.previewStrategy).toHaveBeenCalledWith({ attack_order: [2, 1], monthly_budget: 115 });
  });

  it("resetting to the recommended order drops the result", async () => {
    const { client } = setup();
    await screen.findByRole("button", { name: "↺ Reset to recommended order" }, { timeout: 2000 });
    await click("Preview");
    await click("↺ Reset to recommended order");
    expect(orderNames()).toEqual(["Visa", "Amex"]);
    expect(screen.queryByText("Payoff timeline")).toBeNull();
    expect(screen.queryByRole("button", { name: "↺ Reset to recommended order" })).toBeNull();
    await click("Preview");
    expect(client.previewStrategy).toHaveBeenLastCalledWith({ attack_order: [1, 2], monthly_budget: 115 });
  });

  it("Apply asks first when it would replace payments the user set; Cancel sends nothing", async () => {
    const schedules: ScheduleEntry[] = [
      // The user's $500 for one month on the Visa payment: replaced.
      {
        id: 1,
        bill_id: 11,
        effective_month: later(2),
        amount: 500,
        source: "user",
        one_month: 1,
        sandbox_session_id: null,
      },
      // The strategy's own change and a change of a Harvest scenario: not the user's to lose.
      { id: 2, bill_id: 12, effective_month: later(1), amount: 90, source: "prune", one_month: 0 },
      { id: 3, bill_id: 12, effective_month: later(3), amount: 70, source: "user", sandbox_session_id: 5 },
    ];
    const { client, store } = setup({ schedules });
    await click("Preview");
    await click("Apply strategy");
    const dialog = screen.getByRole("alertdialog");
    expect(dialog.textContent).toContain(
      `Applying replaces 1 payment you set yourself: Visa payment, $500.00 in ${formatMonthLong(later(2))}. Clearing the strategy later does not bring it back.`,
    );
    await act(async () => {
      fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    });
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(client.applyStrategy).not.toHaveBeenCalled();
    expect(store.notify).not.toHaveBeenCalled();

    await click("Apply strategy");
    await act(async () => {
      fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Confirm" }));
    });
    expect(client.applyStrategy).toHaveBeenCalledTimes(1);
    expect(store.notify).toHaveBeenCalledWith("Strategy applied — charts updated");
  });

  it("Apply goes on without asking when no payment of the user's would be replaced", async () => {
    const { client } = setup();
    await click("Preview");
    await click("Apply strategy");
    expect(client.getAllBillSchedules).toHaveBeenCalled();
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(client.applyStrategy).toHaveBeenCalledTimes(1);
  });

  it("Apply pressed twice while the payment changes are read applies once", async () => {
    const { client } = setup();
    const read = deferred<ScheduleEntry[]>();
    client.getAllBillSchedules.mockReturnValueOnce(read.promise);
    await click("Preview");
    await click("Apply strategy");
    await click("Apply strategy");
    await act(async () => read.resolve([]));
    expect(client.getAllBillSchedules).toHaveBeenCalledTimes(1);
    expect(client.applyStrategy).toHaveBeenCalledTimes(1);
  });

  it("Apply changes nothing when the payment changes cannot be read", async () => {
    const { client, store } = setup();
    client.getAllBillSchedules.mockRejectedValue(makeUiError("get_all_bill_schedules: open db: locked"));
    await click("Preview");
    await click("Apply strategy");
    expect(client.applyStrategy).not.toHaveBeenCalled();
    expect(store.notify).toHaveBeenLastCalledWith("Apply failed", "error");
  });

  it("recommends, of the orders debt-free soonest, the one with the least interest, for a true reason", async () => {
    const card = (id: number, name: string, balance: number, rate: number, mode: string): Account => ({
      id,
      name,
      type: "credit_card",
      is_active: 1,
      current_balance: balance,
      cc_payment_type: mode,
      interest_rate: rate,
    });
    const payment = (id: number, to: number, amount: number): Bill => ({
      id,
      label: "payment",
      pay_to_account_id: to,
      is_active: 1,
      is_auto_generated: 0,
      default_amount: amount,
      display_amount: amount,
    });
    setup({
      accounts: [
        card(1, "Travel", 3500, 0.1949, "fixed"),
        card(2, "Rewards", 2400, 0.2299, "fixed"),
        card(3, "Store", 900, 0.2699, "minimum"),
      ],
      bills: [payment(11, 1, 120), payment(12, 2, 200), { ...payment(13, 3, 25), display_amount: 45.24 }],
    });
    const items = await recommendedItems();
    expect(items.map((item) => item.querySelector(".strategy-order-name")?.firstChild?.textContent)).toEqual([
      "Store",
      "Travel",
      "Rewards",
    ]);
    expect(items[0]?.textContent).toContain(
      "smallest balance — clears fastest, freeing payment for the next card",
    );
  });

  it("says while the best order is being worked out, then shows it", async () => {
    const search = deferred<never>();
    vi.mocked(searchAttackOrder).mockImplementationOnce(() => search.promise);
    setup();
    expect(screen.getByText("Recommended attack order")).toBeTruthy();
    expect(screen.getByText("Working out the best order…").querySelector(".spinner")).not.toBeNull();
    await act(async () => search.resolve(null as never));
    expect(screen.queryByText("Working out the best order…")).toBeNull();
    expect(document.querySelectorAll(".strategy-recommended-item")).toHaveLength(2);
  });

  it("a search that fails says so instead of leaving the section out", async () => {
    vi.mocked(searchAttackOrder).mockImplementationOnce(() => Promise.reject(new RangeError("too deep")));
    setup();
    expect(
      await screen.findByText(
        "The recommended order couldn't be worked out. You can still choose your own order below and preview it.",
      ),
    ).toBeTruthy();
    expect(document.querySelectorAll(".strategy-recommended-item")).toHaveLength(0);
  });

  it("beyond 8 cards the hint does not promise the fastest order", async () => {
    const accounts = Array.from({ length: 9 }, (_, i) => ({
      ...ACCOUNTS[0]!,
      id: 100 + i,
      name: `Card ${i + 1}`,
    }));
    const bills = accounts.map((a, i) => ({ ...BILLS[0]!, id: 200 + i, pay_to_account_id: a.id }));
    vi.mocked(searchAttackOrder).mockImplementationOnce(async (cards) => [...cards]);
    setup({ accounts, bills });
    await screen.findAllByText(/^attacked last/);
    const hint = screen.getByText(/not every order can be tried/);
    expect(hint.textContent).toBe(
      "With more than 8 cards not every order can be tried, so this is the best of the orders tried: of those, it gets you debt-free soonest and, among those as quick, pays the least interest.",
    );
    expect(screen.queryByText(/debt-free the fastest/)).toBeNull();
  });
});
