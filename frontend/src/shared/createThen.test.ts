import { describe, expect, it, vi } from "vitest";
import { makeUiError } from "../api";
import { createThen, deleteThen, followUpFailedNotice, reloadFollowUp } from "./createThen";
import type { FollowUp } from "./createThen";
import { thisMonthPaidFollowUp } from "./pay-schedule";

const ok = () => Promise.resolve();
const refused = (text: string) => () => Promise.reject(makeUiError(text));

describe("createThen", () => {
  it.each<[string, Array<() => Promise<unknown>>, boolean, [string, string?] | null]>([
    ["every follow-up goes through", [ok, ok], false, ["Bill added"]],
    [
      "the first failing follow-up is told, and the ones after it still run",
      [ok, refused("mark_complete: sqlite: busy"), refused("list_bills: sqlite: locked")],
      false,
      ["Bill added, but step 2 could not be done (sqlite: busy). Try step 2 again.", "error"],
    ],
    ["a quiet flow says nothing when all went through", [ok], true, null],
    [
      "a quiet flow still tells a failure",
      [refused("invalid: month required")],
      true,
      ["Bill added, but step 1 could not be done (Choose a month). Try step 1 again.", "error"],
    ],
  ])("%s: the flow ends as a success does", async (_, runs, quiet, notice) => {
    const steps = runs.map((run, i) => ({
      run: vi.fn(run),
      failed: `step ${i + 1} could not be done`,
      advice: `Try step ${i + 1} again.`,
    }));
    const done = vi.fn();
    const notify = vi.fn();
    const created = { id: 7 };
    await expect(
      createThen({ create: async () => created, followUps: steps, added: "Bill added", quiet, notify, done }),
    ).resolves.toBe(created);
    for (const step of steps) expect(step.run).toHaveBeenCalledWith(created);
    expect(done).toHaveBeenCalledWith(created);
    expect(notify.mock.calls).toEqual(notice === null ? [] : [notice]);
  });

  it("rejects when the create is refused, and nothing follows", async () => {
    const step = { run: vi.fn(ok), failed: "x" };
    const done = vi.fn();
    const notify = vi.fn();
    await expect(
      createThen({
        create: refused("create_bill: invalid: amount must be non-negative"),
        followUps: [step],
        added: "Bill added",
        notify,
        done,
      }),
    ).rejects.toThrow("Type the amount without a minus sign.");
    expect(step.run).not.toHaveBeenCalled();
    expect(done).not.toHaveBeenCalled();
    expect(notify).not.toHaveBeenCalled();
  });

  it("runs the steps one after the other, skips the ones left out, then closes the form", async () => {
    const order: string[] = [];
    const step = (name: string): FollowUp<unknown> => ({
      run: async () => {
        await Promise.resolve();
        order.push(name);
      },
      failed: name,
    });
    await createThen({
      create: async () => null,
      followUps: [step("mark"), false, step("reload")],
      added: "Added",
      notify: () => undefined,
      done: () => order.push("done"),
    });
    expect(order).toEqual(["mark", "reload", "done"]);
  });
});

describe("the follow-up steps", () => {
  it("a failed reload says the lists were not reloaded", () => {
    expect(followUpFailedNotice("Account created", reloadFollowUp(ok), "Disk full")).toBe(
      "Account created, but the lists on screen could not be reloaded (Disk full).",
    );
  });

  it("this month's tick is a step only for a yes, and needs the new item's id", async () => {
    const markComplete = vi.fn(async () => null);
    expect(thisMonthPaidFollowUp({ markComplete }, "bill", "monthly", 0, "x")).toBe(false);
    const step = thisMonthPaidFollowUp({ markComplete }, "bill", "monthly", 1, "x");
    if (step === false) throw new Error("expected a step");
    await step.run({ id: 9 });
    expect(markComplete).toHaveBeenCalledWith("bill", 9, null, 0, null);
    await expect(Promise.resolve(step.run(null))).rejects.toThrow("could not be read back");
  });
});

describe("deleteThen", () => {
  // Each step of a deletion, in the order it happened.
  function flow(remove: () => Promise<unknown>, reload: () => Promise<unknown> = ok) {
    const steps: string[] = [];
    return {
      steps,
      flow: {
        remove: async () => {
          await remove();
          steps.push("removed");
        },
        reload: async () => {
          await reload();
          steps.push("reloaded");
        },
        deleted: "Bill deleted",
        notify: (message: string, kind?: string) =>
          steps.push(kind === undefined ? message : `${kind}: ${message}`),
        done: () => steps.push("closed"),
      },
    };
  }

  it("reads the lists again before the question closes, so nothing moves under the pointer after it", async () => {
    const { steps, flow: deletion } = flow(() => Promise.resolve());
    await deleteThen(deletion);
    expect(steps).toEqual(["removed", "reloaded", "Bill deleted", "closed"]);
  });

  it("closes the question once the item is gone, and tells a reload that failed", async () => {
    const { steps, flow: deletion } = flow(ok, refused("list_bills: sqlite: locked"));
    await deleteThen(deletion);
    expect(steps).toEqual([
      "removed",
      "error: Bill deleted, but the lists on screen could not be reloaded (sqlite: locked).",
      "closed",
    ]);
  });

  it("tells a refusal and keeps the question open", async () => {
    const { steps, flow: deletion } = flow(() => Promise.reject(makeUiError("not_found: bill 9")));
    await expect(deleteThen(deletion)).rejects.toBeTruthy();
    expect(steps).toHaveLength(1);
    expect(steps[0]).toMatch(/^error: /);
  });
});
