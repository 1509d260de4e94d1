// The rules of moving between screens with parameters.
import { NAV_ITEMS, SETTINGS_ITEM } from "../shared/navigation";
import type { ConsumeNav, NavParams, NavigateTo, ViewId } from "../shared/navigation";

export { NAV_ITEMS, SETTINGS_ITEM };
export type { ConsumeNav, NavItem, NavParams, NavigateTo, ViewId } from "../shared/navigation";

const VIEW_IDS: ReadonlySet<string> = new Set([...NAV_ITEMS, SETTINGS_ITEM].map((item) => item.id));

// The screen shown for the store's active view: an id the frame does not know shows the Dashboard.
export function shownView(activeView: string): ViewId {
  return VIEW_IDS.has(activeView) ? (activeView as ViewId) : "dashboard";
}

export interface NavState {
  params: Readonly<Record<string, NavParams | undefined>>;
  // Part of the Cash Flow screen's identity, so every visit builds it afresh with its parameters.
  cashflowCount: number;
}

export const initialNavState: NavState = { params: {}, cashflowCount: 0 };

// A visit replaces the screen's whole parameter object: what an earlier visit sent is forgotten.
export function navigate(state: NavState, view: string, params: NavParams = {}): NavState {
  return {
    params: { ...state.params, [view]: { ...params } },
    cashflowCount: view === "cashflow" ? state.cashflowCount + 1 : state.cashflowCount,
  };
}

// Clears one parameter once its screen has used it, keeping the others.
export function consumeNav(state: NavState, view: string, name: string): NavState {
  const current = state.params[view];
  if (current === undefined || current[name] === undefined) return state;
  return { ...state, params: { ...state.params, [view]: { ...current, [name]: undefined } } };
}

// The identity of the shown screen: Cash Flow is new on every visit; Bills is rebuilt whenever the
// bill to edit changes.
export function screenKey(view: ViewId, state: NavState): string {
  if (view === "cashflow") return `cashflow:${state.cashflowCount}`;
  if (view === "bills") return `bills:${String(state.params.bills?.editBillId)}`;
  return view;
}

declare global {
  interface Window {
    __navigateTo?: NavigateTo;
    __consumeNav?: ConsumeNav;
  }
}
