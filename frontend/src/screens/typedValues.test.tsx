// @vitest-environment jsdom
// What is typed into a name or an amount must mean something before any form sends it: a blank
// name, an amount without a digit and cents past two digits are refused in their field, and
// nothing is sent with them; "0" typed on purpose is an amount.
import { act, fireEvent, screen, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Account, Bill, Sandbox } from "../api";
import { LABEL_MISSING } from "../api/errors";
import { AMOUNT_MISSING, CENTS_REFUSAL } from "../format";
import { AccountForm } from "./accounts/AccountForm";
import { CardPaymentModeForm } from "./accounts/CardPaymentModeForm";
import { StatementSetup } from "./accounts/StatementSetup";
import { UpdateBalanceForm } from "./accounts/UpdateBalanceForm";
import { BillForm } from "./bills/BillForm";
import { AddOneTimeItem, OneTimeItemEditor } from "./cashflow/editors";
import { SpendingEnvelopeEditor } from "./cashflow/editors/SpendingEnvelopeEditor";
import { bill, oneTimeExpense } from "./cashflow/testFixtures";
import { QuickBalanceUpdate } from "./dashboard/QuickBalanceUpdate";
import { OneTimeItemForm } from "./events/OneTimeItemForm";
import { SandboxBillForm, SandboxStreamForm } from "./harvest/SandboxItemForms";
import { IncomeStreamForm } from "./income/IncomeStreamForm";
import { PruneView } from "./prune/PruneView";
import { renderWithStore } from "../testing/renderWithStore";

const ACCOUNTS = [{ id: 1, name: "Checking", type: "checking", current_balance: 1000 }] as Account[];
const SANDBOX = { id: 5, label: "Retire early" } as Sandbox;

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
const notYet = () => fireEvent.click(screen.getByRole("radio", { name: "Not yet" }));

interface Case {
  render: (onSave: () => Promise<unknown>) => ReactElement;
  // The commands the form sends itself; the others hand their body to `onSave`.
  sends: string[];
  amount: RegExp | string;
  // What else the form needs before it would send.
  fill?: () => void;
  save: string;
}

const FORMS: Array<[string, Case]> = [
  [
    "a new bill",
    {
      render: (onSave) => <BillForm accounts={ACCOUNTS} onSave={onSave} onCancel={vi.fn()} />,
      sends: [],
      amount: /^Amount/,
      fill: notYet,
      save: "Save bill",
    },
  ],
  [
    "a new income stream",
    {
      render: (onSave) => (
        <IncomeStreamForm scenarioId={2} accounts={ACCOUNTS} onSave={onSave} onCancel={vi.fn()} />
      ),
      sends: [],
      amount: /^Amount/,
      fill: notYet,
      save: "Save stream",
    },
  ],
  [
    "a planned expense",
    {
      render: (onSave) => (
        <OneTimeItemForm
          item={{ type: "expense", row: null }}
          accounts={ACCOUNTS}
          onSave={onSave}
          onCancel={vi.fn()}
        />
      ),
      sends: [],
      amount: /^Amount/,
      save: "Save expense",
    },
  ],
  [
    "an income event",
    {
      render: (onSave) => (
        <OneTimeItemForm
          item={{ type: "income", row: null }}
          accounts={ACCOUNTS}
          onSave={onSave}
          onCancel={vi.fn()}
        />
      ),
      sends: [],
      amount: /^Amount/,
      save: "Save income",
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
      amount: /^Amount/,
      save: "Add event",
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
      amount: "Amount",
      save: "Save changes",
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
      amount: /^Amount/,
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
      amount: /^Amount/,
      save: "Add expense",
    },
  ],
];

const INPUTS: Array<[string, string | null]> = [
  ["", AMOUNT_MISSING],
  ["   ", AMOUNT_MISSING],
  ["abc", AMOUNT_MISSING],
  ["1.234,56", CENTS_REFUSAL],
  ["12.345", CENTS_REFUSAL],
  ["0", null],
];

const CASES = FORMS.flatMap(([form, c]) =>
  INPUTS.map(([typed, refusal]) => [form, JSON.stringify(typed), c, typed, refusal] as const),
);

function show(c: Case, label: string) {
  const onSave = vi.fn(async () => null);
  const methods = Object.fromEntries(c.sends.map((name) => [name, vi.fn(async () => null)]));
  renderWithStore(c.render(onSave), methods, {
    accounts: ACCOUNTS,
    settings: { default_account_id: 1, projection_end_year: 2060 } as never,
  });
  c.fill?.();
  type(textbox(/^Label/), label);
  const sent = () => [...Object.values(methods), onSave].flatMap((m) => m.mock.calls);
  return { onSave, sent };
}

async function pressSave(name: string | RegExp) {
  const save = screen.getByRole("button", { name }) as HTMLButtonElement;
  await act(async () => {
    fireEvent.click(save);
    await vi.advanceTimersByTimeAsync(1000);
  });
  return save;
}

describe("an amount typed into a form", () => {
  it.each(CASES)("%s with %s", async (_, __, c, typed, refusal) => {
    const { sent } = show(c, "Repair");
    type(textbox(c.amount), typed);
    const save = await pressSave(c.save);
    if (refusal === null) {
      expect(JSON.stringify(sent())).toMatch(/"(default_)?amount":0[,}]/);
      return;
    }
    expect(sent()).toEqual([]);
    // A Save that cannot be pressed sends nothing either; one that can says why in the field.
    if (save.disabled) return;
    const field = textbox(c.amount).closest(".field") as HTMLElement;
    expect(within(field).getByText(refusal)).toBeTruthy();
    expect(document.activeElement).toBe(textbox(c.amount));
  });
});

describe("a name of spaces only", () => {
  it.each(FORMS)("%s is refused in the Label field", async (_, c) => {
    const { sent } = show(c, "   ");
    type(textbox(c.amount), "120");
    const save = await pressSave(c.save);
    expect(sent()).toEqual([]);
    if (save.disabled) return;
    const field = textbox(/^Label/).closest(".field") as HTMLElement;
    expect(field.getAttribute("data-missing")).toBe(LABEL_MISSING);
    expect(document.activeElement).toBe(textbox(/^Label/));

    // Once the name is mended, the next refusal is the amount's alone.
    type(textbox(/^Label/), "Repair");
    type(textbox(c.amount), "12.345");
    await pressSave(c.save);
    expect(field.hasAttribute("data-missing")).toBe(false);
    expect(screen.queryByText(LABEL_MISSING)).toBeNull();
    expect(document.activeElement).toBe(textbox(c.amount));
  });
});

describe("a new form", () => {
  it("does not open with a missing amount in red", () => {
    show(FORMS[0]![1], "");
    expect(screen.queryByText(AMOUNT_MISSING)).toBeNull();
  });
});

// Balances may be below zero, so only the digit and cents rules apply to them; a card's fixed
// payment has all three.
describe("a balance or a card's fixed payment", () => {
  const CARD = {
    id: 3,
    name: "Visa",
    type: "credit_card",
    current_balance: 800,
    cc_payment_type: "fixed",
    cc_fixed_amount: 150,
  } as Account;
  const CHECKING = ACCOUNTS[0]!;
  it.each<[string, () => ReactElement, string, string, string[], string, string | null]>([
    [
      "a balance typed below zero",
      () => <UpdateBalanceForm account={CHECKING} onSave={save} onCancel={vi.fn()} />,
      "Current balance",
      "Update balance",
      [],
      "-12.50",
      null,
    ],
    [
      "a balance past the cents",
      () => <UpdateBalanceForm account={CHECKING} onSave={save} onCancel={vi.fn()} />,
      "Current balance",
      "Update balance",
      [],
      "-12.505",
      CENTS_REFUSAL,
    ],
    [
      "an emptied balance",
      () => <UpdateBalanceForm account={CHECKING} onSave={save} onCancel={vi.fn()} />,
      "Current balance",
      "Update balance",
      [],
      "",
      AMOUNT_MISSING,
    ],
    [
      "a fixed payment past the cents",
      () => <CardPaymentModeForm card={CARD} onDone={vi.fn()} onCancel={vi.fn()} />,
      "Fixed monthly payment",
      "Change mode",
      ["ccSetMode"],
      "1.234,56",
      CENTS_REFUSAL,
    ],
  ])("%s", async (_, ui, label, button, sends, typed, refusal) => {
    save.mockClear();
    const methods = Object.fromEntries(sends.map((name) => [name, vi.fn(async () => null)]));
    renderWithStore(ui(), methods, { accounts: [...ACCOUNTS, CARD] });
    type(textbox(label), typed);
    await pressSave(button);
    const sent = [...Object.values(methods), save].flatMap((m) => m.mock.calls);
    if (refusal === null) {
      expect(sent).toHaveLength(1);
      return;
    }
    expect(sent).toEqual([]);
    expect(within(textbox(label).closest(".field") as HTMLElement).getByText(refusal)).toBeTruthy();
    expect(document.activeElement).toBe(textbox(label));
  });
});
const save = vi.fn(async () => null);

// The amounts typed into a row of a log or a list, a budget, a card's set-up and its statement: a
// pending charge and a balance may be below zero, the others not; only Prune's budget, a credit
// limit, a pending charge and the statement amounts may be left empty.
describe("an amount in a log, a budget, a card's set-up or its statement", () => {
  const PAID_IN_FULL = {
    id: 3,
    name: "Visa",
    type: "credit_card",
    current_balance: 500,
    cc_payment_type: "full",
  } as Account;
  const FIXED = {
    id: 4,
    name: "Amex",
    type: "credit_card",
    is_active: 1,
    current_balance: 900,
    cc_payment_type: "fixed",
    interest_rate: 0.2,
  } as Account;
  const CHECKING = { ...ACCOUNTS[0]!, is_active: 1 } as Account;
  const AMEX_PAYMENT = {
    id: 11,
    label: "Amex payment",
    pay_to_account_id: 4,
    is_active: 1,
    is_auto_generated: 0,
    default_amount: 90,
    display_amount: 90,
  } as Bill;
  const byPlaceholder = (text: string) => () => screen.getByPlaceholderText(text);
  const accountSave = vi.fn(async () => null);

  interface Place {
    render: () => ReactElement;
    // Every command the screen may ask; `sends` names those that would store the amount.
    methods: () => Record<string, ReturnType<typeof vi.fn>>;
    sends: string[];
    open?: () => void;
    field: () => HTMLElement;
    save: string | RegExp;
    // A sound amount the place takes.
    sound: string;
  }

  const PLACES: Array<[string, Place]> = [
    [
      "a purchase in the spending log",
      {
        render: () => (
          <SpendingEnvelopeEditor
            bill={bill({ is_envelope: 1, default_amount: 400 })}
            month="2027-03-01"
            onSave={vi.fn()}
            onClose={vi.fn()}
          />
        ),
        methods: () => ({ listSpending: vi.fn(async () => []), createSpending: vi.fn(async () => null) }),
        sends: ["createSpending"],
        field: () => textbox("Amount spent"),
        save: "+ Add",
        sound: "12.50",
      },
    ],
    [
      "Prune's monthly budget",
      {
        render: () => <PruneView />,
        methods: () => ({
          getStrategyConfig: vi.fn(async () => null),
          getAllBillSchedules: vi.fn(async () => []),
          previewStrategy: vi.fn(async () => null),
        }),
        sends: ["previewStrategy"],
        field: () => textbox("Monthly debt budget"),
        save: "Preview",
        sound: "",
      },
    ],
    [
      "a new card's balance",
      {
        render: () => (
          <AccountForm
            initial={null}
            accounts={ACCOUNTS}
            defaultAccountId={1}
            onSave={accountSave}
            onCancel={vi.fn()}
          />
        ),
        methods: () => ({ save: accountSave }),
        sends: ["save"],
        open: () => {
          fireEvent.change(screen.getByRole("combobox", { name: /^Type/ }), {
            target: { value: "credit_card" },
          });
          type(textbox(/^Account name/), "Visa");
          fireEvent.click(screen.getByRole("radio", { name: /Minimum payment/ }));
        },
        field: () => textbox("Current balance"),
        save: "Add card →",
        sound: "0",
      },
    ],
    [
      "a card's credit limit",
      {
        render: () => (
          <AccountForm
            initial={FIXED}
            accounts={ACCOUNTS}
            defaultAccountId={1}
            onSave={accountSave}
            onCancel={vi.fn()}
          />
        ),
        methods: () => ({ save: accountSave }),
        sends: ["save"],
        field: () => textbox("Credit limit"),
        save: "Save account",
        sound: "5000",
      },
    ],
    [
      "a pending charge with a new balance",
      {
        render: () => <UpdateBalanceForm account={FIXED} onSave={accountSave} onCancel={vi.fn()} />,
        methods: () => ({ save: accountSave }),
        sends: ["save"],
        open: () => fireEvent.click(screen.getByRole("button", { name: "+ Add pending charge" })),
        field: () => textbox("Pending amount"),
        save: "Update balance",
        sound: "-12.50",
      },
    ],
    [
      "a pending charge in the dashboard's balance update",
      {
        render: () => <QuickBalanceUpdate account={FIXED} onSave={vi.fn()} onClose={vi.fn()} />,
        methods: () => ({ updateBalance: vi.fn(async () => null) }),
        sends: ["updateBalance"],
        open: () => fireEvent.click(screen.getByRole("button", { name: "+ Add pending charge" })),
        field: () => textbox("Pending amount"),
        save: /^Update to/,
        sound: "20",
      },
    ],
    [
      "next month's statement in the dashboard's balance update",
      {
        render: () => <QuickBalanceUpdate account={PAID_IN_FULL} onSave={vi.fn()} onClose={vi.fn()} />,
        methods: () => ({
          getStatementWindow: vi.fn(async () => null),
          updateBalance: vi.fn(async () => null),
          setStatementWindow: vi.fn(async () => null),
        }),
        sends: ["updateBalance", "setStatementWindow"],
        field: byPlaceholder("Not posted yet"),
        save: /^Update to/,
        sound: "120.5",
      },
    ],
    [
      "this month's statement after adding a card",
      {
        render: () => <StatementSetup card={PAID_IN_FULL} onDone={vi.fn()} onSkip={vi.fn()} />,
        methods: () => ({ setStatementWindow: vi.fn(async () => null) }),
        sends: ["setStatementWindow"],
        field: byPlaceholder("Amount due"),
        save: "Done",
        sound: "250",
      },
    ],
  ];

  async function show(place: Place) {
    accountSave.mockClear();
    const methods = place.methods();
    renderWithStore(place.render(), methods as never, {
      accounts: [CHECKING, PAID_IN_FULL, FIXED],
      bills: [AMEX_PAYMENT],
    });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    place.open?.();
    const sent = () => place.sends.flatMap((name) => methods[name]!.mock.calls);
    return sent;
  }

  const REFUSED: Array<[string, string]> = [
    ["1.234,56", CENTS_REFUSAL],
    ["12.3.4", CENTS_REFUSAL],
    [".", AMOUNT_MISSING],
  ];
  const REFUSALS = PLACES.flatMap(([place, p]) =>
    REFUSED.map(([typed, refusal]) => [place, JSON.stringify(typed), p, typed, refusal] as const),
  );

  it.each(REFUSALS)("%s refuses %s in place", async (_, __, place, typed, refusal) => {
    const sent = await show(place);
    type(place.field(), typed);
    await pressSave(place.save);
    expect(sent()).toEqual([]);
    const field = place.field().closest(".field, .field-row") as HTMLElement;
    expect(within(field).getByText(refusal)).toBeTruthy();
    expect(document.activeElement).toBe(place.field());
  });

  it.each(PLACES)("%s takes a sound amount", async (_, place) => {
    const sent = await show(place);
    type(place.field(), place.sound);
    await pressSave(place.save);
    expect(sent()).not.toEqual([]);
    expect(screen.queryByText(CENTS_REFUSAL)).toBeNull();
    expect(screen.queryByText(AMOUNT_MISSING)).toBeNull();
  });
});
