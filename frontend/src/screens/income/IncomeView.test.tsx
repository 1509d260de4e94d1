// @vitest-environment jsdom
import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { IncomeAdjustment, Scenario } from "../../api";
import { renderWithStore } from "../../testing/renderWithStore";
import { IncomeView } from "./IncomeView";
import { testAdjustment, testStream, useTestClock } from "./testFixtures";

const SCENARIOS = [
  { id: 4, name: "Stretch", is_baseline: 0 },
  { id: 2, name: "Baseline", is_baseline: 1 },
] as Scenario[];

const ACCOUNTS = [
  { id: 1, name: "Everyday", type: "checking" },
  { id: 3, name: "Nest", type: "savings" },
];

const stream = testStream;
const change = (patch: Partial<IncomeAdjustment> = {}) =>
  testAdjustment({ effective_month: "2027-06-01", new_amount: 4500, label: "Promotion", ...patch });

const STREAMS = [
  stream(),
  stream({
    id: 8,
    label: "Side gig",
    amount: 600,
    frequency: "every_2_weeks",
    pay_anchor_date: "2027-03-19",
    deposit_account_id: 3,
    end_month: "2028-02-01",
    escalation_rate: 0.025,
    raise_month: 9,
  }),
];

type Methods = Parameters<typeof renderWithStore>[1];

function setup(methods: Methods = {}, scenarios: Scenario[] = SCENARIOS) {
  const navigateTo = vi.fn();
  const view = renderWithStore(
    <IncomeView navigateTo={navigateTo} />,
    {
      listIncomeStreams: vi.fn(async () => STREAMS),
      listAdjustments: vi.fn(async () => [
        change(),
        change({
          id: 41,
          kind: "percent",
          new_amount: null,
          percent: 2,
          one_month: 1,
          label: null,
          sandbox_session_id: 5,
        }),
      ]),
      previewIncomeChange: vi.fn(() => new Promise(() => {})),
      previewDelete: vi.fn(async () => ({ items: [], first_balance_change: null, new_shortfall: null })),
      ...methods,
    },
    { accounts: ACCOUNTS, scenarios, settings: { default_account_id: null } as never },
  );
  return { ...view, navigateTo };
}

async function settle() {
  await act(async () => {
    await vi.runOnlyPendingTimersAsync();
  });
}

async function click(element: HTMLElement) {
  await act(async () => {
    fireEvent.click(element);
  });
  await settle();
}

useTestClock();

describe("IncomeView", () => {
  it("lists the baseline scenario's streams with their raise, schedule, account and months", async () => {
    const { client } = setup();
    await settle();
    expect(client.listIncomeStreams).toHaveBeenCalledWith(2);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Income streams — Baseline");
    const [, salary, gig] = screen.getAllByRole("row");
    expect(
      within(salary!)
        .getAllByRole("cell")
        .map((cell) => cell.textContent),
    ).toEqual([
      "Union salary",
      "$4,000.00",
      "Monthly",
      "Everyday",
      "January 2027",
      "Ongoing",
      "EditAdjustmentsEnd…",
    ]);
    const cells = within(gig!).getAllByRole("cell");
    expect(cells[1]!.textContent).toBe("$600.00 +2.5%/yr · Sep");
    expect(within(cells[1]!).getByTitle("Estimated yearly raise")).toBeTruthy();
    expect(cells[2]!.textContent).toBe("Every 2 weeks, from Fri, Mar 19");
    expect(cells[3]!.textContent).toBe("Nest");
    expect(cells[5]!.textContent).toBe("February 2028");
  });

  it("with no scenario says so in the heading and lists nothing", async () => {
    const { client } = setup({}, []);
    await settle();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Income streams — ");
    expect(client.listIncomeStreams).not.toHaveBeenCalled();
    expect(
      screen.getByText(
        "No income streams yet — add your salary, side income, or any regular deposits to help your garden grow.",
      ),
    ).toBeTruthy();
  });

  async function addStream(answer: string) {
    await click(screen.getByRole("button", { name: "+ Add stream" }));
    expect(screen.getByRole("dialog", { name: "New income stream" })).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText("Union salary"), { target: { value: "Tutoring" } });
    fireEvent.change(screen.getByPlaceholderText("0.00"), { target: { value: "300" } });
    fireEvent.click(screen.getByRole("radio", { name: answer }));
    await click(screen.getByRole("button", { name: "Save stream" }));
  }

  it("adds a stream, marks this month's paycheck, reloads and closes", async () => {
    const markComplete = vi.fn(async () => null);
    const { client, store } = setup({
      createIncomeStream: vi.fn(async () => stream({ id: 12, label: "Tutoring" })),
      markComplete,
    });
    await settle();
    await addStream("Yes, it is already in my account");
    expect(client.createIncomeStream).toHaveBeenCalledWith(
      expect.objectContaining({ scenario_id: 2, label: "Tutoring", amount: 300, deposit_account_id: 1 }),
    );
    expect(markComplete).toHaveBeenCalledWith("income", 12, null, 0, null);
    expect(client.listIncomeStreams).toHaveBeenCalledTimes(2);
    expect(store.runProjection).toHaveBeenCalledTimes(1);
    expect(store.notify).toHaveBeenCalledWith("Income stream added");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("closes the form when the stream is saved but this month's paycheck cannot be marked", async () => {
    const { client, store } = setup({
      createIncomeStream: vi.fn(async () => stream({ id: 12, label: "Tutoring" })),
      markComplete: vi.fn(async () => {
        throw makeUiError("mark_complete: sqlite: database is locked");
      }),
    });
    await settle();
    await addStream("Yes, it is already in my account");
    expect(client.createIncomeStream).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(client.listIncomeStreams).toHaveBeenCalledTimes(2);
    expect(store.runProjection).toHaveBeenCalledTimes(1);
    const [text, kind] = vi.mocked(store.notify).mock.calls[0]!;
    expect(kind).toBe("error");
    expect(text).toMatch(
      /^Income stream added, but this month's paycheck could not be checked off \(.+\)\. /,
    );
  });

  it("keeps the form and its values when the stream cannot be saved", async () => {
    const { store } = setup({
      createIncomeStream: vi.fn(async () => {
        throw makeUiError("create_income_stream: invalid: label required");
      }),
    });
    await settle();
    await addStream("Not yet");
    expect(screen.getByRole("dialog", { name: "New income stream" })).toBeTruthy();
    expect((screen.getByPlaceholderText("Union salary") as HTMLInputElement).value).toBe("Tutoring");
    expect(store.notify).not.toHaveBeenCalled();
  });

  it("saves an edited stream", async () => {
    const { client, store } = setup({ updateIncomeStream: vi.fn(async () => null) });
    await settle();
    await click(screen.getByText("Union salary"));
    expect(screen.getByRole("dialog", { name: "Edit income stream" })).toBeTruthy();
    await click(screen.getByRole("button", { name: "Save stream" }));
    expect(client.updateIncomeStream).toHaveBeenCalledWith(
      7,
      expect.objectContaining({ label: "Union salary" }),
    );
    expect(store.notify).toHaveBeenCalledWith("Income stream updated");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("ends a stream, or takes its end away", async () => {
    const { client, store } = setup({ updateIncomeStream: vi.fn(async () => null) });
    await settle();
    const [, salary, gig] = screen.getAllByRole("row");
    await click(within(gig!).getByRole("button", { name: /^End / }));
    let dialog = screen.getByRole("dialog");
    expect(dialog.textContent).toContain('Change the end of "Side gig"');
    fireEvent.click(within(dialog).getByRole("radio", { name: "No end (keep it going)" }));
    await click(within(dialog).getByRole("button", { name: "Keep it going" }));
    expect(client.updateIncomeStream).toHaveBeenCalledWith(8, { end_month: null });
    expect(store.notify).toHaveBeenCalledWith("Side gig keeps going");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(client.listIncomeStreams).toHaveBeenCalledTimes(2);
    expect(store.runProjection).toHaveBeenCalledTimes(1);

    await click(within(salary!).getByRole("button", { name: /^End / }));
    dialog = screen.getByRole("dialog");
    fireEvent.change(within(dialog).getByRole("combobox"), { target: { value: "2027-12-01" } });
    await click(within(dialog).getByRole("button", { name: "End after December 2027" }));
    expect(client.updateIncomeStream).toHaveBeenLastCalledWith(7, { end_month: "2027-12-01" });
    expect(store.notify).toHaveBeenLastCalledWith("Union salary ends after December 2027");
  });

  it("deletes a stream from its edit panel after showing what changes", async () => {
    const { client, store } = setup({ deleteIncomeStream: vi.fn(async () => null) });
    await settle();
    await click(screen.getByText("Side gig"));
    const edit = screen.getByRole("dialog", { name: "Edit income stream" });
    expect(edit.textContent).toContain("Usually “End” is what you want.");
    await click(within(edit).getByRole("button", { name: "Delete…" }));
    expect(client.previewDelete).toHaveBeenCalledWith({ what: "income_stream", id: 8 });
    const dialog = screen.getByRole("alertdialog");
    expect(within(dialog).getByText('Delete "Side gig"?')).toBeTruthy();
    expect(
      within(dialog).getByText("To stop this income but keep its history, use End instead."),
    ).toBeTruthy();
    await click(within(dialog).getByRole("button", { name: "Delete Side gig" }));
    expect(client.deleteIncomeStream).toHaveBeenCalledWith(8);
    expect(store.notify).toHaveBeenCalledWith("Stream deleted");
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("keeps the delete dialog open and reports a failed deletion", async () => {
    const { store } = setup({
      deleteIncomeStream: vi.fn(async () => {
        throw makeUiError("delete_income_stream: sqlite: database is locked");
      }),
    });
    await settle();
    await click(screen.getByText("Side gig"));
    await click(screen.getByRole("button", { name: "Delete…" }));
    await click(screen.getByRole("button", { name: "Delete Side gig" }));
    expect(vi.mocked(store.notify).mock.calls[0]![1]).toBe("error");
    expect(screen.getByRole("alertdialog")).toBeTruthy();
    expect(screen.getByRole("dialog", { name: "Edit income stream" })).toBeTruthy();
  });

  it("shows a stream's changes and goes from a change form back to them", async () => {
    const { client } = setup();
    await settle();
    const [, salary] = screen.getAllByRole("row");
    await click(within(salary!).getByRole("button", { name: /^Adjustments for / }));
    expect(client.listAdjustments).toHaveBeenCalledWith(7);
    expect(screen.queryByRole("dialog", { name: "Edit income stream" })).toBeNull();
    const list = screen.getByRole("dialog", { name: "Adjustments — Union salary" });
    const items = within(list).getAllByRole("listitem");
    expect(items.map((item) => item.querySelector(".income-adjustment-text")?.textContent)).toEqual([
      "PromotionJune 2027 on → $4,500.00/mo",
      "AdjustmentSandboxJune 2027 only → +2%",
    ]);

    await click(within(list).getByRole("button", { name: "+ Add adjustment" }));
    expect(screen.getByRole("dialog", { name: "New change — Union salary" })).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByPlaceholderText("e.g. 5500 or 2%"));
    await act(async () => {
      fireEvent.keyDown(window, { key: "Escape" });
    });
    expect(screen.getByRole("dialog", { name: "Adjustments — Union salary" })).toBeTruthy();
    expect(document.activeElement?.textContent).toBe("+ Add adjustment");
  });

  it("saves an edited change and shows the changes again", async () => {
    const { client, store } = setup({ updateAdjustment: vi.fn(async () => null) });
    await settle();
    await click(screen.getAllByRole("button", { name: /^Adjustments for / })[0]!);
    await click(within(screen.getAllByRole("listitem")[0]!).getByRole("button", { name: /^Edit / }));
    expect(screen.getByRole("dialog", { name: "Edit change — Union salary" })).toBeTruthy();
    await click(screen.getByRole("button", { name: "Save change" }));
    expect(client.updateAdjustment).toHaveBeenCalledWith(40, {
      effective_month: "2027-06-01",
      new_amount: 4500,
      label: "Promotion",
    });
    expect(client.listAdjustments).toHaveBeenCalledTimes(2);
    expect(store.runProjection).toHaveBeenCalledTimes(1);
    expect(store.notify).toHaveBeenCalledWith("Change saved");
    expect(screen.getByRole("dialog", { name: "Adjustments — Union salary" })).toBeTruthy();
    expect(document.activeElement?.textContent).toBe("Edit");
  });

  it("asks before deleting a live change, with what it would change", async () => {
    const listAdjustments = vi.fn(async () => [change({ id: 41, one_month: 1 })]);
    listAdjustments.mockResolvedValueOnce([change(), change({ id: 41, one_month: 1 })]);
    const { client, store } = setup({ deleteAdjustment: vi.fn(async () => null), listAdjustments });
    await settle();
    await click(screen.getAllByRole("button", { name: /^Adjustments for / })[0]!);
    const remove = within(screen.getAllByRole("listitem")[0]!).getByRole("button", { name: /^Delete / });
    remove.focus();
    await click(remove);
    expect(client.previewDelete).toHaveBeenCalledWith({ what: "income_change", id: 40 });
    const dialog = screen.getByRole("alertdialog");
    expect(within(dialog).getByText("Delete the change in June 2027 ($4,500.00)?")).toBeTruthy();
    expect(within(dialog).getByText("This cannot be undone.")).toBeTruthy();
    await click(within(dialog).getByRole("button", { name: "Delete this change" }));
    expect(client.deleteAdjustment).toHaveBeenCalledWith(40);
    expect(client.listAdjustments).toHaveBeenCalledTimes(2);
    expect(store.notify).toHaveBeenCalledWith("Adjustment deleted");
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(screen.getByRole("dialog", { name: "Adjustments — Union salary" })).toBeTruthy();
    // The row it was opened from is gone: the focus goes to the row now in its place.
    expect(screen.getAllByRole("listitem")).toHaveLength(1);
    expect(document.activeElement).toBe(
      within(screen.getByRole("listitem")).getByRole("button", { name: /^Delete / }),
    );

    // With no row left, to the list's add button.
    listAdjustments.mockResolvedValue([]);
    await click(within(screen.getByRole("listitem")).getByRole("button", { name: /^Delete / }));
    await click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Delete this change" }));
    expect(screen.queryByRole("listitem")).toBeNull();
    expect(document.activeElement?.textContent).toBe("+ Add adjustment");
  });

  it("asks plainly before deleting a sandbox change, and keeps asking when it fails", async () => {
    const { client, store } = setup({
      deleteAdjustment: vi.fn(async () => {
        throw makeUiError("delete_income_adjustment: sqlite: database is locked");
      }),
    });
    await settle();
    await click(screen.getAllByRole("button", { name: /^Adjustments for / })[0]!);
    await click(within(screen.getAllByRole("listitem")[1]!).getByRole("button", { name: /^Delete / }));
    expect(client.previewDelete).not.toHaveBeenCalled();
    const dialog = screen.getByRole("alertdialog");
    expect(dialog.textContent).toContain("Delete this adjustment?");
    await click(within(dialog).getByRole("button", { name: "Confirm" }));
    expect(client.deleteAdjustment).toHaveBeenCalledWith(41);
    expect(vi.mocked(store.notify).mock.calls[0]![1]).toBe("error");
    expect(screen.getByRole("alertdialog")).toBeTruthy();
  });

  it("sends an extra to Cash Flow's add dialog", async () => {
    const { navigateTo } = setup();
    await settle();
    await click(screen.getAllByRole("button", { name: /^Adjustments for / })[0]!);
    await click(screen.getByRole("button", { name: "+ Add adjustment" }));
    fireEvent.change(screen.getByPlaceholderText("e.g. 5500 or 2%"), { target: { value: "+500" } });
    await click(screen.getByRole("button", { name: "Add $500.00 as one-time income in March 2027 →" }));
    expect(navigateTo).toHaveBeenCalledWith("cashflow", {
      month: "2027-03-01",
      addOneTime: { amount: 500, label: "Extra – Union salary", accountId: null },
    });
  });
});
