import { afterEach, describe, expect, it, vi } from "vitest";
import {
  ACCOUNT_COLORS,
  AMOUNT_MISSING,
  AMOUNT_ZERO_REFUSAL,
  CENTS_REFUSAL,
  FREQUENCY_LABELS,
  MINUS_SIGN_REFUSAL,
  MONTH_NAMES,
  MONTH_SHORT,
  accountColor,
  addMonths,
  AMOUNT_DIGITS_REFUSAL,
  COMMA_REFUSAL,
  PERCENT_MINUS_REFUSAL,
  PERCENT_DIGITS_REFUSAL,
  PERCENT_REFUSAL,
  amountProblem,
  fractionPercentText,
  percentProblem,
  percentToFraction,
  percentValue,
  currentMonthStart,
  formatDayShort,
  formatMoney,
  formatMoneyAxis,
  formatMoneyFlow,
  moneyFlowTone,
  minusSignProblem,
  formatMonthLong,
  formatMonthTick,
  fromMonthInput,
  monthStartOf,
  monthsBetween,
  parseAmount,
  parseInteger,
  enteredNumberText,
  pastedNumberText,
  SPACE_REFUSAL,
  sanitizeNumberText,
  typedNumberText,
  toMonthInput,
  wholeNumberProblem,
} from ".";
import type { NumberKind } from ".";

describe("formatMoney", () => {
  it.each([
    [-0.004, "$0.00"],
    [-0.005, "$0.00"],
    [-0.006, "-$0.01"],
    [0, "$0.00"],
    [-0, "$0.00"],
    [1234.5, "$1,234.50"],
    [-12, "-$12.00"],
    [0.125, "$0.13"],
    [-0.125, "-$0.13"],
    [1234567.891, "$1,234,567.89"],
    [null, "\u2014"],
    [undefined, "\u2014"],
    [Number.NaN, "\u2014"],
  ])("%s gives %s", (amount, text) => {
    expect(formatMoney(amount)).toBe(text);
  });
});

describe("formatMoneyFlow", () => {
  it.each<[number | null, "in" | "out", string]>([
    [2150, "in", "+$2,150.00"],
    [124.01, "out", "\u2212$124.01"],
    // Below zero the money moves the other way: still one sign.
    [-124.01, "out", "+$124.01"],
    [-500, "in", "\u2212$500.00"],
    [0, "out", "$0.00"],
    [-0.004, "in", "$0.00"],
    [0.004, "out", "$0.00"],
    [null, "in", "\u2014"],
  ])("%s going %s reads %s", (amount, direction, text) => {
    expect(formatMoneyFlow(amount, direction)).toBe(text);
  });

  it.each<[number, "in" | "out", string]>([
    [2150, "in", "positive"],
    [124.01, "out", "negative"],
    [-124.01, "out", "positive"],
    [-500, "in", "negative"],
    [0, "in", "muted"],
    [-0.004, "out", "muted"],
  ])("%s going %s is coloured %s", (amount, direction, tone) => {
    expect(moneyFlowTone(amount, direction)).toBe(tone);
  });
});

describe("formatMoneyAxis", () => {
  it.each([
    [999_999.6, "$1,000,000"],
    [1_000_000, "$1M"],
    [1_500_000, "$1.5M"],
    [2_000_000, "$2M"],
    [-3_240_000, "-$3.2M"],
    [12_345.67, "$12,346"],
    [-0.4, "$0"],
    [0.49, "$0"],
    [0, "$0"],
    [-250, "-$250"],
  ])("%s gives %s", (amount, text) => {
    expect(formatMoneyAxis(amount)).toBe(text);
  });
});

describe("month texts", () => {
  it.each([
    ["2027-03-01", "March 2027"],
    ["2027-03-17", "March 2027"],
    ["2027-12", "December 2027"],
    ["", "\u2014"],
    [null, "\u2014"],
  ])("formatMonthLong(%s) is %s", (month, text) => {
    expect(formatMonthLong(month)).toBe(text);
  });

  it.each([
    ["2027-03-01", 1, "Mar '27"],
    ["2027-03-01", 8, "Mar '27"],
    ["2027-03-01", 9, "2027"],
    ["2030-01-01", 12, "2030"],
    ["", 1, ""],
  ])("formatMonthTick(%s, %s) is %s", (month, spacing, text) => {
    expect(formatMonthTick(month, spacing)).toBe(text);
  });

  it("ticks default to a spacing of one month", () => {
    expect(formatMonthTick("2027-11-01")).toBe("Nov '27");
  });

  it("names the months in order", () => {
    expect(MONTH_SHORT).toEqual([
      "Jan",
      "Feb",
      "Mar",
      "Apr",
      "May",
      "Jun",
      "Jul",
      "Aug",
      "Sep",
      "Oct",
      "Nov",
      "Dec",
    ]);
    expect(MONTH_NAMES[0]).toBe("January");
    expect(MONTH_NAMES[11]).toBe("December");
  });

  it.each([
    [new Date(2027, 2, 31, 23, 59), "2027-03-01"],
    [new Date(2026, 11, 1), "2026-12-01"],
    ["2027-03-07", "2027-03-01"],
    ["2027-01-01", "2027-01-01"],
  ])("monthStartOf(%s) is %s", (value, month) => {
    expect(monthStartOf(value)).toBe(month);
  });

  it.each([
    ["2027-03-01", "2027-03"],
    ["", ""],
    [null, ""],
  ])("toMonthInput(%s) is %s", (month, value) => {
    expect(toMonthInput(month)).toBe(value);
  });

  it.each([
    ["2027-03", "2027-03-01"],
    ["", null],
  ])("fromMonthInput(%s) is %s", (value, month) => {
    expect(fromMonthInput(value)).toBe(month);
  });

  it.each([
    ["2027-03-01", 1, "2027-04-01"],
    ["2027-12-01", 1, "2028-01-01"],
    ["2027-01-01", -1, "2026-12-01"],
    ["2027-03-01", -27, "2024-12-01"],
    ["2027-03-01", 0, "2027-03-01"],
  ])("addMonths(%s, %s) is %s", (month, count, result) => {
    expect(addMonths(month, count)).toBe(result);
    expect(monthsBetween(month, result)).toBe(count);
  });
});

describe("clock-dependent helpers", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it("currentMonthStart follows the local clock", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2031, 6, 19, 10));
    expect(currentMonthStart()).toBe("2031-07-01");
  });

  it("formatDayShort shows the local day", () => {
    const expected = new Date(2025, 2, 7).toLocaleDateString(undefined, {
      weekday: "short",
      month: "short",
      day: "numeric",
    });
    expect(formatDayShort("2025-03-07")).toBe(expected);
    expect(formatDayShort("")).toBe("");
  });
});

describe("parseAmount", () => {
  it.each([
    ["$1,234.50", 1234.5],
    ["12-3", 12],
    ["-45.5", -45.5],
    ["abc", 0],
    ["", 0],
    [".5", 0.5],
    [7.9, 7.9],
    [-7.9, -7.9],
    [Number.POSITIVE_INFINITY, 0],
    [Number.NaN, 0],
    [null, 0],
    [undefined, 0],
  ])("%s gives %s", (value, amount) => {
    expect(parseAmount(value)).toBe(amount);
  });
});

describe("parseInteger", () => {
  it.each([
    [7.9, 7],
    [-7.9, -7],
    [-0.5, 0],
    ["42", 42],
    ["1,200", 1200],
    ["-12 months", -12],
    ["abc", null],
    ["-", null],
    ["   ", null],
    ["", null],
    [null, null],
    [undefined, null],
    [Number.NaN, null],
  ])("%s gives %s", (value, whole) => {
    expect(parseInteger(value)).toBe(whole);
  });
});

describe("sanitizeNumberText", () => {
  it.each<[string, NumberKind, string]>([
    ["12.3.4", "money", "12.3.4"],
    // A percent field keeps what is typed, so its form can refuse what is not a plain number.
    ["12.3.4", "percent", "12.3.4"],
    ["12.3.4", "integer", "1234"],
    ["-5-0", "money", "-50"],
    ["-5-0", "percent", "-5-0"],
    ["-5-0", "integer", "50"],
    ["$1,234.50", "money", "1,234.50"],
    ["1.234,56", "money", "1.234,56"],
    ["1,234", "percent", "1,234"],
    ["4,25", "percent", "4,25"],
    ["1e3", "percent", "1e3"],
    ["abc", "money", ""],
    ["5-", "money", "5"],
    ["--5", "money", "-5"],
    // Digits of other scripts stay, for the form to refuse in words rather than find no amount.
    ["\u0661\u0662\u0663", "money", "\u0661\u0662\u0663"],
    ["\u0662\u0660\u0665\u0660", "integer", "\u0662\u0660\u0665\u0660"],
    ["\uff15a", "money", "\uff15"],
  ])("%s as %s leaves %s", (text, kind, kept) => {
    expect(sanitizeNumberText(text, kind)).toBe(kept);
  });

  it("treats the text as money by default", () => {
    expect(sanitizeNumberText("-1,2.3")).toBe("-1,2.3");
  });
});

describe("pastedNumberText", () => {
  // A paste is read as one typed: a plain amount is taken as meant, any other text stays as pasted
  // and its field refuses it, so what is stored is never other than what the field shows. Each row:
  // pasted, what the field then holds, and its refusal in a field that takes a minus (a balance)
  // and in one that does not (a bill), with the amount stored where it is taken.
  it.each<[string, string, string | null, string | null, number | null]>([
    ["(50.00)", "(50.00)", AMOUNT_DIGITS_REFUSAL, AMOUNT_DIGITS_REFUSAL, null],
    ["\u22121,234.56", "-1,234.56", null, MINUS_SIGN_REFUSAL, -1234.56],
    ["1,234.56-", "1,234.56-", AMOUNT_DIGITS_REFUSAL, AMOUNT_DIGITS_REFUSAL, null],
    ["1e3", "1e3", AMOUNT_DIGITS_REFUSAL, AMOUNT_DIGITS_REFUSAL, null],
    ["12-3", "12-3", AMOUNT_DIGITS_REFUSAL, AMOUNT_DIGITS_REFUSAL, null],
    ["1.5k", "1.5k", AMOUNT_DIGITS_REFUSAL, AMOUNT_DIGITS_REFUSAL, null],
    ["12abc", "12abc", AMOUNT_DIGITS_REFUSAL, AMOUNT_DIGITS_REFUSAL, null],
    ["4,25", "4,25", COMMA_REFUSAL, COMMA_REFUSAL, null],
    ["1.234,56", "1.234,56", CENTS_REFUSAL, CENTS_REFUSAL, null],
    ["12.345", "12.345", CENTS_REFUSAL, CENTS_REFUSAL, null],
    ["$1,234.56", "1,234.56", null, null, 1234.56],
    [" $ 1,234.56\n", "1,234.56", null, null, 1234.56],
    ["1\u00a0234.50", "1234.50", null, null, 1234.5],
    ["-$50", "-50", null, MINUS_SIGN_REFUSAL, -50],
    ["\u2212$50", "-50", null, MINUS_SIGN_REFUSAL, -50],
    ["$-50", "-50", null, MINUS_SIGN_REFUSAL, -50],
    ["--50", "--50", AMOUNT_DIGITS_REFUSAL, MINUS_SIGN_REFUSAL, null],
    ["-$-50", "-$-50", AMOUNT_DIGITS_REFUSAL, MINUS_SIGN_REFUSAL, null],
    [".5", ".5", null, null, 0.5],
    ["$", "$", AMOUNT_MISSING, AMOUNT_MISSING, null],
    ["12\n34 x", "12 34 x", AMOUNT_DIGITS_REFUSAL, AMOUNT_DIGITS_REFUSAL, null],
    // Blanks inside an amount are taken only between groups of three digits.
    ["12 345 678.90", "12345678.90", null, null, 12345678.9],
    ["- $ 1 234", "-1234", null, MINUS_SIGN_REFUSAL, -1234],
    ["12 12  12 ", "12 12  12 ", SPACE_REFUSAL, SPACE_REFUSAL, null],
    ["1 23", "1 23", SPACE_REFUSAL, SPACE_REFUSAL, null],
    ["1234 567", "1234 567", SPACE_REFUSAL, SPACE_REFUSAL, null],
    ["1 234. 50", "1 234. 50", CENTS_REFUSAL, CENTS_REFUSAL, null],
  ])("%j is held as %j", (pasted, held, signedProblem, unsignedProblem, stored) => {
    expect(pastedNumberText(pasted)).toBe(held);
    expect(amountProblem(held, { signed: true })).toBe(signedProblem);
    expect(amountProblem(held)).toBe(unsignedProblem);
    if (signedProblem === null) expect(parseAmount(held)).toBe(stored);
  });

  it.each<[string, NumberKind, string]>([
    // A percent keeps its text, the typographic minus read as one.
    ["4,25", "percent", "4,25"],
    ["\u22122.5 %", "percent", "-2.5 %"],
    // A whole number is taken when plain, else kept as it came for its field to refuse.
    [" 2050\n", "integer", "2050"],
    ["2,050", "integer", "2,050"],
    ["20.50", "integer", "20.50"],
    ["-2050", "integer", "-2050"],
    ["2050.5", "integer", "2050.5"],
    ["\u0662\u0660\u0665\u0660", "integer", "\u0662\u0660\u0665\u0660"],
  ])("%j in a %s field is held as %j", (pasted, kind, held) => {
    expect(pastedNumberText(pasted, kind)).toBe(held);
  });
});

describe("wholeNumberProblem", () => {
  it.each<[string, string | null]>([
    ["2050", null],
    [" 2050 ", null],
    ["", null],
    ["20.50", "Type the year as a whole number, such as 2066."],
    ["-2050", "Type the year as a whole number, such as 2066."],
    ["2,050", "Type the year as a whole number, such as 2066."],
    ["\u0662\u0660\u0665\u0660", "Type the year in digits, such as 2066."],
    ["20\uff15", "Type the year in digits, such as 2066."],
  ])("%j: %s", (text, problem) => {
    expect(wholeNumberProblem(text, "year", 2066)).toBe(problem);
  });
});

describe("typedNumberText", () => {
  it.each<[string, string, string]>([
    // A clean field filters what is typed into it.
    ["12", "12-", "12"],
    ["", "$5", "5"],
    // A refused paste is mended as typed: nothing in it is dropped unseen.
    ["12abc", "12ab", "12ab"],
    ["(50.00)", "(50.00", "(50.00"],
    ["12-3", "12-39", "12-39"],
  ])("%j becoming %j holds %j", (previous, next, held) => {
    expect(typedNumberText(previous, next)).toBe(held);
  });
});

describe("enteredNumberText", () => {
  // The field's text before and after a change, where its selection stood as the change began,
  // whether the change came in whole whatever its length, and what the field then holds.
  it.each<[string, string, [number, number] | null, boolean, string, number | null]>([
    // One character typed is filtered as a key is.
    ["12", "12-", [2, 2], false, "12", null],
    ["", "$", [0, 0], false, "", null],
    ["12abc", "12ab", null, false, "12ab", null],
    // More than one character at once is read as a paste, from the piece the change put in.
    ["", "(50.00)", [0, 0], false, "(50.00)", 7],
    ["", "1e3", null, false, "1e3", 3],
    ["", "\u0661\u0662\u0663", null, false, "\u0661\u0662\u0663", 3],
    ["", "\u22121,234.56", null, false, "-1,234.56", 9],
    ["260", "$ 1,000", [0, 3], false, "1,000", 5],
    ["12", "1$5.002", [1, 1], false, "15.002", 5],
    // Where the selection is known, the piece is what replaced it: "22" over the "2" of "12".
    ["12", "122", [1, 2], false, "122", 3],
    ["12", "1$22", [1, 2], false, "122", 3],
    // Otherwise it is what lies between what both texts share at their ends.
    ["100", "1$5 00", null, false, "1500", 2],
    // A paste of one character is still a paste.
    ["12", "12a", [2, 2], true, "12a", 3],
    ["1900", "1500", [1, 2], true, "1500", 2],
    // A selection that does not fit the change is not trusted.
    ["123", "12", [3, 3], false, "12", null],
  ])("%j becoming %j over %j (whole: %s) holds %j", (previous, next, range, whole, held, caret) => {
    const selection = range === null ? null : { start: range[0], end: range[1] };
    expect(enteredNumberText(previous, next, "money", selection, whole)).toEqual({ text: held, caret });
  });

  it.each<[NumberKind, string, string]>([
    ["percent", "4,25", "4,25"],
    ["integer", "2,050", "2,050"],
    ["integer", " 2050 ", "2050"],
    ["integer", "\u0661\u0662", "\u0661\u0662"],
  ])("in a %s field %j entered whole holds %j", (kind, text, held) => {
    expect(enteredNumberText("", text, kind).text).toBe(held);
  });
});

describe("accountColor", () => {
  it.each([
    [1, "#3B82F6"],
    [12, "#BE185D"],
    [13, "#3B82F6"],
    [0, "#BE185D"],
    [-11, "#3B82F6"],
    [2, "#EC4899"],
  ])("id %s is %s", (id, colour) => {
    expect(accountColor(id)).toBe(colour);
  });

  it("has twelve colours", () => {
    expect(ACCOUNT_COLORS).toHaveLength(12);
  });
});

describe("FREQUENCY_LABELS", () => {
  it.each([
    ["weekly", "Weekly"],
    ["every_2_weeks", "Every 2 weeks"],
    ["twice_a_month", "Twice a month"],
    ["monthly", "Monthly"],
    ["every_2_months", "Every 2 months"],
    ["quarterly", "Quarterly"],
    ["semiannual", "Every 6 months"],
    ["annual", "Annual"],
    ["when_planned", "When you plan it"],
  ])("%s reads %s", (frequency, label) => {
    expect(FREQUENCY_LABELS[frequency]).toBe(label);
  });
});

describe("minusSignProblem", () => {
  it.each([
    ["-40", MINUS_SIGN_REFUSAL],
    ["-0.01", MINUS_SIGN_REFUSAL],
    [" -1200.50", MINUS_SIGN_REFUSAL],
    ["-0", MINUS_SIGN_REFUSAL],
    ["-", MINUS_SIGN_REFUSAL],
    ["40", null],
    ["0", null],
    ["", null],
    [null, null],
  ])("%j gives %j", (text, error) => {
    expect(minusSignProblem(text)).toBe(error);
  });
});

describe("amountProblem", () => {
  // The sign rule belongs to amounts whose item says which way the money goes; a balance may be
  // below zero, and an optional amount may be left empty.
  it.each<[string, Parameters<typeof amountProblem>[1], string | null]>([
    ["120", {}, null],
    ["0", {}, null],
    ["1,234.56", {}, null],
    ["12.5", {}, null],
    ["12.", {}, null],
    [".5", {}, null],
    ["", {}, AMOUNT_MISSING],
    ["   ", {}, AMOUNT_MISSING],
    ["abc", {}, AMOUNT_DIGITS_REFUSAL],
    // Digits of other scripts are no amount's digits, nor a missing amount.
    ["\u0661\u0662\u0663", {}, AMOUNT_DIGITS_REFUSAL],
    ["\uff11\uff12\uff13", { optional: true }, AMOUNT_DIGITS_REFUSAL],
    ["1\u0662.50", { signed: true }, AMOUNT_DIGITS_REFUSAL],
    ["$", {}, AMOUNT_MISSING],
    [".", {}, AMOUNT_MISSING],
    ["12.345", {}, CENTS_REFUSAL],
    ["1.234,56", {}, CENTS_REFUSAL],
    ["1.2.3", {}, CENTS_REFUSAL],
    ["-5", {}, MINUS_SIGN_REFUSAL],
    ["-5.123", {}, MINUS_SIGN_REFUSAL],
    ["-5", { signed: true }, null],
    ["-", { signed: true }, AMOUNT_MISSING],
    ["-5.123", { signed: true }, CENTS_REFUSAL],
    ["", { optional: true }, null],
    ["abc", { optional: true }, AMOUNT_DIGITS_REFUSAL],
    ["0.001", { optional: true }, CENTS_REFUSAL],
    ["$1,234.56", {}, null],
    ["1e3", {}, AMOUNT_DIGITS_REFUSAL],
    ["12,345", {}, null],
    ["-$1,234,567.89", { signed: true }, null],
    ["4,25", {}, COMMA_REFUSAL],
    ["1,2,3", {}, COMMA_REFUSAL],
    ["1234,567", {}, COMMA_REFUSAL],
    [",5", { optional: true }, COMMA_REFUSAL],
    ["12abc", { optional: true }, AMOUNT_DIGITS_REFUSAL],
    ["-1e3", { signed: true }, AMOUNT_DIGITS_REFUSAL],
    ["0", { optional: true, aboveZero: true }, AMOUNT_ZERO_REFUSAL],
    ["$0.00", { optional: true, aboveZero: true }, AMOUNT_ZERO_REFUSAL],
    [".0", { aboveZero: true }, AMOUNT_ZERO_REFUSAL],
    ["0.01", { aboveZero: true }, null],
    ["1,000", { aboveZero: true }, null],
    ["", { optional: true, aboveZero: true }, null],
    ["", { aboveZero: true }, AMOUNT_MISSING],
    ["0.001", { aboveZero: true }, CENTS_REFUSAL],
    ["-0", { aboveZero: true }, MINUS_SIGN_REFUSAL],
    [" 1 234.56 ", {}, null],
    ["$ 1 234", {}, null],
    ["12 12  12 ", {}, SPACE_REFUSAL],
    ["1 2", { optional: true }, SPACE_REFUSAL],
    ["1  234", {}, SPACE_REFUSAL],
  ])("%j with %j gives %j", (text, rule, problem) => {
    expect(amountProblem(text, rule)).toBe(problem);
  });
});

describe("percentProblem and percentValue", () => {
  // A percent is a plain number; a field without one holds no rate.
  it.each<[string | null, Parameters<typeof percentProblem>[1], string | null, number | null]>([
    ["4.25", {}, null, 4.25],
    [" 4.25 % ", {}, null, 4.25],
    ["0", {}, null, 0],
    ["7.", {}, null, 7],
    [".5", {}, null, 0.5],
    ["250", {}, null, 250],
    ["", {}, null, null],
    ["   ", {}, null, null],
    [null, {}, null, null],
    ["4,25", {}, PERCENT_REFUSAL, null],
    ["1.234,56", {}, PERCENT_REFUSAL, null],
    ["1.2.3", {}, PERCENT_REFUSAL, null],
    ["1e3", {}, PERCENT_REFUSAL, null],
    ["abc", {}, PERCENT_REFUSAL, null],
    ["%", {}, PERCENT_REFUSAL, null],
    ["\u0664.\u0662\u0665", {}, PERCENT_DIGITS_REFUSAL, null],
    ["-\u0664", { signed: true }, PERCENT_DIGITS_REFUSAL, null],
    [".", {}, PERCENT_REFUSAL, null],
    ["4.25%%", {}, PERCENT_REFUSAL, null],
    ["+2", {}, PERCENT_REFUSAL, null],
    ["-2", {}, PERCENT_MINUS_REFUSAL, null],
    ["-2,5", {}, PERCENT_MINUS_REFUSAL, null],
    ["-2", { signed: true }, null, -2],
    ["- 3 %", { signed: true }, null, -3],
    ["+2", { signed: true }, null, 2],
    ["-2,5", { signed: true }, PERCENT_REFUSAL, null],
  ])("%j with %j gives %j and reads %j", (text, rule, problem, value) => {
    expect(percentProblem(text, rule)).toBe(problem);
    expect(percentValue(text, rule)).toBe(value);
  });

  it.each<[number, number]>([
    [4.25, 0.0425],
    [24.99, 0.2499],
    [2.9, 0.029],
    [0.5, 0.005],
    [425, 4.25],
    [3.123456789, 0.03123457],
  ])("%d %% is stored as the fraction %d", (percent, fraction) => {
    expect(percentToFraction(percent)).toBe(fraction);
  });

  it.each<[number, string]>([
    [0.0425, "4.25"],
    [0.24989999999999998, "24.99"],
    [0.123456, "12.3456"],
    [4.25, "425"],
    [0, "0"],
  ])("the fraction %d is shown as %j", (fraction, text) => {
    expect(fractionPercentText(fraction)).toBe(text);
  });
});
