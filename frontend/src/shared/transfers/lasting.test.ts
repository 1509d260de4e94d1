import { describe, expect, it } from "vitest";
import type { TransferChange } from "./accounts";
import { initialTransferForm, transferRequestBody } from "./form";
import type { TransferFormState } from "./form";
import {
  editSave,
  lastingChoiceProblem,
  lastingChoiceTexts,
  lastingNote,
  lastingOverrides,
  withLastingChoices,
} from "./lasting";
import { testTransfer } from "./testFixtures";

const TODAY = "2026-12-01";

function change(over: Partial<TransferChange>): TransferChange {
  return {
    id: 40,
    effective_month: TODAY,
    kind: "amount",
    value: 600,
    one_month: 0,
    sandbox_session_id: null,
    ...over,
  };
}

// A $500 monthly transfer from December 2026 with the given changes, and its form with `patch`.
function edited(changes: TransferChange[], patch: Partial<TransferFormState>) {
  const initial = testTransfer({ amount: 500, start_month: TODAY, changes });
  const state = { ...initialTransferForm(initial), ...patch };
  return { initial, state, overrides: lastingOverrides(initial, state, TODAY) };
}

describe("the lasting changes that override an edited amount", () => {
  it("names a change from the first month: no coming month would use the new amount", () => {
    const { overrides } = edited([change({})], { amount: "700" });
    expect(overrides).toHaveLength(1);
    const [override] = overrides;
    expect(override).toMatchObject({ kind: "amount", coversAll: true, typed: 700, firstMonth: TODAY });
    expect(lastingNote(override!, "Checking")).toBe(
      "Your change from December 2026 moves $600.00 in that month and every month after it.",
    );
    expect(lastingChoiceTexts(override!, "Checking")).toEqual([
      {
        value: "replace",
        title: "Replace it with $700.00",
        detail: "Every month from December 2026 moves $700.00",
      },
      {
        value: "keep",
        title: "Keep it",
        detail: "Every month still moves $600.00, and $700.00 is not saved",
      },
    ]);
  });

  it("names a later change: the new amount runs until the month before it", () => {
    const { overrides } = edited([change({ effective_month: "2027-06-01", value: 800 })], { amount: "700" });
    expect(overrides[0]?.coversAll).toBe(false);
    expect(lastingChoiceTexts(overrides[0]!, "Checking")[1]).toEqual({
      value: "keep",
      title: "Keep it",
      detail: "Moves $700.00 until May 2027, then $800.00 from June 2027",
    });
  });

  it("names every change that decides a coming month, and only those", () => {
    const { overrides } = edited(
      [
        change({ id: 1, effective_month: "2026-01-01", value: 550 }), // decided only past months
        change({ id: 2, effective_month: "2026-09-01", value: 600 }), // in force now
        change({ id: 3, effective_month: "2027-06-01", value: 800 }),
        change({ id: 4, effective_month: "2027-03-01", value: 90, one_month: 1 }),
        change({ id: 5, effective_month: "2027-04-01", value: 90, sandbox_session_id: 2 }),
      ],
      { amount: "700" },
    );
    const [override] = overrides;
    expect(override?.changes.map((c) => c.id)).toEqual([2, 3]);
    expect(override?.ownMonths).toBe(true);
    expect(lastingNote(override!, "Checking")).toBe(
      "Your changes: from September 2026 it moves $600.00; from June 2027 it moves $800.00.",
    );
    expect(lastingChoiceTexts(override!, "Checking").map((c) => [c.title, c.detail])).toEqual([
      [
        "Replace them with $700.00",
        "Every month from December 2026 moves $700.00, except months with their own change",
      ],
      ["Keep them", "Your changes still decide every month, and $700.00 is not saved"],
    ]);
  });

  it.each<[string, TransferChange[], Partial<TransferFormState>]>([
    ["the amount is not edited", [change({})], {}],
    ["only a one-month change", [change({ one_month: 1 })], { amount: "700" }],
    [
      "a change after the end month",
      [change({ effective_month: "2027-06-01" })],
      {
        amount: "700",
        stop_mode: "month",
        end_month: "2027-05",
      },
    ],
    ["a change of the other kind", [change({ kind: "keep" })], { amount: "700" }],
    ["a one-time transfer", [change({})], { amount: "700", frequency: "once" }],
  ])("names nothing when %s", (_name, changes, patch) => {
    expect(edited(changes, patch).overrides).toEqual([]);
  });

  it("counts from the new start month", () => {
    const { overrides } = edited([change({ effective_month: "2027-03-01" })], {
      amount: "700",
      start_month: "2027-04",
    });
    expect(overrides[0]).toMatchObject({ coversAll: true, firstMonth: "2027-04-01" });
  });

  it("names a lasting keep of an everything-above transfer", () => {
    const initial = testTransfer({
      amount_mode: "above",
      amount: null,
      keep_at_least: 1000,
      start_month: TODAY,
      changes: [change({ kind: "keep", value: 1500, effective_month: "2027-02-01" })],
    });
    const state = { ...initialTransferForm(initial), keep_at_least: "2000" };
    const [override] = lastingOverrides(initial, state, TODAY);
    expect(lastingNote(override!, "Checking")).toBe(
      "Your change from February 2027 keeps $1,500.00 in Checking in that month and every month after it.",
    );
    expect(lastingChoiceTexts(override!, "Checking")[1]?.detail).toBe(
      "Keeps $2,000.00 in Checking until January 2027, then $1,500.00 from February 2027",
    );
  });
});

describe("saving with a lasting change", () => {
  it("asks for a choice before anything is sent", () => {
    const { initial, state, overrides } = edited([change({})], { amount: "700" });
    expect(lastingChoiceProblem(overrides, {})).toBe(
      "Choose whether to replace your change from December 2026 or keep it.",
    );
    expect(editSave(initial, state, overrides, {})).toEqual({
      kind: "problem",
      problem: "Choose whether to replace your change from December 2026 or keep it.",
    });
  });

  it("names the replaced changes for the program to take out", () => {
    const { initial, state, overrides } = edited([change({})], { amount: "700" });
    const save = editSave(initial, state, overrides, { amount: "replace" });
    expect(save).toMatchObject({ kind: "update", id: 12, body: { amount: 700, replace_change_ids: [40] } });
  });

  it("stores the new amount beside a later change that is kept", () => {
    const { initial, state, overrides } = edited([change({ effective_month: "2027-06-01" })], {
      amount: "700",
    });
    const save = editSave(initial, state, overrides, { amount: "keep" });
    expect(save).toMatchObject({ kind: "update", body: { amount: 700 } });
    expect(save.kind === "update" && "replace_change_ids" in save.body).toBe(false);
  });

  it("stores no amount that no coming month would use, and has nothing else to save", () => {
    const { initial, state, overrides } = edited([change({})], { amount: "700" });
    expect(editSave(initial, state, overrides, { amount: "keep" })).toEqual({ kind: "unchanged" });
    const renamed = edited([change({})], { amount: "700", label: "Savings" });
    const save = editSave(renamed.initial, renamed.state, renamed.overrides, { amount: "keep" });
    expect(save).toMatchObject({ kind: "update", body: { amount: 500, label: "Savings" } });
  });

  it("previews the body as the choices make it", () => {
    const { initial, state, overrides } = edited([change({})], { amount: "700" });
    const body = transferRequestBody(state);
    expect(withLastingChoices(body, initial, overrides, {})).toEqual(body);
    expect(withLastingChoices(body, initial, overrides, { amount: "keep" }).amount).toBe(500);
    expect(withLastingChoices(body, initial, overrides, { amount: "replace" }).replace_change_ids).toEqual([
      40,
    ]);
  });
});
