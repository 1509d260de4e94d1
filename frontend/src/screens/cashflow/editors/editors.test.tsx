// @vitest-environment jsdom
import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../../api";
import type { BillChangePreview, MonthIncome, SpendingEntry } from "../../../api";
import { WIPE_QUESTION } from "../../../shared/card-mode";
import { testTransfer } from "../../../shared/transfers/testFixtures";
import { deferred } from "../../../testing/deferred";
import { formsFor } from "../../../testing/formCases";
import { renderWithStore } from "../../../testing/renderWithStore";
import type { FakeMethods } from "../../../testing/renderWithStore";
import { formatDayShort } from "../../../format";
import { ACCOUNTS, CURRENT, bill, income, oneTimeExpense, transfer } from "../testFixtures";
import { AddOneTimeItem } from "./AddOneTimeItem";
import { BillMonthEditor } from "./BillMonthEditor";
import { CardPaymentDialog } from "./CardPaymentDialog";
import { IncomeMonthEditor } from "./IncomeMonthEditor";
import { OneTimeItemEditor } from "./OneTimeItemEditor";
import { SpendingEnvelopeEditor } from "./SpendingEnvelopeEditor";
import { TransferMonthEditor } from "./TransferMonthEditor";
import { streamPaychecks } from "./income";

const NEXT = "2027-04-01";
const FORM = formsFor(ACCOUNTS);

beforeEach(() => {
  // "Today" is in March 2027; the previews' waits run on the fake clock.
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  vi.setSystemTime(new Date(2027, 2, 15));
});

afterEach(() => {
  vi.useRealTimers();
});

async function wait(ms: number) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
}

async function settle() {
  await act(async () => {});
}

function billPreview(amount: number, over: Partial<BillChangePreview> = {}): BillChangePreview {
  return {
    bill_id: 10,
    month: NEXT,
    amount,
    current: [{ month: NEXT, amount: 1200 }],
    this_month_only: [
      { month: NEXT, amount },
      { month: "2027-05-01", amount: 1200 },
    ],
    onward: [
      { month: NEXT, amount },
      { month: "2027-05-01", amount },
    ],
    usual: null,
    existing: { this_month_only: null, onward: null },
    ...over,
  };
}

function renderBill(methods: FakeMethods) {
  const props = { onSave: vi.fn(), onClose: vi.fn(), onConfigure: vi.fn() };
  const view = renderWithStore(
    <BillMonthEditor bill={bill()} accounts={ACCOUNTS} month={NEXT} future past={false} {...props} />,
    methods,
    { accounts: ACCOUNTS },
  );
  return { ...view, props };
}

const amountField = () => screen.getByRole("textbox", { name: "April 2027 amount" });
const typeInto = (field: HTMLElement, text: string) => fireEvent.change(field, { target: { value: text } });

describe("BillMonthEditor", () => {
  it("drops a preview answer to an amount that is no longer typed", async () => {
    const answers: Array<ReturnType<typeof deferred<BillChangePreview>>> = [];
    const previewBillChange = vi.fn(() => {
      const answer = deferred<BillChangePreview>();
      answers.push(answer);
      return answer.promise;
    });
    renderBill({ previewBillChange });
    await wait(300);
    await act(async () => answers[0]?.resolve(billPreview(1200)));

    typeInto(amountField(), "150");
    await wait(300);
    typeInto(amountField(), "175");
    // The answer for 150 arrives after 175 was typed: no choices from it.
    await act(async () => answers[1]?.resolve(billPreview(150)));
    expect(screen.queryByText(/Use \$150\.00/)).toBeNull();
    expect(screen.getByText("Working out what each choice does…")).toBeTruthy();

    await wait(300);
    expect(previewBillChange).toHaveBeenLastCalledWith({
      bill_id: 10,
      effective_month: NEXT,
      amount: 175,
      count: 2,
    });
    await act(async () => answers[2]?.resolve(billPreview(175)));
    expect(screen.getByText("Use $175.00 for April 2027 only")).toBeTruthy();
    expect(screen.getByText("After that, May 2027 is $1,200.00 again")).toBeTruthy();
    expect(screen.getByText("Set $175.00 as the new monthly amount, starting April 2027")).toBeTruthy();
    expect(screen.queryByText(/\$150\.00/)).toBeNull();
    // None is chosen for the user.
    expect(screen.getByRole("button", { name: "Choose one above" })).toHaveProperty("disabled", true);
  });

  it("saves only the label when the amount is typed back to the baseline", async () => {
    const updateBill = vi.fn(async () => null);
    const setMonthOverride = vi.fn(async () => null);
    const previewBillChange = vi.fn(async (body: { amount: number }) => billPreview(body.amount));
    const { props } = renderBill({ previewBillChange, updateBill, setMonthOverride });
    typeInto(screen.getByRole("textbox", { name: "Label" }), "Flat rent");
    typeInto(amountField(), "1300");
    await wait(300);
    expect(screen.getByText("Use $1,300.00 for April 2027 only")).toBeTruthy();
    typeInto(amountField(), "1200.00");
    expect(screen.queryByRole("radiogroup")).toBeNull();

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save" })));
    expect(updateBill).toHaveBeenCalledWith(10, { label: "Flat rent" });
    expect(setMonthOverride).not.toHaveBeenCalled();
    expect(props.onSave).toHaveBeenCalledTimes(1);
  });

  it("saves the chosen reach after the label", async () => {
    const calls: string[] = [];
    const previewBillChange = vi.fn(async (body: { amount: number }) => billPreview(body.amount));
    const updateBill = vi.fn(async () => (calls.push("label"), null));
    const setMonthOverride = vi.fn(async () => (calls.push("month"), null));
    const { props } = renderBill({ previewBillChange, updateBill, setMonthOverride });
    typeInto(screen.getByRole("textbox", { name: "Label" }), "Flat rent");
    typeInto(amountField(), "1300");
    await wait(300);
    fireEvent.click(screen.getByRole("radio", { name: /Use \$1,300\.00 for April 2027 only/ }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save" })));
    expect(calls).toEqual(["label", "month"]);
    expect(setMonthOverride).toHaveBeenCalledWith({ bill_id: 10, effective_month: NEXT, amount: 1300 });
    expect(props.onSave).toHaveBeenCalled();
  });
});

describe("BillMonthEditor for a bill paid every 2 weeks", () => {
  // $412.50 every 2 weeks: three payments in April 2027, two in May.
  function daycarePreview(amount: number): BillChangePreview {
    return billPreview(amount, {
      current: [
        { month: NEXT, amount: 1237.5, payments: 3 },
        { month: "2027-05-01", amount: 825, payments: 2 },
      ],
      this_month_only: [
        { month: NEXT, amount: amount * 3, payments: 3 },
        { month: "2027-05-01", amount: 825, payments: 2 },
      ],
      onward: [
        { month: NEXT, amount: amount * 3, payments: 3 },
        { month: "2027-05-01", amount: amount * 2, payments: 2 },
      ],
    });
  }

  it("is typed, offered and saved one payment at a time", async () => {
    const previewBillChange = vi.fn(async (body: { amount: number }) => daycarePreview(body.amount));
    const setMonthOverride = vi.fn(async () => null);
    const props = { onSave: vi.fn(), onClose: vi.fn(), onConfigure: vi.fn() };
    renderWithStore(
      <BillMonthEditor
        bill={bill({
          label: "Daycare",
          frequency: "every_2_weeks",
          default_amount: 412.5,
          display_amount: 412.5,
        })}
        accounts={ACCOUNTS}
        month={NEXT}
        future
        past={false}
        {...props}
      />,
      { previewBillChange, setMonthOverride },
      { accounts: ACCOUNTS },
    );
    await wait(300);
    const field = screen.getByRole("textbox", { name: "April 2027 amount per payment" });
    // The month's $1,237.50 is three payments: the field holds one of them.
    expect(field).toHaveProperty("value", "412.50");
    expect(
      screen.getByText("This bill is paid every 2 weeks: enter one payment, not the month's total."),
    ).toBeTruthy();

    typeInto(field, "100");
    await wait(300);
    expect(screen.getByText("Use $100.00 a payment for April 2027 only")).toBeTruthy();
    expect(
      screen.getByText("April 2027: 3 payments, $300.00. After that, May 2027 is $412.50 a payment again"),
    ).toBeTruthy();
    expect(screen.getByText("Set $100.00 as the new amount per payment, starting April 2027")).toBeTruthy();
    expect(
      screen.getByText("April 2027: 3 payments, $300.00. Next: May 2027 $100.00 a payment"),
    ).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: /Use \$100\.00 a payment for April 2027 only/ }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save" })));
    expect(setMonthOverride).toHaveBeenCalledWith({ bill_id: 10, effective_month: NEXT, amount: 100 });
    expect(props.onSave).toHaveBeenCalledTimes(1);
  });
});

describe("BillMonthEditor's failed preview", () => {
  it("shows the message, offers no choices and saves no new amount", async () => {
    const previewBillChange = vi.fn(() =>
      Promise.reject(makeUiError("The forecast could not be worked out.")),
    );
    renderBill({ previewBillChange });
    typeInto(amountField(), "1300");
    await wait(300);
    expect(screen.getByRole("alert").textContent).toBe("The forecast could not be worked out.");
    expect(screen.queryByRole("radiogroup")).toBeNull();
    expect(screen.queryByText("Working out what each choice does…")).toBeNull();
    expect(screen.getByRole("button", { name: "Choose one above" })).toHaveProperty("disabled", true);
  });
});

describe("CardPaymentDialog", () => {
  it("asks before undoing a Prune plan and sends the mode again once confirmed", async () => {
    const ccSetMode = vi.fn(async (_id: number, body: { confirm_wipe_schedule?: boolean }) => {
      if (!body.confirm_wipe_schedule)
        throw makeUiError("cc_set_mode: confirm_required: 2 scheduled payment change(s)");
      return null;
    });
    const onSave = vi.fn();
    renderWithStore(
      <CardPaymentDialog
        bill={bill({ id: 11, label: "Visa payment", pay_to_account_id: 3, display_amount: 80 })}
        month={CURRENT}
        accounts={ACCOUNTS}
        onSave={onSave}
        onClose={vi.fn()}
      />,
      { ccSetMode },
    );
    // Visa pays the minimum: no switch to the minimum is offered.
    expect(screen.queryByRole("button", { name: "Switch to minimum going forward" })).toBeNull();
    typeInto(screen.getByRole("textbox", { name: "Amount this month" }), "300");
    await act(async () =>
      fireEvent.click(screen.getByRole("button", { name: "Fixed amount going forward" })),
    );
    expect(screen.getByRole("alertdialog").textContent).toContain(WIPE_QUESTION);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Confirm" })));
    expect(ccSetMode.mock.calls).toEqual([
      [3, { mode: "fixed", fixed_amount: 300 }],
      [3, { mode: "fixed", fixed_amount: 300, confirm_wipe_schedule: true }],
    ]);
    expect(onSave).toHaveBeenCalledTimes(1);
  });

  it("offers nothing in a past month", () => {
    const setMonthOverride = vi.fn(async () => null);
    const onClose = vi.fn();
    renderWithStore(
      <CardPaymentDialog
        bill={bill({ id: 11, pay_to_account_id: 3 })}
        month="2027-02-01"
        accounts={ACCOUNTS}
        onSave={vi.fn()}
        onClose={onClose}
      />,
      { setMonthOverride },
    );
    expect(screen.getByText("Past months can't be changed.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Just this month" })).toBeNull();
    expect(screen.queryByRole("textbox")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalled();
  });

  it("typing a new amount clears a refused mode change's message", async () => {
    renderWithStore(
      <CardPaymentDialog
        bill={bill({ id: 11, pay_to_account_id: 3, display_amount: 80 })}
        month={CURRENT}
        accounts={ACCOUNTS}
        onSave={vi.fn()}
        onClose={vi.fn()}
      />,
      { ccSetMode: () => Promise.reject(makeUiError("Visa is not a revolving account")) },
    );
    await act(async () =>
      fireEvent.click(screen.getByRole("button", { name: "Fixed amount going forward" })),
    );
    expect(screen.getByRole("alert").textContent).toBe("Visa is not a revolving account");
    typeInto(screen.getByRole("textbox", { name: "Amount this month" }), "120");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("refuses a month amount of 0 without sending it", async () => {
    const setMonthOverride = vi.fn(async () => null);
    renderWithStore(
      <CardPaymentDialog
        bill={bill({ id: 11, pay_to_account_id: 5 })}
        month={CURRENT}
        accounts={ACCOUNTS}
        onSave={vi.fn()}
        onClose={vi.fn()}
      />,
      { setMonthOverride },
    );
    typeInto(screen.getByRole("textbox", { name: "Amount this month" }), "0");
    fireEvent.click(screen.getByRole("button", { name: "Just this month" }));
    expect(setMonthOverride).not.toHaveBeenCalled();
    expect(document.querySelector(".field-missing")?.getAttribute("data-missing")).toBe(
      "Type an amount larger than 0 in the Amount this month field.",
    );
  });
});

describe("TransferMonthEditor", () => {
  const pausedRule = testTransfer({
    id: 50,
    changes: [
      { id: 1, effective_month: CURRENT, kind: "pause", value: null, one_month: 1, sandbox_session_id: null },
    ],
  });

  function renderTransfer(rule = pausedRule, methods: FakeMethods = {}) {
    const onSave = vi.fn();
    renderWithStore(
      <TransferMonthEditor
        item={transfer({ amount: 0, reason: "paused" })}
        rule={rule}
        month={CURRENT}
        past={false}
        accounts={ACCOUNTS}
        onSave={onSave}
        onWhole={vi.fn()}
        onDelete={vi.fn()}
        onClose={vi.fn()}
      />,
      methods,
    );
    return onSave;
  }

  it("offers the usual amount again for a paused month, and no second pause", async () => {
    const clearTransferMonth = vi.fn(async () => null);
    const onSave = renderTransfer(pausedRule, { clearTransferMonth });
    expect(screen.getByText("March 2027 is paused.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Don't move anything in March 2027" })).toBeNull();
    await act(async () =>
      fireEvent.click(screen.getByRole("button", { name: "Use the usual amount again" })),
    );
    expect(clearTransferMonth).toHaveBeenCalledWith(50, CURRENT);
    expect(onSave).toHaveBeenCalled();
  });

  it("offers the pause for a month that follows the rule", () => {
    renderTransfer(testTransfer({ id: 50 }));
    expect(screen.queryByRole("button", { name: "Use the usual amount again" })).toBeNull();
    expect(screen.getByRole("button", { name: "Don't move anything in March 2027" })).toBeTruthy();
    expect(screen.getByText("April 2027 moves money again.")).toBeTruthy();
  });

  it("says that a paused next month moves nothing", () => {
    const nextPaused = testTransfer({
      id: 50,
      amount: 500,
      changes: [
        { id: 2, effective_month: NEXT, kind: "pause", value: null, one_month: 1, sandbox_session_id: null },
      ],
    });
    renderTransfer(nextPaused);
    expect(screen.getByRole("radio", { name: /in March 2027 only/ }).closest("label")?.textContent).toContain(
      "After that, April 2027 is paused",
    );
    expect(
      screen.getByRole("radio", { name: /in March 2027 and every month after it/ }).closest("label")
        ?.textContent,
    ).toContain("Every later month too, except April 2027 (paused)");
    expect(screen.getByText("April 2027 is paused too.")).toBeTruthy();
    expect(screen.queryByText(/April 2027 .*again/)).toBeNull();
  });

  // A refused amount stands for no value: no choice may name one, and none is offered until the
  // amount is mended.
  it.each([
    ["4,25", "Type the amount with a point before the cents, such as 1234.56."],
    ["1.234,56", "Type cents with at most two digits after the point."],
    ["12.345", "Type cents with at most two digits after the point."],
    ["-200", "Type the amount without a minus sign."],
    ["abc", "Type the amount in digits, such as 1234.56."],
    ["\u0661\u0662\u0663", "Type the amount in digits, such as 1234.56."],
    ["", "Type an amount."],
  ])('offers no choices while "%s" is refused', (text, refusal) => {
    renderTransfer(testTransfer({ id: 50, amount: 100 }));
    const amount = screen.getByRole("textbox", { name: "Amount" });
    typeInto(amount, text);
    expect(screen.getByText(refusal)).toBeTruthy();
    expect(screen.queryAllByRole("radio")).toEqual([]);
    expect(screen.queryByText(/^(Move|Keep) /)).toBeNull();
    typeInto(amount, "425");
    expect(screen.getByRole("radio", { name: /^Move \$425\.00 in March 2027 only/ })).toBeTruthy();
    expect(
      screen.getByRole("radio", { name: /^Move \$425\.00 in March 2027 and every month after it/ }),
    ).toBeTruthy();
  });

  it("asks for a reach before it saves", async () => {
    const setTransferChange = vi.fn(async () => null);
    const previewTransfer = vi.fn(async () => ({}));
    renderTransfer(testTransfer({ id: 50 }), { setTransferChange, previewTransfer });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.getByRole("alert").textContent).toBe("Choose one of the two choices above.");
    typeInto(screen.getByRole("textbox", { name: "Amount" }), "250");
    fireEvent.click(screen.getByRole("radio", { name: /Move \$250\.00 in March 2027 only/ }));
    await wait(400);
    expect(previewTransfer).toHaveBeenCalledWith({
      change: { transfer_id: 50, effective_month: CURRENT, kind: "amount", value: 250, one_month: true },
    });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save" })));
    expect(setTransferChange).toHaveBeenCalledWith({
      transfer_id: 50,
      effective_month: CURRENT,
      kind: "amount",
      value: 250,
      one_month: true,
    });
  });

  it("offers $0.00 for one month as the pause, and saves it so; $0.00 from a month on is refused in place", async () => {
    const setTransferChange = vi.fn(async () => null);
    const previewTransfer = vi.fn(async () => ({}));
    const onSave = renderTransfer(testTransfer({ id: 50 }), { setTransferChange, previewTransfer });
    const amount = screen.getByRole("textbox", { name: "Amount" });
    // A lasting choice made for another amount does not carry over to $0.00.
    typeInto(amount, "250");
    fireEvent.click(
      screen.getByRole("radio", { name: /Move \$250\.00 in March 2027 and every month after it/ }),
    );
    typeInto(amount, "0");
    const pause = screen.getByRole("radio", { name: /^Don't move anything in March 2027/ });
    expect(pause.closest("label")?.textContent).toContain("After that, April 2027 is $200.00 again");
    const onward = screen.getByRole("radio", {
      name: /^Move \$0\.00 in March 2027 and every month after it/,
    });
    expect((onward as HTMLInputElement).disabled).toBe(true);
    expect((onward as HTMLInputElement).checked).toBe(false);
    expect(onward.closest("label")?.textContent).toContain(
      "To move nothing from March 2027 on, end the transfer: choose Change the whole transfer… below and set when it stops.",
    );
    expect(screen.queryByRole("radio", { name: /^Move \$0\.00 in March 2027 only/ })).toBeNull();
    // The choice is the pause: no second control says it.
    expect(screen.queryByRole("button", { name: "Don't move anything in March 2027" })).toBeNull();

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save" })));
    expect(screen.getByRole("alert").textContent).toBe('Choose "Don\'t move anything in March 2027" above.');
    expect(setTransferChange).not.toHaveBeenCalled();

    fireEvent.click(pause);
    await wait(400);
    const paused = { transfer_id: 50, effective_month: CURRENT, kind: "pause", one_month: true };
    expect(previewTransfer).toHaveBeenLastCalledWith({ change: paused });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save" })));
    expect(setTransferChange).toHaveBeenCalledWith(paused);
    expect(onSave).toHaveBeenCalled();
  });
});

// Every editor keeps what was typed after a refused save, shows why, and can be used again.
describe("a failed save", () => {
  const refusal = () => Promise.reject(makeUiError("Tallyroost is busy saving something else."));
  const cases: Array<[string, () => JSX.Element, FakeMethods, string, string, string]> = [
    [
      "the one-time item editor",
      () => (
        <OneTimeItemEditor
          item={oneTimeExpense()}
          type="one_time_expense"
          month={CURRENT}
          onSave={vi.fn()}
          onDelete={vi.fn()}
          onClose={vi.fn()}
        />
      ),
      { updateOneTimeExpense: refusal },
      "Label",
      "New roof",
      "Save changes",
    ],
    [
      "the add dialog",
      () => (
        <AddOneTimeItem
          type="one_time_income"
          month={CURRENT}
          accounts={ACCOUNTS}
          initialAmount={50}
          onSave={vi.fn()}
          onClose={vi.fn()}
        />
      ),
      { createOneTimeIncome: refusal },
      "Label",
      "Bonus",
      "Add event",
    ],
    [
      "the income editor",
      () => FORM.incomeMonth(),
      {
        listAllIncomeStreams: async () => [{ id: 20, label: "Salary", amount: 2500, frequency: "monthly" }],
        updateIncomeStream: refusal,
      },
      "Label",
      "Wages",
      "Save changes",
    ],
  ];

  it.each(cases)("in %s", async (_name, ui, methods, field, text, button) => {
    renderWithStore(ui(), methods, { accounts: ACCOUNTS });
    await settle();
    const input = screen.getByRole("textbox", { name: new RegExp(`^${field}`) });
    typeInto(input, text);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: button })));
    expect(screen.getByRole("alert").textContent).toBe("Tallyroost is busy saving something else.");
    expect((input as HTMLInputElement).value).toBe(text);
    expect(screen.getByRole("button", { name: button })).toHaveProperty("disabled", false);
  });
});

describe("an emptied label", () => {
  const sent = vi.fn(async () => null);
  const cases: Array<[string, () => JSX.Element, FakeMethods, string]> = [
    [
      "the bill editor",
      () => (
        <BillMonthEditor
          bill={bill()}
          accounts={ACCOUNTS}
          month={NEXT}
          future
          past={false}
          onSave={vi.fn()}
          onClose={vi.fn()}
          onConfigure={vi.fn()}
        />
      ),
      { previewBillChange: async (body: { amount: number }) => billPreview(body.amount), updateBill: sent },
      "Save",
    ],
    [
      "the income editor",
      () => FORM.incomeMonth(),
      {
        listAllIncomeStreams: async () => [{ id: 20, label: "Salary", amount: 2500, frequency: "monthly" }],
        updateIncomeStream: sent,
      },
      "Save changes",
    ],
    [
      "the one-time item editor",
      () => (
        <OneTimeItemEditor
          item={oneTimeExpense()}
          type="one_time_expense"
          month={CURRENT}
          onSave={vi.fn()}
          onDelete={vi.fn()}
          onClose={vi.fn()}
        />
      ),
      { updateOneTimeExpense: sent },
      "Save changes",
    ],
  ];

  it.each(cases)("is refused in its field by %s, which sends nothing", async (_name, ui, methods, button) => {
    sent.mockClear();
    renderWithStore(ui(), methods, { accounts: ACCOUNTS });
    await settle();
    typeInto(screen.getByRole("textbox", { name: "Label" }), "  ");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: button })));
    expect(sent).not.toHaveBeenCalled();
    expect(document.querySelector(".field-missing")?.getAttribute("data-missing")).toBe(
      "Type a short name in the Label field.",
    );
  });
});

describe("IncomeMonthEditor", () => {
  const fortnightly = (occurrence: number, date: string) =>
    income({
      label: "Paycheck",
      amount: 2150,
      frequency: "every_2_weeks",
      original_stream_id: 20,
      monthly_amount: 6450,
      occurrence,
      date,
    });
  const january = [fortnightly(1, "2027-01-01"), fortnightly(2, "2027-01-15"), fortnightly(3, "2027-01-29")];
  const twice = (occurrence: number) =>
    income({ frequency: "twice_a_month", original_stream_id: 20, monthly_amount: 5000, occurrence });
  const other = income({ id: 21, label: "Rent share", amount: 400 });

  it.each<[string, MonthIncome, MonthIncome[], string, string, string | null]>([
    [
      "a paycheck of a stream paid every 2 weeks",
      january[1]!,
      [...january, other],
      `This paycheck, ${formatDayShort("2027-01-15")}`,
      "$2,150.00",
      "January 2027: 3 payments, $6,450.00.",
    ],
    [
      "the second of a stream paid twice a month",
      twice(2),
      [twice(1), twice(2)],
      "This paycheck (2 of 2)",
      "$2,500.00",
      "January 2027: 2 payments, $5,000.00.",
    ],
    ["a stream paid once a month", other, [...january, other], "Amount in January 2027", "$400.00", null],
  ])("speaks of %s as the month pays it", async (_case, item, rows, label, amount, total) => {
    renderWithStore(
      <IncomeMonthEditor
        item={item}
        month="2027-01-01"
        paychecks={streamPaychecks(rows, item)}
        onSave={vi.fn()}
        onDelete={vi.fn()}
        onClose={vi.fn()}
        onAddOneTime={vi.fn()}
      />,
      {
        listAllIncomeStreams: async () => [
          { id: 20, label: "Paycheck", amount: 2150, frequency: "every_2_weeks" },
          { id: 21, label: "Rent share", amount: 400, frequency: "monthly" },
        ],
      },
    );
    await settle();
    const field = screen.getByRole("textbox", { name: label }) as HTMLInputElement;
    expect(field.value).toBe(amount);
    const hint = field.closest(".field")?.querySelector(".field-hint")?.textContent ?? null;
    expect(hint).toBe(total);
  });

  it("says so when the stream is no longer in the plan", async () => {
    const onClose = vi.fn();
    renderWithStore(
      <IncomeMonthEditor
        item={income({ id: 21, original_stream_id: 99 })}
        month={CURRENT}
        onSave={vi.fn()}
        onDelete={vi.fn()}
        onClose={onClose}
        onAddOneTime={vi.fn()}
      />,
      { listAllIncomeStreams: async () => [{ id: 21, label: "Salary", amount: 2500, frequency: "monthly" }] },
    );
    await settle();
    expect(screen.getByText("This income is no longer in your plan.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalled();
  });
});

describe("SpendingEnvelopeEditor", () => {
  // The log of a Groceries envelope this month, answering the commands of `methods`.
  function spendingLog(methods: FakeMethods, { budget = 100, onSave = vi.fn() } = {}) {
    return renderWithStore(
      <SpendingEnvelopeEditor
        bill={bill({ label: "Groceries", is_envelope: 1, default_amount: budget })}
        month={CURRENT}
        onSave={onSave}
        onClose={vi.fn()}
      />,
      methods,
    );
  }

  it("adds an entry by Enter, empties the fields and reloads the list", async () => {
    let entries: SpendingEntry[] = [{ id: 1, bill_id: 10, amount: 40, label: null }];
    const createSpending = vi.fn(async (_bill: number, body: { amount: number; label: string | null }) => {
      entries = [...entries, { id: 2, bill_id: 10, amount: body.amount, label: body.label }];
      return null;
    });
    const onSave = vi.fn();
    spendingLog({ listSpending: async () => entries, createSpending }, { onSave });
    await settle();
    expect(screen.getByText("Purchase")).toBeTruthy();
    expect(screen.getByText("$60.00 remaining of $100.00")).toBeTruthy();
    typeInto(screen.getByRole("textbox", { name: "Amount spent" }), "75");
    typeInto(screen.getByRole("textbox", { name: "Note" }), "  Market ");
    await act(async () => {
      fireEvent.keyDown(screen.getByRole("textbox", { name: "Note" }), { key: "Enter" });
    });
    await settle();
    expect(createSpending).toHaveBeenCalledWith(10, { month: CURRENT, amount: 75, label: "Market" });
    expect(screen.getByText("Market")).toBeTruthy();
    // Overspent: by how much, in the warning colour.
    expect(screen.getByText("$15.00 over the $100.00 budget").className).toBe("mono envelope-over");
    expect(screen.getByRole("progressbar").getAttribute("aria-valuenow")).toBe("100");
    expect((screen.getByRole("textbox", { name: "Amount spent" }) as HTMLInputElement).value).toBe("");
    expect(onSave).toHaveBeenCalledTimes(1);
  });

  it.each<[string, () => void]>([
    [
      "+ Add, clicked",
      () => {
        const add = screen.getByRole("button", { name: "+ Add" });
        add.focus();
        fireEvent.click(add);
      },
    ],
    [
      "Enter in the note",
      () => {
        const note = screen.getByRole("textbox", { name: "Note" });
        note.focus();
        fireEvent.keyDown(note, { key: "Enter" });
      },
    ],
  ])("after an entry added by %s, leaves the focus in the amount field for the next", async (_, add) => {
    spendingLog({ listSpending: async () => [], createSpending: async () => null });
    await settle();
    const amount = screen.getByRole("textbox", { name: "Amount spent" });
    typeInto(amount, "12");
    await act(async () => add());
    await settle();
    expect((amount as HTMLInputElement).value).toBe("");
    expect(document.activeElement).toBe(amount);
  });

  it("gives the amount field the focus when an entry's × is pressed, so that Enter again deletes nothing more", async () => {
    let entries: SpendingEntry[] = [
      { id: 1, bill_id: 10, amount: 40, label: "Market" },
      { id: 2, bill_id: 10, amount: 25, label: "Bakery" },
    ];
    const deleteSpending = vi.fn(async (_bill: number, id: number) => {
      entries = entries.filter((entry) => entry.id !== id);
      return null;
    });
    const createSpending = vi.fn(async () => null);
    spendingLog({ listSpending: async () => entries, deleteSpending, createSpending });
    await settle();
    const remove = screen.getByRole("button", { name: /^Delete .*Market/ });
    remove.focus();
    await act(async () => {
      fireEvent.keyDown(remove, { key: "Enter" });
      fireEvent.click(remove);
    });
    await settle();
    const amount = screen.getByRole("textbox", { name: "Amount spent" });
    expect(document.activeElement).toBe(amount);
    expect(screen.queryByText("Market")).toBeNull();
    await act(async () => {
      fireEvent.keyDown(document.activeElement as Element, { key: "Enter" });
    });
    await settle();
    expect(deleteSpending).toHaveBeenCalledTimes(1);
    expect(createSpending).not.toHaveBeenCalled();
    expect(screen.getByText("Bakery")).toBeTruthy();
  });

  it("shows no sums and no fields until the month's entries are in", async () => {
    const entries = deferred<SpendingEntry[]>();
    spendingLog({ listSpending: () => entries.promise }, { budget: 600 });
    await settle();
    expect(screen.getByRole("status", { name: "Loading" })).toBeTruthy();
    expect(screen.queryByText(/ spent$/)).toBeNull();
    expect(screen.queryByText(/ remaining of /)).toBeNull();
    expect(screen.queryByRole("textbox", { name: "Amount spent" })).toBeNull();
    await act(async () => entries.resolve([{ id: 1, bill_id: 10, amount: 45, label: null }]));
    expect(screen.getByText("$45.00 spent")).toBeTruthy();
    expect(screen.getByText("$555.00 remaining of $600.00")).toBeTruthy();
    expect(screen.getByRole("textbox", { name: "Amount spent" })).toBeTruthy();
  });

  it("shows no sums when the entries cannot be read, and still adds one", async () => {
    const createSpending = vi.fn(async () => null);
    let reads = 0;
    spendingLog(
      {
        listSpending: async () => {
          reads += 1;
          if (reads === 1) throw makeUiError("The disk is busy.");
          return [{ id: 1, bill_id: 10, amount: 45, label: null }];
        },
        createSpending,
      },
      { budget: 600 },
    );
    await settle();
    expect(screen.getByText("The disk is busy.")).toBeTruthy();
    expect(screen.queryByText(/ spent$/)).toBeNull();
    typeInto(screen.getByRole("textbox", { name: "Amount spent" }), "45");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "+ Add" })));
    await settle();
    expect(createSpending).toHaveBeenCalledTimes(1);
    expect(screen.getByText("$45.00 spent")).toBeTruthy();
  });

  it.each([["0"], ["0.00"], ["$0"]])(
    "refuses %j beside the amount, with the focus there, and sends nothing",
    async (text) => {
      Element.prototype.scrollIntoView = vi.fn();
      const createSpending = vi.fn(async () => null);
      spendingLog({ listSpending: async () => [], createSpending });
      await settle();
      const amount = screen.getByRole("textbox", { name: "Amount spent" });
      typeInto(amount, text);
      // "0" on the way to "0.50" is not refused before an add is tried.
      expect(screen.queryByRole("alert")).toBeNull();
      await act(async () => fireEvent.keyDown(amount, { key: "Enter" }));
      expect(screen.getByRole("alert").textContent).toBe("Type an amount above $0.");
      expect(amount.getAttribute("aria-invalid")).toBe("true");
      expect(document.activeElement).toBe(amount);
      expect(createSpending).not.toHaveBeenCalled();
    },
  );

  it("tells of a refused entry in a notice", async () => {
    const { store } = spendingLog({
      listSpending: async () => [],
      createSpending: () => Promise.reject(makeUiError("The disk is full.")),
    });
    await settle();
    typeInto(screen.getByRole("textbox", { name: "Amount spent" }), "5");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "+ Add" })));
    expect(store.notify).toHaveBeenCalledWith("Could not save entry — The disk is full.", "error");
  });
});

describe("a month editor's amount typed past two digits of cents", () => {
  const CENTS = "Type cents with at most two digits after the point.";
  const never = () => vi.fn(() => new Promise<never>(() => {}));
  it.each<[string, () => JSX.Element, string[], string]>([
    [
      "a bill's month",
      () => FORM.billMonth(),
      ["previewBillChange", "setMonthOverride", "createScheduleEntry", "updateBill"],
      "Save",
    ],
    [
      "a card payment",
      () => (
        <CardPaymentDialog
          bill={bill({ id: 11, pay_to_account_id: 3, display_amount: 80 })}
          month={CURRENT}
          accounts={ACCOUNTS}
          onSave={vi.fn()}
          onClose={vi.fn()}
        />
      ),
      ["setMonthOverride", "ccSetMode", "updateAccount"],
      "Just this month",
    ],
    ["a transfer's month", () => FORM.transferMonth(), ["previewTransfer", "setTransferChange"], "Save"],
  ])("%s is refused in its field and nothing is sent", async (_, ui, sends, save) => {
    const methods = Object.fromEntries(sends.map((name) => [name, never()]));
    renderWithStore(ui(), methods);
    const amount = screen
      .getAllByRole("textbox")
      .find((box) => box.closest(".field")?.textContent?.match(/amount|Amount|\$/));
    typeInto(amount ?? screen.getAllByRole("textbox")[0]!, "1.234,56");
    for (const radio of screen.queryAllByRole("radio").slice(0, 1)) fireEvent.click(radio);
    await wait(1000);
    const button = screen.getByRole("button", { name: save }) as HTMLButtonElement;
    if (!button.disabled) await act(async () => fireEvent.click(button));
    await wait(1000);
    expect(screen.getByText(CENTS)).toBeTruthy();
    const sent = Object.values(methods).flatMap((m) => m.mock.calls);
    expect(sent).toEqual([]);
  });
});
