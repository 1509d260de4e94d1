// @vitest-environment jsdom
// What is typed into a name or an amount must mean something before any form sends it: a blank
// name, an amount without a digit, cents past two digits and a comma that does not separate
// thousands are refused in their field, and nothing is sent with them; "0" typed on purpose is an
// amount.
import { act, fireEvent, screen, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { describe, expect, it, vi } from "vitest";
import type { Account, Bill } from "../api";
import { LABEL_MISSING } from "../api/errors";
import { AMOUNT_DIGITS_REFUSAL, AMOUNT_MISSING, CENTS_REFUSAL, COMMA_REFUSAL } from "../format";
import { CardPaymentModeForm } from "./accounts/CardPaymentModeForm";
import { StatementSetup } from "./accounts/StatementSetup";
import { QuickBalanceUpdate } from "./dashboard/QuickBalanceUpdate";
import { PruneView } from "./prune/PruneView";
import { renderWithStore } from "../testing/renderWithStore";
import {
  CHECKING,
  answerNotYet,
  formsFor,
  pressSave,
  renderForm,
  textbox,
  typeInto,
  useFormClock,
} from "../testing/formCases";

const ACCOUNTS = [CHECKING];
const FORM = formsFor(ACCOUNTS);

useFormClock();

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
      render: (onSave) => FORM.bill({ onSave }),
      sends: [],
      amount: /^Amount/,
      fill: answerNotYet,
      save: "Save bill",
    },
  ],
  [
    "a new income stream",
    {
      render: (onSave) => FORM.incomeStream({ onSave }),
      sends: [],
      amount: /^Amount/,
      fill: answerNotYet,
      save: "Save stream",
    },
  ],
  [
    "a planned expense",
    {
      render: (onSave) => FORM.oneTimeItem("expense", { onSave }),
      sends: [],
      amount: /^Amount/,
      save: "Save expense",
    },
  ],
  [
    "an income event",
    {
      render: (onSave) => FORM.oneTimeItem("income", { onSave }),
      sends: [],
      amount: /^Amount/,
      save: "Save income",
    },
  ],
  [
    "a one-time expense added to a month",
    {
      render: () => FORM.addOneTimeExpense(),
      sends: ["createOneTimeExpense"],
      amount: /^Amount/,
      save: "Add event",
    },
  ],
  [
    "a one-time expense in its month",
    {
      render: () => FORM.oneTimeExpenseEditor(),
      sends: ["updateOneTimeExpense"],
      amount: "Amount",
      save: "Save changes",
    },
  ],
  [
    "a sandbox's income",
    {
      render: () => FORM.sandboxStream(),
      sends: ["createSandboxStream"],
      amount: /^Amount/,
      save: "Add stream",
    },
  ],
  [
    "a sandbox's expense",
    {
      render: () => FORM.sandboxBill(),
      sends: ["createSandboxBill"],
      amount: /^Amount/,
      save: "Add expense",
    },
  ],
];

const INPUTS: Array<[string, string | null]> = [
  ["", AMOUNT_MISSING],
  ["   ", AMOUNT_MISSING],
  // Entered whole, a text with other characters or other digits stays as it came, refused at once.
  ["abc", AMOUNT_DIGITS_REFUSAL],
  ["\u0661\u0662\u0663", AMOUNT_DIGITS_REFUSAL],
  ["\uff11\uff12\uff13", AMOUNT_DIGITS_REFUSAL],
  ["1.234,56", CENTS_REFUSAL],
  ["12.345", CENTS_REFUSAL],
  ["4,25", COMMA_REFUSAL],
  ["0", null],
];

const CASES = FORMS.flatMap(([form, c]) =>
  INPUTS.map(([typed, refusal]) => [form, JSON.stringify(typed), c, typed, refusal] as const),
);

function show(c: Case, label: string) {
  const onSave = vi.fn(async () => null);
  const methods = Object.fromEntries(c.sends.map((name) => [name, vi.fn(async () => null)]));
  renderForm(c.render(onSave), methods, ACCOUNTS, { projection_end_year: 2060 });
  c.fill?.();
  typeInto(textbox(/^Label/), label);
  const sent = () => [...Object.values(methods), onSave].flatMap((m) => m.mock.calls);
  return { onSave, sent };
}

describe("an amount typed into a form", () => {
  it.each(CASES)("%s with %s", async (_, __, c, typed, refusal) => {
    const { sent } = show(c, "Repair");
    typeInto(textbox(c.amount), typed);
    // A fault of the text is said at once; only a missing amount waits for a save.
    const field = textbox(c.amount).closest(".field") as HTMLElement;
    if (refusal !== null && refusal !== AMOUNT_MISSING) expect(within(field).getByText(refusal)).toBeTruthy();
    const save = await pressSave(c.save);
    if (refusal === null) {
      expect(JSON.stringify(sent())).toMatch(/"(default_)?amount":0[,}]/);
      return;
    }
    expect(sent()).toEqual([]);
    // A Save that cannot be pressed sends nothing either; one that can says why in the field.
    if (save.disabled) return;
    expect(within(field).getByText(refusal)).toBeTruthy();
    expect(document.activeElement).toBe(textbox(c.amount));
  });
});

describe("a name of spaces only", () => {
  it.each(FORMS)("%s is refused in the Label field", async (_, c) => {
    const { sent } = show(c, "   ");
    typeInto(textbox(c.amount), "120");
    const save = await pressSave(c.save);
    expect(sent()).toEqual([]);
    if (save.disabled) return;
    const field = textbox(/^Label/).closest(".field") as HTMLElement;
    expect(field.getAttribute("data-missing")).toBe(LABEL_MISSING);
    expect(document.activeElement).toBe(textbox(/^Label/));

    // Once the name is mended, the next refusal is the amount's alone.
    typeInto(textbox(/^Label/), "Repair");
    typeInto(textbox(c.amount), "12.345");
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
  it.each<[string, () => ReactElement, string, string, string[], string, string | null]>([
    [
      "a balance typed below zero",
      () => FORM.balance(CHECKING, { onSave: save }),
      "Current balance",
      "Update balance",
      [],
      "-12.50",
      null,
    ],
    [
      "a balance past the cents",
      () => FORM.balance(CHECKING, { onSave: save }),
      "Current balance",
      "Update balance",
      [],
      "-12.505",
      CENTS_REFUSAL,
    ],
    [
      "an emptied balance",
      () => FORM.balance(CHECKING, { onSave: save }),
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
    typeInto(textbox(label), typed);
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
  const ACTIVE_CHECKING = { ...CHECKING, is_active: 1 } as Account;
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
        render: () => FORM.envelope(),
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
        render: () => FORM.account(null, { onSave: accountSave }),
        methods: () => ({ save: accountSave }),
        sends: ["save"],
        open: () => {
          fireEvent.change(screen.getByRole("combobox", { name: /^Type/ }), {
            target: { value: "credit_card" },
          });
          typeInto(textbox(/^Account name/), "Visa");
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
        render: () => FORM.account(FIXED, { onSave: accountSave }),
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
        render: () => FORM.balance(FIXED, { onSave: accountSave }),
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
        // "Update to $…" names the balance only while every amount is sound.
        save: /^Update (to |balance$)/,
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
        // "Update to $…" names the balance only while every amount is sound.
        save: /^Update (to |balance$)/,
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
      accounts: [ACTIVE_CHECKING, PAID_IN_FULL, FIXED],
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
    typeInto(place.field(), typed);
    await pressSave(place.save);
    expect(sent()).toEqual([]);
    const field = place.field().closest(".field, .field-row") as HTMLElement;
    expect(within(field).getByText(refusal)).toBeTruthy();
    expect(document.activeElement).toBe(place.field());
  });

  // "6,00" is refused, never read as $600.00: no line of the statement is worked out from it.
  const SETUP = "this month's statement after adding a card";
  const UPDATE = "next month's statement in the dashboard's balance update";
  it.each([
    ["this month's amount after adding a card", SETUP, byPlaceholder("Amount due"), null],
    ["next month's amount in the balance update", UPDATE, byPlaceholder("Not posted yet"), null],
    // Next month's $100.00 would leave a line of what carries from the balance.
    ["the posted balance in the balance update", UPDATE, () => textbox("Posted balance"), "100"],
  ] as const)("a refused %s draws no statement line", async (_, placeName, field, nextMonth) => {
    const place = PLACES.find(([name]) => name === placeName)![1];
    const sent = await show(place);
    if (nextMonth !== null) typeInto(screen.getByPlaceholderText("Not posted yet"), nextMonth);
    typeInto(field(), "6,00");
    expect(screen.getAllByText(COMMA_REFUSAL).length).toBeGreaterThan(0);
    expect(document.querySelector(".statement-remainder")).toBeNull();
    expect(screen.queryByText(/\$600\.00/)).toBeNull();
    expect(sent()).toEqual([]);
  });

  it.each(PLACES)("%s takes a sound amount", async (_, place) => {
    const sent = await show(place);
    typeInto(place.field(), place.sound);
    await pressSave(place.save);
    expect(sent()).not.toEqual([]);
    expect(screen.queryByText(CENTS_REFUSAL)).toBeNull();
    expect(screen.queryByText(AMOUNT_MISSING)).toBeNull();
  });
});
