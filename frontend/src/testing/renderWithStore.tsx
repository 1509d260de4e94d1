// Renders a screen with a fake command client and a fake app store. The client answers only the
// methods a test gives and rejects every other command, so a test sees what a screen asks for.
import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { vi } from "vitest";
import type { Api } from "../api";
import { ApiProvider } from "../api/context";
import { AppContext, initialAppState } from "../store";
import type { AppContextValue } from "../store";

export type FakeMethods = Record<string, (...args: never[]) => Promise<unknown>>;

export function fakeClient(methods: FakeMethods): Api {
  return new Proxy(methods, {
    get(target, name: string) {
      return target[name] ?? (() => Promise.reject(new Error(`unexpected command ${name}`)));
    },
  }) as unknown as Api;
}

export function fakeStore(patch: Partial<AppContextValue> = {}): AppContextValue {
  return {
    ...initialAppState,
    loading: false,
    runProjection: vi.fn(async () => {}),
    refreshWorld: vi.fn(async () => {}),
    refreshSettings: vi.fn(async () => {}),
    refreshAccounts: vi.fn(async () => {}),
    refreshScenarios: vi.fn(async () => {}),
    refreshBills: vi.fn(async () => {}),
    setView: vi.fn(),
    notify: vi.fn(),
    ...patch,
  };
}

export function renderWithStore(
  ui: ReactElement,
  methods: FakeMethods,
  store: Partial<AppContextValue> = {},
) {
  const client = fakeClient(methods);
  const app = fakeStore(store);
  const wrap = (next: ReactElement, value: AppContextValue) => (
    <ApiProvider client={client}>
      <AppContext.Provider value={value}>{next}</AppContext.Provider>
    </ApiProvider>
  );
  const view = render(wrap(ui, app));
  // Renders again with the same client; `patch` changes the store the screen sees.
  const rerender = (next: ReactElement, patch: Partial<AppContextValue> = {}) =>
    view.rerender(wrap(next, { ...app, ...patch }));
  return { ...view, rerender, client, store: app };
}
