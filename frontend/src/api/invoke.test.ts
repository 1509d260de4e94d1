import { describe, expect, it, vi } from "vitest";
import type { Bridge } from "./bridge";
import { makeInvoke, toUiError } from "./invoke";

function rejectingWith(reason: unknown): Bridge {
  return { invoke: () => Promise.reject(reason) };
}

describe("invokeCommand", () => {
  it("answers the command's value unchanged", async () => {
    const answer = { blocked: false, list: [1, 2] };
    const bridge: Bridge = { invoke: vi.fn(async () => answer) };
    await expect(makeInvoke(bridge)("startup_state", {})).resolves.toBe(answer);
    expect(bridge.invoke).toHaveBeenCalledWith("startup_state", {});
  });

  it.each<[string, unknown, { message: string; code: string; detail: string }]>([
    [
      "a CommandError keeps its code whatever its detail says",
      { code: "confirm_required", detail: "cc_set_mode: invalid: name required" },
      {
        message: "Type a name in the Name field.",
        code: "confirm_required",
        detail: "cc_set_mode: invalid: name required",
      },
    ],
    [
      "a CommandError's detail is made friendly",
      { code: "error", detail: "invalid: label required" },
      { message: "Type a short name in the Label field.", code: "error", detail: "invalid: label required" },
    ],
    [
      "a refusal answered without the command's name",
      { code: "error", detail: "invalid: The end month can't be before the start month." },
      {
        message: "The end month can't be before the start month.",
        code: "error",
        detail: "invalid: The end month can't be before the start month.",
      },
    ],
    [
      "a failure of the database answered without the command's name",
      { code: "error", detail: "sqlite: database is locked" },
      {
        message:
          "Tallyroost could not save this. Please try again. (Technical detail \u2013 sqlite: database is locked)",
        code: "error",
        detail: "sqlite: database is locked",
      },
    ],
    [
      "a CommandError without detail falls back to its code",
      { code: "error" },
      { message: "error", code: "error", detail: "error" },
    ],
    [
      "a plain text takes its code from the rules",
      "strategy_apply: invalid: $10.00 is below the cards' combined minimum payments ($25.00)",
      {
        message: "$10.00 is below the cards' combined minimum payments ($25.00).",
        code: "budget_below_minimum",
        detail: "strategy_apply: invalid: $10.00 is below the cards' combined minimum payments ($25.00)",
      },
    ],
    [
      "the shell's own refusal of an argument",
      "invalid args `accountId` for command `update_account`: missing",
      {
        message:
          "Tallyroost could not save this. Please try again. (Technical detail \u2013 invalid args `accountId` for command `update_account`: missing)",
        code: "error",
        detail: "invalid args `accountId` for command `update_account`: missing",
      },
    ],
    [
      "any other value becomes its JSON text",
      { reason: 1 },
      { message: '{"reason":1}', code: "error", detail: '{"reason":1}' },
    ],
    ["null becomes its JSON text", null, { message: "null", code: "error", detail: "null" }],
    ["a number becomes its JSON text", 42, { message: "42", code: "error", detail: "42" }],
  ])("%s", async (_case, reason, expected) => {
    const error = await makeInvoke(rejectingWith(reason))("any_command", {}).then(
      () => null,
      (e: unknown) => e,
    );
    expect(error).toBeInstanceOf(Error);
    expect(error).toMatchObject(expected);
  });

  it("re-throws an error object unchanged", async () => {
    const original = new TypeError("boom");
    await expect(makeInvoke(rejectingWith(original))("any_command", {})).rejects.toBe(original);
    expect(toUiError(original)).toBe(original);
  });

  it("fails without a bridge", async () => {
    await expect(makeInvoke(null)("startup_state", {})).rejects.toMatchObject({
      code: "error",
      detail: "desktop bridge not found",
    });
  });
});
