// @vitest-environment jsdom
// Every amount whose item already says which way the money goes refuses a minus sign in its field
// and sends nothing with it, neither a save nor a preview.
import { act, fireEvent, screen, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Account, Sandbox } from "../api";
import { MINUS_SIGN_REFUSAL } from "../format";
import { PaymentBillSetup } from "./accounts/PaymentBillSetup";
import { BillForm } from "./bills/BillForm";
import {
  AddOneTimeItem,
  BillMonthEditor,
  OneTimeItemEditor,
  SpendingEnvelopeEditor,
} from "./cashflow/editors";
import { bill, oneTimeExpense } from "./cashflow/testFixtures";
import { OneTimeItemForm } from "./events/OneTimeItemForm";
import { SandboxBillForm, SandboxStreamForm } from "./harvest/SandboxItemForms";
import { IncomeStreamForm } from "./income/IncomeStreamForm";
import { renderWithStore } from "../testing/renderWithStore";

const ACCOUNTS = [
  { id: 1, name: "Checking", type: "checking", current_balance: 1000 },
  { id: 3, name: "Visa", type: "credit_card", current_balance: 800, cc_payment_type: "fixed" },
] as Account[];
const SANDBOX = { id: 5, label: "Retire early" } as Sandbox;
const NEVER = () => new Promise<never>(() => {});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  vi.setSystemTime(new Date(2027, 2, 15, 12));
  Element.prototype.scrollIntoView = vi.fn();
});

afterEach(() => {
  vi.useRealTimers();
});

const textbox = (name: string | RegExp) => screen.getByRole("textbox", { name });
const type = (field: HTMLElement, value: string) => fireEvent.change(field, { target: { value } });

interface Case {
  render: () => ReactElement;
  // The commands a form sends and its callback that saves.
  sends: string[];
  saver?: ReturnType<typeof vi.fn>;
  amount: () => HTMLElement;
  // Where the refusal shows: the amount's field unless the form says otherwise.
  scope?: () => HTMLElement;
  // What else the form needs before it would send.
  fill?: () => void;
  save: string;
}

const onSave = vi.fn(async () => null);

const CASES: Array<[string, Case]> = [
  [
    "a new bill",
    {
      render: () => <BillForm accounts={ACCOUNTS} onSave={onSave} onCancel={vi.fn()} />,
      sends: [],
      saver: onSave,
      amount: () => textbox(/^Amount/),
      fill: () => {
        type(textbox(/^Label/), "Internet");
        fireEvent.click(screen.getByRole("radio", { name: "Not yet" }));
      },
      save: "Save bill",
    },
  ],
  [
    "a bill's amount for one month",
    {
      render: () => (
        <BillMonthEditor
          bill={bill()}
          accounts={ACCOUNTS}
          month="2027-04-01"
          future
          past={false}
          onSave={vi.fn()}
          onClose={vi.fn()}
          onConfigure={vi.fn()}
        />
      ),
      sends: ["previewBillChange", "setMonthOverride", "createScheduleEntry", "updateBill"],
      amount: () => textbox("April 2027 amount"),
      save: "Save",
    },
  ],
  [
    "a one-time expense in its month",
    {
      render: () => (
        <OneTimeItemEditor
          item={oneTimeExpense()}
          type="one_time_expense"
          month="2027-03-01"
          onSave={vi.fn()}
          onDelete={vi.fn()}
          onClose={vi.fn()}
        />
      ),
      sends: ["updateOneTimeExpense"],
      amount: () => textbox("Amount"),
      save: "Save changes",
    },
  ],
  [
    "a one-time expense added to a month",
    {
      render: () => (
        <AddOneTimeItem
          type="one_time_expense"
          month="2027-03-01"
          accounts={ACCOUNTS}
          onSave={vi.fn()}
          onClose={vi.fn()}
        />
      ),
      sends: ["createOneTimeExpense"],
      amount: () => textbox(/^Amount/),
      fill: () => type(textbox(/^Label/), "Repair"),
      save: "Add event",
    },
  ],
  [
    "a planned expense",
    {
      render: () => (
        <OneTimeItemForm
          item={{ type: "expense", row: null }}
          accounts={ACCOUNTS}
          onSave={onSave}
          onCancel={vi.fn()}
        />
      ),
      sends: [],
      saver: onSave,
      amount: () => textbox(/^Amount/),
      fill: () => type(textbox(/^Label/), "Europe trip"),
      save: "Save expense",
    },
  ],
  [
    "an income event",
    {
      render: () => (
        <OneTimeItemForm
          item={{ type: "income", row: null }}
          accounts={ACCOUNTS}
          onSave={onSave}
          onCancel={vi.fn()}
        />
      ),
      sends: [],
      saver: onSave,
      amount: () => textbox(/^Amount/),
      fill: () => type(textbox(/^Label/), "Bonus"),
      save: "Save income",
    },
  ],
  [
    "an income stream",
    {
      render: () => (
        <IncomeStreamForm scenarioId={2} accounts={ACCOUNTS} onSave={onSave} onCancel={vi.fn()} />
      ),
      sends: [],
      saver: onSave,
      amount: () => textbox(/^Amount/),
      fill: () => {
        type(textbox(/^Label/), "Tutoring");
        fireEvent.click(screen.getByRole("radio", { name: "Not yet" }));
      },
      save: "Save stream",
    },
  ],
  [
    "a sandbox's income",
    {
      render: () => (
        <SandboxStreamForm
          item={null}
          sandbox={SANDBOX}
          accounts={ACCOUNTS}
          onSaved={vi.fn()}
          onClose={vi.fn()}
        />
      ),
      sends: ["createSandboxStream"],
      amount: () => textbox(/^Amount/),
      fill: () => type(textbox(/^Label/), "Pension"),
      save: "Add stream",
    },
  ],
  [
    "a sandbox's expense",
    {
      render: () => (
        <SandboxBillForm
          item={null}
          sandbox={SANDBOX}
          accounts={ACCOUNTS}
          onSaved={vi.fn()}
          onClose={vi.fn()}
        />
      ),
      sends: ["createSandboxBill"],
      amount: () => textbox(/^Amount/),
      fill: () => type(textbox(/^Label/), "HOA"),
      save: "Add expense",
    },
  ],
  [
    "a purchase logged against an envelope",
    {
      render: () => (
        <SpendingEnvelopeEditor
          bill={bill({ is_envelope: 1, default_amount: 400 })}
          month="2027-03-01"
          onSave={vi.fn()}
          onClose={vi.fn()}
        />
      ),
      sends: ["listSpending", "createSpending"],
      amount: () => textbox("Amount spent"),
      scope: () => textbox("Amount spent").closest(".spending-add") as HTMLElement,
      save: "+ Add",
    },
  ],
  [
    "a new card's payment bill",
    {
      render: () => (
        <PaymentBillSetup card={ACCOUNTS[1]!} accounts={ACCOUNTS} onDone={vi.fn()} onSkip={vi.fn()} />
      ),
      sends: ["updateAccount"],
      amount: () => textbox("Monthly payment amount"),
      save: "Create payment bill",
    },
  ],
];

describe("an amount typed with a minus sign", () => {
  it.each(CASES)("%s is refused in its field and nothing is sent", async (_, c) => {
    onSave.mockClear();
    const methods = Object.fromEntries(c.sends.map((name) => [name, vi.fn(NEVER)]));
    renderWithStore(c.render(), methods, {
      accounts: ACCOUNTS,
      settings: { default_account_id: 1 } as never,
    });
    c.fill?.();
    type(c.amount(), "-120");
    const field = c.scope?.() ?? (c.amount().closest(".field") as HTMLElement);
    expect(within(field).getByText(MINUS_SIGN_REFUSAL)).toBeTruthy();
    const save = screen.getByRole("button", { name: c.save }) as HTMLButtonElement;
    await act(async () => {
      fireEvent.click(save);
      await vi.advanceTimersByTimeAsync(1000);
    });
    // A Save that can be pressed brings the refused field back into view, with the focus in it.
    if (!save.disabled) expect(document.activeElement).toBe(c.amount());
    const sent = [...Object.values(methods), ...(c.saver ? [c.saver] : [])].flatMap((m) => m.mock.calls);
    expect(JSON.stringify(sent)).not.toContain("-120");
    if (c.saver) expect(c.saver).not.toHaveBeenCalled();

    // Without the sign the sentence goes.
    type(c.amount(), "120");
    expect(screen.queryByText(MINUS_SIGN_REFUSAL)).toBeNull();
  });
});
