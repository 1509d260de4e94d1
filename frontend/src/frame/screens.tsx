// The one place that says which component draws each screen and what it is built with. A screen
// that is not built yet shows a placeholder; wiring a finished screen in is a one-line change of its
// entry here, for example:
//   cashflow: ({ params }) => (
//     <CashFlowView initialMonth={params.month as string | undefined}
//       initialAddOneTime={params.addOneTime as AddOneTime | undefined} />),
//   bills: ({ params }) => <BillsView editBillId={params.editBillId as number | undefined} />,
//   settings: ({ params }) => <SettingsView section={params.section as string | undefined} />,
//   dashboard: ({ navigateTo }) => <DashboardView navigateTo={navigateTo} />,
// The other screens are built with nothing.
import type { ReactNode } from "react";
import { DashboardView } from "../screens/dashboard/DashboardView";
import { TransfersView } from "../screens/transfers";
import { useApp } from "../store";
import { NAV_ITEMS, SETTINGS_ITEM } from "./navigation";
import type { NavParams, NavigateTo, ViewId } from "./navigation";
import { WelcomeScreen } from "./WelcomeScreen";

export interface ScreenInputs {
  params: NavParams;
  navigateTo: NavigateTo;
}

const LABELS = new Map([...NAV_ITEMS, SETTINGS_ITEM].map((item) => [item.id, item.label]));

// Holds a screen's place until the screen itself is built.
export function ScreenPlaceholder({ view }: { view: ViewId }) {
  return (
    <div className="view" data-screen={view}>
      <h1 className="view-title">{LABELS.get(view)}</h1>
    </div>
  );
}

// Until the Dashboard is built: the welcome screen while there are no accounts, as the Dashboard
// will show it.
function DashboardPlaceholder({ navigateTo }: { navigateTo: NavigateTo }) {
  const { accounts, projecting } = useApp();
  if (accounts.length === 0 && !projecting) {
    return <WelcomeScreen onGetStarted={() => navigateTo("accounts")} />;
  }
  return <DashboardView navigateTo={navigateTo} />;
}

export const SCREENS: Readonly<Record<ViewId, (inputs: ScreenInputs) => ReactNode>> = {
  dashboard: ({ navigateTo }) => <DashboardPlaceholder navigateTo={navigateTo} />,
  cashflow: () => <ScreenPlaceholder view="cashflow" />,
  accounts: () => <ScreenPlaceholder view="accounts" />,
  income: () => <ScreenPlaceholder view="income" />,
  bills: () => <ScreenPlaceholder view="bills" />,
  transfers: () => <TransfersView />,
  events: () => <ScreenPlaceholder view="events" />,
  strategy: () => <ScreenPlaceholder view="strategy" />,
  harvest: () => <ScreenPlaceholder view="harvest" />,
  settings: () => <ScreenPlaceholder view="settings" />,
};
