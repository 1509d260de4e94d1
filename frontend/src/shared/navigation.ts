import type { ReactNode } from "react";

// The ten screens and the sidebar's entries, and how one screen asks for another; the frame and
// the screens share them.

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

// What one screen was sent with. Known keys: cashflow `month` and `addOneTime`, bills
// `editBillId`, settings `section`.
export type NavParams = Record<string, unknown>;

export type NavigateTo = (view: string, params?: NavParams) => void;
export type ConsumeNav = (view: string, name: string) => void;

// What each screen is built with, and the table of which component draws each screen.
export interface ScreenInputs {
  params: NavParams;
  navigateTo: NavigateTo;
}

export type ScreenTable = Readonly<Record<ViewId, (inputs: ScreenInputs) => ReactNode>>;
