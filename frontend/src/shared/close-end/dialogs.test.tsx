// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import type { ReactElement } from "react";
import { describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { Account, Api, CloseAccountCheck } from "../../api";
import { ApiProvider } from "../../api/context";
import { addMonths, currentMonthStart, formatMonthLong } from "../../format";
import { deferred } from "../../testing/deferred";
import { CloseAccountDialog } from "./CloseAccountDialog";
import { DeleteAccountGate } from "./DeleteAccountGate";
import { DeleteZone } from "./DeleteZone";
import { EndItemDialog } from "./EndItemDialog";
import type { EndItem } from "./endMonths";

const EVERYDAY: Account = { id: 3, name: "Everyday", type: "checking", current_balance: 0 };
const SPARE: Account = { id: 4, name: "Spare", type: "savings", current_balance: 0 };

const answer = (over: Partial<CloseAccountCheck> = {}): CloseAccountCheck => ({
  id: 3,
  name: "Everyday",
  type: "checking",
  balance: 0,
  has_money: false,
  is_default: false,
  uses: [],
  can_close: true,
  can_delete: true,
  ...over,
});

const IN_USE = answer({
  can_close: false,
  can_delete: false,
  uses: [{ label: "Rent", kind: "bill", role: "paid_from", month: null, scenario: null }],
});

// A client whose checks the test answers by hand, in the order they were asked.
function fakeChecks() {
  const checks: Array<ReturnType<typeof deferred<CloseAccountCheck | null>>> = [];
  const closeAccountCheck = vi.fn((_id: number) => {
    const next = deferred<CloseAccountCheck | null>();
    checks.push(next);
    return next.promise;
  });
  const closeAccount = vi.fn(async (_id: number) => answer());
  const client = { closeAccountCheck, closeAccount } as unknown as Api;
  const wrap = (ui: ReactElement) => <ApiProvider client={client}>{ui}</ApiProvider>;
  return { checks, closeAccountCheck, closeAccount, wrap };
}

const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

describe("CloseAccountDialog", () => {
  it("waits with Cancel focused, then closes the account when nothing uses it", async () => {
    const { checks, closeAccount, closeAccountCheck, wrap } = fakeChecks();
    const onClosed = vi.fn();
    render(wrap(<CloseAccountDialog account={EVERYDAY} onClosed={onClosed} onCancel={vi.fn()} />));
    expect(closeAccountCheck).toHaveBeenCalledWith(3);
    expect(screen.getByText('Close "Everyday"')).toBeTruthy();
    expect(screen.getByText("Checking what still uses this account…")).toBeTruthy();
    expect(document.activeElement).toBe(button("Cancel"));
    expect(screen.queryByRole("button", { name: "Close account" })).toBeNull();

    await act(async () => checks[0]?.resolve(answer()));
    expect(screen.getByText(/Tallyroost stops showing this account on the Dashboard/)).toBeTruthy();
    await act(async () => fireEvent.click(button("Close account")));
    expect(closeAccount).toHaveBeenCalledWith(3);
    expect(onClosed).toHaveBeenCalledTimes(1);
  });

  it("shows a refused close in the form and offers the button again", async () => {
    const { checks, closeAccount, wrap } = fakeChecks();
    const refusal = deferred<CloseAccountCheck>();
    closeAccount.mockImplementation(() => refusal.promise);
    const onClosed = vi.fn();
    render(wrap(<CloseAccountDialog account={EVERYDAY} onClosed={onClosed} onCancel={vi.fn()} />));
    await act(async () => checks[0]?.resolve(answer()));
    fireEvent.click(button("Close account"));
    expect(button("Closing…").disabled).toBe(true);
    await act(async () =>
      refusal.reject(makeUiError('close_account: invalid: "Everyday" can\'t be closed yet.')),
    );
    expect(screen.getByRole("alert").textContent).toContain("can't be closed yet");
    expect(button("Close account").disabled).toBe(false);
    expect(onClosed).not.toHaveBeenCalled();
  });

  it("lists what is in the way, with OK focused, and OK cancels", async () => {
    const { checks, wrap } = fakeChecks();
    const onCancel = vi.fn();
    render(wrap(<CloseAccountDialog account={EVERYDAY} onClosed={vi.fn()} onCancel={onCancel} />));
    await act(async () => checks[0]?.resolve(IN_USE));
    expect(screen.getByText('"Everyday" can\'t be closed yet.')).toBeTruthy();
    expect(screen.getByText("This bill is still paid from Everyday:")).toBeTruthy();
    expect(document.activeElement).toBe(button("OK"));
    fireEvent.click(button("OK"));
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("shows a failed check in place of the waiting text, with only Cancel", async () => {
    const { checks, wrap } = fakeChecks();
    render(wrap(<CloseAccountDialog account={EVERYDAY} onClosed={vi.fn()} onCancel={vi.fn()} />));
    await act(async () => checks[0]?.reject(makeUiError("open db: disk I/O error")));
    expect(screen.queryByText("Checking what still uses this account…")).toBeNull();
    expect(screen.getByRole("alert").textContent).not.toBe("");
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["Cancel"]);
  });

  it("ignores a check answered for another account", async () => {
    const { checks, wrap, closeAccountCheck } = fakeChecks();
    const view = render(
      wrap(<CloseAccountDialog account={EVERYDAY} onClosed={vi.fn()} onCancel={vi.fn()} />),
    );
    view.rerender(wrap(<CloseAccountDialog account={SPARE} onClosed={vi.fn()} onCancel={vi.fn()} />));
    expect(closeAccountCheck).toHaveBeenLastCalledWith(4);
    await act(async () => checks[0]?.resolve(IN_USE));
    expect(screen.getByText("Checking what still uses this account…")).toBeTruthy();
    await act(async () => checks[1]?.resolve(answer({ id: 4, name: "Spare" })));
    expect(screen.getByRole("button", { name: "Close account" })).toBeTruthy();
  });

  it("ignores a check answered after the dialog closed", async () => {
    const { checks, wrap } = fakeChecks();
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const view = render(
      wrap(<CloseAccountDialog account={EVERYDAY} onClosed={vi.fn()} onCancel={vi.fn()} />),
    );
    view.unmount();
    await act(async () => checks[0]?.resolve(IN_USE));
    expect(document.body.textContent).toBe("");
    expect(errors).not.toHaveBeenCalled();
    errors.mockRestore();
  });

  it("closes on Escape and gives the focus back to the opener", async () => {
    const { wrap } = fakeChecks();
    const opener = document.createElement("button");
    document.body.append(opener);
    opener.focus();
    const onCancel = vi.fn();
    const view = render(
      wrap(<CloseAccountDialog account={EVERYDAY} onClosed={vi.fn()} onCancel={onCancel} />),
    );
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onCancel).toHaveBeenCalledTimes(1);
    view.unmount();
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });
});

describe("DeleteAccountGate", () => {
  it("shows its content only when the account can be deleted", async () => {
    const { checks, wrap } = fakeChecks();
    render(
      wrap(
        <DeleteAccountGate account={EVERYDAY} onCancel={vi.fn()}>
          <p>the preview</p>
        </DeleteAccountGate>,
      ),
    );
    expect(screen.getByText('Delete "Everyday"')).toBeTruthy();
    expect(screen.queryByText("the preview")).toBeNull();
    await act(async () => checks[0]?.resolve(answer()));
    expect(screen.getByText("the preview")).toBeTruthy();
  });

  it("explains what is in the way, with the closing line, and OK cancels", async () => {
    const { checks, wrap } = fakeChecks();
    const onCancel = vi.fn();
    render(
      wrap(
        <DeleteAccountGate account={EVERYDAY} onCancel={onCancel}>
          <p>the preview</p>
        </DeleteAccountGate>,
      ),
    );
    await act(async () => checks[0]?.resolve(IN_USE));
    expect(screen.getByText('"Everyday" can\'t be deleted yet.')).toBeTruthy();
    expect(
      screen.getByText(
        "When this is done, you can close Everyday instead of deleting it. Closing keeps its history.",
      ),
    ).toBeTruthy();
    expect(screen.queryByText("the preview")).toBeNull();
    fireEvent.click(button("OK"));
    expect(onCancel).toHaveBeenCalledTimes(1);
  });
});

describe("DeleteZone", () => {
  it.each<[string, string | undefined, string]>([
    ["the usual alternative", undefined, "Usually “Close” is what you want."],
    ["the caller's hint", "End the card instead.", "End the card instead."],
  ])("names %s", (_case, hint, tail) => {
    const onDelete = vi.fn();
    const { container } = render(
      <DeleteZone name="Everyday" instead="Close" hint={hint} onDelete={onDelete} />,
    );
    expect(container.querySelector("p")?.textContent).toBe(
      `Delete “Everyday”: removes it and its history from Tallyroost for good. ${tail}`,
    );
    fireEvent.click(button("Delete…"));
    expect(onDelete).toHaveBeenCalledTimes(1);
  });
});

describe("EndItemDialog", () => {
  const now = currentMonthStart();
  const primary = () => document.querySelector<HTMLButtonElement>(".confirm-actions .btn-primary")!;
  const select = () => screen.getByRole("combobox") as HTMLSelectElement;

  it("ends an item without an end after the chosen month", async () => {
    const onSave = vi.fn(async () => {});
    const item: EndItem = { label: "Salary", start_month: "2020-01-01", end_month: null };
    render(<EndItemDialog kind="income" item={item} onSave={onSave} onCancel={vi.fn()} />);
    expect(screen.getByText('End "Salary"')).toBeTruthy();
    expect(screen.queryByRole("radio")).toBeNull();
    expect(select().value).toBe(now);
    expect(select().options).toHaveLength(60);
    expect(
      screen.getByText(
        "Tallyroost stops planning this income after that month. Past months stay in Cash Flow, with the items you checked off.",
      ),
    ).toBeTruthy();
    const later = addMonths(now, 3);
    fireEvent.change(select(), { target: { value: later } });
    expect(screen.getByText(`${formatMonthLong(later)} is the last month it is planned.`)).toBeTruthy();
    expect(primary().textContent).toBe(`End after ${formatMonthLong(later)}`);
    await act(async () => fireEvent.click(primary()));
    expect(onSave).toHaveBeenCalledWith(later);
  });

  it("offers a far end first, chosen, and keeps the button off until the choice changes", async () => {
    const far = addMonths(now, 100);
    const onSave = vi.fn(async () => {});
    const item: EndItem = { label: "Gym", start_month: now, end_month: far };
    render(<EndItemDialog kind="bill" item={item} onSave={onSave} onCancel={vi.fn()} />);
    expect(screen.getByText('Change the end of "Gym"')).toBeTruthy();
    expect(select().options[0]?.value).toBe(far);
    expect(select().options).toHaveLength(61);
    expect(select().value).toBe(far);
    expect(primary().disabled).toBe(true);
    expect(primary().textContent).toBe(`End after ${formatMonthLong(far)}`);

    fireEvent.click(screen.getByRole("radio", { name: "No end (keep it going)" }));
    expect(select().disabled).toBe(true);
    expect(screen.queryByText(/is the last month it is planned/)).toBeNull();
    expect(primary().textContent).toBe("Keep it going");
    expect(primary().disabled).toBe(false);
    await act(async () => fireEvent.click(primary()));
    expect(onSave).toHaveBeenCalledWith(null);
  });

  it("shows a failed save in the form and offers the button again", async () => {
    const saving = deferred<void>();
    const item: EndItem = { label: "Gym", start_month: now, end_month: null };
    render(<EndItemDialog kind="bill" item={item} onSave={() => saving.promise} onCancel={vi.fn()} />);
    fireEvent.click(primary());
    expect(primary().textContent).toBe("Saving…");
    expect(primary().disabled).toBe(true);
    await act(async () => saving.reject(new Error("That month is before the bill starts.")));
    expect(screen.getByRole("alert").textContent).toBe("That month is before the bill starts.");
    expect(primary().disabled).toBe(false);
  });
});
