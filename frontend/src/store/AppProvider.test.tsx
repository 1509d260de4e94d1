// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { makeUiError } from "../api";
import type { Api, JsonObject } from "../api";
import { ApiProvider } from "../api/context";
import { deferred } from "../testing/deferred";
import { AppProvider, useApp } from "./AppProvider";

const SETTINGS = { id: 1, start_month: "2027-01-01" };
const ACCOUNTS = [{ id: 1, name: "Checking" }];
const SCENARIOS = [{ id: 1, name: "Baseline" }];
const BILLS = [{ id: 5, label: "Rent" }];

type Answer = () => Promise<unknown>;

function baseClient() {
  return {
    getSettings: vi.fn<Answer>(async () => SETTINGS),
    listAccounts: vi.fn<Answer>(async () => ACCOUNTS),
    listScenarios: vi.fn<Answer>(async () => SCENARIOS),
    listBills: vi.fn<Answer>(async () => BILLS),
    runProjection: vi.fn<(req?: JsonObject) => Promise<unknown>>(async () => ({ months: [] })),
  };
}

function fakeClient(overrides: Partial<ReturnType<typeof baseClient>> = {}) {
  return { ...baseClient(), ...overrides };
}

function renderStore(client: ReturnType<typeof fakeClient>) {
  const wrapper = ({ children }: { children?: ReactNode }) => (
    <ApiProvider client={client as unknown as Api}>
      <AppProvider>{children}</AppProvider>
    </ApiProvider>
  );
  return renderHook(() => useApp(), { wrapper });
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("the start-up load", () => {
  it("asks for the four lists together and stores them", async () => {
    const client = fakeClient();
    const { result } = renderStore(client);
    expect(result.current.loading).toBe(true);
    await advance(0);
    expect(result.current).toMatchObject({
      loading: false,
      settings: SETTINGS,
      accounts: ACCOUNTS,
      scenarios: SCENARIOS,
      bills: BILLS,
    });
    expect(client.getSettings).toHaveBeenCalledTimes(1);
    expect(client.listBills).toHaveBeenCalledTimes(1);
  });

  it("retries after 250, 400 and 550 ms and ends loading on the fourth attempt", async () => {
    let failures = 3;
    const client = fakeClient({
      listAccounts: vi.fn<Answer>(async () => {
        if (failures > 0) {
          failures -= 1;
          throw makeUiError("open db: busy");
        }
        return ACCOUNTS;
      }),
    });
    const { result } = renderStore(client);
    await advance(250 + 400 + 550 - 1);
    expect(result.current.loading).toBe(true);
    expect(client.listAccounts).toHaveBeenCalledTimes(3);
    await advance(1);
    expect(result.current.loading).toBe(false);
    expect(result.current.accounts).toEqual(ACCOUNTS);
    expect(client.listAccounts).toHaveBeenCalledTimes(4);
    expect(client.getSettings).toHaveBeenCalledTimes(4);
  });

  it("gives up after 21 attempts with no settings and empty lists", async () => {
    const failure = makeUiError("open db: locked");
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const client = fakeClient({ getSettings: vi.fn<Answer>(async () => Promise.reject(failure)) });
    const { result } = renderStore(client);
    // 250 + 400 + 550 + 700 + 850 ms, then 1000 ms for each of the 15 further waits.
    await advance(17_750 - 1);
    expect(result.current.loading).toBe(true);
    await advance(1);
    expect(result.current).toMatchObject({
      loading: false,
      settings: null,
      accounts: [],
      scenarios: [],
      bills: [],
    });
    expect(client.getSettings).toHaveBeenCalledTimes(21);
    expect(consoleError).toHaveBeenCalledWith("Boot failed after retries:", failure);
    await advance(10_000);
    expect(client.getSettings).toHaveBeenCalledTimes(21);
  });

  it("drops what arrives after the store went away", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const client = fakeClient({ listBills: vi.fn<Answer>(async () => Promise.reject(makeUiError("x"))) });
    const { unmount } = renderStore(client);
    await advance(0);
    unmount();
    await advance(30_000);
    // The wait already started still makes its attempt; nothing follows it.
    expect(client.listBills).toHaveBeenCalledTimes(2);
    expect(consoleError).not.toHaveBeenCalled();
  });
});

describe("notices", () => {
  it("shows a notice for 4000 ms, and a second one replaces the first with its own 4000 ms", async () => {
    const { result } = renderStore(fakeClient());
    await advance(0);
    act(() => result.current.notify("Saved"));
    expect(result.current.notification).toEqual({ message: "Saved", kind: "success" });
    await advance(1000);
    act(() => result.current.notify("Could not save", "error"));
    expect(result.current.notification).toEqual({ message: "Could not save", kind: "error" });
    await advance(3999);
    expect(result.current.notification).toEqual({ message: "Could not save", kind: "error" });
    await advance(1);
    expect(result.current.notification).toBeNull();
  });
});

describe("views", () => {
  it("setView shows another screen", async () => {
    const { result } = renderStore(fakeClient());
    act(() => result.current.setView("bills"));
    expect(result.current.activeView).toBe("bills");
  });
});

describe("runProjection", () => {
  it("stores the answer of the run that finishes last", async () => {
    const first = deferred<unknown>();
    const second = deferred<unknown>();
    const answers = [first.promise, second.promise];
    const client = fakeClient({ runProjection: vi.fn(() => answers.shift() as Promise<unknown>) });
    const { result } = renderStore(client);
    await advance(0);
    let runs: Promise<void>[] = [];
    act(() => {
      runs = [result.current.runProjection(), result.current.runProjection()];
    });
    expect(result.current.projecting).toBe(true);
    expect(client.runProjection).toHaveBeenCalledWith({});
    await act(async () => {
      second.resolve({ run: "second" });
      await runs[1];
    });
    expect(result.current.projection).toEqual({ run: "second" });
    await act(async () => {
      first.resolve({ run: "first" });
      await runs[0];
    });
    expect(result.current.projection).toEqual({ run: "first" });
    expect(result.current.projecting).toBe(false);
  });

  it("keeps the previous projection and records the message of a failure", async () => {
    const client = fakeClient();
    const { result } = renderStore(client);
    await advance(0);
    await act(() => result.current.runProjection());
    client.runProjection.mockRejectedValueOnce(makeUiError("project: invalid: no accounts"));
    await act(() => result.current.runProjection());
    expect(result.current.projection).toEqual({ months: [] });
    expect(result.current.projectionError).toBe(makeUiError("project: invalid: no accounts").message);
    expect(result.current.projecting).toBe(false);
  });
});

describe("reloads", () => {
  it("refreshWorld stores the four lists and starts the projection", async () => {
    const client = fakeClient();
    const { result } = renderStore(client);
    await advance(0);
    client.listAccounts.mockResolvedValueOnce([...ACCOUNTS, { id: 2, name: "Savings" }]);
    await act(() => result.current.refreshWorld());
    expect(result.current.accounts).toHaveLength(2);
    expect(client.runProjection).toHaveBeenCalledTimes(1);
    await advance(0);
    expect(result.current.projection).toEqual({ months: [] });
  });

  it("refreshWorld rejects and stores nothing when one list fails", async () => {
    const client = fakeClient();
    const { result } = renderStore(client);
    await advance(0);
    const failure = makeUiError("list_bills: sqlite: disk I/O error");
    client.listAccounts.mockResolvedValueOnce([]);
    client.listBills.mockRejectedValueOnce(failure);
    let outcome: unknown;
    await act(async () => {
      outcome = await result.current.refreshWorld().catch((e: unknown) => e);
    });
    expect(outcome).toBe(failure);
    expect(result.current.accounts).toEqual(ACCOUNTS);
    expect(client.runProjection).not.toHaveBeenCalled();
  });

  it.each([
    ["refreshSettings", "getSettings", "settings", { id: 1, start_month: "2028-01-01" }],
    ["refreshAccounts", "listAccounts", "accounts", [{ id: 7 }]],
    ["refreshScenarios", "listScenarios", "scenarios", [{ id: 8 }]],
    ["refreshBills", "listBills", "bills", [{ id: 9 }]],
  ] as const)("%s reloads one list with %s", async (operation, method, field, answer) => {
    const client = fakeClient();
    const { result } = renderStore(client);
    await advance(0);
    client[method].mockResolvedValueOnce(answer);
    await act(() => result.current[operation]());
    expect(result.current[field]).toEqual(answer);
    expect(client.runProjection).not.toHaveBeenCalled();
  });

  it("a single reload passes its failure to the caller", async () => {
    const client = fakeClient();
    const { result } = renderStore(client);
    await advance(0);
    client.listBills.mockRejectedValueOnce(makeUiError("list_bills: boom"));
    await expect(result.current.refreshBills()).rejects.toThrow();
    expect(result.current.bills).toEqual(BILLS);
  });
});

describe("useApp", () => {
  it("outside AppProvider throws", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    // React rethrows the error through an event of the page; handled here, jsdom does not print it.
    const handled = (event: ErrorEvent) => event.preventDefault();
    window.addEventListener("error", handled);
    try {
      expect(() => renderHook(() => useApp())).toThrow("useApp must be used inside AppProvider");
    } finally {
      window.removeEventListener("error", handled);
    }
  });
});
