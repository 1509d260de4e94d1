import { describe, expect, it } from "vitest";
import {
  errorCodeFor,
  errorMessage,
  failureReason,
  fieldFromMessage,
  FRIENDLY_MESSAGES,
  friendlyMessage,
  makeUiError,
} from "./errors";

const TECH = "Tallyroost could not save this. Please try again. (Technical detail \u2013 ";

describe("friendlyMessage", () => {
  it.each<[string | undefined, string]>([
    ["label required", "Type a short name in the Label field."],
    ["  invalid: label required \n", "Type a short name in the Label field."],
    ["ERROR: month required", "Choose a month."],
    ["Invalid:label required", "Type a short name in the Label field."],
    ["amount must be non-negative", FRIENDLY_MESSAGES["amount must be non-negative"]!],
    // Only whole texts match a row, and only with their own letter case.
    ["Label required", "Label required"],
    ["label required!", `${TECH}label required!)`],
    // Lower-case technical texts get the detail sentence, without the prefix.
    ["open db: unable to open database file", `${TECH}open db: unable to open database file)`],
    ["invalid: amount must be a number or null", `${TECH}amount must be a number or null)`],
    ["error: open db: disk I/O error", `${TECH}open db: disk I/O error)`],
    // A refusal written for the user is its sentence alone, whichever command sent it.
    ["invalid: Pick an account first.", "Pick an account first."],
    [
      "invalid: The end month can't be before the start month.",
      "The end month can't be before the start month.",
    ],
    ["Error: That Harvest scenario no longer exists.", "That Harvest scenario no longer exists."],
    ["sqlite: database is locked", `${TECH}sqlite: database is locked)`],
    ["invalid: ", "invalid:"],
    // A command's own prefix never shows: its refusal is the sentence after it, capitalised, and
    // any other failure the detail sentence.
    ["create_bill: invalid: Type a name.", "Type a name."],
    ["create_bill: invalid: amount must be non-negative", FRIENDLY_MESSAGES["amount must be non-negative"]!],
    ["create_transfer: invalid: amount must be a number or null", "Amount must be a number or null."],
    [' close_account: Invalid: "Everyday" can\'t be closed yet. ', '"Everyday" can\'t be closed yet.'],
    ["update_bill: sqlite: database is locked", `${TECH}sqlite: database is locked)`],
    ["list_bills: month parse: 2027-13", `${TECH}month parse: 2027-13)`],
    ["create_bill: invalid: ", "create_bill: invalid:"],
    ["strategy_preview:   Budget too small.", "Budget too small."],
    ["list_bills: Tallyroost could not update your data.", "Tallyroost could not update your data."],
    ["confirm_required", "confirm_required"],
    ["", ""],
    [undefined, ""],
  ])("%j shows %j", (text, shown) => {
    expect(friendlyMessage(text)).toBe(shown);
  });

  it("knows every row of its table", () => {
    for (const [raw, sentence] of Object.entries(FRIENDLY_MESSAGES)) {
      expect(friendlyMessage(`invalid: ${raw}`)).toBe(sentence);
    }
    expect(friendlyMessage("toString")).toBe("toString");
  });
});

describe("errorCodeFor", () => {
  it.each<[string | null | undefined, string]>([
    ["cc_set_mode: confirm_required: 3 payments would be removed", "confirm_required"],
    ["strategy_apply: invalid: $50.00 is below the cards' combined minimum payments", "budget_below_minimum"],
    ["confirm_required and below the cards' combined minimum payments", "confirm_required"],
    ["Confirm_Required", "error"],
    ["name required", "error"],
    [null, "error"],
    [undefined, "error"],
  ])("%j has code %s", (text, code) => {
    expect(errorCodeFor(text)).toBe(code);
  });
});

describe("fieldFromMessage", () => {
  it.each<[string | null, string | null]>([
    ["Type a short name in the Label field.", "Label"],
    ["Type an amount in the Amount field, for example 120.00.", "Amount"],
    ["Choose a month in the Start month field.", "Start month"],
    ["Choose a month.", null],
    ["Type it in the Notes fields.", null],
    [null, null],
  ])("%j names %j", (message, field) => {
    expect(fieldFromMessage(message)).toBe(field);
  });
});

describe("makeUiError", () => {
  it("keeps the raw text as detail and derives the code unless one is given", () => {
    const derived = makeUiError(" invalid: name required");
    expect(derived).toBeInstanceOf(Error);
    expect(derived.message).toBe("Type a name in the Name field.");
    expect(derived.detail).toBe(" invalid: name required");
    expect(derived.code).toBe("error");

    const given = makeUiError("nothing in the text", "confirm_required");
    expect(given.code).toBe("confirm_required");
  });
});

describe("failureReason", () => {
  it.each<[unknown, string]>([
    [makeUiError("mark_complete: sqlite: database is locked"), "sqlite: database is locked"],
    [makeUiError("invalid: month required"), "Choose a month"],
    [new Error("the new item could not be read back"), "the new item could not be read back"],
  ])("%s reads %j inside another sentence", (failure, reason) => {
    expect(failureReason(failure)).toBe(reason);
  });
});

describe("errorMessage", () => {
  it("reads an Error's message and turns anything else into text", () => {
    expect(errorMessage(new Error("disk full"))).toBe("disk full");
    expect(errorMessage("plain text")).toBe("plain text");
    expect(errorMessage(42)).toBe("42");
    expect(errorMessage(undefined)).toBe("undefined");
  });
});
