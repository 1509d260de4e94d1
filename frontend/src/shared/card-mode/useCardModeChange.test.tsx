// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { Account, Api, CardModeBody } from "../../api";
import { ApiProvider } from "../../api/context";
import { WIPE_QUESTION, useCardModeChange } from "./useCardModeChange";

const VISA: Account = { id: 3, name: "Visa", type: "credit_card", cc_payment_type: "fixed" };
const REFUSAL = "cc_set_mode: invalid: confirm_required: 2 scheduled payment change(s) will be removed by this mode switch";

function Form({ body, onChanged }: { body: CardModeBody; onChanged: (a: Account | null) => void }) {
  const mode = useCardModeChange(onChanged);
  return (
    <div>
      <button type="button" disabled={mode.busy} onClick={() => mode.change(3, body)}>
        Change mode
      </button>
      {mode.error && <p role="alert">{mode.error}</p>}
      {mode.question}
    </div>
  );
}

// The fake card refuses a change without the agreement, as an applied Prune plan makes it do.
function setup(refusal = REFUSAL) {
  const ccSetMode = vi.fn(async (_id: number, body: CardModeBody) => {
    if (!body.confirm_wipe_schedule) throw makeUiError(refusal);
    return VISA;
  });
  const onChanged = vi.fn();
  render(
    <ApiProvider client={{ ccSetMode } as unknown as Api}>
      <Form body={{ mode: "fixed", fixed_amount: 300 }} onChanged={onChanged} />
    </ApiProvider>,
  );
  return { ccSetMode, onChanged };
}

const changeButton = () => screen.getByRole("button", { name: "Change mode" }) as HTMLButtonElement;

describe("useCardModeChange", () => {
  it("asks on confirm_required and resends the same change with the agreement on Confirm", async () => {
    const { ccSetMode, onChanged } = setup();
    await act(async () => fireEvent.click(changeButton()));
    expect(screen.getByRole("alertdialog").textContent).toContain(WIPE_QUESTION);
    expect(changeButton().disabled).toBe(true);
    expect(onChanged).not.toHaveBeenCalled();

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Confirm" })));
    expect(ccSetMode.mock.calls).toEqual([
      [3, { mode: "fixed", fixed_amount: 300 }],
      [3, { mode: "fixed", fixed_amount: 300, confirm_wipe_schedule: true }],
    ]);
    expect(onChanged).toHaveBeenCalledWith(VISA);
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(changeButton().disabled).toBe(false);
  });

  it("drops the change on Cancel and sends nothing more", async () => {
    const { ccSetMode, onChanged } = setup();
    await act(async () => fireEvent.click(changeButton()));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Cancel" })));
    expect(ccSetMode).toHaveBeenCalledTimes(1);
    expect(onChanged).not.toHaveBeenCalled();
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(changeButton().disabled).toBe(false);
  });

  it("shows any other failure as its sentence without asking", async () => {
    const { ccSetMode, onChanged } = setup("Visa is not a revolving account");
    await act(async () => fireEvent.click(changeButton()));
    expect(ccSetMode).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(screen.getByRole("alert").textContent).toBe("Visa is not a revolving account");
    expect(onChanged).not.toHaveBeenCalled();
    expect(changeButton().disabled).toBe(false);
  });
});
