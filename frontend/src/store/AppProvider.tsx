// The app store: what several screens share (settings, open accounts, scenarios, bills and the
// live projection), the screen shown and the current notice, loaded once at start with retries.
import { createContext, useCallback, useContext, useEffect, useMemo, useReducer, useRef } from "react";
import type { ReactNode } from "react";
import { useApi } from "../api/context";
import { errorMessage } from "../api/errors";
import type { Api, ProjectionRequest } from "../api";
import { appReducer, initialAppState } from "./reducer";
import type { AppState, Lists, NoticeKind } from "./reducer";

export const NOTICE_MS = 4000;
// Attempts 0 to BOOT_LAST_ATTEMPT are made; after attempt k fails the load waits retryDelayMs(k).
export const BOOT_LAST_ATTEMPT = 20;

export function retryDelayMs(attempt: number): number {
  return Math.min(1000, 250 + 150 * attempt);
}

export interface AppContextValue extends AppState {
  runProjection: (req?: ProjectionRequest) => Promise<void>;
  refreshWorld: () => Promise<void>;
  refreshSettings: () => Promise<void>;
  refreshAccounts: () => Promise<void>;
  refreshScenarios: () => Promise<void>;
  refreshBills: () => Promise<void>;
  setView: (view: string) => void;
  notify: (message: string, kind?: NoticeKind) => void;
}

export const AppContext = createContext<AppContextValue | null>(null);

// The four lists together; rejects with the first failure.
async function loadLists(client: Api): Promise<Lists> {
  const [settings, accounts, scenarios, bills] = await Promise.all([
    client.getSettings(),
    client.listAccounts(),
    client.listScenarios(),
    client.listBills(),
  ]);
  return { settings, accounts, scenarios, bills };
}

export function AppProvider({ children }: { children?: ReactNode }) {
  const client = useApi();
  const [state, dispatch] = useReducer(appReducer, initialAppState);
  const noticeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  // The start-up load: retried with growing waits; results that arrive after the provider went
  // away are dropped.
  useEffect(() => {
    let live = true;
    const attempt = (k: number): void => {
      loadLists(client).then(
        (lists) => {
          if (live) dispatch({ type: "SET_INITIAL", payload: lists });
        },
        (error: unknown) => {
          if (!live) return;
          if (k < BOOT_LAST_ATTEMPT) {
            setTimeout(() => attempt(k + 1), retryDelayMs(k));
            return;
          }
          console.error("Boot failed after retries:", error);
          dispatch({ type: "SET_INITIAL", payload: {} });
        },
      );
    };
    attempt(0);
    return () => {
      live = false;
    };
  }, [client]);

  useEffect(
    () => () => {
      if (noticeTimer.current !== null) clearTimeout(noticeTimer.current);
    },
    [],
  );

  // Not serialised: of two overlapping runs, the one that finishes last is stored last.
  const runProjection = useCallback(
    async (req: ProjectionRequest = {}) => {
      dispatch({ type: "SET_PROJECTING" });
      try {
        const answer = await client.runProjection(req);
        dispatch({ type: "SET_PROJECTION", payload: answer });
      } catch (error) {
        dispatch({ type: "SET_PROJECTION_ERROR", payload: errorMessage(error) });
      }
    },
    [client],
  );

  const refreshWorld = useCallback(async () => {
    const lists = await loadLists(client);
    dispatch({ type: "SET_INITIAL", payload: lists });
    void runProjection();
  }, [client, runProjection]);

  const refreshSettings = useCallback(async () => {
    dispatch({ type: "SET_SETTINGS", payload: await client.getSettings() });
  }, [client]);
  const refreshAccounts = useCallback(async () => {
    dispatch({ type: "SET_ACCOUNTS", payload: await client.listAccounts() });
  }, [client]);
  const refreshScenarios = useCallback(async () => {
    dispatch({ type: "SET_SCENARIOS", payload: await client.listScenarios() });
  }, [client]);
  const refreshBills = useCallback(async () => {
    dispatch({ type: "SET_BILLS", payload: await client.listBills() });
  }, [client]);

  const setView = useCallback((view: string) => dispatch({ type: "SET_VIEW", payload: view }), []);

  const notify = useCallback((message: string, kind: NoticeKind = "success") => {
    if (noticeTimer.current !== null) clearTimeout(noticeTimer.current);
    dispatch({ type: "NOTIFY", payload: { message, kind } });
    noticeTimer.current = setTimeout(() => {
      noticeTimer.current = null;
      dispatch({ type: "CLEAR_NOTIFY" });
    }, NOTICE_MS);
  }, []);

  const value = useMemo<AppContextValue>(
    () => ({
      ...state,
      runProjection,
      refreshWorld,
      refreshSettings,
      refreshAccounts,
      refreshScenarios,
      refreshBills,
      setView,
      notify,
    }),
    [
      state,
      runProjection,
      refreshWorld,
      refreshSettings,
      refreshAccounts,
      refreshScenarios,
      refreshBills,
      setView,
      notify,
    ],
  );

  return <AppContext.Provider value={value}>{children}</AppContext.Provider>;
}

export function useApp(): AppContextValue {
  const value = useContext(AppContext);
  if (value === null) throw new Error("useApp must be used inside AppProvider");
  return value;
}
