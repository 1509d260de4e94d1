// @vitest-environment jsdom
import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { Account, Bill, StrategyResult } from "../../api";
import { addMonths, currentMonthStart, formatMonthLong } from "../../format";
import { renderWithStore } from "../../testing/renderWithStore";
import { PruneView } from "./PruneView";

const THIS_MONTH = currentMonthStart();
const later = (months: number) => addMonths(THIS_MONTH, months);

const ACCOUNTS: Account[] = [
  {
    id: 1,
    name: "Visa",
    type: "credit_card",
    is_active: 1,
    current_balance: 3000,
    cc_payment_type: "minimum",
    interest_rate: 0.2,
  },
  {
    id: 2,
    name: "Amex",
    type: "credit_card",
    is_active: 1,
    current_balance: 500,
    cc_payment_type: "minimum",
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

function setup({ config = null as unknown, accounts = ACCOUNTS, bills = BILLS } = {}) {
  const client = {
    getStrategyConfig: vi.fn(async () => config),
    previewStrategy: vi.fn(async () => answer()),
    applyStrategy: vi.fn(async () => answer()),
    clearStrategy: vi.fn(async () => null),
  };
  const { store, ...view } = renderWithStore(<PruneView />, client, { accounts, bills });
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

describe("PruneView", () => {
  it("starts with the smaller balance first, the minimums as the budget and the suggestion", async () => {
    const { client } = setup();
    expect(orderNames()).toEqual(["Amex", "Visa"]);
    expect((screen.getByRole("textbox") as HTMLInputElement).value).toBe("115");
    // Equal rates end on the same month either way: the first ordering tried, Visa first, stays.
    await screen.findByText("Recommended attack order", undefined, { timeout: 2000 });
    const recommended = document.querySelectorAll(".strategy-recommended-item");
    expect(recommended[0]?.textContent).toContain("Visa");
    expect(recommended[0]?.textContent).toContain("highest APR — costs the most per month, eliminate first");
    expect(recommended[1]?.textContent).toContain("attacked last — will receive the full cascaded budget");
    expect(screen.getByRole("button", { name: "↺ Reset to recommended order" })).toBeTruthy();
    expect(client.getStrategyConfig).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Click Preview first to see your payoff timeline.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Apply strategy" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("shows each card's pace: a payment below the interest is never", () => {
    setup({ bills: [BILLS[0]!, { ...BILLS[1]!, display_amount: 8 }] });
    const [visa, amex] = Array.from(document.querySelectorAll<HTMLElement>(".strategy-tile"));
    expect(visa!.textContent).toContain("20.0% APR · $90.00/mo");
    // 3,000 at 20% paying 90 a month: 50 payments.
    expect(visa!.textContent).toContain(`At current pace: ${formatMonthLong(later(50))} (50 mo)`);
    expect(amex!.textContent).toContain("At current pace: never");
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

    const [handle] = screen.getAllByRole("button", { name: "Drag to reorder" });
    await act(async () => {
      handle!.focus();
      fireEvent.keyDown(handle!, { code: "Space", key: " " });
    });
    await act(async () => {
      fireEvent.keyDown(document.activeElement ?? handle!, { code: "ArrowDown", key: "ArrowDown" });
    });
    await act(async () => {
      fireEvent.keyDown(document.activeElement ?? handle!, { code: "Space", key: " " });
    });
    expect(orderNames()).toEqual(["Visa", "Amex"]);
    expect(screen.queryByText("Payoff timeline")).toBeNull();
    expect((screen.getByRole("button", { name: "Apply strategy" }) as HTMLButtonElement).disabled).toBe(true);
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
    client.applyStrategy.mockResolvedValue(answer({ schedule_entries: [], debt_free_month: null }));
    await click("Preview");
    await click("Apply strategy");
    expect(document.querySelector(".strategy-note")!.textContent).toBe(
      "Strategy active. No future payment changes were needed — all cards are being attacked at full budget.",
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

  it("after Clear strategy neither the banner, the button nor the note remains", async () => {
    const { client, store } = setup({
      config: {
        attack_order: [2, 1],
        monthly_budget: 115,
        applied_at: "2027-01-05",
        debt_free_month: later(30),
      },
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
});
