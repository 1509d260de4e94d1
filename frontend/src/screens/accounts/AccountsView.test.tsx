// @vitest-environment jsdom
import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { Account, AccountBody, CardModeBody, CloseAccountCheck } from "../../api";
import { enterWhole, pasteText } from "../../testing/entry";
import { renderWithStore } from "../../testing/renderWithStore";
import type { FakeMethods } from "../../testing/renderWithStore";
import { AccountsView } from "./AccountsView";

const CHECKING: Account = {
  id: 1,
  name: "Everyday",
  type: "checking",
  current_balance: -42,
  balance_updated_at: "2026-12-01 09:30:00",
};
const SAVINGS: Account = {
  id: 2,
  name: "Rainy day",
  type: "savings",
  current_balance: 5000,
  interest_rate: 0.0425,
};
const VISA: Account = {
  id: 3,
  name: "Visa",
  type: "credit_card",
  current_balance: 0,
  cc_payment_type: "fixed",
  cc_fixed_amount: 150,
};

const NOTHING_IN_THE_WAY: CloseAccountCheck = {
  id: 2,
  name: "Rainy day",
  type: "savings",
  balance: 0,
  has_money: false,
  is_default: false,
  uses: [],
  can_close: true,
  can_delete: true,
};

function setup(
  methods: FakeMethods = {},
  accounts: Account[] = [CHECKING, SAVINGS, VISA],
  defaultId: number | null = 1,
) {
  const all: FakeMethods = {
    listClosedAccounts: async () => [],
    updateSettings: vi.fn(async () => null),
    ...methods,
  };
  return renderWithStore(<AccountsView />, all, {
    accounts,
    settings: { default_account_id: defaultId },
  });
}

const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
// A required field's name carries its star.
const named = (label: string) => new RegExp(`^${label.replace(/[()/]/g, "\\$&")}\\*?$`);
const field = (label: string) => screen.getByRole("textbox", { name: named(label) }) as HTMLInputElement;
const select = (label: string) => screen.getByRole("combobox", { name: named(label) }) as HTMLSelectElement;
// The open side panel's own button, where the table behind has one of the same name.
const panelButton = (name: string) =>
  within(screen.getByRole("dialog")).getByRole("button", { name }) as HTMLButtonElement;
const rowOf = (name: string) => screen.getByText(name).closest("tr") as HTMLElement;

describe("AccountsView", () => {
  it("shows each account's type, payment style, signed or owed balance and date", async () => {
    setup();
    const checking = within(rowOf("Everyday"));
    expect(checking.getByText("★ Default")).toBeTruthy();
    expect((checking.getByText("★ Default") as HTMLButtonElement).disabled).toBe(true);
    expect(checking.getByText("-$42.00").className).toContain("negative");
    expect(checking.getByText("2026-12-01")).toBeTruthy();
    expect(checking.queryByText("Change mode")).toBeNull();
    const card = within(rowOf("Visa"));
    expect(card.getByText("Fixed $150.00")).toBeTruthy();
    expect(card.getByText("$0.00").className).not.toContain("negative");
    expect(card.queryByText("☆ Set default")).toBeNull();
    expect(card.getByText("Change mode")).toBeTruthy();
    await act(async () => {});
  });

  it("says how to begin when there are no accounts", async () => {
    setup({}, []);
    expect(screen.getByText("Plant your first seed — add a checking account to begin.")).toBeTruthy();
    await act(async () => {});
  });

  it("makes another account the default for bill pay", async () => {
    const { client, store } = setup();
    await act(async () => fireEvent.click(within(rowOf("Rainy day")).getByText("☆ Set default")));
    expect(client.updateSettings).toHaveBeenCalledWith({ default_account_id: 2 });
    expect(store.refreshWorld).toHaveBeenCalled();
    expect(store.notify).toHaveBeenCalledWith("Rainy day set as default account");
  });

  it("adds the first checking account as the default", async () => {
    const createAccount = vi.fn(async (body: AccountBody) => ({ ...body, id: 9 }) as Account);
    const { client, store } = setup({ createAccount }, [], null);
    fireEvent.click(button("+ Add account"));
    fireEvent.change(field("Account name"), { target: { value: "Main" } });
    const toggle = screen.getByRole("checkbox", {
      name: "Use as default account for bill pay",
    }) as HTMLInputElement;
    expect(toggle.checked).toBe(true);
    await act(async () => fireEvent.click(button("Save account")));
    expect(createAccount.mock.calls[0]?.[0]).not.toHaveProperty("set_as_default");
    expect(createAccount.mock.calls[0]?.[0]).toMatchObject({
      name: "Main",
      type: "checking",
      current_balance: 0,
    });
    expect(client.updateSettings).toHaveBeenCalledWith({ default_account_id: 9 });
    expect(store.notify).toHaveBeenCalledWith("Account created");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("asks for a name before saving", async () => {
    const createAccount = vi.fn();
    setup({ createAccount });
    fireEvent.click(button("+ Add account"));
    await act(async () => fireEvent.click(button("Save account")));
    expect(createAccount).not.toHaveBeenCalled();
    expect(screen.getByText("Type a name in the Account name field.")).toBeTruthy();
  });

  it("sets up the payment bill of a new fixed card with the suggested amount", async () => {
    const createAccount = vi.fn(async (body: AccountBody) => ({ ...body, id: 12 }) as Account);
    const updateAccount = vi.fn(async () => VISA);
    const { store } = setup({ createAccount, updateAccount });
    fireEvent.click(button("+ Add account"));
    fireEvent.change(field("Account name"), { target: { value: "Amex" } });
    fireEvent.change(select("Type"), { target: { value: "credit_card" } });
    expect(button("Add card →").disabled).toBe(true);
    fireEvent.click(screen.getByRole("radio", { name: /Fixed monthly payment/ }));
    fireEvent.change(field("Current balance"), { target: { value: "800" } });
    fireEvent.change(field("Interest rate / APR (%)"), { target: { value: "24.99" } });
    await act(async () => fireEvent.click(button("Add card →")));
    expect(createAccount.mock.calls[0]?.[0]).toMatchObject({
      type: "credit_card",
      cc_payment_type: "fixed",
      current_balance: 800,
      interest_rate: 0.2499,
    });

    const panel = screen.getByRole("dialog", { name: "Set up payment bill" });
    expect(
      within(panel).getByText("Suggested: $25.00, about 2% of the balance. Change it to what you will pay."),
    ).toBeTruthy();
    expect(field("Monthly payment amount").value).toBe("25");
    await act(async () => fireEvent.click(button("Create payment bill")));
    expect(updateAccount).toHaveBeenCalledWith(12, { cc_fixed_amount: 25, cc_payment_account_id: 1 });
    expect(store.notify).toHaveBeenCalledWith("Payment bill updated");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each<[string, string, string, string | null]>([
    ["a full card with a balance goes on to its statement", "full", "300", "Statement setup"],
    ["a full card at 0 is done", "full", "0", null],
    ["a minimum card is done", "minimum", "300", null],
  ])("%s", async (_case, style, balance, next) => {
    const createAccount = vi.fn(async (body: AccountBody) => ({ ...body, id: 12 }) as Account);
    setup({ createAccount });
    fireEvent.click(button("+ Add account"));
    fireEvent.change(field("Account name"), { target: { value: "Amex" } });
    fireEvent.change(select("Type"), { target: { value: "credit_card" } });
    fireEvent.click(
      screen.getByRole("radio", { name: new RegExp(style === "full" ? "Pay it off" : "Minimum payment") }),
    );
    fireEvent.change(field("Current balance"), { target: { value: balance } });
    if (style === "full") {
      expect(button("Add card →").disabled).toBe(true);
      fireEvent.change(select("Autopay from"), { target: { value: "1" } });
    }
    await act(async () => fireEvent.click(button("Add card →")));
    if (next === null) expect(screen.queryByRole("dialog")).toBeNull();
    else expect(screen.getByRole("dialog", { name: next })).toBeTruthy();
  });

  describe("once the new account exists, nothing after it keeps the form open", () => {
    const refused = () => Promise.reject(makeUiError("update_settings: sqlite: database is locked"));
    const LOCKED = "(sqlite: database is locked)";

    it.each<[string, "updateSettings" | "refreshWorld", string]>([
      [
        "making it the default fails",
        "updateSettings",
        `Account created, but it could not be made the default account ${LOCKED}. Use \u2606 Set default in its row.`,
      ],
      [
        "reloading the lists fails",
        "refreshWorld",
        `Account created, but the lists on screen could not be reloaded ${LOCKED}.`,
      ],
    ])("%s", async (_case, failing, notice) => {
      const createAccount = vi.fn(async (body: AccountBody) => ({ ...body, id: 9 }) as Account);
      const methods: FakeMethods = { createAccount, listClosedAccounts: async () => [] };
      if (failing === "updateSettings") methods.updateSettings = vi.fn(refused);
      else methods.updateSettings = vi.fn(async () => null);
      const view = renderWithStore(<AccountsView />, methods, {
        accounts: [],
        settings: { default_account_id: null },
        ...(failing === "refreshWorld" ? { refreshWorld: vi.fn(refused) } : {}),
      });
      fireEvent.click(button("+ Add account"));
      fireEvent.change(field("Account name"), { target: { value: "Main" } });
      await act(async () => fireEvent.click(button("Save account")));
      expect(createAccount).toHaveBeenCalledTimes(1);
      expect(methods.updateSettings).toHaveBeenCalledWith({ default_account_id: 9 });
      expect(view.store.refreshWorld).toHaveBeenCalledTimes(1);
      expect(screen.queryByRole("dialog")).toBeNull();
      expect(view.store.notify).toHaveBeenCalledWith(notice, "error");
    });

    it("a new fixed card goes on to its payment bill, whose setup closes even when the reload fails", async () => {
      const createAccount = vi.fn(async (body: AccountBody) => ({ ...body, id: 12 }) as Account);
      const updateAccount = vi.fn(async () => VISA);
      const refreshWorld = vi.fn(refused);
      const { store } = renderWithStore(
        <AccountsView />,
        { createAccount, updateAccount, listClosedAccounts: async () => [] },
        { accounts: [CHECKING], settings: { default_account_id: 1 }, refreshWorld },
      );
      fireEvent.click(button("+ Add account"));
      fireEvent.change(field("Account name"), { target: { value: "Amex" } });
      fireEvent.change(select("Type"), { target: { value: "credit_card" } });
      fireEvent.click(screen.getByRole("radio", { name: /Fixed monthly payment/ }));
      await act(async () => fireEvent.click(button("Add card →")));
      expect(screen.getByRole("dialog", { name: "Set up payment bill" })).toBeTruthy();
      await act(async () => fireEvent.click(button("Create payment bill")));
      expect(updateAccount).toHaveBeenCalledTimes(1);
      expect(refreshWorld).toHaveBeenCalledTimes(2);
      expect(screen.queryByRole("dialog")).toBeNull();
      expect(store.notify).toHaveBeenLastCalledWith(
        `Payment bill updated, but the lists on screen could not be reloaded ${LOCKED}.`,
        "error",
      );
    });
  });

  it("blocks a card balance below zero and names the credit", async () => {
    setup();
    fireEvent.click(button("+ Add account"));
    fireEvent.change(field("Account name"), { target: { value: "Amex" } });
    fireEvent.change(select("Type"), { target: { value: "credit_card" } });
    fireEvent.click(screen.getByRole("radio", { name: /Minimum payment/ }));
    fireEvent.change(field("Current balance"), { target: { value: "-50" } });
    expect(screen.getByRole("alert").textContent).toContain("$50.00");
    expect(button("Add card →").disabled).toBe(true);
    fireEvent.change(field("Current balance"), { target: { value: "0" } });
    expect(button("Add card →").disabled).toBe(false);
    await act(async () => {});
  });

  // A text pasted or entered whole (an input method's commit, dictation) is read as one typed: a
  // plain amount is saved as meant, any other text stays in the field as it came and is refused
  // beside it at once, so nothing but what the field shows is saved.
  const DIGITS = "Type the amount in digits, such as 1234.56.";
  const ENTERED: Array<[string, string, number | string]> = [
    ["$1,234.56", "1,234.56", 1234.56],
    ["\u22121,234.56", "-1,234.56", -1234.56],
    ["(50.00)", "(50.00)", DIGITS],
    ["1,234.56-", "1,234.56-", DIGITS],
    ["1e3", "1e3", DIGITS],
    ["12-3", "12-3", DIGITS],
    ["1.5k", "1.5k", DIGITS],
    ["12abc", "12abc", DIGITS],
    ["\u0661\u0662\u0663", "\u0661\u0662\u0663", DIGITS],
    ["\uff11\uff12\uff13", "\uff11\uff12\uff13", DIGITS],
    ["4,25", "4,25", "Type the amount with a point before the cents, such as 1234.56."],
    ["1.234,56", "1.234,56", "Type cents with at most two digits after the point."],
  ];
  const ENTRY_WAYS = { pasted: pasteText, "entered whole": enterWhole };
  it.each(
    ENTERED.flatMap(([text, shown, outcome]) =>
      (["pasted", "entered whole"] as const).map((way) => [text, way, shown, outcome] as const),
    ),
  )("a balance %j %s shows %j and saves or says %j", async (text, way, shown, outcome) => {
    Element.prototype.scrollIntoView = vi.fn();
    const createAccount = vi.fn(async (body: AccountBody) => ({ ...body, id: 9 }) as Account);
    setup({ createAccount });
    fireEvent.click(button("+ Add account"));
    fireEvent.change(field("Account name"), { target: { value: "Pasted" } });
    const balance = field("Current balance");
    ENTRY_WAYS[way](balance, text);
    expect(balance.value).toBe(shown);
    const said = () => balance.closest(".field")?.querySelector(".field-error")?.textContent ?? null;
    expect(said()).toBe(typeof outcome === "number" ? null : outcome);
    await act(async () => fireEvent.click(button("Save account")));
    if (typeof outcome === "number") {
      expect(createAccount.mock.calls[0]?.[0]).toMatchObject({ current_balance: outcome });
    } else {
      expect(createAccount).not.toHaveBeenCalled();
      expect(said()).toBe(outcome);
      expect(document.activeElement).toBe(balance);
    }
  });

  // A line of credit keeps what is owed: a balance below zero is refused in words, as a card's is,
  // wherever it is typed.
  const HELOC: Account = {
    id: 4,
    name: "HELOC",
    type: "line_of_credit",
    current_balance: 12345.6,
    interest_rate: 0.085,
    loc_payment_type: "interest_only",
    cc_payment_account_id: 1,
  };
  const LINE_CREDIT =
    "Tallyroost can't show a credit on a line of credit yet. Please enter 0. Your forecast will be a little cautious: it will not count the $100.00 the bank owes you.";

  it.each<[string, () => void, string, string]>([
    [
      "the new line's form",
      () => {
        fireEvent.click(button("+ Add account"));
        fireEvent.change(field("Account name"), { target: { value: "Cabin" } });
        fireEvent.change(select("Type"), { target: { value: "line_of_credit" } });
      },
      "Current balance drawn",
      "Save account",
    ],
    [
      "the edit form",
      () => fireEvent.click(within(rowOf("HELOC")).getByText("Edit")),
      "Current balance drawn",
      "Save account",
    ],
    [
      "the balance update",
      () => fireEvent.click(within(rowOf("HELOC")).getByText("Update balance")),
      "Current balance",
      "Update balance",
    ],
  ])("a line of credit's balance below zero is refused in %s", async (_, open, label, save) => {
    const createAccount = vi.fn();
    const updateAccount = vi.fn();
    const updateBalance = vi.fn();
    setup({ createAccount, updateAccount, updateBalance }, [CHECKING, HELOC]);
    open();
    fireEvent.change(field(label), { target: { value: "-100" } });
    expect(within(screen.getByRole("dialog")).getByRole("alert").textContent).toBe(LINE_CREDIT);
    expect(panelButton(save).disabled).toBe(true);
    await act(async () => fireEvent.submit(field(label).closest("form")!));
    for (const sent of [createAccount, updateAccount, updateBalance]) expect(sent).not.toHaveBeenCalled();
    fireEvent.change(field(label), { target: { value: "0" } });
    expect(within(screen.getByRole("dialog")).queryByRole("alert")).toBeNull();
    expect(panelButton(save).disabled).toBe(false);
  });

  it("edits a savings rate as a percent, and turning the default off clears it", async () => {
    const updateAccount = vi.fn(async () => SAVINGS);
    const { client, store } = setup({ updateAccount }, [CHECKING, SAVINGS, VISA], 2);
    fireEvent.click(within(rowOf("Rainy day")).getByText("Edit"));
    expect(screen.getByRole("dialog", { name: "Edit account" })).toBeTruthy();
    expect(field("Annual interest rate (%)").value).toBe("4.25");
    expect(select("Type").disabled).toBe(true);
    fireEvent.click(screen.getByRole("checkbox", { name: "Use as default account for bill pay" }));
    await act(async () => fireEvent.click(button("Save account")));
    expect(updateAccount).toHaveBeenCalledWith(
      2,
      expect.objectContaining({ interest_rate: 0.0425, current_balance: 5000 }),
    );
    expect(client.updateSettings).toHaveBeenCalledWith({ default_account_id: null });
    expect(store.notify).toHaveBeenCalledWith("Account updated");
  });

  it("keeps an overdrawn balance negative in the form and the balance update", async () => {
    const updateBalance = vi.fn(async () => CHECKING);
    const { store } = setup({ updateBalance });
    fireEvent.click(within(rowOf("Everyday")).getByText("Update balance"));
    expect(field("Current balance").value).toBe("-42");
    fireEvent.change(field("Current balance"), { target: { value: "-55.5" } });
    await act(async () => fireEvent.click(panelButton("Update balance")));
    expect(updateBalance).toHaveBeenCalledWith(1, { current_balance: -55.5 });
    expect(store.notify).toHaveBeenCalledWith("Balance updated");
  });

  it("sends a card's posted balance with its pending charges, and blocks a credit", async () => {
    const updateBalance = vi.fn(async () => VISA);
    setup({ updateBalance }, [CHECKING, { ...VISA, current_balance: 200 }]);
    fireEvent.click(within(rowOf("Visa")).getByText("Update balance"));
    expect(field("Posted balance").value).toBe("200");
    fireEvent.click(button("+ Add pending charge"));
    fireEvent.change(screen.getByRole("textbox", { name: "Pending amount" }), { target: { value: "25" } });
    fireEvent.change(field("Posted balance"), { target: { value: "-60" } });
    expect(screen.getByRole("alert").textContent).toContain("$60.00");
    expect(panelButton("Update balance").disabled).toBe(true);
    fireEvent.change(field("Posted balance"), { target: { value: "100" } });
    await act(async () => fireEvent.click(panelButton("Update balance")));
    expect(updateBalance).toHaveBeenCalledWith(3, { posted_balance: 100, pending_amount: 25 });
  });

  it("shows no total balance read from a refused posted balance", () => {
    setup({}, [CHECKING, { ...VISA, current_balance: 200 }]);
    fireEvent.click(within(rowOf("Visa")).getByText("Update balance"));
    fireEvent.click(button("+ Add pending charge"));
    fireEvent.change(screen.getByRole("textbox", { name: "Pending amount" }), { target: { value: "25" } });
    expect(screen.getByText("$200.00 posted + $25.00 pending")).toBeTruthy();
    pasteText(field("Posted balance"), "(50.00)");
    expect(field("Posted balance").value).toBe("(50.00)");
    expect(screen.queryByText("Total balance")).toBeNull();
    expect(screen.queryByText(/posted \+/)).toBeNull();
  });

  it("asks before a mode change deletes a Prune plan's amounts, and Confirm sends it again", async () => {
    const ccSetMode = vi.fn(async (_id: number, body: CardModeBody) => {
      if (!body.confirm_wipe_schedule)
        throw makeUiError("cc_set_mode: invalid: confirm_required: 3 scheduled");
      return VISA;
    });
    const { store } = setup({ ccSetMode });
    fireEvent.click(within(rowOf("Visa")).getByText("Change mode"));
    const mode = select("Payment mode");
    expect(mode.value).toBe("fixed");
    expect(field("Fixed monthly payment").value).toBe("150");
    fireEvent.change(mode, { target: { value: "minimum" } });
    await act(async () => fireEvent.click(panelButton("Change mode")));
    expect(ccSetMode).toHaveBeenCalledWith(3, { mode: "minimum" });
    expect(
      screen.getByText(
        "Switching away from your applied Prune plan deletes its future scheduled amounts. Continue?",
      ),
    ).toBeTruthy();
    await act(async () => fireEvent.click(button("Confirm")));
    expect(ccSetMode).toHaveBeenLastCalledWith(3, { mode: "minimum", confirm_wipe_schedule: true });
    expect(store.notify).toHaveBeenCalledWith("Payment mode updated");
    expect(store.refreshWorld).toHaveBeenCalled();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  describe("a line of credit's interest bill on edit", () => {
    const HELOC: Account = {
      id: 4,
      name: "HELOC",
      type: "line_of_credit",
      current_balance: 10000,
      interest_rate: 0.085,
      loc_payment_type: "interest_only",
      cc_payment_account_id: 1,
    };
    const interestChoice = () => select("Auto-generate interest bill");

    it("No turns the bill off through the mode change, then saves the rest", async () => {
      const calls: string[] = [];
      const ccSetMode = vi.fn(async () => (calls.push("mode"), { ...HELOC, loc_payment_type: "fixed" }));
      const updateAccount = vi.fn(async (_id: number, _body: AccountBody) => (calls.push("update"), HELOC));
      const { store } = setup({ ccSetMode, updateAccount }, [CHECKING, HELOC]);
      fireEvent.click(within(rowOf("HELOC")).getByText("Edit"));
      expect(interestChoice().value).toBe("interest_only");
      fireEvent.change(interestChoice(), { target: { value: "" } });
      expect(screen.getByText(/Saving stops the interest bill/)).toBeTruthy();
      await act(async () => fireEvent.click(button("Save account")));
      expect(ccSetMode).toHaveBeenCalledWith(4, { mode: "fixed", fixed_amount: 0 });
      expect(calls).toEqual(["mode", "update"]);
      expect(updateAccount.mock.calls[0]?.[1]).toMatchObject({
        loc_payment_type: null,
        cc_fixed_amount: null,
      });
      expect(store.notify).toHaveBeenCalledWith("Account updated");
    });

    it("a No to the Prune question sends nothing and keeps the form", async () => {
      const ccSetMode = vi.fn(async () => {
        throw makeUiError("cc_set_mode: invalid: confirm_required: 2 scheduled");
      });
      const updateAccount = vi.fn(async () => HELOC);
      const { store } = setup({ ccSetMode, updateAccount }, [CHECKING, HELOC]);
      fireEvent.click(within(rowOf("HELOC")).getByText("Edit"));
      fireEvent.change(interestChoice(), { target: { value: "" } });
      await act(async () => fireEvent.click(button("Save account")));
      await act(async () => fireEvent.click(within(screen.getByRole("alertdialog")).getByText("Cancel")));
      expect(ccSetMode).toHaveBeenCalledTimes(1);
      expect(updateAccount).not.toHaveBeenCalled();
      expect(store.notify).not.toHaveBeenCalled();
      expect(screen.getByRole("dialog", { name: "Edit account" })).toBeTruthy();
      expect(button("Save account").disabled).toBe(false);
    });

    it("a line whose bill was turned off shows No, and Yes asks for its bill back", async () => {
      const updateAccount = vi.fn(async (_id: number, _body: AccountBody) => HELOC);
      const ccSetMode = vi.fn();
      setup({ updateAccount, ccSetMode }, [CHECKING, { ...HELOC, loc_payment_type: "fixed" }]);
      fireEvent.click(within(rowOf("HELOC")).getByText("Edit"));
      expect(interestChoice().value).toBe("");
      fireEvent.change(interestChoice(), { target: { value: "interest_only" } });
      await act(async () => fireEvent.click(button("Save account")));
      expect(ccSetMode).not.toHaveBeenCalled();
      expect(updateAccount.mock.calls[0]?.[1]).toMatchObject({
        loc_payment_type: "interest_only",
        cc_fixed_amount: 0,
        cc_payment_account_id: 1,
      });
    });
  });

  it("clears an emptied rate or limit and says beside an emptied note that the saved value stays", async () => {
    const updateAccount = vi.fn(async (_id: number, _body: AccountBody) => VISA);
    setup({ updateAccount }, [
      CHECKING,
      SAVINGS,
      { ...VISA, credit_limit: 5000, notes: "travel card", interest_rate: 0.2499 },
    ]);
    fireEvent.click(within(rowOf("Visa")).getByText("Edit"));
    for (const label of ["Credit limit", "Annual interest rate / APR (%)"]) {
      fireEvent.change(field(label), { target: { value: "" } });
      expect(field(label).closest(".field")?.textContent).not.toContain("not removed");
    }
    fireEvent.change(field("Notes"), { target: { value: "" } });
    expect(field("Notes").closest(".field")?.textContent).toContain(
      "Once saved, this can be changed but not removed",
    );
    await act(async () => fireEvent.click(button("Save account")));
    expect(updateAccount.mock.calls[0]?.[1]).toMatchObject({ credit_limit: null, interest_rate: null });
  });

  it("closes an account nothing uses", async () => {
    const closeAccount = vi.fn(async () => NOTHING_IN_THE_WAY);
    const { store } = setup({ closeAccountCheck: async () => NOTHING_IN_THE_WAY, closeAccount });
    await act(async () => fireEvent.click(within(rowOf("Rainy day")).getByText("Close…")));
    await act(async () => fireEvent.click(button("Close account")));
    expect(closeAccount).toHaveBeenCalledWith(2);
    expect(store.notify).toHaveBeenCalledWith("Rainy day is closed. Its history stays.");
  });

  it("lists closed accounts and reopens one; a failed list shows none", async () => {
    const reopenAccount = vi.fn(async () => SAVINGS);
    const { store } = setup({
      listClosedAccounts: async () => [{ id: 5, name: "Old bank", type: "checking" }],
      reopenAccount,
    });
    await act(async () => {});
    const section = screen.getByText("Closed accounts").closest("section") as HTMLElement;
    await act(async () => fireEvent.click(within(section).getByText("Reopen")));
    expect(reopenAccount).toHaveBeenCalledWith(5);
    expect(store.notify).toHaveBeenCalledWith("Old bank is open again. Update its balance on the Dashboard.");
  });

  it("shows no closed accounts when their list fails", async () => {
    setup({ listClosedAccounts: async () => Promise.reject(makeUiError("open db: locked")) });
    await act(async () => {});
    expect(screen.queryByText("Closed accounts")).toBeNull();
  });

  it("deletes an account through the check and the preview", async () => {
    const deleteAccount = vi.fn(async () => null);
    const { store } = setup({
      closeAccountCheck: async () => NOTHING_IN_THE_WAY,
      previewDelete: async () => ({ items: [], first_balance_change: null, new_shortfall: null }),
      deleteAccount,
    });
    fireEvent.click(within(rowOf("Rainy day")).getByText("Edit"));
    expect(screen.getByText(/Usually “Close” is what you want\./)).toBeTruthy();
    await act(async () => fireEvent.click(button("Delete…")));
    expect(screen.getByText('Delete "Rainy day"?')).toBeTruthy();
    await act(async () => fireEvent.click(button("Delete Rainy day")));
    expect(deleteAccount).toHaveBeenCalledWith(2);
    expect(store.notify).toHaveBeenCalledWith("Account deleted");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });
});
