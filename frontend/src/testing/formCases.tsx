// The forms that the tables of form rules try (a minus sign, what is typed, a panel closed with
// unsaved text), drawn alike for each: a table gives the accounts and the handlers it watches, and
// the rest are stubs. Also the clock, fixtures and steps those tables share.
import { act, fireEvent, screen } from "@testing-library/react";
import type { ReactElement } from "react";
import { vi } from "vitest";
import type { Account, Sandbox, Settings } from "../api";
import { AccountForm } from "../screens/accounts/AccountForm";
import { UpdateBalanceForm } from "../screens/accounts/UpdateBalanceForm";
import { BillForm } from "../screens/bills/BillForm";
import { PaymentBillSetup } from "../screens/accounts/PaymentBillSetup";
import {
  AddOneTimeItem,
  BillMonthEditor,
  IncomeMonthEditor,
  OneTimeItemEditor,
  SpendingEnvelopeEditor,
  TransferMonthEditor,
} from "../screens/cashflow/editors";
import { CURRENT, bill, income, oneTimeExpense, transfer } from "../screens/cashflow/testFixtures";
import { OneTimeItemForm } from "../screens/events/OneTimeItemForm";
import { SandboxBillForm, SandboxStreamForm } from "../screens/harvest/SandboxItemForms";
import { IncomeStreamForm } from "../screens/income/IncomeStreamForm";
import { testTransfer } from "../shared/transfers/testFixtures";
import { useTestClock } from "./clock";
import { renderWithStore } from "./renderWithStore";
import type { FakeMethods } from "./renderWithStore";

export const CHECKING = { id: 1, name: "Checking", type: "checking", current_balance: 1000 } as Account;
export const SANDBOX = { id: 5, label: "Retire early" } as Sandbox;
// An answer that never comes, so a form stays as it was sent.
export const NEVER = () => new Promise<never>(() => {});

// Mid-March 2027, with only the timers the forms use standing still.
export function useFormClock(): void {
  useTestClock({ at: new Date(2027, 2, 15, 12), toFake: ["setTimeout", "clearTimeout", "Date"] });
}

export const textbox = (name: string | RegExp) => screen.getByRole("textbox", { name }) as HTMLInputElement;
export const typeInto = (field: HTMLElement, value: string) => fireEvent.change(field, { target: { value } });

// Answers a new bill's or stream's question about this month's payment: not yet.
export const answerNotYet = () => fireEvent.click(screen.getByRole("radio", { name: "Not yet" }));

// Presses a form's save button and lets its timers run; returns the button.
export async function pressSave(name: string | RegExp) {
  const save = screen.getByRole("button", { name }) as HTMLButtonElement;
  await act(async () => {
    fireEvent.click(save);
    await vi.advanceTimersByTimeAsync(1000);
  });
  return save;
}

// Renders a form with the app's accounts and Checking as the default account.
export function renderForm(
  ui: ReactElement,
  methods: FakeMethods,
  accounts: Account[],
  settings: Partial<Settings> = {},
) {
  return renderWithStore(ui, methods, {
    accounts,
    settings: { default_account_id: 1, ...settings } as never,
  });
}

export interface FormHandlers {
  // What the form hands its body to; one that never answers unless given.
  onSave?: (...body: unknown[]) => Promise<unknown>;
  // The form's own way out (Cancel, Done, Close).
  close?: () => void;
  // A button of the form that opens another form in its place.
  onSwitch?: () => void;
}

// The forms drawn with the given accounts.
export function formsFor(accounts: Account[]) {
  return {
    bill: ({ onSave = vi.fn(NEVER), close = vi.fn() }: FormHandlers = {}) => (
      <BillForm accounts={accounts} onSave={onSave} onCancel={close} />
    ),
    incomeStream: ({ onSave = vi.fn(NEVER), close = vi.fn() }: FormHandlers = {}) => (
      <IncomeStreamForm scenarioId={2} accounts={accounts} onSave={onSave} onCancel={close} />
    ),
    // A new planned expense or income event on Events.
    oneTimeItem: (
      type: "expense" | "income",
      { onSave = vi.fn(NEVER), close = vi.fn() }: FormHandlers = {},
    ) => <OneTimeItemForm item={{ type, row: null }} accounts={accounts} onSave={onSave} onCancel={close} />,
    // A one-time expense added to March on Cash Flow, and one edited there.
    addOneTimeExpense: ({ close = vi.fn() }: FormHandlers = {}) => (
      <AddOneTimeItem
        type="one_time_expense"
        month="2027-03-01"
        accounts={accounts}
        onSave={vi.fn()}
        onClose={close}
      />
    ),
    oneTimeExpenseEditor: () => (
      <OneTimeItemEditor
        item={oneTimeExpense()}
        type="one_time_expense"
        month="2027-03-01"
        onSave={vi.fn()}
        onDelete={vi.fn()}
        onClose={vi.fn()}
      />
    ),
    sandboxStream: () => (
      <SandboxStreamForm
        item={null}
        sandbox={SANDBOX}
        accounts={accounts}
        onSaved={vi.fn()}
        onClose={vi.fn()}
      />
    ),
    sandboxBill: ({ close = vi.fn() }: FormHandlers = {}) => (
      <SandboxBillForm item={null} sandbox={SANDBOX} accounts={accounts} onSaved={vi.fn()} onClose={close} />
    ),
    // March's spending log of a 400 envelope.
    envelope: ({ close = vi.fn() }: FormHandlers = {}) => (
      <SpendingEnvelopeEditor
        bill={bill({ is_envelope: 1, default_amount: 400 })}
        month="2027-03-01"
        onSave={vi.fn()}
        onClose={close}
      />
    ),
    account: (initial: Account | null, { onSave = vi.fn(NEVER), close = vi.fn() }: FormHandlers = {}) => (
      <AccountForm
        initial={initial}
        accounts={accounts}
        defaultAccountId={1}
        onSave={onSave}
        onCancel={close}
      />
    ),
    balance: (account: Account, { onSave = vi.fn(NEVER), close = vi.fn() }: FormHandlers = {}) => (
      <UpdateBalanceForm account={account} onSave={onSave} onCancel={close} />
    ),
    // The payment bill set up for a new card paid by a set amount; Skip is its way out.
    paymentBill: (card: Account, { close = vi.fn() }: FormHandlers = {}) => (
      <PaymentBillSetup card={card} accounts={accounts} onDone={vi.fn()} onSkip={close} />
    ),
    // Cash Flow's editors of April's rent, March's salary and March's transfer; each has a button
    // that opens another form (Configure bill…, Add one-time income…, Change the whole transfer…).
    billMonth: ({ onSwitch = vi.fn() }: FormHandlers = {}) => (
      <BillMonthEditor
        bill={bill()}
        accounts={accounts}
        month="2027-04-01"
        future
        past={false}
        onSave={vi.fn()}
        onClose={vi.fn()}
        onConfigure={onSwitch}
      />
    ),
    incomeMonth: ({ onSwitch = vi.fn() }: FormHandlers = {}) => (
      <IncomeMonthEditor
        item={income()}
        month={CURRENT}
        onSave={vi.fn()}
        onDelete={vi.fn()}
        onClose={vi.fn()}
        onAddOneTime={onSwitch}
      />
    ),
    transferMonth: ({ onSwitch = vi.fn() }: FormHandlers = {}) => (
      <TransferMonthEditor
        item={transfer()}
        rule={testTransfer({ id: 50 })}
        month={CURRENT}
        past={false}
        accounts={accounts}
        onSave={vi.fn()}
        onWhole={onSwitch}
        onDelete={vi.fn()}
        onClose={vi.fn()}
      />
    ),
  };
}
