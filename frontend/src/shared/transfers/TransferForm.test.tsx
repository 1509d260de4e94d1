// @vitest-environment jsdom
import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { JsonObject, Settings } from "../../api";
import type { Transfer } from "./accounts";
import { TransferForm } from "./TransferForm";
import { TEST_ACCOUNTS, testTransfer } from "./testFixtures";
import { deferred } from "../../testing/deferred";
import { renderWithStore } from "../../testing/renderWithStore";
import type { FakeMethods } from "../../testing/renderWithStore";

const lowest = (amount: number) => ({
  month: "2027-03-01",
  this_month: { planned: 0, moved: 0, reason: "full" },
  below_zero: { first: null, last: null, lowest: null, lowest_month: null },
  lowest_balance: { amount, month: "2027-05-01" },
  first_short: null,
  rule: null,
});

function setup(initial: Transfer | null = null) {
  const previews: Array<ReturnType<typeof deferred<unknown>>> = [];
  const client = {
    previewTransfer: vi.fn((_body: JsonObject) => {
      const answer = deferred<unknown>();
      previews.push(answer);
      return answer.promise;
    }),
    createTransfer: vi.fn(async (body: JsonObject) => ({ id: 30, ...body })),
    updateTransfer: vi.fn(async (id: number, body: JsonObject) => ({ id, ...body })),
  };
  const onSaved = vi.fn();
  const onCancel = vi.fn();
  renderWithStore(
    <TransferForm
      initial={initial}
      month="2027-03-01"
      accounts={TEST_ACCOUNTS}
      onSaved={onSaved}
      onCancel={onCancel}
    />,
    client as unknown as FakeMethods,
    { settings: { projection_end_year: 2030 } as Settings },
  );
  return { client, previews, onSaved, onCancel };
}

const selects = () => screen.getAllByRole("combobox") as HTMLSelectElement[];
const amountInput = () => screen.getAllByRole("textbox")[0] as HTMLInputElement;

async function wait(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function fillOnce(amount: string) {
  fireEvent.change(selects()[0]!, { target: { value: "1" } });
  fireEvent.change(selects()[1]!, { target: { value: "2" } });
  fireEvent.change(amountInput(), { target: { value: amount } });
}

// Mid-March 2027: the forecast counts March 2027 through January 2030.
beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2027, 2, 15, 12));
});
afterEach(() => {
  vi.useRealTimers();
});

describe("TransferForm's preview", () => {
  it("waits 400 ms after the last change, restarting the wait on each change", async () => {
    const { client } = setup();
    fillOnce("50");
    await wait(300);
    fireEvent.change(amountInput(), { target: { value: "500" } });
    await wait(300);
    expect(client.previewTransfer).not.toHaveBeenCalled();
    await wait(100);
    expect(client.previewTransfer).toHaveBeenCalledTimes(1);
    expect(client.previewTransfer).toHaveBeenCalledWith({
      create: expect.objectContaining({
        frequency: "once",
        from_account_id: 1,
        to_account_id: 2,
        amount: 500,
      }),
    });
  });

  it("drops an answer that arrives after the body changed again", async () => {
    const { client, previews } = setup();
    fillOnce("500");
    await wait(400);
    fireEvent.change(amountInput(), { target: { value: "600" } });
    await wait(400);
    expect(client.previewTransfer).toHaveBeenCalledTimes(2);

    await act(async () => previews[0]?.resolve(lowest(111)));
    expect(screen.queryByText(/\$111\.00/)).toBeNull();
    await act(async () => previews[1]?.resolve(lowest(222)));
    expect(screen.getByText(/the lowest Checking gets is \$222\.00, in May 2027\./)).toBeTruthy();
  });

  it.each([
    ["one more digit", "500", "5000"],
    ["a digit taken back", "5000", "500"],
  ])("shows no answer for an amount no longer typed: %s", async (_, first, next) => {
    const { previews } = setup();
    fillOnce(first);
    await wait(400);
    await act(async () => previews[0]?.resolve(lowest(111)));
    expect(screen.getByText(/the lowest Checking gets is \$111\.00/)).toBeTruthy();

    // At once, before the next answer is asked for or comes: the place stays, empty.
    fireEvent.change(amountInput(), { target: { value: next } });
    expect(screen.queryByText(/\$111\.00/)).toBeNull();
    expect(document.querySelector(".transfer-preview")).not.toBeNull();
    await wait(400);
    expect(screen.queryByText(/\$111\.00/)).toBeNull();
    await act(async () => previews[1]?.resolve(lowest(222)));
    expect(screen.getByText(/the lowest Checking gets is \$222\.00/)).toBeTruthy();

    // Back to the first amount: the answer for the second one goes at once too.
    fireEvent.change(amountInput(), { target: { value: first } });
    expect(screen.queryByText(/\$222\.00/)).toBeNull();
  });

  it("sends no preview for a body that fails the check, and shows nothing for a failed one", async () => {
    const { client, previews } = setup();
    fireEvent.change(selects()[0]!, { target: { value: "1" } });
    await wait(1000);
    expect(client.previewTransfer).not.toHaveBeenCalled();
    fillOnce("500");
    await wait(400);
    await act(async () => previews[0]?.reject(makeUiError("preview_transfer: sqlite: busy")));
    expect(document.querySelectorAll(".transfer-note")).toHaveLength(0);
    expect(document.querySelector(".form-error")).toBeNull();
  });

  it("previews a change of a saved transfer as an update with its id", async () => {
    const { client } = setup(testTransfer());
    await wait(400);
    expect(client.previewTransfer).toHaveBeenCalledWith({
      update: expect.objectContaining({ id: 12, frequency: "monthly", amount: 200, label: "Rainy day" }),
    });
  });
});

describe("TransferForm's save", () => {
  it("shows the first failing check and sends nothing", async () => {
    const { client } = setup();
    fireEvent.click(screen.getByRole("button", { name: "Add transfer" }));
    expect(screen.getByText("Choose the account the money comes from.")).toBeTruthy();
    expect(client.createTransfer).not.toHaveBeenCalled();
  });

  it("refuses an everything-above transfer without the amount that stays, then saves it", async () => {
    const { client, onSaved } = setup();
    fireEvent.click(screen.getByRole("button", { name: "Every month" }));
    fireEvent.change(selects()[0]!, { target: { value: "1" } });
    fireEvent.change(selects()[1]!, { target: { value: "2" } });
    fireEvent.click(screen.getByRole("radio", { name: "Everything above" }));
    expect(screen.getByText("This amount stays in Checking. Everything above it moves.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add transfer" }));
    expect(screen.getByText("Type the amount that stays in Checking.")).toBeTruthy();

    fireEvent.change(screen.getByRole("textbox", { name: "Amount that stays" }), {
      target: { value: "2000" },
    });
    expect(screen.queryByText("Type the amount that stays in Checking.")).toBeNull();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Add transfer" }));
    });
    expect(client.createTransfer).toHaveBeenCalledWith(
      expect.objectContaining({
        frequency: "monthly",
        amount_mode: "above",
        keep_at_least: 2000,
        amount: null,
      }),
    );
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  // Each amount field says its refusal under itself as it is typed, and Add transfer gives it the
  // focus; the form's own error line stays empty.
  it.each<[string, string, string, string]>([
    ["Amount", "12.345", "once", "Type cents with at most two digits after the point."],
    ["Amount to move", "1,2", "fixed", "Type the amount with a point before the cents, such as 1234.56."],
    ["Total to send", "-100", "fixed", "Type the amount without a minus sign."],
    ["Keep at least", "12.345", "fixed", "Type cents with at most two digits after the point."],
    ["Amount that stays", "-100", "above", "Type the amount without a minus sign."],
  ])("refuses %s typed as %s under its own field", async (label, typed, how, sentence) => {
    Element.prototype.scrollIntoView = vi.fn();
    const { client } = setup();
    if (how !== "once") {
      fireEvent.click(screen.getByRole("button", { name: "Every month" }));
      fireEvent.click(screen.getByRole("radio", { name: "After sending a total of" }));
      fireEvent.change(screen.getByRole("textbox", { name: "Total to send" }), {
        target: { value: "1,200" },
      });
    }
    fillOnce(how === "above" ? "" : "200");
    if (how === "above") fireEvent.click(screen.getByRole("radio", { name: "Everything above" }));
    if (label === "Keep at least") fireEvent.click(screen.getByRole("button", { name: /^More options/ }));
    const field = screen.getByRole("textbox", { name: label }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: typed } });
    const said = () => {
      const box = field.closest(".field-row") ?? field.closest(".field");
      return box?.querySelector(".field-error")?.textContent;
    };
    expect(said()).toBe(sentence);
    expect(document.activeElement).not.toBe(field);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Add transfer" }));
    });
    expect(client.createTransfer).not.toHaveBeenCalled();
    expect(said()).toBe(sentence);
    expect(document.activeElement).toBe(field);
    expect(document.querySelector(".form-error")).toBeNull();
  });

  it("opens More options again when Keep at least, folded away by hand, holds a refused amount", async () => {
    Element.prototype.scrollIntoView = vi.fn();
    const { client } = setup();
    fireEvent.click(screen.getByRole("button", { name: "Every month" }));
    fillOnce("200");
    const fold = () => screen.getByRole("button", { name: /^More options/ });
    fireEvent.click(fold());
    fireEvent.change(screen.getByRole("textbox", { name: "Keep at least" }), { target: { value: "12.345" } });
    fireEvent.click(fold());
    expect(screen.queryByRole("textbox", { name: "Keep at least" })).toBeNull();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Add transfer" }));
    });
    expect(client.createTransfer).not.toHaveBeenCalled();
    const keep = screen.getByRole("textbox", { name: "Keep at least" });
    expect(document.activeElement).toBe(keep);
    expect(keep.closest(".field")?.querySelector(".field-error")?.textContent).toBe(
      "Type cents with at most two digits after the point.",
    );
  });

  it("shows a refusal of the program and lets the user try again", async () => {
    const { client } = setup();
    client.createTransfer.mockRejectedValueOnce(
      makeUiError("invalid: That account no longer exists. Choose another one."),
    );
    fillOnce("500");
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Add transfer" }));
    });
    expect(screen.getByRole("alert").textContent).toBe("That account no longer exists. Choose another one.");
    expect((screen.getByRole("button", { name: "Add transfer" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("names an empty transfer after its To account", () => {
    setup();
    const name = () => screen.getByPlaceholderText(/^To /) as HTMLInputElement;
    expect(name().placeholder).toBe("To …");
    expect(screen.getByText("Filled in for you if you leave it empty.")).toBeTruthy();
    fireEvent.change(selects()[1]!, { target: { value: "2" } });
    expect(name().placeholder).toBe("To Savings");
  });
});

describe("what TransferForm shows is what it sends", () => {
  it("keeps an amount typed under Everything above in sight as Keep at least after switching to a set amount", async () => {
    const { client } = setup(testTransfer({ amount: 300 }));
    fireEvent.click(screen.getByRole("radio", { name: "Everything above" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Amount that stays" }), {
      target: { value: "6000" },
    });
    fireEvent.click(screen.getByRole("radio", { name: "A set amount" }));
    const keep = screen.getByRole("textbox", { name: "Keep at least" }) as HTMLInputElement;
    expect(keep.value).toBe("6000");

    fireEvent.change(keep, { target: { value: "" } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save" }));
    });
    expect(client.updateTransfer).toHaveBeenCalledWith(
      12,
      expect.objectContaining({ amount_mode: "fixed", amount: 300, keep_at_least: null }),
    );
  });

  it("says which of Once and Every month is chosen, not by colour alone", () => {
    setup();
    const pressed = () =>
      ["Once", "Every month"].map((name) =>
        screen.getByRole("button", { name }).getAttribute("aria-pressed"),
      );
    expect(pressed()).toEqual(["true", "false"]);
    fireEvent.click(screen.getByRole("button", { name: "Every month" }));
    expect(pressed()).toEqual(["false", "true"]);
  });
});

describe("editing an amount that a lasting change overrides", () => {
  // From February 2027 on, a change made on Cash Flow moves $600.00 instead of the stored $500.00.
  const overridden = () =>
    testTransfer({
      amount: 500,
      changes: [
        {
          id: 40,
          effective_month: "2027-02-01",
          kind: "amount",
          value: 600,
          one_month: 0,
          sandbox_session_id: null,
        },
      ],
    });

  beforeEach(() => {
    vi.setSystemTime(new Date(2027, 2, 15));
  });

  function typeAmount(text: string) {
    fireEvent.change(screen.getByRole("textbox", { name: "Amount to move" }), { target: { value: text } });
  }

  it("names the change before saving and saves nothing until the user chooses", async () => {
    const { client, onSaved } = setup(overridden());
    expect(screen.queryByText(/Your change from/)).toBeNull();
    typeAmount("700");
    expect(
      screen.getByText(
        "Your change from February 2027 moves $600.00 in that month and every month after it.",
      ),
    ).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save" }));
    });
    expect(
      screen.getByText("Choose whether to replace your change from February 2027 or keep it."),
    ).toBeTruthy();
    expect(client.updateTransfer).not.toHaveBeenCalled();
    expect(onSaved).not.toHaveBeenCalled();
  });

  it("replaces the change: the program is asked to take it out, in the preview and the save", async () => {
    const { client, onSaved } = setup(overridden());
    typeAmount("700");
    fireEvent.click(screen.getByRole("radio", { name: /Replace it with \$700\.00/ }));
    await wait(400);
    expect(client.previewTransfer).toHaveBeenLastCalledWith({
      update: expect.objectContaining({ id: 12, amount: 700, replace_change_ids: [40] }),
    });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save" }));
    });
    expect(client.updateTransfer).toHaveBeenCalledWith(
      12,
      expect.objectContaining({ amount: 700, replace_change_ids: [40] }),
    );
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it("keeps the change: an amount no month would use is not saved and no success is reported", async () => {
    const { client, onSaved, onCancel } = setup(overridden());
    typeAmount("700");
    const keep = screen.getByRole("radio", { name: /Keep it/ });
    expect(keep.closest("label")?.textContent).toContain(
      "Every month still moves $600.00, and $700.00 is not saved",
    );
    fireEvent.click(keep);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save" }));
    });
    expect(client.updateTransfer).not.toHaveBeenCalled();
    expect(onSaved).not.toHaveBeenCalled();
    expect(onCancel).toHaveBeenCalledTimes(1);
  });
});

describe("the transfer's month", () => {
  const month = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
  const arrow = (title: string) => screen.getByTitle(title) as HTMLButtonElement;
  const monthButton = () => screen.getByRole("button", { name: /^(Month|Starting) / });

  it.each([
    ["a one-time transfer's month", "Once"],
    ["a monthly transfer's start", "Every month"],
  ])("%s is picked from this month to the forecast's last", (_name, how) => {
    setup();
    fireEvent.click(screen.getByRole("button", { name: how }));
    fireEvent.click(monthButton());
    expect(month("Feb").disabled).toBe(true);
    expect(month("Mar").disabled).toBe(false);
    expect(arrow("Previous year").disabled).toBe(true);
    for (let i = 0; i < 3; i += 1) fireEvent.click(arrow("Next year"));
    expect(screen.getByText("2030")).toBeTruthy();
    expect(month("Jan").disabled).toBe(false);
    expect(month("Feb").disabled).toBe(true);
    expect(arrow("Next year").disabled).toBe(true);
  });

  it.each<[string, Partial<Transfer>, string | null]>([
    [
      "a one-time transfer in a past month",
      { frequency: "once", start_month: "2023-05-01" },
      "May 2023 has passed, so the forecast does not count this item. Pick a month from March 2027 on to count it.",
    ],
    [
      "a one-time transfer after the forecast's end",
      { frequency: "once", start_month: "2226-05-01" },
      "The forecast ends in January 2030, so it does not count this item. Pick a month up to then to count it.",
    ],
    [
      "a monthly transfer starting after the forecast's end",
      { start_month: "2226-05-01" },
      "The forecast ends in January 2030, so it does not count this item. Pick a month up to then to count it.",
    ],
    // It still moves money from this month on.
    ["a monthly transfer that started in a past month", { start_month: "2023-05-01" }, null],
    ["a one-time transfer this month", { frequency: "once", start_month: "2027-03-01" }, null],
  ])("%s: the form says whether the forecast counts it", async (_name, patch, note) => {
    const { client } = setup(testTransfer(patch));
    const form = monthButton().closest("form") as HTMLElement;
    if (note === null) {
      expect(form.textContent).not.toContain("does not count");
    } else {
      expect(form.textContent).toContain(note);
      // No month of the forecast would show it, so nothing is previewed; saving keeps its month.
      fireEvent.change(screen.getByRole("textbox", { name: /^Name/ }), { target: { value: "Moved" } });
      await wait(400);
      expect(client.previewTransfer).not.toHaveBeenCalled();
      await act(async () => {
        fireEvent.click(screen.getByRole("button", { name: "Save" }));
      });
      expect(client.updateTransfer).toHaveBeenCalledWith(
        12,
        expect.objectContaining({ start_month: patch.start_month, label: "Moved" }),
      );
    }
  });
});
