import { describe, expect, it } from "vitest";
import { appReducer, initialAppState } from "./reducer";
import type { AppAction, AppState } from "./reducer";

const account = { id: 1, name: "Checking", type: "checking" };
const before: AppState = {
  ...initialAppState,
  settings: { id: 1, projection_end_year: 2066 },
  accounts: [account],
  projection: { months: { "2027-03-01": { net_worth: 1 } } },
  projecting: true,
};

describe("initialAppState", () => {
  it("starts loading on the dashboard with nothing loaded", () => {
    expect(initialAppState).toEqual({
      settings: null,
      accounts: [],
      scenarios: [],
      bills: [],
      projection: null,
      projectionError: null,
      projecting: false,
      activeView: "dashboard",
      notification: null,
      loading: true,
    });
  });
});

describe("appReducer", () => {
  it.each<[string, AppAction, Partial<AppState>]>([
    [
      "SET_INITIAL merges the lists it is given and ends loading",
      { type: "SET_INITIAL", payload: { bills: [{ id: 4 }], scenarios: [] } },
      { bills: [{ id: 4 }], scenarios: [], settings: before.settings, accounts: [account], loading: false },
    ],
    ["SET_INITIAL with nothing only ends loading", { type: "SET_INITIAL", payload: {} }, { loading: false }],
    ["SET_SETTINGS", { type: "SET_SETTINGS", payload: { id: 2 } }, { settings: { id: 2 } }],
    ["SET_ACCOUNTS", { type: "SET_ACCOUNTS", payload: [] }, { accounts: [] }],
    [
      "SET_SCENARIOS",
      { type: "SET_SCENARIOS", payload: [{ id: 9, name: "Current" }] },
      { scenarios: [{ id: 9, name: "Current" }] },
    ],
    ["SET_BILLS", { type: "SET_BILLS", payload: [{ id: 3 }] }, { bills: [{ id: 3 }] }],
    ["SET_PROJECTING", { type: "SET_PROJECTING" }, { projecting: true }],
    [
      "SET_PROJECTION stores the answer and clears the error",
      { type: "SET_PROJECTION", payload: { months: {} } },
      { projection: { months: {} }, projectionError: null, projecting: false },
    ],
    [
      "SET_PROJECTION_ERROR keeps the previous projection",
      { type: "SET_PROJECTION_ERROR", payload: "no plan" },
      {
        projection: { months: { "2027-03-01": { net_worth: 1 } } },
        projectionError: "no plan",
        projecting: false,
      },
    ],
    ["SET_VIEW", { type: "SET_VIEW", payload: "bills" }, { activeView: "bills" }],
    [
      "NOTIFY",
      { type: "NOTIFY", payload: { message: "Saved", kind: "success" } },
      { notification: { message: "Saved", kind: "success" } },
    ],
    ["CLEAR_NOTIFY", { type: "CLEAR_NOTIFY" }, { notification: null }],
  ])("%s", (_name, action, changed) => {
    const after = appReducer(before, action);
    expect(after).toEqual({ ...before, ...changed });
    expect(after).not.toBe(before);
  });

  it("leaves the state unchanged for an unknown action", () => {
    expect(appReducer(before, { type: "SOMETHING_ELSE" } as unknown as AppAction)).toBe(before);
  });

  it("keeps the projection error until a projection succeeds", () => {
    const failed = appReducer(before, { type: "SET_PROJECTION_ERROR", payload: "no plan" });
    expect(appReducer(failed, { type: "SET_PROJECTING" }).projectionError).toBe("no plan");
  });
});
