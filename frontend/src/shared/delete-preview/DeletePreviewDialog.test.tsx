// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { Api, JsonObject } from "../../api";
import { ApiProvider } from "../../api/context";
import { deferred } from "../../testing/deferred";
import { DeletePreviewDialog } from "./DeletePreviewDialog";
import { REPAIR_ITEM } from "./testFixtures";
import type { DeletePreviewDialogProps } from "./DeletePreviewDialog";

const REPAIR = {
  items: [REPAIR_ITEM],
  first_balance_change: {
    month: "2027-03-01",
    accounts: [{ account_id: 1, name: "Checking", is_debt: false, before: 500, after: 620 }],
  },
  new_shortfall: null,
};

function setup(props: Partial<DeletePreviewDialogProps> = {}) {
  const answers: Array<ReturnType<typeof deferred<unknown>>> = [];
  const previewDelete = vi.fn((_body: JsonObject) => {
    const answer = deferred<unknown>();
    answers.push(answer);
    return answer.promise;
  });
  const client = { previewDelete } as unknown as Api;
  const all: DeletePreviewDialogProps = {
    title: 'Delete "Repair"?',
    deletion: { what: "one_time_expense", id: 4 },
    onConfirm: vi.fn(),
    onCancel: vi.fn(),
    ...props,
  };
  const view = render(
    <ApiProvider client={client}>
      <DeletePreviewDialog {...all} />
    </ApiProvider>,
  );
  const rerender = (next: Partial<DeletePreviewDialogProps>) =>
    view.rerender(
      <ApiProvider client={client}>
        <DeletePreviewDialog {...all} {...next} />
      </ApiProvider>,
    );
  return { ...view, answers, previewDelete, props: all, rerender };
}

const confirmButton = (name = "Delete") => screen.getByRole("button", { name }) as HTMLButtonElement;

describe("DeletePreviewDialog", () => {
  it("waits for the preview with Cancel focused and the confirm button disabled", async () => {
    const { answers, previewDelete } = setup();
    expect(previewDelete).toHaveBeenCalledWith({ what: "one_time_expense", id: 4 });
    expect(screen.getByText("Working out what changes in your forecast…")).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));
    expect(confirmButton().disabled).toBe(true);

    await act(async () => answers[0]?.resolve(REPAIR));
    expect(confirmButton().disabled).toBe(false);
    expect(screen.getByText("Your plan now:")).toBeTruthy();
    expect(screen.getByText("Pay $120.00 for Repair in March 2027.")).toBeTruthy();
    expect(screen.getByText("No Repair payment in March 2027.")).toBeTruthy();
    expect(screen.getByText("Your money:")).toBeTruthy();
    const line = document.querySelector(".delete-money-line");
    expect(line?.textContent).toBe(
      "Checking at the end of March 2027: $620.00 instead of $500.00 ($120.00 more).",
    );
    expect(line?.querySelector("strong")?.textContent).toBe("$620.00");
  });

  it("drops a late answer after the body changed", async () => {
    const { answers, previewDelete, rerender } = setup();
    rerender({ deletion: { what: "one_time_expense", id: 5 } });
    expect(previewDelete).toHaveBeenCalledTimes(2);
    expect(previewDelete).toHaveBeenLastCalledWith({ what: "one_time_expense", id: 5 });

    await act(async () => answers[0]?.resolve(REPAIR));
    expect(screen.queryByText("Your plan now:")).toBeNull();
    expect(confirmButton().disabled).toBe(true);

    await act(async () =>
      answers[1]?.resolve({ items: [], first_balance_change: null, new_shortfall: null }),
    );
    expect(screen.getByText("This does not change any amount in your forecast.")).toBeTruthy();
    expect(confirmButton().disabled).toBe(false);
  });

  it("asks once for an equal body built anew", () => {
    const { previewDelete, rerender } = setup();
    rerender({ deletion: { what: "one_time_expense", id: 4 } });
    expect(previewDelete).toHaveBeenCalledTimes(1);
  });

  it("enables the confirm button after a failed preview and says why", async () => {
    const { answers } = setup({ confirmLabel: "  Delete Repair  " });
    await act(async () => answers[0]?.reject(makeUiError("preview_delete: sqlite: disk I/O error")));
    expect(
      screen.getByText(
        // Inside this sentence a technical failure gives its detail alone, without the advice to save again.
        "The app could not work out what this changes in your forecast (sqlite: disk I/O error).",
      ),
    ).toBeTruthy();
    expect(confirmButton("Delete Repair").disabled).toBe(false);
  });

  it("shows the caller's notes in every state", async () => {
    const { answers } = setup({ notes: ["This cannot be undone."] });
    expect(screen.getByText("This cannot be undone.")).toBeTruthy();
    await act(async () => answers[0]?.resolve(REPAIR));
    expect(screen.getByText("This cannot be undone.")).toBeTruthy();
  });

  it("keeps the button disabled while the confirm runs and enables it again after a failure", async () => {
    const deletion = deferred<void>();
    const onConfirm = vi.fn(() => deletion.promise);
    const { answers } = setup({ onConfirm, confirmLabel: "" });
    await act(async () => answers[0]?.resolve(REPAIR));
    fireEvent.click(confirmButton());
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(confirmButton().disabled).toBe(true);
    await act(async () => deletion.reject(new Error("delete_transfer: sqlite: busy")));
    expect(confirmButton().disabled).toBe(false);
  });

  it("cancels on the button, the backdrop and Escape", () => {
    const { props } = setup();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    fireEvent.click(document.querySelector(".dialog-backdrop") as Element);
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(props.onCancel).toHaveBeenCalledTimes(3);
  });

  it("lists a shortfall in the danger style", async () => {
    const { answers } = setup();
    await act(async () =>
      answers[0]?.resolve({
        ...REPAIR,
        new_shortfall: { account_id: 1, name: "Checking", month: "2027-03-01", balance: -20, before: 100 },
      }),
    );
    const lines = [...document.querySelectorAll(".delete-money-line")];
    expect(lines).toHaveLength(1);
    expect(lines[0]?.classList.contains("delete-shortfall")).toBe(true);
  });
});
