// @vitest-environment jsdom
// Every amount whose item already says which way the money goes refuses a minus sign in its field
// and sends nothing with it, neither a save nor a preview.
import { act, fireEvent, screen, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { describe, expect, it, vi } from "vitest";
import type { Account } from "../api";
import { MINUS_SIGN_REFUSAL } from "../format";
import {
  CHECKING,
  NEVER,
  formsFor,
  pressSave,
  renderForm,
  textbox,
  typeInto,
  useFormClock,
} from "../testing/formCases";

const ACCOUNTS = [
  CHECKING,
  { id: 3, name: "Visa", type: "credit_card", current_balance: 800, cc_payment_type: "fixed" },
] as Account[];
const FORM = formsFor(ACCOUNTS);

useFormClock();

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
  // What the form reads before it shows its fields.
  answers?: Record<string, () => Promise<unknown>>;
}

const onSave = vi.fn(async () => null);

const CASES: Array<[string, Case]> = [
  [
    "a new bill",
    {
      render: () => FORM.bill({ onSave }),
      sends: [],
      saver: onSave,
      amount: () => textbox(/^Amount/),
      fill: () => {
        typeInto(textbox(/^Label/), "Internet");
        fireEvent.click(screen.getByRole("radio", { name: "Not yet" }));
      },
      save: "Save bill",
    },
  ],
  [
    "a bill's amount for one month",
    {
      render: () => FORM.billMonth(),
      sends: ["previewBillChange", "setMonthOverride", "createScheduleEntry", "updateBill"],
      amount: () => textbox("April 2027 amount"),
      save: "Save",
    },
  ],
  [
    "a one-time expense in its month",
    {
      render: () => FORM.oneTimeExpenseEditor(),
      sends: ["updateOneTimeExpense"],
      amount: () => textbox("Amount"),
      save: "Save changes",
    },
  ],
  [
    "a one-time expense added to a month",
    {
      render: () => FORM.addOneTimeExpense(),
      sends: ["createOneTimeExpense"],
      amount: () => textbox(/^Amount/),
      fill: () => typeInto(textbox(/^Label/), "Repair"),
      save: "Add event",
    },
  ],
  [
    "a planned expense",
    {
      render: () => FORM.oneTimeItem("expense", { onSave }),
      sends: [],
      saver: onSave,
      amount: () => textbox(/^Amount/),
      fill: () => typeInto(textbox(/^Label/), "Europe trip"),
      save: "Save expense",
    },
  ],
  [
    "an income event",
    {
      render: () => FORM.oneTimeItem("income", { onSave }),
      sends: [],
      saver: onSave,
      amount: () => textbox(/^Amount/),
      fill: () => typeInto(textbox(/^Label/), "Bonus"),
      save: "Save income",
    },
  ],
  [
    "an income stream",
    {
      render: () => FORM.incomeStream({ onSave }),
      sends: [],
      saver: onSave,
      amount: () => textbox(/^Amount/),
      fill: () => {
        typeInto(textbox(/^Label/), "Tutoring");
        fireEvent.click(screen.getByRole("radio", { name: "Not yet" }));
      },
      save: "Save stream",
    },
  ],
  [
    "a sandbox's income",
    {
      render: () => FORM.sandboxStream(),
      sends: ["createSandboxStream"],
      amount: () => textbox(/^Amount/),
      fill: () => typeInto(textbox(/^Label/), "Pension"),
      save: "Add stream",
    },
  ],
  [
    "a sandbox's expense",
    {
      render: () => FORM.sandboxBill(),
      sends: ["createSandboxBill"],
      amount: () => textbox(/^Amount/),
      fill: () => typeInto(textbox(/^Label/), "HOA"),
      save: "Add expense",
    },
  ],
  [
    "a purchase logged against an envelope",
    {
      render: () => FORM.envelope(),
      sends: ["createSpending"],
      answers: { listSpending: async () => [] },
      amount: () => textbox("Amount spent"),
      scope: () => textbox("Amount spent").closest(".spending-add") as HTMLElement,
      save: "+ Add",
    },
  ],
  [
    "a new card's payment bill",
    {
      render: () => FORM.paymentBill(ACCOUNTS[1]!),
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
    renderForm(c.render(), { ...c.answers, ...methods }, ACCOUNTS);
    await act(async () => {});
    c.fill?.();
    typeInto(c.amount(), "-120");
    const field = c.scope?.() ?? (c.amount().closest(".field") as HTMLElement);
    expect(within(field).getByText(MINUS_SIGN_REFUSAL)).toBeTruthy();
    const save = await pressSave(c.save);
    // A Save that can be pressed brings the refused field back into view, with the focus in it.
    if (!save.disabled) expect(document.activeElement).toBe(c.amount());
    const sent = [...Object.values(methods), ...(c.saver ? [c.saver] : [])].flatMap((m) => m.mock.calls);
    expect(JSON.stringify(sent)).not.toContain("-120");
    if (c.saver) expect(c.saver).not.toHaveBeenCalled();

    // Without the sign the sentence goes.
    typeInto(c.amount(), "120");
    expect(screen.queryByText(MINUS_SIGN_REFUSAL)).toBeNull();
  });
});
