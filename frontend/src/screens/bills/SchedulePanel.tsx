// A bill's scheduled payment changes, each with the month it opens in Cash Flow (where Cash Flow
// shows that month) and its removal.
import type { Bill } from "../../api";
import { formatMoney, formatMonthLong } from "../../format";
import { Button, LongName } from "../../kit";
import { cashFlowMonthNote } from "../../shared/forecastMonths";
import type { ForecastMonths } from "../../shared/forecastMonths";
import { ProvenanceChip } from "../../shared/ProvenanceChip";
import type { ScheduleEntry } from "../../shared/schedule";
import { scheduleAmountText, scheduleChangeName, scheduleMonthText } from "./bills";

export interface SchedulePanelProps {
  bill: Bill;
  entries: readonly ScheduleEntry[];
  // The months Cash Flow shows.
  cashFlow: ForecastMonths;
  onOpenMonth: (month: string) => void;
  onRemove: (entry: ScheduleEntry) => void;
}

export function SchedulePanel({ bill, entries, cashFlow, onOpenMonth, onRemove }: SchedulePanelProps) {
  return (
    <div className="schedule-panel">
      <p className="schedule-hint">
        These payment amounts override the default of <strong>{formatMoney(bill.default_amount)}</strong>{" "}
        starting on the listed month. The projection uses the most recent entry that applies to each month —
        so an entry keeps governing until a later one replaces it. An entry for one month only changes just
        that month.
      </p>
      {entries.length === 0 ? (
        <p className="schedule-empty">No scheduled changes.</p>
      ) : (
        <ul className="schedule-list" data-focus-list="bill-schedule">
          {entries.map((entry) => {
            const unshown = cashFlowMonthNote(entry.effective_month, cashFlow);
            return (
              <li key={entry.id} className="schedule-row" data-focus-row>
                {unshown === null ? (
                  <button
                    type="button"
                    className="schedule-month"
                    title={`Open ${formatMonthLong(entry.effective_month)} in Cash Flow`}
                    onClick={() => onOpenMonth(entry.effective_month)}
                  >
                    {scheduleMonthText(entry)}
                  </button>
                ) : (
                  <span className="schedule-month-text">{scheduleMonthText(entry, false)}</span>
                )}
                <span className="schedule-amount mono">{scheduleAmountText(entry)}</span>
                <ProvenanceChip entry={entry} />
                {entry.label ? <LongName text={entry.label} className="schedule-label muted" /> : null}
                <span className="schedule-remove">
                  <Button
                    size="sm"
                    variant="danger"
                    row={scheduleChangeName(entry)}
                    onClick={() => onRemove(entry)}
                  >
                    Remove
                  </Button>
                </span>
                {unshown !== null && <span className="schedule-note muted">{unshown}</span>}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
