// The Dashboard: the account tiles above, the balance table below.
import { useEffect, useMemo } from "react";
import { currentMonthStart } from "../../format";
import type { NavigateTo } from "../../frame/navigation";
import { prefs, useApp } from "../../store";
import { AccountStatusTiles } from "./AccountStatusTiles";
import { BalanceTable } from "./BalanceTable";
import { asAccounts, asBills } from "./accounts";
import { projectionMonths } from "./balanceTable";

export interface DashboardViewProps {
  navigateTo?: NavigateTo;
}

export function DashboardView({ navigateTo }: DashboardViewProps) {
  const app = useApp();
  const { runProjection, refreshWorld, setView } = app;
  const accounts = useMemo(() => asAccounts(app.accounts), [app.accounts]);
  const bills = useMemo(() => asBills(app.bills), [app.bills]);
  const months = useMemo(() => projectionMonths(app.projection), [app.projection]);
  const showNetWorth = useMemo(() => prefs.dashboardShowNetWorth.get(), []);

  // The live projection is run when the screen is first shown.
  useEffect(() => {
    void runProjection();
  }, [runProjection]);

  const openMonth = (month: string) => {
    if (navigateTo) navigateTo("cashflow", { month });
    else setView("cashflow");
  };

  return (
    <div className="view-dashboard" data-screen="dashboard">
      <AccountStatusTiles accounts={accounts} bills={bills} onUpdated={refreshWorld} />
      <BalanceTable
        accounts={accounts}
        bills={bills}
        months={months}
        currentMonth={currentMonthStart()}
        onMonthClick={openMonth}
        showNetWorth={showNetWorth}
      />
    </div>
  );
}
