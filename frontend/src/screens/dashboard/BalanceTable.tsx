// The account balance table: today's actual balances, this month's projected closing and the
// following months' closing balances (a pay-in-full card's column shows the payment due).
import { useCallback, useEffect, useId, useRef, useState } from "react";
import { formatMoney, formatMonthLong, isBelowZeroMoney } from "../../format";
import { LongName, classNames } from "../../kit";
import { prefs } from "../../store";
import { isCreditCard, isPayInFullCard, signedBalance } from "./accounts";
import type { Account, Bill } from "./accounts";
import {
  actualNetWorth,
  forecastMonths,
  isNegativeCell,
  monthCell,
  monthNetWorth,
  reconcileColumns,
  showsCurrentSection,
  visibleColumns,
} from "./balanceTable";
import type { ChartWindow, Columns, ProjectionMonth, ProjectionMonths } from "./balanceTable";
import { TableColumnPicker } from "./TableColumnPicker";

export interface BalanceTableProps {
  accounts: readonly Account[];
  bills: readonly Bill[];
  months: ProjectionMonths;
  currentMonth: string;
  onMonthClick: (month: string) => void;
  // Rows after the current month; without it the forecast_months_display preference decides.
  monthCount?: number;
  showNetWorth?: boolean;
  chartWindow?: ChartWindow | null;
}

// Reads the stored column choice and keeps it in step with the accounts.
function useColumns(accounts: readonly Account[]): [Columns, (order: string[], hidden: string[]) => void] {
  const [stored, setStored] = useState(() => ({
    order: prefs.dashboardTableColumns.get(),
    hidden: prefs.dashboardTableHiddenColumns.get(),
  }));
  const columns = reconcileColumns(accounts, stored.order, stored.hidden);
  const { orderChanged, hiddenChanged } = columns;
  useEffect(() => {
    if (orderChanged) prefs.dashboardTableColumns.set(columns.order);
    if (hiddenChanged) prefs.dashboardTableHiddenColumns.set(columns.hidden);
    if (orderChanged || hiddenChanged) setStored({ order: columns.order, hidden: columns.hidden });
  });
  const change = (order: string[], hidden: string[]) => {
    prefs.dashboardTableColumns.set(order);
    prefs.dashboardTableHiddenColumns.set(hidden);
    setStored({ order, hidden });
  };
  return [{ order: columns.order, hidden: columns.hidden }, change];
}

// The Forecast head row sticks right under the first head row, so no month shows between the
// two. Its offset is the first row's height as drawn, measured again whenever it changes (a font
// that loads late, a name that takes two lines), and set on the table as a style variable.
const FIRST_HEAD_HEIGHT = "--balance-first-head-height";

function useFirstHeadRow(): (row: HTMLTableRowElement | null) => void {
  const watched = useRef<{ table: HTMLTableElement; observer: ResizeObserver | null } | null>(null);
  return useCallback((row: HTMLTableRowElement | null) => {
    if (watched.current !== null) {
      watched.current.observer?.disconnect();
      watched.current.table.style.removeProperty(FIRST_HEAD_HEIGHT);
      watched.current = null;
    }
    const table = row?.closest("table");
    if (!row || !table) return;
    const measure = () =>
      table.style.setProperty(FIRST_HEAD_HEIGHT, `${row.getBoundingClientRect().height}px`);
    measure();
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(measure) : null;
    observer?.observe(row);
    watched.current = { table, observer };
  }, []);
}

// An account's name heading its column, over at most two lines.
function ColumnName({ text }: { text: string }) {
  return (
    <span className="balance-col-name">
      <LongName text={text} lines={2} />
    </span>
  );
}

function MoneyCell({
  amount,
  negative,
  positive,
}: {
  amount: number;
  negative: boolean;
  positive?: boolean;
}) {
  return (
    <td className={classNames("balance-cell mono money", negative && "negative", positive && "positive")}>
      {formatMoney(amount)}
    </td>
  );
}

// Today's and this month's net worth are green when not negative; the forecast's only red when
// negative.
function NetWorthCell({ amount, coloured }: { amount: number; coloured: boolean }) {
  const negative = isBelowZeroMoney(amount);
  return <MoneyCell amount={amount} negative={negative} positive={coloured && !negative} />;
}

function AccountCells({
  columns,
  month,
  bills,
}: {
  columns: readonly Account[];
  month: ProjectionMonth;
  bills: readonly Bill[];
}) {
  return (
    <>
      {columns.map((account) => {
        const cell = monthCell(account, month, bills);
        if (cell.kind === "due") {
          return cell.amount === null ? (
            <td key={account.id} className="balance-cell cc-payment-due-none muted">
              —
            </td>
          ) : (
            <td key={account.id} className="balance-cell mono cc-payment-due-amount">
              {formatMoney(cell.amount)}
            </td>
          );
        }
        return (
          <MoneyCell key={account.id} amount={cell.amount} negative={isNegativeCell(account, cell.amount)} />
        );
      })}
    </>
  );
}

export function BalanceTable({
  accounts,
  bills,
  months,
  currentMonth,
  onMonthClick,
  monthCount,
  showNetWorth = false,
  chartWindow = null,
}: BalanceTableProps) {
  const [columnChoice, setColumns] = useColumns(accounts);
  const titleId = useId();
  const firstHeadRow = useFirstHeadRow();
  if (accounts.length === 0) return null;

  const columns = visibleColumns(accounts, columnChoice);
  const count = monthCount ?? prefs.forecastMonthsDisplay.get();
  const rows = forecastMonths(months, currentMonth, count, chartWindow);
  const current = months[currentMonth];
  const withCurrent = showsCurrentSection(currentMonth, chartWindow);
  const actualWorth = actualNetWorth(accounts);

  return (
    <div className="balance-section">
      <div className="balance-head">
        <h2 className="balance-title" id={titleId}>
          Account balances
        </h2>
        <TableColumnPicker
          accounts={accounts}
          order={columnChoice.order}
          hidden={columnChoice.hidden}
          onChange={setColumns}
        />
      </div>
      {/* With many accounts or months the table scrolls in its own region; it takes the focus so
          keys can scroll it. */}
      <div className="balance-table-wrap" tabIndex={0} role="region" aria-labelledby={titleId}>
        <table className="balance-table">
          {withCurrent && (
            <tbody className="balance-current">
              <tr className="balance-head-row" ref={firstHeadRow}>
                <th className="balance-label-head">Balance</th>
                {columns.map((account) => (
                  <th key={account.id}>
                    <ColumnName text={isCreditCard(account) ? `${account.name} *` : account.name} />
                  </th>
                ))}
                {showNetWorth && <th>Net worth</th>}
              </tr>
              <tr className="balance-row balance-actual" onClick={() => onMonthClick(currentMonth)}>
                <td className="balance-label">
                  <span className="balance-label-main">Actual</span>
                  <span className="balance-label-sub">Today</span>
                </td>
                {columns.map((account) => {
                  const amount = signedBalance(account);
                  return (
                    <MoneyCell key={account.id} amount={amount} negative={isNegativeCell(account, amount)} />
                  );
                })}
                {showNetWorth && <NetWorthCell amount={actualWorth} coloured />}
              </tr>
              {current !== undefined && (
                <tr className="balance-row balance-projected" onClick={() => onMonthClick(currentMonth)}>
                  <td className="balance-label">
                    <span className="balance-label-main">Projected</span>
                    <span className="balance-label-sub">{`${formatMonthLong(currentMonth)} closing`}</span>
                  </td>
                  <AccountCells columns={columns} month={current} bills={bills} />
                  {showNetWorth && <NetWorthCell amount={monthNetWorth(current)} coloured />}
                </tr>
              )}
            </tbody>
          )}
          {rows.length > 0 && (
            <tbody className="balance-forecast">
              <tr className="balance-head-row">
                <th className="balance-label-head">
                  Forecast <span className="balance-head-hint">closing · CC = payment due</span>
                </th>
                {columns.map((account) => (
                  <th key={account.id}>
                    <ColumnName text={account.name} />
                    {isPayInFullCard(account) && <span className="cc-header-note">payment due</span>}
                  </th>
                ))}
                {showNetWorth && <th>Net worth</th>}
              </tr>
              {rows.map((month) => {
                const data = months[month] ?? {};
                const worth = monthNetWorth(data);
                return (
                  <tr
                    key={month}
                    className="balance-row balance-month"
                    title={`View Cash Flow for ${formatMonthLong(month)}`}
                    onClick={() => onMonthClick(month)}
                  >
                    <td className="balance-label">
                      <span className="balance-label-main">{formatMonthLong(month)}</span>
                      {/* The row's title names the month it opens. */}
                      <span className="balance-row-hint" aria-hidden="true">
                        →
                      </span>
                    </td>
                    <AccountCells columns={columns} month={data} bills={bills} />
                    {showNetWorth && <NetWorthCell amount={worth} coloured={false} />}
                  </tr>
                );
              })}
            </tbody>
          )}
        </table>
      </div>
      <p className="balance-footnote">
        Checking &amp; savings columns show month-end closing balances. Pay-in-full credit card columns show
        the <strong>payment due that month</strong> — update your balance after each statement closes to keep
        projections accurate.
      </p>
    </div>
  );
}
