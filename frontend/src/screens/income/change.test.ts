import { describe, expect, it } from "vitest";
import type { IncomeAdjustment, IncomeChangePreview, MonthAmount } from "../../api";
import {
  AMOUNT_DIGITS_REFUSAL,
  CENTS_REFUSAL,
  COMMA_REFUSAL,
  PERCENT_REFUSAL,
  SPACE_REFUSAL,
} from "../../format";
import {
  AMOUNT_ERROR,
  SIGN_ERROR,
  adjustmentValueText,
  amountFieldHint,
  amountFieldLabel,
  asksPercentOrAmount,
  changeText,
  durationChoices,
  effectiveChange,
  extraAsOneTime,
  extraTexts,
  mainPreviewBody,
  percentPreviewBody,
  readChange,
  readChangeText,
  readingChoiceTexts,
  submitDisabled,
  submitLabel,
  submitOutcome,
} from "./change";
import type { ChangeReading, SubmitState } from "./change";

describe("reading the change text", () => {
  it.each<[string, Partial<ChangeReading>]>([
    ["5500", { change: { new_amount: 5500 } }],
    ["  $5,500 ", { change: { new_amount: 5500 } }],
    ["0", { change: { new_amount: 0 } }],
    ["2%", { change: { percent: 2 } }],
    ["2.5 %", { change: { percent: 2.5 } }],
    ["-3%", { change: { percent: -3 } }],
    ["-3 %", { change: { percent: -3 } }],
    ["+2%", { change: { percent: 2 } }],
    ["+500", { extra: 500 }],
    ["+$1,000.50", { extra: 1000.5 }],
    ["-500", { error: SIGN_ERROR }],
    ["+0", { error: SIGN_ERROR }],
    ["abc%", { error: PERCENT_REFUSAL }],
    ["%", { error: PERCENT_REFUSAL }],
    ["2x%", { error: PERCENT_REFUSAL }],
    ["abc", { error: AMOUNT_ERROR }],
    ["x-5", { error: AMOUNT_DIGITS_REFUSAL }],
    // Nothing is read as another number than the one typed.
    ["1.234,56", { error: CENTS_REFUSAL }],
    ["12.345", { error: CENTS_REFUSAL }],
    ["1e3", { error: AMOUNT_DIGITS_REFUSAL }],
    ["+1.234,56", { error: CENTS_REFUSAL }],
    ["+1e3", { error: AMOUNT_DIGITS_REFUSAL }],
    ["4,25", { error: COMMA_REFUSAL }],
    ["+4,25", { error: COMMA_REFUSAL }],
    ["2,5%", { error: PERCENT_REFUSAL }],
    ["1.2.3%", { error: PERCENT_REFUSAL }],
    ["1e3%", { error: PERCENT_REFUSAL }],
    ["-1,5 %", { error: PERCENT_REFUSAL }],
    ["12.345%", { change: { percent: 12.345 } }],
    ["", {}],
    ["   ", {}],
  ])("%j reads as %j", (text, expected) => {
    expect(readChangeText(text)).toEqual({ change: null, extra: null, error: null, ...expected });
  });
});

describe("percent or amount", () => {
  it.each<[string, string, number, boolean]>([
    ["3", "", 4000, true],
    ["100", "", 4000, true],
    ["101", "", 4000, false],
    ["$3", "", 4000, false],
    ["3000", "", 4000, false],
    ["3", "3", 4000, false],
    ["3", "", 0, false],
    ["3", "", 6, false],
    ["3", "", 6.5, true],
    ["3%", "", 4000, false],
  ])("%j (opened with %j) against %d asks: %s", (text, opened, streamAmount, asks) => {
    expect(asksPercentOrAmount(readChangeText(text), text, opened, streamAmount)).toBe(asks);
  });

  // A number the form would ask about must read the same as a percent: "2,5" is no percent, so it
  // is refused rather than offered as a 25% raise. A blank inside an amount stands only between
  // thousands: "1 5" is neither $15 nor 15%.
  it.each<[string, number, Partial<ChangeReading>, boolean]>([
    ["1 5", 4000, { error: SPACE_REFUSAL }, false],
    ["2,5", 4000, { error: COMMA_REFUSAL }, false],
    ["2.5", 4000, { change: { new_amount: 2.5 } }, true],
    ["0", 4000, { change: { new_amount: 0 } }, true],
    ["5,500", 4000, { change: { new_amount: 5500 } }, false],
    ["1 5", 20, { error: SPACE_REFUSAL }, false],
    ["1 500", 4000, { change: { new_amount: 1500 } }, false],
  ])("%j against %d reads as %j (asks: %s)", (text, streamAmount, expected, asks) => {
    expect(readChange(text, "", streamAmount)).toEqual({
      reading: { change: null, extra: null, error: null, ...expected },
      asked: asks,
    });
  });

  it("makes the answer the change, nothing before it", () => {
    const reading = readChangeText("3");
    expect(effectiveChange(reading, true, null)).toBeNull();
    expect(effectiveChange(reading, true, "percent")).toEqual({ percent: 3 });
    expect(effectiveChange(reading, true, "amount")).toEqual({ new_amount: 3 });
    expect(effectiveChange(reading, false, null)).toEqual({ new_amount: 3 });
  });

  it("names the raise with its monthly amount and the amount with its pay cut", () => {
    const preview = { onward: [{ month: "2027-03-01", amount: 4120 }] } as IncomeChangePreview;
    expect(readingChoiceTexts(3, 4000, "monthly", preview)).toEqual({
      percentTitle: "A 3% raise → $4,120.00 a month",
      percentDetail: "Saved as 3%",
      amountTitle: "Set to $3.00 a month",
      amountNote: "That's a 99.9% pay cut.",
    });
    expect(readingChoiceTexts(50, 200, "every_2_weeks", null)).toMatchObject({
      percentTitle: "A 50% raise",
      amountTitle: "Set to $50.00 a payment",
      amountNote: "That's a 75% pay cut.",
    });
  });

  // A cut that rounds to 100% while something is still paid, or to 0% while something is cut.
  it.each<[number, number, string]>([
    [0.01, 180, "That's a 99.9% pay cut."],
    [0.05, 100, "That's a 99.9% pay cut."],
    [0, 180, "That's a 100% pay cut."],
    [90, 180, "That's a 50% pay cut."],
    [179.99, 180, "That's a 0.1% pay cut."],
    [180, 180, "That's a 0% pay cut."],
  ])("$%d against $%d: %s", (n, streamAmount, note) => {
    expect(readingChoiceTexts(n, streamAmount, "monthly", null).amountNote).toBe(note);
  });
});

describe("the amount field", () => {
  it.each([
    ["monthly", "New amount, or %", ""],
    [
      "every_2_weeks",
      "Amount per payment, or %",
      " This stream pays every 2 weeks: enter one payment, not the month's total.",
    ],
    [
      "twice_a_month",
      "Amount per payment, or %",
      " This stream pays twice a month: enter one payment, not the month's total.",
    ],
  ])("for a stream paid %s is %j", (frequency, label, tail) => {
    expect(amountFieldLabel(frequency)).toBe(label);
    expect(amountFieldHint(frequency)).toBe(
      `Type the new amount (e.g. 5500) or a raise (e.g. 2%). A % is kept as a %, so changing an earlier step moves the later ones.${tail}`,
    );
  });
});

function adjustment(patch: Partial<IncomeAdjustment> = {}): IncomeAdjustment {
  return {
    id: 40,
    income_stream_id: 7,
    effective_month: "2027-03-01",
    kind: "percent",
    percent: 2,
    new_amount: null,
    one_month: 0,
    label: null,
    sandbox_session_id: null,
    ...patch,
  };
}

describe("a change as text", () => {
  it.each<[Partial<IncomeAdjustment>, string, string]>([
    [{ kind: "percent", percent: 2.5 }, "2.5%", "+2.5%"],
    [{ kind: "percent", percent: -3 }, "-3%", "-3%"],
    [{ kind: "percent", percent: 0 }, "0%", "+0%"],
    [{ kind: "set", new_amount: 5500, percent: null }, "5500", "$5,500.00"],
    [{ kind: "set", new_amount: 1440.5, percent: null }, "1440.5", "$1,440.50"],
  ])("%j opens as %j and is listed as %j", (patch, text, value) => {
    expect(changeText(adjustment(patch))).toBe(text);
    expect(adjustmentValueText(adjustment(patch))).toBe(value);
  });
});

function preview(patch: Partial<IncomeChangePreview> = {}): IncomeChangePreview {
  return {
    income_stream_id: 7,
    month: "2027-03-01",
    current: [
      { month: "2027-03-01", amount: 4000 },
      { month: "2027-04-01", amount: 4000 },
    ],
    onward: [
      { month: "2027-03-01", amount: 4080 },
      { month: "2027-04-01", amount: 4080.004 },
      { month: "2027-05-01", amount: 4161.6 },
    ],
    this_month_only: [
      { month: "2027-03-01", amount: 4080 },
      { month: "2027-04-01", amount: 4000 },
    ],
    existing: { onward: null, this_month_only: null },
    ...patch,
  };
}

describe("how long a change lasts", () => {
  it("describes both durations of a new change", () => {
    expect(durationChoices(preview(), "2027-03-01", null)).toEqual([
      {
        key: "onward",
        title: "$4,080.00 a month, starting March 2027",
        detail: "Then May 2027: $4,161.60",
        occupiedBy: null,
        note: null,
      },
      {
        key: "month",
        title: "$4,080.00 for March 2027 only",
        detail: "After that, April 2027 is $4,000.00 again",
        occupiedBy: null,
        note: null,
      },
    ]);
  });

  it("says so when nothing changes later, and shows a missing amount as a dash", () => {
    const [onward, month] = durationChoices(
      preview({
        onward: [
          { month: "2027-03-01", amount: 10 },
          { month: "2027-04-01", amount: 10.004 },
        ],
        this_month_only: [],
      }),
      "2027-03-01",
      null,
    );
    expect(onward?.detail).toBe("The same every month after that");
    expect(month?.title).toBe("— for March 2027 only");
    expect(month?.detail).toBe("Later months stay as they are");
  });

  // Paid every 2 weeks at $2,150.00; July 2027 has three paydays, the raise is 3%.
  const biweekly = preview({
    month: "2027-07-01",
    current: [
      { month: "2027-07-01", amount: 6450, payments: 3 },
      { month: "2027-08-01", amount: 4300, payments: 2 },
    ],
    onward: [
      { month: "2027-07-01", amount: 6643.5, payments: 3 },
      { month: "2027-08-01", amount: 4429, payments: 2 },
      { month: "2027-09-01", amount: 4429, payments: 2 },
    ],
    this_month_only: [
      { month: "2027-07-01", amount: 6643.5, payments: 3 },
      { month: "2027-08-01", amount: 4300, payments: 2 },
    ],
  });
  const every2Weeks = { frequency: "every_2_weeks", endMonth: null };

  // $2,300.00 every 2 weeks, changed in August 2028; the lists as the preview answers them.
  const entry = (month: string, amount: number, payments: number): MonthAmount => ({
    month,
    amount,
    payments,
  });
  const paycheck = (
    onward: MonthAmount[],
    thisMonthOnly: MonthAmount[],
    current: MonthAmount[] = [entry("2028-08-01", 4600, 2), entry("2028-09-01", 4600, 2)],
  ) => preview({ month: "2028-08-01", current, onward, this_month_only: thisMonthOnly });

  it.each<[string, IncomeChangePreview, { frequency: string; endMonth: string | null }, string[][]]>([
    [
      "a stream paid every 2 weeks speaks per payment, a month's total only with its paydays",
      biweekly,
      every2Weeks,
      [
        [
          "$2,214.50 a payment, starting July 2027",
          "July 2027: 3 payments, $6,643.50. The same every payment after that",
        ],
        [
          "$2,214.50 a payment for July 2027 only",
          "July 2027: 3 payments, $6,643.50. After that, August 2027 is $2,150.00 a payment again",
        ],
      ],
    ],
    [
      "a later raise shows as the payment it changes to",
      preview({
        month: "2027-07-01",
        onward: [
          { month: "2027-07-01", amount: 4429, payments: 2 },
          { month: "2027-08-01", amount: 6643.5, payments: 3 },
          { month: "2028-01-01", amount: 4561.88, payments: 2 },
        ],
        this_month_only: [{ month: "2027-07-01", amount: 4429, payments: 2 }],
      }),
      { frequency: "weekly", endMonth: null },
      [
        [
          "$2,214.50 a payment, starting July 2027",
          "July 2027: 2 payments, $4,429.00. Then January 2028: $2,280.94 a payment",
        ],
        [
          "$2,214.50 a payment for July 2027 only",
          "July 2027: 2 payments, $4,429.00. Later months stay as they are",
        ],
      ],
    ],
    [
      "a monthly stream that ends names its last month",
      preview({
        month: "2027-07-01",
        current: [
          { month: "2027-07-01", amount: 4000, payments: 1 },
          { month: "2027-08-01", amount: 4000, payments: 1 },
        ],
        onward: [
          { month: "2027-07-01", amount: 4120, payments: 1 },
          { month: "2027-08-01", amount: 4120, payments: 1 },
        ],
        this_month_only: [
          { month: "2027-07-01", amount: 4120, payments: 1 },
          { month: "2027-08-01", amount: 4000, payments: 1 },
        ],
      }),
      { frequency: "monthly", endMonth: "2027-08-01" },
      [
        [
          "$4,120.00 a month, starting July 2027",
          "The same every month until the income ends after August 2027",
        ],
        ["$4,120.00 for July 2027 only", "After that, August 2027 is $4,000.00 again"],
      ],
    ],
    [
      "a change in the last month paid says the income ends after it",
      preview({
        month: "2027-08-01",
        onward: [{ month: "2027-08-01", amount: 4429, payments: 2 }],
        this_month_only: [{ month: "2027-08-01", amount: 4429, payments: 2 }],
      }),
      { frequency: "every_2_weeks", endMonth: "2027-08-01" },
      [
        [
          "$2,214.50 a payment, starting August 2027",
          "August 2027: 2 payments, $4,429.00. The same every payment until the income ends after August 2027",
        ],
        [
          "$2,214.50 a payment for August 2027 only",
          "August 2027: 2 payments, $4,429.00. After that, the income ends",
        ],
      ],
    ],
    [
      "a payment set to $0.00 says $0.00 for its month",
      paycheck(
        [entry("2028-08-01", 0, 2), entry("2028-09-01", 0, 2), entry("2028-10-01", 0, 2)],
        [entry("2028-08-01", 0, 2), entry("2028-09-01", 4600, 2), entry("2028-10-01", 4600, 2)],
      ),
      every2Weeks,
      [
        [
          "$0.00 a payment, starting August 2028",
          "August 2028: 2 payments, $0.00. The same every payment after that",
        ],
        [
          "$0.00 a payment for August 2028 only",
          "August 2028: 2 payments, $0.00. After that, September 2028 is $2,300.00 a payment again",
        ],
      ],
    ],
    [
      "a payment set to $10.00 still reads as before",
      paycheck(
        [entry("2028-08-01", 20, 2), entry("2028-09-01", 20, 2)],
        [entry("2028-08-01", 20, 2), entry("2028-09-01", 4600, 2)],
      ),
      every2Weeks,
      [
        [
          "$10.00 a payment, starting August 2028",
          "August 2028: 2 payments, $20.00. The same every payment after that",
        ],
        [
          "$10.00 a payment for August 2028 only",
          "August 2028: 2 payments, $20.00. After that, September 2028 is $2,300.00 a payment again",
        ],
      ],
    ],
    [
      "a monthly stream set to $0.00 for one month",
      paycheck(
        [entry("2028-08-01", 0, 1), entry("2028-09-01", 0, 1)],
        [entry("2028-08-01", 0, 1), entry("2028-09-01", 4000, 1)],
        [entry("2028-08-01", 4000, 1), entry("2028-09-01", 4000, 1)],
      ),
      { frequency: "monthly", endMonth: null },
      [
        ["$0.00 a month, starting August 2028", "The same every month after that"],
        ["$0.00 for August 2028 only", "After that, September 2028 is $4,000.00 again"],
      ],
    ],
    [
      "a month without an entry of its own is not described by the next month paid",
      paycheck(
        [],
        [entry("2028-09-01", 4600, 2), entry("2028-10-01", 4600, 2)],
        [entry("2028-09-01", 4600, 2), entry("2028-10-01", 4600, 2)],
      ),
      every2Weeks,
      [
        ["— a payment, starting August 2028", "The same every payment after that"],
        // Nothing says what August would pay without the change, so nothing is "again".
        ["— a payment for August 2028 only", "After that, September 2028 is $2,300.00 a payment"],
      ],
    ],
    [
      "a next month of its own one-month amount is not paid again",
      paycheck(
        [entry("2028-08-01", 2000, 2), entry("2028-09-01", 2000, 2)],
        [entry("2028-08-01", 2000, 2), entry("2028-09-01", 2800, 2)],
        [entry("2028-08-01", 4600, 2), entry("2028-09-01", 2800, 2)],
      ),
      every2Weeks,
      [
        [
          "$1,000.00 a payment, starting August 2028",
          "August 2028: 2 payments, $2,000.00. The same every payment after that",
        ],
        [
          "$1,000.00 a payment for August 2028 only",
          "August 2028: 2 payments, $2,000.00. After that, September 2028 is $1,400.00 a payment",
        ],
      ],
    ],
    [
      "a month of three paydays after a change in a month of two is paid again per payment",
      paycheck(
        [entry("2028-08-01", 200, 2), entry("2028-09-01", 300, 3)],
        [entry("2028-08-01", 200, 2), entry("2028-09-01", 6900, 3)],
      ),
      every2Weeks,
      [
        [
          "$100.00 a payment, starting August 2028",
          "August 2028: 2 payments, $200.00. The same every payment after that",
        ],
        [
          "$100.00 a payment for August 2028 only",
          "August 2028: 2 payments, $200.00. After that, September 2028 is $2,300.00 a payment again",
        ],
      ],
    ],
    [
      "a monthly stream's next month of its own amount is not paid again",
      paycheck(
        [entry("2028-08-01", 3000, 1), entry("2028-09-01", 3000, 1)],
        [entry("2028-08-01", 3000, 1), entry("2028-09-01", 5000, 1)],
        [entry("2028-08-01", 4000, 1), entry("2028-09-01", 5000, 1)],
      ),
      { frequency: "monthly", endMonth: null },
      [
        ["$3,000.00 a month, starting August 2028", "The same every month after that"],
        ["$3,000.00 for August 2028 only", "After that, September 2028 is $5,000.00"],
      ],
    ],
  ])("%s", (_name, answer, terms, expected) => {
    const choices = durationChoices(answer, answer.month, null, terms);
    expect(choices.map((c) => [c.title, c.detail])).toEqual(expected);
  });

  it("prices a raise of a stream paid every 2 weeks per payment", () => {
    expect(readingChoiceTexts(3, 2150, "every_2_weeks", biweekly).percentTitle).toBe(
      "A 3% raise → $2,214.50 a payment",
    );
  });

  it("notes a duration that already has a change at that month", () => {
    const choices = durationChoices(
      preview({
        existing: {
          onward: { id: 41, kind: "percent", value: 2 },
          this_month_only: { id: 42, kind: "set", value: 5000 },
        },
      }),
      "2027-03-01",
      null,
    );
    expect(choices.map((c) => [c.occupiedBy?.id, c.note])).toEqual([
      [
        41,
        "March 2027 already has a change (+2%). Saving will change that one. It will not add a second change.",
      ],
      [
        42,
        "March 2027 already has a change (set to $5,000.00). Saving will change that one. It will not add a second change.",
      ],
    ]);
  });

  it("offers an edited change only its own duration, which it does not occupy itself", () => {
    const occupied = preview({
      existing: { onward: { id: 40, kind: "percent", value: 2 }, this_month_only: null },
    });
    const choices = durationChoices(occupied, "2027-03-01", adjustment());
    expect(choices.map((c) => [c.key, c.occupiedBy])).toEqual([["onward", null]]);
    expect(durationChoices(occupied, "2027-03-01", adjustment({ one_month: 1 })).map((c) => c.key)).toEqual([
      "month",
    ]);
  });
});

function state(patch: Partial<SubmitState> = {}): SubmitState {
  const reading = readChangeText("2%");
  return {
    editing: null,
    streamId: 7,
    reading,
    unanswered: false,
    change: reading.change,
    month: "2027-03-01",
    label: "",
    sandboxId: null,
    duration: "onward",
    occupiedBy: null,
    saving: false,
    ...patch,
  };
}

describe("the submit button", () => {
  const noDuration = { duration: null };
  it.each<[string, Partial<SubmitState>, string, boolean]>([
    ["while saving", { saving: true }, "Saving…", true],
    ["while the question is unanswered", { unanswered: true, change: null }, "Choose one above", true],
    ["for an edited change", { editing: adjustment(), ...noDuration }, "Save change", false],
    ["for a new live change without a duration", noDuration, "Choose one above", true],
    ["for a new sandbox change", { sandboxId: 3, ...noDuration }, "Save change", false],
    ["on an occupied duration", { occupiedBy: { id: 41, kind: "set", value: 1 } }, "Edit that change", false],
    ["with a duration", {}, "Save change", false],
    ["while an extra is typed", { reading: readChangeText("+500"), change: null }, "Save change", true],
  ])("%s reads %j (disabled: %s)", (_, patch, label, disabled) => {
    expect(submitLabel(state(patch))).toBe(label);
    expect(submitDisabled(state(patch))).toBe(disabled);
  });
});

describe("submitting a change", () => {
  it.each<[string, Partial<SubmitState>, ReturnType<typeof submitOutcome>]>([
    ["an unanswered question does nothing", { unanswered: true, change: null }, { kind: "none" }],
    [
      "no change shows the reading's error",
      { reading: readChangeText("abc%"), change: null },
      { kind: "error", error: PERCENT_REFUSAL },
    ],
    [
      "no change and no error asks for one",
      { reading: readChangeText(""), change: null },
      { kind: "error", error: "Type an amount or a %" },
    ],
    ["no month", { month: null }, { kind: "error", error: "Choose a month in the Starting month field." }],
    ["a new live change without a duration does nothing", { duration: null }, { kind: "none" }],
  ])("%s", (_, patch, outcome) => {
    expect(submitOutcome(state(patch))).toEqual(outcome);
  });

  it("creates a new change with its stream, duration and workspace", () => {
    expect(submitOutcome(state({ duration: "month", label: "COLA yr 1" }))).toEqual({
      kind: "save",
      save: {
        op: "create",
        body: {
          percent: 2,
          effective_month: "2027-03-01",
          label: "COLA yr 1",
          income_stream_id: 7,
          one_month: true,
          sandbox_session_id: null,
        },
      },
    });
    expect(submitOutcome(state({ duration: null, sandboxId: 3, label: " " }))).toMatchObject({
      save: { op: "create", body: { one_month: false, sandbox_session_id: 3, label: null } },
    });
  });

  it("edits the change that occupies the chosen duration instead of adding one", () => {
    expect(submitOutcome(state({ occupiedBy: { id: 41, kind: "set", value: 1 } }))).toEqual({
      kind: "save",
      save: { op: "update", id: 41, body: { percent: 2, effective_month: "2027-03-01", label: null } },
    });
  });

  it("saves an edited change, moved or not, as an update of itself", () => {
    const reading = readChangeText("5200");
    expect(
      submitOutcome(
        state({
          editing: adjustment(),
          reading,
          change: reading.change,
          month: "2027-06-01",
          duration: null,
        }),
      ),
    ).toEqual({
      kind: "save",
      save: { op: "update", id: 40, body: { new_amount: 5200, effective_month: "2027-06-01", label: null } },
    });
  });
});

describe("the previews", () => {
  const live = { live: true, month: "2027-03-01", moving: false };
  it.each<[string, Parameters<typeof mainPreviewBody>[2], boolean]>([
    ["a live change", live, true],
    ["a sandbox change", { ...live, live: false }, false],
    ["no month", { ...live, month: null }, false],
    ["a moved change", { ...live, moving: true }, false],
  ])("%s is previewed: %s", (_, at, previewed) => {
    const body = mainPreviewBody(7, { percent: 2 }, at);
    expect(body).toEqual(
      previewed ? { income_stream_id: 7, effective_month: "2027-03-01", percent: 2, count: 24 } : null,
    );
    expect(percentPreviewBody(7, readChangeText("3"), true, at)).toEqual(
      previewed ? { income_stream_id: 7, effective_month: "2027-03-01", percent: 3, count: 0 } : null,
    );
  });

  it("previews nothing without a change, and prices a percent only while asking", () => {
    expect(mainPreviewBody(7, null, live)).toBeNull();
    expect(percentPreviewBody(7, readChangeText("3"), false, live)).toBeNull();
  });
});

describe("an extra", () => {
  // The forecast counts March 2027 through January 2028.
  const COUNTED = { first: "2027-03-01", last: "2028-01-01" };
  const NOTE =
    "An extra $500.00 is one-time income, not a new pay rate: it shows as its own entry under the paycheck and is checked off on its own.";

  it("is offered as one-time income in the change month", () => {
    expect(extraTexts(500, "2027-03-01", COUNTED)).toEqual({
      note: NOTE,
      button: "Add $500.00 as one-time income in March 2027 →",
    });
    expect(extraTexts(500, null, COUNTED).button).toBeNull();
    expect(extraAsOneTime(500, "2027-03-01", "Union salary", null)).toEqual({
      month: "2027-03-01",
      addOneTime: { amount: 500, label: "Extra – Union salary", accountId: null },
    });
  });

  it.each([
    [
      "after the forecast's end",
      "2028-05-01",
      "The forecast ends in January 2028, so it does not count this item. Pick a month up to then to count it.",
    ],
    [
      "in a past month",
      "2027-01-01",
      "January 2027 has passed, so the forecast does not count this item. Pick a month from March 2027 on to count it.",
    ],
  ])("is not sent to Cash Flow %s, and the form says why", (_case, month, why) => {
    expect(extraTexts(500, month, COUNTED)).toEqual({ note: `${NOTE} ${why}`, button: null });
  });
});
