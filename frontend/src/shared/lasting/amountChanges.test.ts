import { describe, expect, it } from "vitest";
import { amountOverride, billAmountChanges, paysDoes } from "./amountChanges";
import type { AmountChangeRow } from "./amountChanges";
import { lastingChoiceTexts, lastingNote } from "./lasting";

const TODAY = "2027-03-01";

function change(patch: Partial<AmountChangeRow>): AmountChangeRow {
  return { id: 1, effective_month: "2027-03-01", kind: "set", value: 150, one_month: 0, ...patch };
}

function override(
  changes: AmountChangeRow[],
  patch: { start?: string; end?: string | null; typed?: number } = {},
) {
  return amountOverride(
    {
      saved: 100,
      typed: patch.typed ?? 200,
      startMonth: patch.start ?? "2027-03-01",
      endMonth: patch.end ?? null,
      changes,
    },
    TODAY,
  );
}

describe("amountOverride", () => {
  it.each([
    ["a lasting set from the first month", [change({})], {}, { ids: [1], coversAll: true, ownMonths: false }],
    [
      "an earlier lasting set that still holds",
      [change({ effective_month: "2026-12-01" })],
      { start: "2026-06-01" },
      { ids: [1], coversAll: true, ownMonths: false },
    ],
    [
      "a lasting set from a later month",
      [change({ effective_month: "2027-06-01" })],
      {},
      { ids: [1], coversAll: false, ownMonths: false },
    ],
    [
      "a set in force and a later one, with a month of its own",
      [
        change({ id: 2, effective_month: "2027-08-01", value: 180 }),
        change({ id: 1 }),
        change({ id: 3, effective_month: "2027-05-01", one_month: 1, value: 5 }),
      ],
      {},
      { ids: [1, 2], coversAll: true, ownMonths: true },
    ],
    [
      "a set that a later resume ends",
      [
        change({ effective_month: "2027-01-01" }),
        change({ id: 2, kind: "resume", value: null, effective_month: "2027-06-01" }),
      ],
      {},
      { ids: [1], coversAll: false, ownMonths: false },
    ],
  ])("names %s", (_name, changes, patch, expected) => {
    const found = override(changes, patch);
    expect(found).not.toBeNull();
    expect(found!.changes.map((c) => c.id)).toEqual(expected.ids);
    expect(found!.coversAll).toBe(expected.coversAll);
    expect(found!.ownMonths).toBe(expected.ownMonths);
    expect(found!.typed).toBe(200);
  });

  it.each([
    ["the amount was not edited", [change({})], { typed: 100 }],
    ["a lasting percent scales the edited amount", [change({ kind: "percent", value: 5 })], {}],
    ["a sandbox's change is not the plan's", [change({ sandbox_session_id: 4 })], {}],
    ["a one-month change keeps only its month", [change({ one_month: 1 })], {}],
    ["the item has ended", [change({ kind: "ends", value: null, effective_month: "2027-02-01" })], {}],
    [
      "the change comes after the end month",
      [change({ effective_month: "2027-09-01" })],
      { end: "2027-08-01" },
    ],
    [
      "a resume already gave the own amount back",
      [
        change({ effective_month: "2026-10-01" }),
        change({ id: 2, kind: "resume", value: null, effective_month: "2027-01-01" }),
      ],
      {},
    ],
  ])("names nothing when %s", (_name, changes, patch) => {
    expect(override(changes, patch)).toBeNull();
  });
});

describe("the question about a bill's or a stream's amount", () => {
  const pays = paysDoes("income", "monthly");

  it("names the change, offers to replace it and says what keeping it does", () => {
    const covering = override([change({})])!;
    expect(lastingNote(covering, pays)).toBe(
      "Your change from March 2027 pays $150.00 in that month and every month after it.",
    );
    expect(lastingChoiceTexts(covering, pays)).toEqual([
      {
        value: "replace",
        title: "Replace it with $200.00",
        detail: "Every month from March 2027 pays $200.00",
      },
      { value: "keep", title: "Keep it", detail: "Every month still pays $150.00, and $200.00 is not saved" },
    ]);
    const later = override([change({ effective_month: "2027-06-01" })])!;
    expect(lastingChoiceTexts(later, pays)[1]!.detail).toBe(
      "Pays $200.00 until May 2027, then $150.00 from June 2027",
    );
  });

  it("says how far a change goes when a resume ends it", () => {
    const ended = override([
      change({ effective_month: "2027-01-01" }),
      change({ id: 2, kind: "resume", value: null, effective_month: "2027-06-01" }),
    ])!;
    const billPays = paysDoes("bill", "monthly");
    expect(lastingNote(ended, billPays)).toBe(
      "Your change from January 2027 pays $150.00 from that month through May 2027.",
    );
    expect(lastingChoiceTexts(ended, billPays)[1]!.detail).toBe(
      "Pays $150.00 through May 2027, then pays $200.00",
    );
  });

  it("says per paycheck or per payment when the item is paid other than monthly", () => {
    expect(paysDoes("income", "every_2_weeks")(150)).toBe("pays $150.00 a paycheck");
    expect(paysDoes("bill", "quarterly")(150)).toBe("pays $150.00 each time");
    expect(paysDoes("bill", "monthly")(150)).toBe("pays $150.00");
  });

  it("reads a bill's schedule entries, an entry without an amount giving the own amount back", () => {
    expect(
      billAmountChanges([
        { id: 9, bill_id: 1, effective_month: "2027-03-01", amount: 150, one_month: 0 },
        { id: 10, bill_id: 1, effective_month: "2027-06-01", amount: 0, is_terminator: 1, one_month: 0 },
      ]).map((c) => [c.id, c.kind, c.value]),
    ).toEqual([
      [9, "set", 150],
      [10, "resume", null],
    ]);
  });
});
