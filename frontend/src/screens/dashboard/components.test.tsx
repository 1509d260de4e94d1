// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { ComponentProps, ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Api, ProjectionMonth, StatementWindowAnswer } from "../../api";
import { deferred } from "../../testing/deferred";
import { ApiProvider } from "../../api/context";
import { AppProvider, useApp } from "../../store";
import type { Account, Bill } from "./accounts";
import { AccountStatusTiles } from "./AccountStatusTiles";
import { ChartTooltip } from "./ChartTooltip";
import { BalanceTable } from "./BalanceTable";
import { GearMenu } from "./GearMenu";
import { SlidePanel } from "../../kit";
import { QuickBalanceUpdate } from "./QuickBalanceUpdate";

const CHECKING: Account = { id: 1, name: "Everyday", type: "checking", current_balance: -50 };
const SAVINGS: Account = { id: 2, name: "Rainy day", type: "savings", current_balance: 900 };
const CARD: Account = {
  id: 3,
  name: "Visa",
  type: "credit_card",
  current_balance: 300,
  cc_payment_type: "full",
};
const BILLS: Bill[] = [{ id: 30, pay_to_account_id: 3, display_amount: 0 }];

function fakeClient(overrides: Record<string, unknown> = {}) {
  return {
    getSettings: vi.fn(async () => ({})),
    listAccounts: vi.fn(async () => [CHECKING, SAVINGS, CARD]),
    listScenarios: vi.fn(async () => []),
    listBills: vi.fn(async () => BILLS),
    runProjection: vi.fn(async () => ({ months: {} })),
    getAllBillSchedules: vi.fn(async () => []),
    getStatementWindow: vi.fn(async () => ({
      bill_id: 30,
      paid_this_month: false,
      m1_amount: null,
      m2_amount: null,
    })),
    setStatementWindow: vi.fn(async () => ({})),
    updateBalance: vi.fn(async () => ({})),
    ...overrides,
  };
}

function Notice() {
  const { notification } = useApp();
  return notification ? <p data-testid="notice">{notification.message}</p> : null;
}

function withStore(client: ReturnType<typeof fakeClient>, children: ReactNode) {
  return render(
    <ApiProvider client={client as unknown as Api}>
      <AppProvider>
        {children}
        <Notice />
      </AppProvider>
    </ApiProvider>,
  );
}

beforeEach(() => {
  localStorage.clear();
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe("the account tiles", () => {
  it("show the checking account and the card by default; the chooser keeps the last account", async () => {
    const client = fakeClient();
    withStore(
      client,
      <AccountStatusTiles
        accounts={[CHECKING, SAVINGS, CARD]}
        bills={BILLS}
        months={[]}
        onUpdated={() => {}}
      />,
    );
    const tiles = () => screen.queryAllByTitle(/^Click to update /).map((t) => t.title);
    expect(tiles()).toEqual(["Click to update Everyday", "Click to update Visa"]);
    expect(screen.getByTitle("Click to update Everyday").textContent).toContain("-$50.00");
    await waitFor(() => expect(client.getAllBillSchedules).toHaveBeenCalled());

    fireEvent.click(screen.getByTitle("Choose which accounts to show"));
    fireEvent.click(screen.getByRole("checkbox", { name: "Everyday" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Visa" }));
    expect((screen.getByRole("checkbox", { name: "Visa" }) as HTMLInputElement).checked).toBe(true);
    expect(tiles()).toEqual(["Click to update Visa"]);
    expect(localStorage.getItem("dashboard_status_accounts")).toBe('["3"]');

    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("checkbox", { name: "Visa" })).toBeNull();
  });

  it("a card's tile reads the payoff month the projection shows, not the estimate", async () => {
    // 600 at 0 % paying 100 would be paid off in 6 months; the projection says 9.
    const card: Account = { ...CARD, cc_payment_type: "minimum", current_balance: 600, interest_rate: 0 };
    const bills: Bill[] = [{ id: 30, pay_to_account_id: 3, display_amount: 100 }];
    const now = new Date();
    const month = (ahead: number) => new Date(now.getFullYear(), now.getMonth() + ahead, 1);
    const key = (date: Date) => `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, "0")}-01`;
    const owed = [550, 500, 450, 400, 350, 300, 250, 200, 100, 0];
    const months = owed.map((o, i) => [key(month(i)), { account_balances: { "3": -o } }] as const);
    withStore(
      fakeClient(),
      <AccountStatusTiles accounts={[card]} bills={bills} months={months} onUpdated={() => {}} />,
    );
    const label = month(9).toLocaleDateString(undefined, { month: "short", year: "numeric" });
    await waitFor(() =>
      expect(screen.getByTitle("Click to update Visa").textContent).toContain(`Paid off ${label}`),
    );
  });
});

describe("the ⚙ menus", () => {
  it("close on Escape, the innermost thing first, and hand the focus back to their button", () => {
    const onClose = vi.fn();
    render(
      <SlidePanel title="Panel" onClose={onClose}>
        <GearMenu family="acct-picker" title="Choose which accounts to show">
          <label>
            <input type="checkbox" /> Everyday
          </label>
        </GearMenu>
      </SlidePanel>,
    );
    const gear = screen.getByTitle("Choose which accounts to show");
    fireEvent.click(gear);
    screen.getByRole("checkbox", { name: "Everyday" }).focus();
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(screen.queryByRole("checkbox", { name: "Everyday" })).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(gear);
  });
});

describe("a gear menu", () => {
  it.each([
    ["Tab past its last choice", "after", false],
    ["Shift+Tab past its button", "before", false],
    ["a move inside it", "inside", true],
    ["a focus dropped for a moment", "nowhere", true],
  ])("closes when the focus moves on (%s leaves it open: %s)", (_, where, stays) => {
    render(
      <>
        <button type="button">before</button>
        <GearMenu family="acct-picker" title="Choose which accounts to show">
          <label>
            <input type="checkbox" /> Everyday
          </label>
          <label>
            <input type="checkbox" /> Rainy day
          </label>
        </GearMenu>
        <button type="button">after</button>
      </>,
    );
    fireEvent.click(screen.getByTitle("Choose which accounts to show"));
    const everyday = screen.getByRole("checkbox", { name: "Everyday" });
    everyday.focus();
    const next =
      where === "inside"
        ? screen.getByRole("checkbox", { name: "Rainy day" })
        : where === "nowhere"
          ? null
          : screen.getByRole("button", { name: where });
    act(() => (next === null ? everyday.blur() : next.focus()));
    expect(screen.queryByRole("checkbox", { name: "Everyday" }) !== null).toBe(stays);
  });
});

describe("the quick balance update", () => {
  it("sends no statement window for a pay-in-full card whose statement editor was not touched", async () => {
    const client = fakeClient({
      getStatementWindow: vi.fn(async () => ({
        bill_id: 30,
        paid_this_month: false,
        m1_amount: null,
        m2_amount: 120,
      })),
    });
    const onSave = vi.fn();
    withStore(client, <QuickBalanceUpdate account={CARD} onSave={onSave} onClose={() => {}} />);
    await waitFor(() =>
      expect((screen.getByPlaceholderText("Not posted yet") as HTMLInputElement).value).toBe("120"),
    );
    fireEvent.click(screen.getByRole("button", { name: "Update to $300.00" }));
    await waitFor(() => expect(onSave).toHaveBeenCalledWith(3));
    expect(client.updateBalance).toHaveBeenCalledWith(3, { current_balance: 300 });
    expect(client.setStatementWindow).not.toHaveBeenCalled();
    expect(screen.getByTestId("notice").textContent).toBe("Visa updated to $300.00");
  });

  it("keeps a pay-in-full card's statement fields waiting for the stored one, then sends what was stored with what was typed", async () => {
    const stored = deferred<StatementWindowAnswer | null>();
    const client = fakeClient({ getStatementWindow: vi.fn(() => stored.promise) });
    const onSave = vi.fn();
    withStore(
      client,
      <QuickBalanceUpdate account={{ ...CARD, current_balance: 800 }} onSave={onSave} onClose={() => {}} />,
    );
    const due = screen.getByPlaceholderText("Amount due") as HTMLInputElement;
    const next = screen.getByPlaceholderText("Not posted yet") as HTMLInputElement;
    expect([due.disabled, next.disabled]).toEqual([true, true]);
    await act(async () =>
      stored.resolve({ bill_id: 30, paid_this_month: false, m1_amount: 500, m2_amount: 300 }),
    );
    expect([due.disabled, next.disabled]).toEqual([false, false]);
    expect([due.value, next.value]).toEqual(["500", "300"]);
    fireEvent.change(due, { target: { value: "450" } });
    fireEvent.click(screen.getByRole("button", { name: "Update to $800.00" }));
    await waitFor(() => expect(onSave).toHaveBeenCalledWith(3));
    expect(client.setStatementWindow).toHaveBeenCalledWith(3, {
      paid_this_month: false,
      m1_amount: 450,
      m2_amount: 300,
    });
  });

  it("names no balance on its button while an amount is refused", async () => {
    Element.prototype.scrollIntoView = vi.fn();
    const client = fakeClient();
    withStore(client, <QuickBalanceUpdate account={CARD} onSave={vi.fn()} onClose={() => {}} />);
    await waitFor(() => expect(client.getStatementWindow).toHaveBeenCalledWith(3));
    fireEvent.change(screen.getByRole("textbox", { name: /posted balance/i }), {
      target: { value: "1.234,56" },
    });
    expect(screen.getByRole("button", { name: "Update balance" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: /^Update to/ })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Update balance" }));
    expect(client.updateBalance).not.toHaveBeenCalled();
  });

  it("sends the changed statement window after the balance", async () => {
    const client = fakeClient();
    const onSave = vi.fn();
    withStore(client, <QuickBalanceUpdate account={CARD} onSave={onSave} onClose={() => {}} />);
    await waitFor(() => expect(client.getStatementWindow).toHaveBeenCalledWith(3));
    fireEvent.change(screen.getByPlaceholderText("Amount due"), { target: { value: "250" } });
    fireEvent.click(screen.getByRole("button", { name: "Update to $300.00" }));
    await waitFor(() => expect(onSave).toHaveBeenCalled());
    expect(client.setStatementWindow).toHaveBeenCalledWith(3, {
      paid_this_month: false,
      m1_amount: 250,
      m2_amount: null,
    });
  });

  it("keeps a card's save disabled while its balance would be a credit", async () => {
    const client = fakeClient();
    withStore(client, <QuickBalanceUpdate account={CARD} onSave={() => {}} onClose={() => {}} />);
    fireEvent.change(screen.getByDisplayValue("300"), { target: { value: "-20" } });
    expect(document.querySelector(".card-credit-note")?.textContent).toContain("$20.00 the bank owes you.");
    expect((screen.getByRole("button", { name: "Update to -$20.00" }) as HTMLButtonElement).disabled).toBe(
      true,
    );
  });

  it("saves an overdrawn checking account with Enter and keeps it negative", async () => {
    const client = fakeClient();
    const onSave = vi.fn();
    withStore(client, <QuickBalanceUpdate account={CHECKING} onSave={onSave} onClose={() => {}} />);
    const input = screen.getByDisplayValue("-50");
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: "-75.5" } });
    fireEvent.keyDown(input, { key: "Enter" });
    await waitFor(() => expect(onSave).toHaveBeenCalledWith(1));
    expect(client.updateBalance).toHaveBeenCalledWith(1, { current_balance: -75.5 });
    expect(client.getStatementWindow).not.toHaveBeenCalled();
  });

  it("stays open with the typed values when the save fails", async () => {
    const client = fakeClient({
      updateBalance: vi.fn(async () => Promise.reject(new Error("The disk is full."))),
    });
    const onSave = vi.fn();
    withStore(client, <QuickBalanceUpdate account={SAVINGS} onSave={onSave} onClose={() => {}} />);
    fireEvent.change(screen.getByDisplayValue("900"), { target: { value: "950" } });
    fireEvent.click(screen.getByRole("button", { name: "Update to $950.00" }));
    await waitFor(() =>
      expect(screen.getByTestId("notice").textContent).toBe("Update failed: The disk is full."),
    );
    expect(onSave).not.toHaveBeenCalled();
    expect(screen.getByDisplayValue("950")).toBeTruthy();
  });

  it("closes on Escape and on a click outside", () => {
    const onClose = vi.fn();
    withStore(fakeClient(), <QuickBalanceUpdate account={SAVINGS} onSave={() => {}} onClose={onClose} />);
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    fireEvent.click(document.querySelector(".quick-update-backdrop") as Element);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe("the balance table", () => {
  const months = {
    "2027-01-01": { account_balances: { "1": 100, "2": 900, "3": -300 }, bills_applied: { "30": 300 } },
    "2027-02-01": { account_balances: { "1": -20, "2": 950, "3": -200 }, bills_applied: { "30": 0 } },
    "2027-03-01": { account_balances: { "1": 80, "2": 990, "3": -100 }, bills_applied: { "30": 200 } },
  };
  const renderTable = (props: Partial<ComponentProps<typeof BalanceTable>> = {}) =>
    render(
      <BalanceTable
        accounts={[CHECKING, SAVINGS, CARD]}
        bills={BILLS}
        months={months}
        currentMonth="2027-01-01"
        onMonthClick={() => {}}
        {...props}
      />,
    );

  it("draws today's balances, this month's closing and the forecast; rows open their month", () => {
    const onMonthClick = vi.fn();
    renderTable({ onMonthClick, monthCount: 2, showNetWorth: true });
    const actual = screen.getByText("Actual").closest("tr") as HTMLElement;
    expect([...actual.querySelectorAll("td")].map((td) => td.textContent)).toEqual([
      "ActualToday",
      "-$50.00",
      "$900.00",
      "-$300.00",
      "$550.00",
    ]);
    const projected = screen.getByText("Projected").closest("tr") as HTMLElement;
    expect(within(projected).getByText("January 2027 closing")).toBeTruthy();
    expect(within(projected).getByText("$300.00").className).toContain("cc-payment-due-amount");
    const february = screen.getByTitle("View Cash Flow for February 2027");
    expect(within(february).getByText("—")).toBeTruthy();
    expect(within(february).getByText("-$20.00").className).toContain("negative");
    expect(screen.getByText("Visa *")).toBeTruthy();
    expect(screen.getByText("payment due")).toBeTruthy();
    fireEvent.click(february);
    fireEvent.click(actual);
    expect(onMonthClick.mock.calls).toEqual([["2027-02-01"], ["2027-01-01"]]);
  });

  it("refuses to hide the last visible column", () => {
    localStorage.setItem("dashboard_table_hidden_columns", '["2","3"]');
    renderTable();
    fireEvent.click(screen.getByTitle("Choose table columns"));
    const only = screen.getByRole("checkbox", { name: "Everyday" }) as HTMLInputElement;
    fireEvent.click(only);
    expect(only.checked).toBe(true);
    expect(screen.getAllByRole("columnheader").map((th) => th.textContent)).toContain("Everyday");
    fireEvent.click(screen.getByRole("checkbox", { name: "Visa" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Everyday" }));
    expect(localStorage.getItem("dashboard_table_hidden_columns")).toBe('["2","1"]');
    expect(localStorage.getItem("dashboard_table_columns")).toBe('["1","2","3"]');
  });

  it("shows the stored forecast_months_display only when it is given no month count", () => {
    localStorage.setItem("forecast_months_display", "1");
    const { unmount } = renderTable();
    expect(document.querySelectorAll(".balance-month")).toHaveLength(1);
    unmount();
    renderTable({ monthCount: 2 });
    expect(document.querySelectorAll(".balance-month")).toHaveLength(2);
  });

  it("draws nothing without accounts", () => {
    const { container } = renderTable({ accounts: [] });
    expect(container.innerHTML).toBe("");
  });
});

describe("ChartTooltip", () => {
  it("signs each one-time item the way its money moves, with one sign", () => {
    const data = {
      one_time_income: [{ label: "Bonus", amount: 500 }],
      one_time_expenses: [
        { label: "Trip", amount: 1200 },
        { label: "Refund", amount: -80 },
      ],
      transfers: [],
    } as unknown as ProjectionMonth;
    render(
      <ChartTooltip
        month="2027-03-01"
        left={0.5}
        lines={[]}
        data={data}
        milestones={[]}
        transferRoutes={new Map()}
      />,
    );
    const lines = screen.getAllByText(/Bonus|Trip|Refund/).map((name) => name.closest(".tooltip-event"));
    expect(lines.map((line) => line?.textContent)).toEqual([
      "+$500.00 Bonus",
      "\u2212$1,200.00 Trip",
      "+$80.00 Refund",
    ]);
  });
});
