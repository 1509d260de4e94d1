// The ten screens, the sidebar's entries and the rules of moving between screens with parameters.

export type ViewId =
  | "dashboard"
  | "cashflow"
  | "accounts"
  | "income"
  | "bills"
  | "transfers"
  | "events"
  | "strategy"
  | "harvest"
  | "settings";

export interface NavItem {
  id: ViewId;
  label: string;
  icon: string;
}

// The sidebar's list, in order; Settings sits apart in the sidebar's footer.
export const NAV_ITEMS: readonly NavItem[] = [
  { id: "dashboard", label: "Dashboard", icon: "◈" },
  { id: "cashflow", label: "Cash Flow", icon: "☑" },
  { id: "accounts", label: "Accounts", icon: "◉" },
  { id: "income", label: "Income", icon: "↑" },
  { id: "bills", label: "Bills", icon: "↓" },
  { id: "transfers", label: "Transfers", icon: "⇄" },
  { id: "events", label: "Events", icon: "◇" },
  { id: "strategy", label: "Prune", icon: "✂" },
  { id: "harvest", label: "Harvest", icon: "🌾" },
];

export const SETTINGS_ITEM: NavItem = { id: "settings", label: "Settings", icon: "⚙" };

const VIEW_IDS: ReadonlySet<string> = new Set([...NAV_ITEMS, SETTINGS_ITEM].map((item) => item.id));

// The screen shown for the store's active view: an id the frame does not know shows the Dashboard.
export function shownView(activeView: string): ViewId {
  return VIEW_IDS.has(activeView) ? (activeView as ViewId) : "dashboard";
}

// What one screen was sent with. Known keys: cashflow `month` and `addOneTime`, bills
// `editBillId`, settings `section`.
export type NavParams = Record<string, unknown>;

export type NavigateTo = (view: string, params?: NavParams) => void;
export type ConsumeNav = (view: string, name: string) => void;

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
