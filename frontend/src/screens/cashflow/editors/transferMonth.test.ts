import { describe, expect, it } from "vitest";
import type { Account, TransferChange } from "../../../api";
import {
  chooseReachError,
  monthOnlyDetail,
  monthOwnChanges,
  monthOwnHint,
  onwardChoice,
  pauseChangeBody,
  pauseTexts,
  transferChangeBody,
  transferChoices,
  transferPreviewRequest,
  transferStartValue,
  transferValueLabel,
} from "./transferMonth";

const MONTH = "2027-03-01";
const accounts: Account[] = [{ id: 1, name: "Checking", type: "checking" }];

function change(over: Partial<TransferChange>): TransferChange {
  return {
    id: 1,
    effective_month: MONTH,
    kind: "amount",
    value: 50,
    one_month: 0,
    sandbox_session_id: null,
    ...over,
  };
}

describe("the edited value", () => {
  it.each([
    ["above, known account", { amount_mode: "above", from_account_id: 1 }, "Keep at least in Checking"],
    ["above, missing account", { amount_mode: "above", from_account_id: 9 }, "Keep at least in the account"],
    ["fixed", { amount_mode: "fixed", from_account_id: 1 }, "Amount"],
  ])("labels %s", (_name, item, label) => {
    expect(transferValueLabel(item, accounts)).toBe(label);
  });

  it.each([
    [{ amount_mode: "above", keep: 500, planned: 80 }, 500],
    [{ amount_mode: "fixed", keep: null, planned: 80 }, 80],
    [{ amount_mode: "fixed", keep: null, planned: null }, 200],
  ])("starts %o at %d", (item, value) => {
    expect(transferStartValue(item, { amount: 200, keep_at_least: 300 })).toBe(value);
  });
});

describe("the month's own changes", () => {
  it.each([
    ["a pause", [change({ kind: "pause", value: null, one_month: 1 })], "March 2027 is paused. "],
    ["its own amount", [change({ value: 75, one_month: 1 })], "March 2027 has its own amount ($75.00). "],
    ["a standing change", [change({ value: 75 })], null],
    ["another month's", [change({ effective_month: "2027-04-01", one_month: 1 })], null],
    ["a sandbox's", [change({ one_month: 1, sandbox_session_id: 4 })], null],
    ["another kind's", [change({ kind: "keep", one_month: 1 })], null],
  ])("%s", (_name, changes, hint) => {
    expect(monthOwnHint(monthOwnChanges({ changes }, MONTH, "amount"), MONTH)).toBe(hint);
  });
});

// A $200 monthly transfer from February 2027, edited in March 2027.
const RULE = { amount: 200, keep_at_least: 300, start_month: "2027-02-01", end_month: null };

describe("what the month after gets when the change is for this month only", () => {
  it.each([
    ["no changes: the transfer's amount again", [], "amount", "After that, April 2027 is $200.00 again"],
    ["no changes: the transfer's keep again", [], "keep", "After that, April 2027 keeps $300.00 again"],
    [
      "a lasting change before: its value again",
      [change({ value: 80, effective_month: "2027-01-01" })],
      "amount",
      "After that, April 2027 is $80.00 again",
    ],
    [
      "a lasting change from next month: its value, not again",
      [change({ value: 90, effective_month: "2027-04-01" })],
      "amount",
      "After that, April 2027 is $90.00",
    ],
    [
      "a lasting change after next month: not yet",
      [change({ value: 90, effective_month: "2027-05-01" })],
      "amount",
      "After that, April 2027 is $200.00 again",
    ],
    [
      "next month paused",
      [change({ kind: "pause", value: null, one_month: 1, effective_month: "2027-04-01" })],
      "amount",
      "After that, April 2027 is paused",
    ],
    [
      "next month's own amount",
      [change({ value: 70, one_month: 1, effective_month: "2027-04-01" })],
      "amount",
      "After that, April 2027 is $70.00, its own amount",
    ],
    [
      "next month's own keep",
      [change({ kind: "keep", value: 70, one_month: 1, effective_month: "2027-04-01" })],
      "keep",
      "After that, April 2027 keeps $70.00, its own amount",
    ],
    [
      "a sandbox's pause is not the plan's",
      [
        change({
          kind: "pause",
          value: null,
          one_month: 1,
          effective_month: "2027-04-01",
          sandbox_session_id: 4,
        }),
      ],
      "amount",
      "After that, April 2027 is $200.00 again",
    ],
    [
      "this month's own amount does not count as usual",
      [change({ value: 70, one_month: 1 })],
      "amount",
      "After that, April 2027 is $200.00 again",
    ],
  ] as const)("%s", (_name, changes, kind, detail) => {
    expect(monthOnlyDetail({ ...RULE, changes: [...changes] }, MONTH, kind)).toBe(detail);
  });

  it("says the transfer stops after its last month", () => {
    expect(monthOnlyDetail({ ...RULE, end_month: MONTH, changes: [] }, MONTH, "amount")).toBe(
      "After that, the transfer stops",
    );
  });
});

// $250 a month until $1,000.00 is sent, edited in April 2027 when $650.00 has moved: the total
// allows $350.00 when April begins.
describe("what the month after gets when a stop-after total runs out", () => {
  const TOTAL: {
    amount: number;
    keep_at_least: null;
    start_month: string;
    end_month: string | null;
    stop_after_total: number | null;
  } = {
    amount: 250,
    keep_at_least: null,
    start_month: "2027-01-01",
    end_month: null,
    stop_after_total: 1000,
  };
  const APRIL = "2027-04-01";
  it.each([
    [
      "April moves its usual amount: May sends the rest",
      250,
      "After that, May 2027 is $100.00, the last of its $1,000.00 total",
    ],
    ["April moves less: May moves its usual amount again", 50, "After that, May 2027 is $250.00 again"],
    [
      "April moves less, and May sends exactly the rest",
      100,
      "After that, May 2027 is $250.00, the last of its $1,000.00 total",
    ],
    ["April sends all that is left", 350, "After that, the transfer stops: its $1,000.00 total is sent"],
    ["April moves more than is left", 500, "After that, the transfer stops: its $1,000.00 total is sent"],
  ])("%s", (_name, value, detail) => {
    expect(monthOnlyDetail({ ...TOTAL, changes: [] }, APRIL, "amount", value, 350)).toBe(detail);
    expect(transferChoices({ ...TOTAL, changes: [] }, "amount", value, APRIL, 350)[0]?.detail).toBe(detail);
  });

  it.each<[string, Partial<typeof TOTAL>, TransferChange[], string]>([
    [
      "an end month",
      { stop_after_total: null, end_month: "2027-08-01" },
      [],
      "Every later month too, until the transfer ends after August 2027",
    ],
    [
      "a lasting ends change",
      { stop_after_total: null },
      [change({ kind: "ends", value: null, effective_month: "2027-09-01" })],
      "Every later month too, until the transfer ends after August 2027",
    ],
    [
      "a total and an end",
      { end_month: "2027-08-01" },
      [],
      "Every later month too until its $1,000.00 total is sent or the transfer ends after August 2027",
    ],
  ])("a lasting change names what stops it: %s", (_name, over, changes, detail) => {
    expect(onwardChoice({ ...TOTAL, ...over, changes }, APRIL, "amount", 300).detail).toBe(detail);
  });

  it("a lasting change says the total still ends it; a pause leaves the total for later", () => {
    expect(onwardChoice({ ...TOTAL, changes: [] }, APRIL, "amount", 300).detail).toBe(
      "Every later month too until its $1,000.00 total is sent",
    );
    expect(pauseTexts({ ...TOTAL, changes: [] }, APRIL, "amount", 350).line).toBe(
      "May 2027 moves money again.",
    );
    expect(pauseTexts({ ...TOTAL, changes: [] }, APRIL, "amount", 0).line).toBe(
      "After April 2027 the transfer stops.",
    );
  });
});

describe("what the months from this one get when the change lasts", () => {
  const pause = (month: string, id = 7) =>
    change({ id, kind: "pause", value: null, one_month: 1, effective_month: month });
  const EVERY = "Move $400.00 in March 2027 and every month after it";
  it.each([
    ["no changes", [], EVERY, "Every later month too"],
    ["a later pause", [pause("2027-06-01")], EVERY, "Every later month too, except June 2027 (paused)"],
    [
      "a later month's own amount and a pause",
      [pause("2027-06-01"), change({ id: 8, value: 70, one_month: 1, effective_month: "2027-05-01" })],
      EVERY,
      "Every later month too, except May 2027 ($70.00, its own amount) and June 2027 (paused)",
    ],
    [
      "a later lasting change",
      [change({ value: 90, effective_month: "2027-07-01" })],
      "Move $400.00 from March 2027 through June 2027",
      "From July 2027, a later change moves $90.00",
    ],
    [
      "a later lasting change and a pause before it",
      [change({ value: 90, effective_month: "2027-07-01" }), pause("2027-05-01")],
      "Move $400.00 from March 2027 through June 2027",
      "Except May 2027 (paused). From July 2027, a later change moves $90.00",
    ],
    [
      "a lasting change from next month",
      [change({ value: 90, effective_month: "2027-04-01" })],
      "Move $400.00 in March 2027, before your change from April 2027",
      "From April 2027, a later change moves $90.00",
    ],
    [
      "a pause after the next lasting change is not this change's",
      [change({ value: 90, effective_month: "2027-07-01" }), pause("2027-08-01")],
      "Move $400.00 from March 2027 through June 2027",
      "From July 2027, a later change moves $90.00",
    ],
    [
      "more than three months of their own",
      ["2027-04-01", "2027-05-01", "2027-06-01", "2027-07-01", "2027-08-01"].map((m, i) => pause(m, 10 + i)),
      EVERY,
      "Every later month too, except April 2027 (paused), May 2027 (paused), June 2027 (paused) and 2 more months with their own change",
    ],
    [
      "one more than three",
      ["2027-04-01", "2027-05-01", "2027-06-01", "2027-07-01"].map((m, i) => pause(m, 10 + i)),
      EVERY,
      "Every later month too, except April 2027 (paused), May 2027 (paused), June 2027 (paused) and 1 more month with their own change",
    ],
    ["an earlier pause does not count", [pause("2027-02-01")], EVERY, "Every later month too"],
    // This month's own value or pause stays beside a lasting change: it starts to count next month.
    [
      "this month's own amount",
      [change({ value: 70, one_month: 1 })],
      "Move $400.00 in every month after March 2027",
      "March 2027 keeps its own amount ($70.00). Every later month too",
    ],
    [
      "this month paused",
      [pause(MONTH)],
      "Move $400.00 in every month after March 2027",
      "March 2027 stays paused. Every later month too",
    ],
  ] as const)("%s", (_name, changes, title, detail) => {
    expect(onwardChoice({ ...RULE, changes: [...changes] }, MONTH, "amount", 400)).toEqual({
      title,
      detail,
      disabled: false,
    });
  });

  it("cannot be chosen when it would decide no month", () => {
    const rule = {
      ...RULE,
      changes: [
        change({ value: 70, one_month: 1 }),
        change({ id: 9, value: 90, effective_month: "2027-04-01" }),
      ],
    };
    expect(onwardChoice(rule, MONTH, "amount", 400)).toEqual({
      title: "Move $400.00 in later months",
      detail:
        "No month would change: March 2027 keeps its own amount ($70.00). From April 2027, a later change moves $90.00",
      disabled: true,
    });
  });

  it("names no month after the transfer's end", () => {
    const rule = { ...RULE, end_month: "2027-05-01", changes: [pause("2027-06-01")] };
    expect(onwardChoice(rule, MONTH, "amount", 400).detail).toBe(
      "Every later month too, until the transfer ends after May 2027",
    );
  });

  it("says what a kept amount does", () => {
    const rule = {
      ...RULE,
      changes: [
        change({ kind: "keep", value: 40, one_month: 1, effective_month: "2027-05-01" }),
        change({ id: 9, kind: "keep", value: 60, effective_month: "2027-09-01" }),
      ],
    };
    expect(onwardChoice(rule, MONTH, "keep", 400)).toEqual({
      title: "Keep $400.00 from March 2027 through August 2027",
      detail:
        "Except May 2027 (keeps $40.00, its own amount). From September 2027, a later change keeps $60.00",
      disabled: false,
    });
  });
});

describe("the pause's line about the month after", () => {
  it.each([
    ["no changes", RULE, "April 2027 moves money again."],
    [
      "next month paused too",
      {
        ...RULE,
        changes: [change({ kind: "pause", value: null, one_month: 1, effective_month: "2027-04-01" })],
      },
      "April 2027 is paused too.",
    ],
    ["the transfer's last month", { ...RULE, end_month: MONTH }, "After March 2027 the transfer stops."],
  ])("%s", (_name, rule, line) => {
    expect(pauseTexts({ changes: [], ...rule }, MONTH, "amount")).toEqual({
      action: "Don't move anything in March 2027",
      line,
    });
  });
});

describe("choices and bodies", () => {
  it.each([
    [
      "keep",
      ["Keep $400.00 in March 2027 only", "After that, April 2027 keeps $300.00 again"],
      ["Keep $400.00 in March 2027 and every month after it", "Every later month too"],
    ],
    [
      "amount",
      ["Move $400.00 in March 2027 only", "After that, April 2027 is $200.00 again"],
      ["Move $400.00 in March 2027 and every month after it", "Every later month too"],
    ],
  ] as const)("%s", (kind, month, onward) => {
    const choices = transferChoices({ ...RULE, changes: [] }, kind, 400, MONTH);
    expect(choices.map((c) => [c.title, c.detail])).toEqual([month, onward]);
  });

  // Save stores no set amount of $0.00: for one month that is the pause, from a month on the
  // transfer's end. Keeping $0.00 is stored like any amount kept (everything moves).
  it.each([
    [
      "from the month after the transfer's first",
      RULE,
      "To move nothing from March 2027 on, end the transfer: choose Change the whole transfer… below and set when it stops.",
    ],
    [
      "from the transfer's first month",
      { ...RULE, start_month: MONTH },
      "To move nothing from March 2027 on, delete the transfer: choose Delete transfer… below.",
    ],
  ])("moving $0.00 is offered as the pause, never from a month on: %s", (_name, rule, instead) => {
    const choices = transferChoices({ ...rule, changes: [] }, "amount", 0, MONTH);
    expect(choices).toEqual([
      {
        value: "month",
        title: "Don't move anything in March 2027",
        detail: "After that, April 2027 is $200.00 again",
      },
      {
        value: "onward",
        title: "Move $0.00 in March 2027 and every month after it",
        detail: instead,
        disabled: true,
      },
    ]);
    expect(chooseReachError(choices)).toBe('Choose "Don\'t move anything in March 2027" above.');
    expect(transferChangeBody(12, MONTH, "amount", 0, "month")).toEqual(pauseChangeBody(12, MONTH));

    const keep = transferChoices({ ...rule, changes: [] }, "keep", 0, MONTH);
    expect(keep.map((c) => [c.title, c.disabled ?? false])).toEqual([
      ["Keep $0.00 in March 2027 only", false],
      ["Keep $0.00 in March 2027 and every month after it", false],
    ]);
    expect(chooseReachError(keep)).toBe("Choose one of the two choices above.");
    expect(transferChangeBody(12, MONTH, "keep", 0, "onward")).toEqual({
      transfer_id: 12,
      effective_month: MONTH,
      kind: "keep",
      value: 0,
      one_month: false,
    });
  });

  it("sends the change, its preview and the pause", () => {
    const body = transferChangeBody(12, MONTH, "keep", 400, "month");
    expect(body).toEqual({
      transfer_id: 12,
      effective_month: MONTH,
      kind: "keep",
      value: 400,
      one_month: true,
    });
    expect(transferChangeBody(12, MONTH, "amount", 40, "onward").one_month).toBe(false);
    expect(transferPreviewRequest(body)).toEqual({ change: body });
    expect(pauseChangeBody(12, MONTH)).toEqual({
      transfer_id: 12,
      effective_month: MONTH,
      kind: "pause",
      one_month: true,
    });
    expect(pauseTexts({ ...RULE, changes: [] }, "2027-12-01", "amount")).toEqual({
      action: "Don't move anything in December 2027",
      line: "January 2028 moves money again.",
    });
  });
});
