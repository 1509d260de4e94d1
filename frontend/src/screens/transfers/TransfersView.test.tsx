// @vitest-environment jsdom
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { makeUiError, technicalDetail } from "../../api";
import type { Api } from "../../api";
import { ApiProvider } from "../../api/context";
import { AppContext, initialAppState } from "../../store";
import type { AppContextValue } from "../../store";
import type { Transfer } from "../../shared/transfers";
import { TEST_ACCOUNTS, testTransfer } from "../../shared/transfers/testFixtures";
import { TransfersView, transferEndingText } from "./TransfersView";

const transfer = testTransfer;

const ROWS: Transfer[] = [
  transfer({
    id: 1,
    changes: [
      {
        id: 7,
        effective_month: "2027-05-01",
        kind: "keep",
        value: 400,
        one_month: 1,
        sandbox_session_id: null,
      },
      {
        id: 8,
        effective_month: "2027-06-01",
        kind: "pause",
        value: null,
        one_month: 1,
        sandbox_session_id: 3,
      },
    ],
  }),
  transfer({ id: 2, label: "Sandbox only", sandbox_session_id: 3 }),
  transfer({ id: 3, label: "Card top-up", frequency: "once", to_account_id: 99, amount: 320 }),
];

function setup(listAnswer: () => Promise<unknown> = async () => ROWS) {
  const client = {
    listTransfers: vi.fn(listAnswer),
    deleteTransferChange: vi.fn(async () => null),
    deleteTransfer: vi.fn(async () => null),
    previewDelete: vi.fn(async () => ({ items: [], first_balance_change: null, new_shortfall: null })),
    previewTransfer: vi.fn(() => new Promise(() => {})),
  };
  const store: AppContextValue = {
    ...initialAppState,
    loading: false,
    accounts: TEST_ACCOUNTS,
    runProjection: vi.fn(async () => {}),
    refreshWorld: vi.fn(async () => {}),
    refreshSettings: vi.fn(async () => {}),
    refreshAccounts: vi.fn(async () => {}),
    refreshScenarios: vi.fn(async () => {}),
    refreshBills: vi.fn(async () => {}),
    setView: vi.fn(),
    notify: vi.fn(),
  };
  render(
    <ApiProvider client={client as unknown as Api}>
      <AppContext.Provider value={store}>
        <TransfersView />
      </AppContext.Provider>
    </ApiProvider>,
  );
  return { client, store };
}

async function settle() {
  await act(async () => {});
}

describe("transferEndingText", () => {
  it.each<[Partial<Transfer>, string]>([
    [{ stop_after_total: 1000, moved_so_far: 1000 }, "Done: $1,000.00 moved"],
    [{ stop_after_total: 1000, moved_so_far: 999.996 }, "Done: $1,000.00 moved"],
    [{ stop_after_total: 1000, moved_so_far: 640 }, "$640.00 of $1,000.00 moved"],
    [{ end_month: "2027-12-01" }, "December 2027"],
    [{}, "Keeps going"],
  ])("%j", (patch, text) => {
    expect(transferEndingText(transfer(patch))).toBe(text);
  });
});

describe("TransfersView", () => {
  it("lists live transfers by frequency with their live changes", async () => {
    const { client } = setup();
    await settle();
    expect(client.listTransfers).toHaveBeenCalledWith(null);
    const [monthly, once] = screen.getAllByRole("table");
    expect(within(monthly!).getByText("Rainy day")).toBeTruthy();
    expect(within(monthly!).getByText("May 2027 only: keep at least $400.00")).toBeTruthy();
    expect(within(monthly!).queryByText(/don't move anything/)).toBeNull();
    expect(screen.queryByText("Sandbox only")).toBeNull();
    expect(monthly!.querySelector(".transfer-route")?.textContent).toBe("Checking → Savings");
    expect(within(monthly!).getByText("Keeps going")).toBeTruthy();
    expect(once!.querySelector(".transfer-route")?.textContent).toBe("Checking → \u2014");
    expect(within(once!).getByText("$320.00")).toBeTruthy();
  });

  it("shows empty tables when the list cannot be read", async () => {
    setup(async () => {
      throw makeUiError("list_transfers: open db: locked");
    });
    await settle();
    expect(screen.getByText("No monthly transfers.")).toBeTruthy();
    expect(screen.getByText("No transfers planned.")).toBeTruthy();
  });

  it("removes a change without a notice, reloads and runs the projection", async () => {
    const { client, store } = setup();
    await settle();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: /^Remove this change of / }));
    });
    expect(client.deleteTransferChange).toHaveBeenCalledWith(7);
    expect(client.listTransfers).toHaveBeenCalledTimes(2);
    expect(store.runProjection).toHaveBeenCalledTimes(1);
    expect(store.refreshWorld).not.toHaveBeenCalled();
    expect(store.notify).not.toHaveBeenCalled();
  });

  it("reports a change that could not be removed", async () => {
    const { client, store } = setup();
    client.deleteTransferChange.mockRejectedValueOnce(makeUiError("delete_transfer_change: sqlite: busy"));
    await settle();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: /^Remove this change of / }));
    });
    expect(store.notify).toHaveBeenCalledWith(technicalDetail("sqlite: busy"), "error");
  });

  it("deletes a transfer through the delete preview", async () => {
    const { client, store } = setup();
    await settle();
    fireEvent.click(screen.getByText("Card top-up"));
    expect(screen.getByRole("dialog", { name: "Edit transfer" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Delete transfer…" }));
    await settle();
    expect(client.previewDelete).toHaveBeenCalledWith({ what: "transfer", id: 3 });
    const dialog = screen.getByRole("alertdialog");
    expect(within(dialog).getByText('Delete "Card top-up"?')).toBeTruthy();
    expect(within(dialog).getByText("This cannot be undone.")).toBeTruthy();
    await act(async () => {
      fireEvent.click(within(dialog).getByRole("button", { name: "Delete Card top-up" }));
    });
    expect(client.deleteTransfer).toHaveBeenCalledWith(3);
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(store.runProjection).toHaveBeenCalledTimes(1);
    expect(store.notify).toHaveBeenCalledWith("Transfer deleted");
  });

  it("keeps the dialog open and reports a failed deletion", async () => {
    const { client, store } = setup();
    client.deleteTransfer.mockRejectedValueOnce(makeUiError("delete_transfer: sqlite: busy"));
    await settle();
    fireEvent.click(screen.getByText("Card top-up"));
    fireEvent.click(screen.getByRole("button", { name: "Delete transfer…" }));
    await settle();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Delete Card top-up" }));
    });
    expect(store.notify).toHaveBeenCalledWith(technicalDetail("sqlite: busy"), "error");
    const button = screen.getByRole("button", { name: "Delete Card top-up" }) as HTMLButtonElement;
    expect(button.disabled).toBe(false);
  });

  it("opens a new transfer with its first field focused", async () => {
    setup();
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "+ Add transfer" }));
    expect(screen.getByRole("dialog", { name: "New transfer" })).toBeTruthy();
    expect(document.activeElement?.tagName).toBe("SELECT");
  });
});
