// The one place that says which component draws each screen and what it is built with. A screen
// that is not built yet shows a placeholder; wiring a finished screen in is a one-line change of its
// entry here, for example:
//   bills: ({ params }) => <BillsView editBillId={params.editBillId as number | undefined} />,
// The other screens are built with nothing.
import { NAV_ITEMS, SETTINGS_ITEM } from "../shared/navigation";
import type { ScreenTable, ViewId } from "../shared/navigation";
import { CashFlowView } from "./cashflow";
import type { AddOneTime } from "./cashflow";
import { DashboardView } from "./dashboard/DashboardView";
import { PruneView } from "./prune/PruneView";
import { SettingsView } from "./settings/SettingsView";
import { TransfersView } from "./transfers";

const LABELS = new Map([...NAV_ITEMS, SETTINGS_ITEM].map((item) => [item.id, item.label]));

// Holds a screen's place until the screen itself is built.
export function ScreenPlaceholder({ view }: { view: ViewId }) {
  return (
    <div className="view" data-screen={view}>
      <h1 className="view-title">{LABELS.get(view)}</h1>
    </div>
  );
}

export const SCREENS: ScreenTable = {
  dashboard: ({ navigateTo }) => <DashboardView navigateTo={navigateTo} />,
  cashflow: ({ params }) => (
    <CashFlowView
      initialMonth={params.month as string | undefined}
      initialAddOneTime={params.addOneTime as AddOneTime | undefined}
    />
  ),
  accounts: () => <ScreenPlaceholder view="accounts" />,
  income: () => <ScreenPlaceholder view="income" />,
  bills: () => <ScreenPlaceholder view="bills" />,
  transfers: () => <TransfersView />,
  events: () => <ScreenPlaceholder view="events" />,
  strategy: () => <PruneView />,
  harvest: () => <ScreenPlaceholder view="harvest" />,
  settings: ({ params }) => <SettingsView section={params.section as string | undefined} />,
};
