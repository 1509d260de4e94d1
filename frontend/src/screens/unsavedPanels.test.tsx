// @vitest-environment jsdom
// A side panel that holds a form asks before it drops what the user typed, whichever way it is
// closed (a click beside it, Escape, ✕ or the form's own Cancel); a panel left as it opened closes
// at once.
import { act, fireEvent, screen, within } from "@testing-library/react";
import { useState } from "react";
import type { ReactElement } from "react";
import { describe, expect, it, vi } from "vitest";
import type { Account } from "../api";
import { SlidePanel } from "../kit";
import { CHECKING, NEVER, formsFor, renderForm, textbox, useFormClock } from "../testing/formCases";
import { keyPress, pointerPress } from "../testing/press";
import { StatementSetup } from "./accounts/StatementSetup";
import { MilestoneForm } from "./events/MilestoneForm";
import { TransferForm } from "../shared/transfers";

const ACCOUNTS = [CHECKING, { id: 2, name: "Savings", type: "savings", current_balance: 5000 }] as Account[];
// A new card that is paid in full (its statement set-up) or by a set amount (its payment bill).
const CARD = { id: 3, name: "Visa", type: "credit_card", current_balance: 1200 } as Account;
const FORM = formsFor(ACCOUNTS);
const QUESTION = "Discard what you typed?";

useFormClock();

interface Case {
  // The form, given the action that closes its panel.
  form: (close: () => void) => ReactElement;
  // The field the test types into, and what it types.
  field: () => HTMLInputElement;
  text: string;
  // The form's own way out.
  cancel: string;
  methods?: Record<string, (...args: never[]) => Promise<unknown>>;
}

const CASES: Array<[string, Case]> = [
  [
    "a new bill",
    {
      form: (close) => FORM.bill({ close }),
      field: () => textbox(/^Label/),
      text: "Car insurance",
      cancel: "Cancel",
    },
  ],
  [
    "a new income stream",
    {
      form: (close) => FORM.incomeStream({ close }),
      field: () => textbox(/^Amount/),
      text: "2400",
      cancel: "Cancel",
    },
  ],
  [
    "a planned expense",
    {
      form: (close) => FORM.oneTimeItem("expense", { close }),
      field: () => textbox(/^Label/),
      text: "Europe trip",
      cancel: "Cancel",
    },
  ],
  [
    "a milestone",
    {
      form: (close) => <MilestoneForm onSave={vi.fn(NEVER)} onCancel={close} />,
      field: () => screen.getAllByRole("textbox")[0] as HTMLInputElement,
      text: "Retirement",
      cancel: "Cancel",
    },
  ],
  [
    "a new account",
    {
      form: (close) => FORM.account(null, { close }),
      field: () => textbox(/^Account name/),
      text: "Credit union",
      cancel: "Cancel",
    },
  ],
  [
    "a balance update",
    {
      form: (close) => FORM.balance(ACCOUNTS[0]!, { close }),
      field: () => textbox(/^Current balance/),
      text: "1250",
      cancel: "Cancel",
    },
  ],
  [
    "a new transfer",
    {
      form: (close) => <TransferForm accounts={ACCOUNTS} onSaved={vi.fn()} onCancel={close} />,
      field: () => textbox(/^Label|^Name/),
      text: "Rainy day",
      cancel: "Cancel",
      methods: { previewTransfer: NEVER },
    },
  ],
  [
    "a one-time expense added on Cash Flow",
    {
      form: (close) => FORM.addOneTimeExpense({ close }),
      field: () => textbox(/^Label/),
      text: "Repair",
      cancel: "Cancel",
    },
  ],
  [
    "an envelope's spending log",
    {
      form: (close) => FORM.envelope({ close }),
      field: () => textbox("Amount spent"),
      text: "42",
      cancel: "Done",
      methods: { listSpending: async () => [] },
    },
  ],
  [
    "a new card's payment bill",
    {
      form: (close) => FORM.paymentBill(CARD, { close }),
      field: () => textbox(/^Monthly payment amount/),
      text: "640",
      cancel: "Skip for now",
    },
  ],
  [
    "a new card's statement",
    {
      form: (close) => <StatementSetup card={CARD} onDone={vi.fn()} onSkip={close} />,
      field: () => screen.getAllByPlaceholderText("Amount due")[0] as HTMLInputElement,
      text: "300",
      cancel: "Skip for now",
    },
  ],
  [
    "a sandbox's expense",
    {
      form: (close) => FORM.sandboxBill({ close }),
      field: () => textbox(/^Label/),
      text: "HOA",
      cancel: "Cancel",
    },
  ],
];

function Host({ form, onClosed }: { form: Case["form"]; onClosed: () => void }) {
  const [open, setOpen] = useState(false);
  const close = () => {
    setOpen(false);
    onClosed();
  };
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        + Open
      </button>
      {open && (
        <SlidePanel title="The form" onClose={close}>
          {form(close)}
        </SlidePanel>
      )}
    </>
  );
}

async function openPanel(c: Case) {
  const onClosed = vi.fn();
  renderForm(<Host form={c.form} onClosed={onClosed} />, c.methods ?? {}, ACCOUNTS);
  const opener = screen.getByRole("button", { name: "+ Open" });
  opener.focus();
  await act(async () => {
    fireEvent.click(opener);
    await vi.advanceTimersByTimeAsync(10);
  });
  return { onClosed, opener };
}

const backdrop = () => document.querySelector(".panel-backdrop:not(.dialog-backdrop)") as HTMLElement;
const question = () => screen.queryByRole("alertdialog", { name: QUESTION });
const panelOpen = () => screen.queryByRole("dialog", { name: "The form" }) !== null;
const pressEscape = () => fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });

describe("a panel with a form", () => {
  it.each(CASES)("%s closes at once while nothing differs from how it opened", async (_, c) => {
    const { onClosed, opener } = await openPanel(c);
    // Typing and taking it back again leaves nothing to lose.
    const before = c.field().value;
    fireEvent.change(c.field(), { target: { value: c.text } });
    fireEvent.change(c.field(), { target: { value: before } });
    fireEvent.click(backdrop());
    expect(question()).toBeNull();
    expect(onClosed).toHaveBeenCalledTimes(1);
    expect(panelOpen()).toBe(false);
    expect(document.activeElement).toBe(opener);
  });

  it.each(CASES)("%s asks before dropping what was typed, every way it can be closed", async (_, c) => {
    const { onClosed, opener } = await openPanel(c);
    fireEvent.change(c.field(), { target: { value: c.text } });

    // A click beside the panel: the question, and Keep editing keeps the text.
    fireEvent.click(backdrop());
    const asked = question();
    expect(asked).not.toBeNull();
    expect(document.activeElement).toBe(within(asked!).getByRole("button", { name: "Keep editing" }));
    fireEvent.click(within(asked!).getByRole("button", { name: "Keep editing" }));
    expect(question()).toBeNull();
    expect(panelOpen()).toBe(true);
    expect(c.field().value).toBe(c.text);

    // Escape asks too; Escape on the question closes only the question, and the focus goes back.
    c.field().focus();
    pressEscape();
    expect(question()).not.toBeNull();
    pressEscape();
    expect(question()).toBeNull();
    expect(panelOpen()).toBe(true);
    expect(document.activeElement).toBe(c.field());

    // The close button and the form's own way out ask as well.
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(question()).not.toBeNull();
    fireEvent.click(within(question()!).getByRole("button", { name: "Keep editing" }));
    const panel = screen.getByRole("dialog", { name: "The form" });
    fireEvent.click(within(panel).getByRole("button", { name: c.cancel }));
    expect(onClosed).not.toHaveBeenCalled();

    // Discard closes the panel, and the focus returns to what opened it.
    fireEvent.click(within(question()!).getByRole("button", { name: "Discard" }));
    expect(onClosed).toHaveBeenCalledTimes(1);
    expect(panelOpen()).toBe(false);
    expect(question()).toBeNull();
    expect(document.activeElement).toBe(opener);
  });
});

describe("Keep editing in a panel with a form", () => {
  it.each(CASES)(
    "%s gives the focus back to the control that had it when the question came; after a click, to the field",
    async (_, c) => {
      await openPanel(c);
      c.field().focus();
      fireEvent.change(c.field(), { target: { value: c.text } });
      const panel = screen.getByRole("dialog", { name: "The form" });
      const close = within(panel).getByRole("button", { name: "Close" });
      const cancel = within(panel).getByRole("button", { name: c.cancel });
      // How the question is asked, and where Keep editing gives the focus back.
      for (const [ask, back] of [
        [() => pointerPress(close), c.field],
        [() => pointerPress(cancel), c.field],
        [() => pointerPress(backdrop()), c.field],
        [() => keyPress(close), () => close],
        [() => keyPress(cancel), () => cancel],
        [
          () => {
            cancel.focus();
            pressEscape();
          },
          () => cancel,
        ],
      ] as const) {
        ask();
        fireEvent.click(within(question()!).getByRole("button", { name: "Keep editing" }));
        expect(question()).toBeNull();
        expect(document.activeElement).toBe(back());
        expect(c.field().value).toBe(c.text);
        c.field().focus();
      }
    },
  );
});

// A button inside the panel that puts another form in its place (or opens another screen's) leaves
// this form as closing the panel would.
interface Switch {
  form: (onSwitch: () => void) => ReactElement;
  field: () => HTMLInputElement;
  text: string;
  button: string | RegExp;
  methods?: Record<string, (...args: never[]) => Promise<unknown>>;
}

const SWITCHES: Array<[string, Switch]> = [
  [
    "Cash Flow's bill editor configuring the bill",
    {
      form: (onSwitch) => FORM.billMonth({ onSwitch }),
      field: () => textbox(/^Label/),
      text: "Rent and parking",
      button: "Configure bill…",
      methods: { previewBillChange: NEVER },
    },
  ],
  [
    "Cash Flow's income editor adding one-time income",
    {
      form: (onSwitch) => FORM.incomeMonth({ onSwitch }),
      field: () => textbox(/^Label/),
      text: "Wages",
      button: /^＋ Add one-time income/,
      methods: {
        listAllIncomeStreams: async () => [{ id: 20, label: "Salary", amount: 2500, frequency: "monthly" }],
      },
    },
  ],
  [
    "Cash Flow's transfer month changing the whole transfer",
    {
      form: (onSwitch) => FORM.transferMonth({ onSwitch }),
      field: () => screen.getAllByRole("textbox")[0] as HTMLInputElement,
      text: "640",
      button: "Change the whole transfer…",
      methods: { previewTransfer: NEVER },
    },
  ],
];

describe("a button that opens another form in a panel", () => {
  async function openWith(c: Switch) {
    const onSwitch = vi.fn();
    const { onClosed } = await openPanel({
      form: () => c.form(onSwitch),
      field: c.field,
      text: c.text,
      cancel: "Cancel",
      methods: c.methods,
    });
    return { onSwitch, onClosed, button: () => screen.getByRole("button", { name: c.button }) };
  }

  it.each(SWITCHES)("%s goes at once while nothing was typed", async (_, c) => {
    const { onSwitch, button } = await openWith(c);
    fireEvent.click(button());
    expect(question()).toBeNull();
    expect(onSwitch).toHaveBeenCalledTimes(1);
  });

  it.each(SWITCHES)("%s asks before dropping what was typed", async (_, c) => {
    const { onSwitch, onClosed, button } = await openWith(c);
    fireEvent.change(c.field(), { target: { value: c.text } });

    // Escape on the question closes only the question; the focus goes back to the button.
    button().focus();
    fireEvent.click(button());
    expect(question()).not.toBeNull();
    pressEscape();
    expect(question()).toBeNull();
    expect(panelOpen()).toBe(true);
    expect(document.activeElement).toBe(button());
    expect(onSwitch).not.toHaveBeenCalled();
    expect(c.field().value).toBe(c.text);

    fireEvent.click(button());
    fireEvent.click(within(question()!).getByRole("button", { name: "Keep editing" }));
    expect(onSwitch).not.toHaveBeenCalled();

    fireEvent.click(button());
    fireEvent.click(within(question()!).getByRole("button", { name: "Discard" }));
    expect(onSwitch).toHaveBeenCalledTimes(1);
    expect(onClosed).not.toHaveBeenCalled();
  });

  it.each(SWITCHES)(
    "%s gives the focus back on Keep editing to the button pressed by key, to the field after a click",
    async (_, c) => {
      const { onSwitch, button } = await openWith(c);
      for (const [press, back] of [
        [pointerPress, c.field],
        [keyPress, button],
      ] as const) {
        c.field().focus();
        fireEvent.change(c.field(), { target: { value: c.text } });
        press(button());
        fireEvent.click(within(question()!).getByRole("button", { name: "Keep editing" }));
        expect(document.activeElement).toBe(back());
      }
      expect(onSwitch).not.toHaveBeenCalled();
    },
  );
});
