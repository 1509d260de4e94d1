// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { makeUiError, technicalDetail } from "../api";
import { useLeaveGuard } from "../kit";
import type { Api } from "../api";
import { ApiProvider } from "../api/context";
import { AppProvider, useApp } from "../store";
import { AppShell } from "./AppShell";
import { StartupGuard } from "./StartupGuard";
import { TwiceAMonthPrompt } from "./TwiceAMonth";
import { UpdateCheck } from "./UpdateCheck";
import { UpdateNotice } from "../shared/update";
import { deferred } from "../testing/deferred";
import { keyPress, pointerPress } from "../testing/press";
// The whole application as main.tsx puts it together.
import { SCREENS } from "../screens/registry";

type Fake = Record<string, (...args: never[]) => Promise<unknown>>;

// A client that answers what the test gives and fails loudly on any other command.
function fakeClient(methods: Fake): Api {
  return new Proxy(methods, {
    get(target, name: string) {
      return target[name] ?? (() => Promise.reject(new Error(`unexpected command ${name}`)));
    },
  }) as unknown as Api;
}

function withClient(client: Api, children: ReactNode) {
  return <ApiProvider client={client}>{children}</ApiProvider>;
}

const BOOT = {
  getSettings: async () => ({ id: 1 }),
  listScenarios: async () => [],
  listBills: async () => [],
  runProjection: async () => null,
};

// Draws its children once the store has loaded, as the frame does.
function LoadedGate({ children }: { children: ReactNode }) {
  return useApp().loading ? null : <>{children}</>;
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("StartupGuard", () => {
  it("shows the application when start-up is not blocked, and when the question fails", async () => {
    for (const startupState of [
      async () => ({ blocked: false }),
      () => Promise.reject(makeUiError("nope")),
    ]) {
      const { unmount } = render(
        withClient(fakeClient({ startupState }), <StartupGuard>application</StartupGuard>),
      );
      expect(await screen.findByText("application")).toBeTruthy();
      unmount();
    }
  });

  it("after a failed close says the other copy did not close, with both buttons usable again", async () => {
    const closing = deferred<unknown>();
    const client = fakeClient({
      startupState: async () => ({ blocked: true }),
      startupCloseOther: vi.fn(() => closing.promise),
    });
    render(withClient(client, <StartupGuard>application</StartupGuard>));
    expect((await screen.findByRole("alertdialog")).getAttribute("aria-labelledby")).toBe(
      "startup-guard-title",
    );
    expect(screen.getByText("Tallyroost is already open.")).toBeTruthy();
    const close = screen.getByRole("button", { name: "Close the other Tallyroost and continue here" });
    expect(document.activeElement).toBe(close);

    fireEvent.click(close);
    const busy = screen.getByRole("button", { name: "Closing the other Tallyroost…" }) as HTMLButtonElement;
    const keep = screen.getByRole("button", { name: "Keep using the open one" }) as HTMLButtonElement;
    expect(busy.disabled && keep.disabled).toBe(true);

    await act(async () => closing.reject("startup_close_other: the bridge went away"));
    expect(screen.getByText(/^The other Tallyroost did not close\./).className).toBe("form-error");
    const again = screen.getByRole("button", { name: "Close the other Tallyroost and continue here" });
    expect((again as HTMLButtonElement).disabled).toBe(false);
    expect(keep.disabled).toBe(false);
    expect(screen.queryByText("application")).toBeNull();
  });

  it("lets the application in once the other copy has closed", async () => {
    const client = fakeClient({
      startupState: async () => ({ blocked: true }),
      startupCloseOther: async () => ({ blocked: false }),
    });
    render(withClient(client, <StartupGuard>application</StartupGuard>));
    fireEvent.click(
      await screen.findByRole("button", { name: "Close the other Tallyroost and continue here" }),
    );
    expect(await screen.findByText("application")).toBeTruthy();
  });
});

function incomeClient(streams: unknown[], update = vi.fn(async () => null)) {
  return {
    update,
    client: fakeClient({
      ...BOOT,
      listAccounts: async () => [],
      listAllIncomeStreams: async () => streams,
      updateIncomeStream: update,
    }),
  };
}

function renderPrompt(client: Api) {
  return render(
    withClient(
      client,
      <AppProvider>
        <TwiceAMonthPrompt ready />
      </AppProvider>,
    ),
  );
}

const TWO_STREAMS = [
  { id: 3, label: "Salary", frequency: "twice_a_month", schedule_checked: 0 },
  { id: 4, label: "Rent share", frequency: "twice_a_month", schedule_checked: 1 },
  { id: 7, label: "Side job", frequency: "twice_a_month", schedule_checked: 0 },
];

describe("TwiceAMonthPrompt", () => {
  it("asks about queued streams one after the other", async () => {
    const { client, update } = incomeClient(TWO_STREAMS);
    renderPrompt(client);
    expect(await screen.findByText(/your income "Salary" is set to/)).toBeTruthy();
    fireEvent.click(screen.getByLabelText(/^Twice a month, on the same 2 dates/));
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(await screen.findByText(/your income "Side job" is set to/)).toBeTruthy();
    expect(update).toHaveBeenCalledWith(3, { schedule_checked: true });

    fireEvent.click(screen.getByLabelText(/^Every 2 weeks/));
    fireEvent.change(screen.getByLabelText(/Next payday/), { target: { value: "2027-03-12" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(update).toHaveBeenLastCalledWith(7, { frequency: "every_2_weeks", pay_anchor_date: "2027-03-12" });
  });

  it('"Not now" hides every queued stream', async () => {
    const { client, update } = incomeClient(TWO_STREAMS);
    renderPrompt(client);
    fireEvent.click(await screen.findByRole("button", { name: "Not now — ask me again next time" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(update).not.toHaveBeenCalled();
  });

  it("keeps Save disabled for every 2 weeks without a payday, and says why", async () => {
    const { client } = incomeClient(TWO_STREAMS.slice(0, 1));
    renderPrompt(client);
    const save = (await screen.findByRole("button", { name: "Save" })) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.click(screen.getByLabelText(/^Every 2 weeks/));
    expect(save.disabled).toBe(true);
    expect(screen.getByText("Pick your next payday to save.").className).toBe("form-missing");
    const payday = screen.getByLabelText(/Next payday/);
    fireEvent.change(payday, { target: { value: "2027-03-12" } });
    expect(save.disabled).toBe(false);
    expect(screen.queryByText("Pick your next payday to save.")).toBeNull();
    fireEvent.change(payday, { target: { value: "" } });
    expect(save.disabled).toBe(true);
  });

  it("keeps the dialog open with the failure's message and Save usable again", async () => {
    const { client } = incomeClient(
      TWO_STREAMS.slice(0, 1),
      vi.fn(() => Promise.reject(makeUiError("update_income_stream: sqlite: database is locked"))),
    );
    renderPrompt(client);
    fireEvent.click(await screen.findByLabelText(/^Twice a month, on the same 2 dates/));
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect((await screen.findByText(technicalDetail("sqlite: database is locked"))).className).toBe(
      "form-error",
    );
    expect((screen.getByRole("button", { name: "Save" }) as HTMLButtonElement).disabled).toBe(false);
  });
});

describe("UpdateNotice", () => {
  it("without highlights and without a known version has neither block", async () => {
    const client = fakeClient({ getAppPrefs: () => Promise.reject("prefs load: unreadable") });
    render(
      withClient(client, <UpdateNotice info={{ version: "1.4.0", highlights: [] }} onClose={() => {}} />),
    );
    expect(screen.getByText("Tallyroost 1.4.0 is available.")).toBeTruthy();
    expect(screen.getByRole("link").textContent).toBe("More about this version on tallyroost.app");
    await act(async () => {});
    expect(screen.queryByText("What is new:")).toBeNull();
    expect(screen.queryByText(/You have version/)).toBeNull();
    expect(document.activeElement?.textContent).toBe("Download 1.4.0");
  });

  it("shows the highlights and the running version, and turns into the install steps after Download", async () => {
    const client = fakeClient({
      getAppPrefs: async () => ({ update_check: true, current_version: "1.3.8" }),
      openDownload: async () => null,
    });
    const onClose = vi.fn();
    render(
      withClient(
        client,
        <UpdateNotice info={{ version: "1.4.0", highlights: ["A", "B"] }} onClose={onClose} />,
      ),
    );
    expect(await screen.findByText("You have version 1.3.8.")).toBeTruthy();
    expect(screen.getAllByRole("listitem").map((li) => li.textContent)).toEqual(["A", "B"]);
    fireEvent.click(screen.getByRole("button", { name: "Download 1.4.0" }));
    expect(await screen.findByText("The download has started in your web browser.")).toBeTruthy();
    expect(screen.getAllByRole("listitem")).toHaveLength(3);
    fireEvent.click(screen.getByRole("button", { name: "Keep using Tallyroost" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("closes and opens the website when the download cannot be opened", async () => {
    const openWebsite = vi.fn(async () => null);
    const client = fakeClient({
      getAppPrefs: async () => ({ update_check: true, current_version: "1.3.8" }),
      openDownload: () => Promise.reject(new Error("no download outside the app")),
      openWebsite,
    });
    const onClose = vi.fn();
    render(
      withClient(client, <UpdateNotice info={{ version: "1.4.0", highlights: [] }} onClose={onClose} />),
    );
    fireEvent.click(screen.getByRole("button", { name: "Download 1.4.0" }));
    await waitFor(() => expect(openWebsite).toHaveBeenCalledTimes(1));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe("UpdateCheck", () => {
  function renderCheck(methods: Fake, accounts: unknown[] = [{ id: 1, name: "Checking" }]) {
    const onSettled = vi.fn();
    const client = fakeClient({ ...BOOT, listAccounts: async () => accounts, ...methods });
    render(
      withClient(
        client,
        <AppProvider>
          <LoadedGate>
            <UpdateCheck onSettled={onSettled} />
          </LoadedGate>
        </AppProvider>,
      ),
    );
    return onSettled;
  }

  it.each([
    [true, ["set true", "check"]],
    [false, ["set false"]],
  ])("the introduction's Continue with the box ticked %s", async (ticked, sent) => {
    const calls: string[] = [];
    const onSettled = renderCheck({
      getAppPrefs: async () => ({ update_check: null, current_version: "1.3.8" }),
      setUpdateCheck: async (enabled: boolean) => calls.push(`set ${enabled}`),
      checkForUpdate: async () => {
        calls.push("check");
        return null;
      },
    });
    const box = (await screen.findByLabelText(
      "Check for new versions when Tallyroost starts",
    )) as HTMLInputElement;
    expect(box.checked).toBe(true);
    if (!ticked) fireEvent.click(box);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.getByRole("dialog")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    await waitFor(() => expect(onSettled).toHaveBeenCalledTimes(1));
    expect(calls).toEqual(sent);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("settles when the notice closes, not before", async () => {
    const onSettled = renderCheck({
      getAppPrefs: async () => ({ update_check: true, current_version: "1.3.8" }),
      checkForUpdate: async () => ({ version: "1.4.0", highlights: [] }),
    });
    fireEvent.click(await screen.findByRole("button", { name: "Not now" }));
    await waitFor(() => expect(onSettled).toHaveBeenCalledTimes(1));
  });
});

// A screen with a name field drawn in the screen itself, as an inline form is.
function InlineNameScreen() {
  const [name, setName] = useState("");
  useLeaveGuard(name !== "");
  return (
    <div data-screen="inline">
      <input aria-label="Name" value={name} onChange={(event) => setName(event.target.value)} />
    </div>
  );
}

describe("AppShell", () => {
  function renderShell(methods: Fake = {}, screens = SCREENS) {
    const client = fakeClient({
      ...BOOT,
      listAccounts: async () => [{ id: 1, name: "Checking" }],
      getAppPrefs: async () => ({ update_check: false, current_version: "2.0.0-preview.3" }),
      listAllIncomeStreams: async () => [],
      ...methods,
    });
    return render(
      withClient(
        client,
        <AppProvider>
          <AppShell screens={screens} />
        </AppProvider>,
      ),
    );
  }

  it("leaving a screen whose inline form holds typed text asks first; only Discard leaves", async () => {
    const { container } = renderShell({}, { ...SCREENS, harvest: () => <InlineNameScreen /> });
    const dashboard = await screen.findByRole("button", { name: /Dashboard/ });
    fireEvent.click(screen.getByRole("button", { name: /Harvest/ }));
    // Nothing typed: leaving goes at once.
    fireEvent.click(dashboard);
    expect(container.querySelector('[data-screen="dashboard"]')).not.toBeNull();
    fireEvent.click(screen.getByRole("button", { name: /Harvest/ }));
    fireEvent.change(screen.getByRole("textbox", { name: "Name" }), { target: { value: "Retire early" } });

    // By pointer or by key, Keep editing goes back to the screen's field, never to the sidebar.
    const name = screen.getByRole<HTMLInputElement>("textbox", { name: "Name" });
    for (const press of [pointerPress, keyPress]) {
      name.focus();
      press(dashboard);
      const question = screen.getByRole("alertdialog", { name: "Discard what you typed?" });
      fireEvent.click(within(question).getByRole("button", { name: "Keep editing" }));
      expect(screen.queryByRole("alertdialog")).toBeNull();
      expect(document.activeElement).toBe(name);
      expect(name.value).toBe("Retire early");
    }

    act(() => window.__navigateTo?.("bills"));
    fireEvent.click(
      within(screen.getByRole("alertdialog", { name: "Discard what you typed?" })).getByRole("button", {
        name: "Discard",
      }),
    );
    expect(container.querySelector('[data-screen="bills"]')).not.toBeNull();
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });

  it("shows the boot screen, then the sidebar with the version and the Dashboard", async () => {
    const { container } = renderShell();
    expect(container.querySelector(".boot-screen .boot-inner .boot-logo")).not.toBeNull();
    const badge = await screen.findByRole("button", { name: "Version 2.0.0 preview 3" });
    expect(badge.title).toBe("Version and new versions (Settings)");
    const labels = [...container.querySelectorAll(".nav-label")].map((label) => label.textContent);
    expect(labels).toEqual([
      "Dashboard",
      "Cash Flow",
      "Accounts",
      "Income",
      "Bills",
      "Transfers",
      "Events",
      "Prune",
      "Harvest",
      "Settings",
    ]);
    expect(container.querySelector(".nav-active .nav-label")?.textContent).toBe("Dashboard");
    expect(container.querySelector('.main-content [data-screen="dashboard"]')).not.toBeNull();
  });

  it("navigates by the sidebar, the version badge and window.__navigateTo", async () => {
    const { container } = renderShell();
    fireEvent.click(await screen.findByRole("button", { name: /Prune/ }));
    expect(container.querySelector('[data-screen="strategy"]')).not.toBeNull();
    expect(container.querySelector(".nav-active .nav-label")?.textContent).toBe("Prune");
    fireEvent.click(screen.getByRole("button", { name: "Version 2.0.0 preview 3" }));
    expect(container.querySelector('[data-screen="settings"]')).not.toBeNull();
    act(() => window.__navigateTo?.("nowhere"));
    expect(container.querySelector('[data-screen="dashboard"]')).not.toBeNull();
    expect(container.querySelector(".nav-active")).toBeNull();
    act(() => window.__navigateTo?.("cashflow", { month: "2027-03-01" }));
    expect(container.querySelector('[data-screen="cashflow"]')).not.toBeNull();
  });

  it("shows the welcome screen without accounts; getting started stores the choice and opens Accounts", async () => {
    const setUpdateCheck = vi.fn(async () => null);
    const { container } = renderShell({
      listAccounts: async () => [],
      getAppPrefs: async () => ({ update_check: null, current_version: "1.3.8" }),
      setUpdateCheck,
    });
    fireEvent.click(await screen.findByLabelText("Check for new versions when Tallyroost starts"));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Add your first account" }));
    expect(setUpdateCheck).toHaveBeenCalledWith(false);
    expect(container.querySelector('[data-screen="accounts"]')).not.toBeNull();
  });

  it("shows the program's notice once after a reload of the page", async () => {
    const holder = window as { __TALLYROOST__?: { notice?: string } };
    holder.__TALLYROOST__ = { notice: "The page stopped unexpectedly and was loaded again." };
    try {
      renderShell();
      const notice = await screen.findByText("The page stopped unexpectedly and was loaded again.");
      expect(notice.closest(".notification-error")).not.toBeNull();
    } finally {
      delete holder.__TALLYROOST__;
    }
  });
});
