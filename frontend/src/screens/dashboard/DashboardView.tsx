// The Dashboard: the header, the help box, the account tiles, the projection chart with its range,
// pills and panning, and the balance table, whose months follow the chart.
import { useEffect, useMemo, useState } from "react";
import { useApi } from "../../api/context";
import { failureReason } from "../../api/errors";
import { CHART_RANGES, offersPanArrows, panState, tableWindow, transferRoutes } from "../../chart";
import { useCommandData } from "../../api";
import { currentMonthStart } from "../../format";
import type { NavigateTo } from "../../shared/navigation";
import { Button, EmptyState, LongName, Spinner } from "../../kit";
import { HelpBlock } from "../../shared/help";
import { RangeGroup } from "../../shared/chart";
import { prefs, useApp } from "../../store";
import { AccountStatusTiles } from "./AccountStatusTiles";
import { BalanceTable } from "./BalanceTable";
import { isPayInFullCard, sortAccountsByType } from "./accounts";
import { ProjectionChart } from "./ProjectionChart";
import { SeriesPillPicker, SeriesPills } from "./SeriesPills";
import { listsOf } from "./chartView";
import { useChartView } from "./useChartView";
import { WelcomeScreen } from "./WelcomeScreen";
import "./dashboard.css";
import {
  chooseActiveSeries,
  dashboardSeriesOptions,
  drawnSeries,
  monthEntries,
  setLineHighlighted,
  setPillShown,
} from "./series";
import type { SeriesLists } from "./series";

export interface DashboardViewProps {
  navigateTo: NavigateTo;
}

const RANGE_OPTIONS = CHART_RANGES.map((r) => ({ value: r.months, label: r.label }));

// Shared by every render that has no list yet, so the memos below keep their value.
const NONE: never[] = [];

// The months of the balance table when the chart shows them all.
const ALL_TABLE_MONTHS = 120;

export function DashboardView({ navigateTo }: DashboardViewProps) {
  const { accounts, projecting } = useApp();
  if (accounts.length === 0 && !projecting) {
    return <WelcomeScreen onGetStarted={() => navigateTo("accounts")} />;
  }
  return <Dashboard navigateTo={navigateTo} />;
}

function Dashboard({ navigateTo }: DashboardViewProps) {
  const client = useApi();
  const app = useApp();
  const { runProjection, refreshWorld, projection, projecting, projectionError } = app;
  const accounts = useMemo(() => sortAccountsByType(app.accounts), [app.accounts]);
  const bills = app.bills;
  // A failed run leaves no forecast to show: an earlier one no longer matches the plan.
  const failed = projectionError !== null;
  const months = useMemo(() => (failed ? [] : monthEntries(projection)), [failed, projection]);
  const monthTexts = useMemo(() => months.map(([m]) => m), [months]);
  const tableMonths = useMemo(() => Object.fromEntries(months), [months]);

  // Read once per showing: a change in Settings shows the next time the Dashboard does.
  const [showNetWorth] = useState(() => prefs.dashboardShowNetWorth.get());
  const [view, dispatch] = useChartView();
  const { range, offset, zoom, active, hidden, highlighted } = view;
  useEffect(() => {
    void runProjection();
  }, [runProjection]);
  const milestoneList = useCommandData(() => client.listMilestones(), [client, runProjection]);
  const milestones = useMemo(
    () => (milestoneList.data ?? NONE).filter((m) => m.sandbox_session_id == null),
    [milestoneList.data],
  );
  const transferList = useCommandData(() => client.listTransfers(null), [client, runProjection]);
  const transfers = transferList.data ?? NONE;

  // The lines that are on, chosen again whenever the accounts change; stored when first chosen
  // and whenever the number of lines changed.
  useEffect(() => {
    if (accounts.length === 0) return;
    const taken = active ?? prefs.dashboardActiveSeries.get();
    dispatch({ type: "accounts", chosen: chooseActiveSeries(taken, accounts, showNetWorth) });
    // Runs for a new account list only; the pills store their own changes.
  }, [accounts, showNetWorth]);

  const options = useMemo(
    () => dashboardSeriesOptions(accounts, months, showNetWorth),
    [accounts, months, showNetWorth],
  );
  const series = useMemo(
    () => drawnSeries(options, active ?? [], highlighted),
    [options, active, highlighted],
  );
  const routes = useMemo(
    () => transferRoutes(transfers, new Map(accounts.map((a) => [a.id, a.name] as const))),
    [transfers, accounts],
  );
  const payInFullIds = useMemo(() => new Set(accounts.filter(isPayInFullCard).map((a) => a.id)), [accounts]);

  const changeLists = (lists: SeriesLists) => dispatch({ type: "lists", lists });
  const lists = () => listsOf(view);
  const chooseRange = (months: number | null) => dispatch({ type: "range", months });
  const pan = (direction: -1 | 1) => dispatch({ type: "pan", direction, months: monthTexts });
  const arrows = panState(monthTexts, range, offset, zoom);
  const openMonth = (month: string) => navigateTo("cashflow", { month });

  const scenarioName = months[0]?.[1].active_scenario_name;

  return (
    <div className="view view-dashboard" data-screen="dashboard">
      <div className="dashboard-header">
        <div>
          <h1 className="view-title">Dashboard</h1>
          <p className="view-sub">
            <LongName
              text={
                typeof scenarioName === "string" && scenarioName !== ""
                  ? `Scenario: ${scenarioName}`
                  : "Live forecast"
              }
              lines={2}
            />
          </p>
        </div>
        <Button variant="secondary" icon="↺" disabled={projecting} onClick={() => void runProjection()}>
          {projecting ? "Running…" : "Refresh"}
        </Button>
      </div>

      <HelpBlock viewKey="dashboard">
        <p>
          The <strong>account tiles</strong> at the top show your real balances. Click any tile to update a
          balance — do this weekly to keep your forecast grounded in reality.
        </p>
        <p>
          The <strong>projection chart</strong> shows how your accounts trend over time based on your income,
          bills, and events. Use the range buttons to zoom out, or drag directly on the chart to zoom into any
          period. Click a point to jump to that month's Cash Flow detail.
        </p>
        <p>
          The <strong>Account balances table</strong> below the chart shows month-end closing balances. Click
          any row to open Cash Flow for that month. The table range follows the chart's 1Y / 2Y / 5Y / 10Y /
          All selector.
        </p>
      </HelpBlock>

      <AccountStatusTiles accounts={accounts} bills={bills} months={months} onUpdated={refreshWorld} />

      <div className="chart-card">
        <div className="chart-header">
          <h2 className="chart-title">Projection</h2>
          <div className="chart-controls">
            <RangeGroup options={RANGE_OPTIONS} value={range} onChange={chooseRange} />
            {active !== null && (
              <SeriesPillPicker
                options={options}
                hidden={hidden}
                onToggle={(id, shown) => changeLists(setPillShown(lists(), id, shown))}
                highlighted={highlighted}
                onHighlight={(id, on) => changeLists(setLineHighlighted(lists(), id, on))}
              />
            )}
            {projecting && <Spinner size="sm" />}
          </div>
        </div>
        {active !== null && (
          <SeriesPills
            options={options}
            hidden={hidden}
            active={active}
            onChange={(next) => changeLists({ ...lists(), active: next })}
          />
        )}
        {projecting && (projection === null || failed) ? (
          <div className="chart-loading">
            <Spinner />
          </div>
        ) : failed ? (
          <ProjectionFailed reason={failureReason(projectionError)} />
        ) : (
          <ProjectionChart
            series={series}
            months={months}
            range={range}
            panOffset={offset}
            milestones={milestones}
            transferRoutes={routes}
            zoom={zoom}
            onZoomChange={(z) => dispatch({ type: "zoom", zoom: z })}
            onMonthClick={openMonth}
            onPanLeft={() => pan(-1)}
            onPanRight={() => pan(1)}
            panLeftDisabled={arrows.leftDisabled}
            panRightDisabled={arrows.rightDisabled}
            showPanArrows={offersPanArrows(range)}
            payInFullIds={payInFullIds}
          />
        )}
      </div>

      {accounts.length === 0 ? (
        <div className="balance-section">
          <h2 className="balance-title">Account balances</h2>
          <EmptyState
            icon="🌱"
            title="Your garden is waiting"
            description="Add your first account to start tending to your finances."
          />
        </div>
      ) : (
        <BalanceTable
          accounts={accounts}
          bills={bills}
          months={tableMonths}
          currentMonth={currentMonthStart()}
          onMonthClick={openMonth}
          monthCount={range ?? ALL_TABLE_MONTHS}
          showNetWorth={showNetWorth}
          chartWindow={tableWindow(monthTexts, range, offset, zoom)}
        />
      )}
    </div>
  );
}

// A forecast that could not be worked out says so: the plan is not empty, so the invitation to add
// income and bills would mislead.
function ProjectionFailed({ reason }: { reason: string }) {
  return (
    <div className="chart-failed" role="alert">
      <p className="chart-failed-title">Your forecast couldn't be worked out.</p>
      <p>Press Refresh to try again. If it keeps failing, the reason below may help.</p>
      <p className="chart-failed-detail">Technical detail – {reason}</p>
    </div>
  );
}
