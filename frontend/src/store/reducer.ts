// The app store's state and the actions that change it.
import type { Account, Bill, Projection, Scenario, Settings } from "../api/types";

export type NoticeKind = "success" | "error";
export interface Notice {
  message: string;
  kind: NoticeKind;
}

export interface AppState {
  settings: Settings | null;
  accounts: Account[];
  scenarios: Scenario[];
  bills: Bill[];
  projection: Projection | null;
  projectionError: string | null;
  projecting: boolean;
  activeView: string;
  notification: Notice | null;
  loading: boolean;
}

export const initialAppState: AppState = {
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
};

export interface Lists {
  settings: Settings | null;
  accounts: Account[];
  scenarios: Scenario[];
  bills: Bill[];
}

export type AppAction =
  | { type: "SET_INITIAL"; payload: Partial<Lists> }
  | { type: "SET_SETTINGS"; payload: Settings | null }
  | { type: "SET_ACCOUNTS"; payload: Account[] }
  | { type: "SET_SCENARIOS"; payload: Scenario[] }
  | { type: "SET_BILLS"; payload: Bill[] }
  | { type: "SET_PROJECTING" }
  | { type: "SET_PROJECTION"; payload: Projection | null }
  | { type: "SET_PROJECTION_ERROR"; payload: string }
  | { type: "SET_VIEW"; payload: string }
  | { type: "NOTIFY"; payload: Notice }
  | { type: "CLEAR_NOTIFY" };

export function appReducer(state: AppState, action: AppAction): AppState {
  switch (action.type) {
    case "SET_INITIAL": {
      const { settings, accounts, scenarios, bills } = action.payload;
      return {
        ...state,
        ...(settings !== undefined && { settings }),
        ...(accounts !== undefined && { accounts }),
        ...(scenarios !== undefined && { scenarios }),
        ...(bills !== undefined && { bills }),
        loading: false,
      };
    }
    case "SET_SETTINGS":
      return { ...state, settings: action.payload };
    case "SET_ACCOUNTS":
      return { ...state, accounts: action.payload };
    case "SET_SCENARIOS":
      return { ...state, scenarios: action.payload };
    case "SET_BILLS":
      return { ...state, bills: action.payload };
    case "SET_PROJECTING":
      return { ...state, projecting: true };
    case "SET_PROJECTION":
      return { ...state, projection: action.payload, projectionError: null, projecting: false };
    case "SET_PROJECTION_ERROR":
      return { ...state, projectionError: action.payload, projecting: false };
    case "SET_VIEW":
      return { ...state, activeView: action.payload };
    case "NOTIFY":
      return { ...state, notification: action.payload };
    case "CLEAR_NOTIFY":
      return { ...state, notification: null };
    default:
      return state;
  }
}
