// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { makeUiError, technicalDetail } from "../../api";
import type { Sandbox } from "../../api";
import { deferred } from "../../testing/deferred";
import { renderWithStore } from "../../testing/renderWithStore";
import { HarvestView } from "./HarvestView";

const RETIRE: Sandbox = { id: 7, label: "Retire 2030", color: "#D97706" };
const SABBATICAL: Sandbox = { id: 8, label: "Sabbatical", color: "#C2410C" };

function projection(base: number) {
  return {
    months: {
      "2027-01-01": { net_worth: base },
      "2027-02-01": { net_worth: base + 100 },
      "2027-03-01": { net_worth: base + 200 },
    },
  };
}

function setup({ sandboxes = [RETIRE, SABBATICAL], cutoffs = [] as unknown[], createCutoff = vi.fn() } = {}) {
  const client = {
    listSandboxes: vi.fn(async () => sandboxes),
    listAllIncomeStreams: vi.fn(async () => [{ id: 4, label: "Salary", amount: 5000, frequency: "monthly" }]),
    listBills: vi.fn(async () => []),
    listMilestones: vi.fn(async () => []),
    runProjection: vi.fn(async (req: { sandbox_id?: number }) => projection(req.sandbox_id ?? 1000)),
    listSandboxStreams: vi.fn(async () => []),
    listSandboxBills: vi.fn(async () => []),
    listSandboxCutoffs: vi.fn(async () => cutoffs),
    listSandboxBillStops: vi.fn(async () => []),
    updateSandbox: vi.fn(async () => RETIRE),
    createSandbox: vi.fn(async () => ({ id: 9, label: "New" })),
    createSandboxCutoff: createCutoff,
    deleteSandbox: vi.fn(async () => null),
  };
  const { store } = renderWithStore(<HarvestView />, client);
  return { client, store };
}

afterEach(() => window.localStorage.clear());

async function openRename() {
  fireEvent.click(await screen.findByRole("button", { name: "Rename scenario" }));
  return screen.getByRole("textbox", { name: "Scenario name" });
}

describe("HarvestView", () => {
  it("with no sandboxes shows the three empty texts", async () => {
    const { client } = setup({ sandboxes: [] });
    await screen.findByText("No scenarios yet.");
    expect(screen.getByText("Select a scenario — projection runs automatically")).toBeTruthy();
    expect(screen.getByText("Select a scenario or create a new one.")).toBeTruthy();
    expect(client.runProjection).not.toHaveBeenCalled();
  });

  it("selects the first sandbox and projects the live plan and each sandbox", async () => {
    const { client } = setup();
    expect(await screen.findByRole("heading", { name: "Retire 2030" })).toBeTruthy();
    await waitFor(() => expect(client.runProjection).toHaveBeenCalledTimes(3));
    expect(client.runProjection.mock.calls.map(([req]) => req)).toEqual([
      {},
      { sandbox_id: 7 },
      { sandbox_id: 8 },
    ]);
    await screen.findByRole("button", { name: "Live" });
  });

  it("a sandbox of an older plan without a colour is given one no other is drawn in, and drawn in it", async () => {
    const older: Sandbox = { id: 3, label: "Older", color: null };
    const newer: Sandbox = { id: 9, label: "Newer", color: "#B91C1C" };
    const { client } = setup({ sandboxes: [newer, RETIRE, older] });
    await waitFor(() => expect(client.updateSandbox).toHaveBeenCalledWith(3, { color: "#C2410C" }));
    expect(client.updateSandbox).toHaveBeenCalledTimes(1);
    // Its dot in the list, and its line's pill on the chart.
    const [pill, entry] = await screen.findAllByRole("button", { name: "Older" });
    expect(pill?.style.color).toBe("rgb(194, 65, 12)");
    expect((entry?.querySelector(".series-dot") as HTMLElement).style.background).toBe("rgb(194, 65, 12)");
  });

  it("a new sandbox created while two are listed is sent with the third colour", async () => {
    const { client } = setup();
    fireEvent.click(await screen.findByRole("button", { name: "+ New" }));
    const name = screen.getByPlaceholderText("e.g. Retire 2030");
    expect(document.activeElement).toBe(name);
    expect(screen.getByRole("button", { name: "Create" }).hasAttribute("disabled")).toBe(true);
    fireEvent.change(name, { target: { value: "  Part time  " } });
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    await waitFor(() =>
      expect(client.createSandbox).toHaveBeenCalledWith({ label: "Part time", color: "#B91C1C" }),
    );
  });

  it("Cancel in the rename form sends no update_sandbox, by pointer or by keyboard", async () => {
    const { client } = setup();
    let input = await openRename();
    fireEvent.change(input, { target: { value: "Retire 2031" } });
    const cancel = screen.getByRole("button", { name: "Cancel" });
    // A pointer press keeps the focus in the field; the click then discards.
    expect(fireEvent.mouseDown(cancel)).toBe(false);
    fireEvent.click(cancel);
    expect(screen.queryByRole("textbox", { name: "Scenario name" })).toBeNull();

    input = await openRename();
    fireEvent.change(input, { target: { value: "Retire 2031" } });
    // Tab to Cancel, then Enter on it.
    fireEvent.blur(input, { relatedTarget: screen.getByRole("button", { name: "Cancel" }) });
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await act(async () => {});
    expect(client.updateSandbox).not.toHaveBeenCalled();
    expect(screen.getByRole("heading", { name: "Retire 2030" })).toBeTruthy();
  });

  it("leaving the rename field with an empty name keeps the form and saves nothing; Enter saves", async () => {
    const { client } = setup();
    const input = await openRename();
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.blur(input);
    await act(async () => {});
    expect(client.updateSandbox).not.toHaveBeenCalled();
    expect(screen.getByRole("textbox", { name: "Scenario name" })).toBe(input);

    fireEvent.change(input, { target: { value: " Retire early " } });
    fireEvent.submit(input);
    await waitFor(() => expect(client.updateSandbox).toHaveBeenCalledWith(7, { label: "Retire early" }));
    expect(client.updateSandbox).toHaveBeenCalledTimes(1);
  });

  it("a refused cut-off shows the message and enables its button again", async () => {
    const createCutoff = vi.fn(async () => {
      throw makeUiError("create_sandbox_cutoff: sqlite: database is locked");
    });
    setup({ cutoffs: [{ id: 1, income_stream_id: 4, effective_month: "2030-06-01" }], createCutoff });
    const row = (await screen.findByText("stops from June 2030")).closest("li") as HTMLElement;
    expect(within(row).getByText("Salary")).toBeTruthy();
    fireEvent.click(within(row).getByRole("button", { name: "Edit the stop of Salary" }));
    const panel = screen.getByRole("dialog", { name: "Edit income stop" });
    const save = within(panel).getByRole("button", { name: "Save changes" });
    fireEvent.click(save);
    await within(panel).findByRole("alert");
    expect(createCutoff).toHaveBeenCalledWith(7, { income_stream_id: 4, cutoff_month: "2030-06-01" });
    expect(within(panel).getByRole("alert").textContent).toBe(technicalDetail("sqlite: database is locked"));
    expect(within(panel).getByRole("button", { name: "Save changes" }).hasAttribute("disabled")).toBe(false);
  });

  it("only the newest projection run reports a failure", async () => {
    const deleted = deferred<ReturnType<typeof projection>>();
    const { client, store } = setup();
    // The first run waits on the sandbox about to be deleted; the run after the delete fails too.
    client.runProjection.mockImplementation(async (req: { sandbox_id?: number }) => {
      if (req.sandbox_id === 7) return deleted.promise;
      return projection(req.sandbox_id ?? 1000);
    });
    await waitFor(() => expect(client.runProjection).toHaveBeenCalledTimes(3));
    client.listSandboxes.mockResolvedValue([SABBATICAL]);
    fireEvent.click(await screen.findByRole("button", { name: "Delete" }));
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Confirm" }));
    await waitFor(() => expect(client.runProjection).toHaveBeenCalledTimes(5));
    await screen.findByRole("heading", { name: "Sabbatical" });

    await act(async () => deleted.reject(makeUiError("project: sandbox 7 not found")));
    expect(store.notify).not.toHaveBeenCalled();

    client.runProjection.mockRejectedValue(makeUiError("project: sqlite: database is locked"));
    fireEvent.click(screen.getByRole("button", { name: "Rename scenario" }));
    fireEvent.submit(screen.getByRole("textbox", { name: "Scenario name" }));
    await waitFor(() =>
      expect(store.notify).toHaveBeenCalledWith(expect.stringMatching(/^Projection failed: /), "error"),
    );
    expect(store.notify).toHaveBeenCalledTimes(1);
  });
});
