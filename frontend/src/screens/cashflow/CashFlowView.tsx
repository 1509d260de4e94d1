// The Cash Flow screen: one month of the live plan as a checklist. In the current month the user
// ticks off what has already happened, so the forecast does not count it twice; next month (and
// later months once unlocked) can be ticked early; past months are a record. Everything shown is
// read from `this_month` and read again after every change.
import { useMemo, useRef, useState } from "react";
import { useCommandData } from "../../api";
import type { MonthBill, MonthTransfer, MonthView, ScheduleEntry, Transfer } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { currentMonthStart, formatMoney, formatMonthLong } from "../../format";
import { Button, EmptyState, SlidePanel, Spinner, classNames } from "../../kit";
import { DeletePreviewDialog } from "../../shared/delete-preview";
import { projectionMonths } from "../../shared/projection";
import { TransferForm } from "../../shared/transfers";
import { prefs, useApp } from "../../store";
import {
  buildSections,
  hasCheckbox,
  hasRows,
  isFuture,
  monthRelation,
  nextSort,
  provenanceEntry,
  schedulesByBill,
  sortButtonText,
  stripFigures,
  tickCall,
  withoutPaidOffBills,
} from "./checklist";
import type { ChecklistRow, MonthRelation, SortKey } from "./checklist";
import { ChecklistItem } from "./ChecklistItem";
import { ChecklistSection } from "./ChecklistSection";
import { MonthSummaryCard } from "./MonthSummaryCard";
import { MonthYearPicker } from "./MonthYearPicker";
import { pickerYears } from "./picker";
import "./cashflow.css";

// What the income change form sends along: a one-time income to add at once, pre-filled.
export interface AddOneTime {
  label: string;
  amount: number;
  accountId: number | null;
}

export interface CashFlowViewProps {
  initialMonth?: string;
  initialAddOneTime?: AddOneTime;
}

type Panel = { kind: "edit"; row: ChecklistRow } | { kind: "new-transfer" } | null;
// `whole`: the delete of a transfer from its editor, which removes every month of it.
type Deleting = { row: ChecklistRow; whole: boolean } | null;

const DELETE_COMMANDS = {
  one_time_income: "deleteOneTimeIncome",
  one_time_expense: "deleteOneTimeExpense",
  transfer: "deleteTransfer",
} as const;

function asMonth(value: string | undefined, today: string): string {
  return value && /^\d{4}-\d{2}/.test(value) ? `${value.slice(0, 7)}-01` : today;
}

function labelOf(row: ChecklistRow): string {
  return row.item.label ?? "";
}

function isOnceTransfer(row: ChecklistRow): boolean {
  return row.type === "transfer" && (row.item as MonthTransfer).frequency === "once";
}

function StatusStrip({ data, month, relation }: { data: MonthView; month: string; relation: MonthRelation }) {
  if (relation === "past") {
    return (
      <div className="cf-status-strip cf-status-past">
        <span aria-hidden="true">◷</span> Historical record for {formatMonthLong(month)}
      </div>
    );
  }
  if (relation !== "current") {
    return (
      <div className="cf-status-strip cf-status-future">
        <span aria-hidden="true">🌸</span> Forecast for {formatMonthLong(month)} — click any event to edit
      </div>
    );
  }
  const f = stripFigures(data);
  if (f.count === 0) return <div className="cf-status-strip">No events scheduled this month.</div>;
  if (f.settled === f.count)
    return <div className="cf-status-strip cf-status-done">All events settled ✓</div>;
  return (
    <div className="cf-status-strip">
      <span>{`${f.settled} of ${f.count} settled`}</span>
      <span className="cf-status-pending mono">
        {`+${formatMoney(f.income)} · −${formatMoney(f.outgoing)} pending`}
      </span>
    </div>
  );
}

export function CashFlowView({ initialMonth }: CashFlowViewProps) {
  const client = useApi();
  const { accounts, settings, projection, refreshWorld, notify } = useApp();
  const today = currentMonthStart();
  const [month, setMonth] = useState(() => asMonth(initialMonth, today));
  const [oneTimeOnly, setOneTimeOnly] = useState(false);
  const [pinned, setPinned] = useState(() => prefs.cashflowCardPinned.get());
  const [sort, setSort] = useState(() => prefs.cashflowSort.get());
  const [unlocked, setUnlocked] = useState(false);
  const [panel, setPanel] = useState<Panel>(null);
  const [deleting, setDeleting] = useState<Deleting>(null);

  // A quiet reload (after a tick) that fails keeps the month shown; a visible one that fails shows
  // that the month could not be read.
  const quietLoad = useRef(false);
  const shown = useRef<MonthView | null>(null);
  const view = useCommandData(async () => {
    const quiet = quietLoad.current;
    try {
      return await client.getThisMonth(month);
    } catch (e) {
      if (quiet && shown.current !== null) return shown.current;
      throw e;
    }
  }, [client, month]);
  shown.current = view.data;
  // Without the rules, transfer rows explain themselves from their own fields; without the
  // schedules, bills show no chip.
  const rules = useCommandData(() => client.listTransfers(null).catch((): Transfer[] => []), [client, month]);
  const scheduleList = useCommandData(
    () => client.getAllBillSchedules().catch((): ScheduleEntry[] => []),
    [client, month],
  );
  const schedules = useMemo(() => schedulesByBill(scheduleList.data ?? []), [scheduleList.data]);
  const liveRules = useMemo(
    () => (rules.data ?? []).filter((t) => t.sandbox_session_id == null),
    [rules.data],
  );

  const load = async (quiet: boolean) => {
    quietLoad.current = quiet;
    const done = view.reload(quiet ? "quiet" : "visible");
    quietLoad.current = false;
    void rules.reload();
    void scheduleList.reload();
    await done;
  };

  // The store follows every change but a lock toggle; its own failures show on the dashboard.
  const refresh = () => {
    refreshWorld().catch(() => undefined);
  };

  const chooseMonth = (next: string) => {
    setMonth(next);
    setUnlocked(false);
  };

  const relation = monthRelation(month, today);
  const future = isFuture(relation);
  const months = projectionMonths(projection);
  const data = view.error === null ? view.data : null;
  const monthData = data === null ? null : withoutPaidOffBills(data, accounts, months, month, today);

  const tick = async (row: ChecklistRow) => {
    const call = tickCall(row, month);
    try {
      if (call.complete)
        await client.markComplete(call.eventType, call.eventId, call.month, call.occurrence, call.amount);
      else await client.markIncomplete(call.eventType, call.eventId, call.month, call.occurrence);
    } catch {
      notify("Failed to update — please try again", "error");
      return;
    }
    await load(true);
    refresh();
  };

  const toggleLock = async (bill: MonthBill) => {
    try {
      await client.toggleBillLock(bill.id);
    } catch (e) {
      notify(errorMessage(e), "error");
      return;
    }
    await load(false);
  };

  const afterChange = async (message: string) => {
    setPanel(null);
    setDeleting(null);
    await load(false);
    refresh();
    notify(message);
  };

  const confirmDelete = async ({ row, whole }: NonNullable<Deleting>) => {
    const command = DELETE_COMMANDS[row.type as keyof typeof DELETE_COMMANDS];
    try {
      await client[command](row.item.id);
    } catch (e) {
      notify(errorMessage(e), "error");
      // The dialog stays open, so the user can try again or cancel.
      throw e;
    }
    await afterChange(whole ? "Transfer deleted" : "Deleted");
  };

  // The editors built so far: a one-time transfer opens the transfer form.
  const editorOf = (row: ChecklistRow): (() => void) | null =>
    isOnceTransfer(row) ? () => setPanel({ kind: "edit", row }) : null;
  const transferEditor = (item: MonthTransfer) => editorOf({ type: "transfer", item });

  const ruleOf = (id: number) => liveRules.find((t) => t.id === id) ?? null;

  const setSortKey = (key: SortKey) => {
    const next = nextSort(sort, key);
    prefs.cashflowSort.set(next);
    setSort(next);
  };

  const pin = (next: boolean) => {
    prefs.cashflowCardPinned.set(next);
    setPinned(next);
  };

  const renderRow = (row: ChecklistRow) => {
    const edit = editorOf(row);
    const bill = row.type === "bill" ? (row.item as MonthBill) : null;
    return (
      <ChecklistItem
        row={row}
        month={month}
        relation={relation}
        checkable={hasCheckbox(row, relation, unlocked)}
        accounts={accounts}
        rule={row.type === "transfer" ? ruleOf(row.item.id) : null}
        provenance={bill ? provenanceEntry(bill, schedules, month) : null}
        onTick={tick}
        onEdit={edit ? () => edit() : undefined}
        onDelete={row.type in DELETE_COMMANDS ? () => setDeleting({ row, whole: false }) : undefined}
        onToggleLock={(b) => void toggleLock(b)}
      />
    );
  };

  const editing = panel?.kind === "edit" ? panel.row : null;
  const editingRule = editing ? ruleOf(editing.item.id) : null;
  const years = pickerYears(settings?.projection_end_year, today);

  let body;
  if (view.loading) {
    body = (
      <div className="cf-loading">
        <Spinner size="lg" />
      </div>
    );
  } else if (monthData === null) {
    body = (
      <EmptyState
        icon="◇"
        title="No data for this period"
        description="This month is outside the projection range."
        action={<Button onClick={() => chooseMonth(today)}>Return to current month</Button>}
      />
    );
  } else {
    const sections = buildSections(monthData, accounts, sort, oneTimeOnly);
    body = (
      <>
        <StatusStrip data={monthData} month={month} relation={relation} />
        {relation === "later" && (
          <div className="cf-unlock-banner">
            {unlocked ? (
              <>
                <span>{`Completions unlocked for ${formatMonthLong(month)} — checkboxes are active.`}</span>
                <Button variant="ghost" size="sm" onClick={() => setUnlocked(false)}>
                  Lock
                </Button>
              </>
            ) : (
              <>
                <span>Checkboxes are locked for months beyond next month.</span>
                <Button variant="secondary" size="sm" onClick={() => setUnlocked(true)}>
                  {`Unlock completions for ${formatMonthLong(month)}`}
                </Button>
              </>
            )}
          </div>
        )}
        <MonthSummaryCard
          data={monthData}
          accounts={accounts}
          months={months}
          month={month}
          relation={relation}
          pinned={pinned}
          onPin={pin}
          transferEditor={transferEditor}
        />
        {!hasRows(monthData) ? (
          relation === "current" ? (
            <EmptyState
              title={`Nothing scheduled for ${formatMonthLong(month)}`}
              description="Add income streams, bills, or one-time events to see them here."
            />
          ) : (
            <EmptyState
              title={`Nothing scheduled for ${formatMonthLong(month)}`}
              description="No events are scheduled for this month."
              action={<Button onClick={() => chooseMonth(today)}>Return to current month</Button>}
            />
          )
        ) : (
          <>
            {relation === "current" && (
              <p className="cf-hint">
                Check off everything that is already inside today's balances, so Tallyroost doesn't count it
                twice.
              </p>
            )}
            {sections.map((section) => (
              <ChecklistSection
                key={section.key}
                section={section}
                showCounts={relation === "current"}
                onAdd={section.addKind === "transfer" ? () => setPanel({ kind: "new-transfer" }) : undefined}
                renderRow={renderRow}
              />
            ))}
          </>
        )}
      </>
    );
  }

  return (
    <div className={classNames("view", "cf-view", future && "cf-view-future")} data-screen="cashflow">
      <div className="cf-header">
        <h1 className="view-title">Cash Flow</h1>
        <MonthYearPicker value={month} onChange={chooseMonth} today={today} years={years} />
      </div>
      <div className="cf-controls">
        {(["label", "amount"] as const).map((key) => (
          <button
            key={key}
            type="button"
            className={classNames("cf-sort", sort.key === key && "cf-sort-active")}
            title={key === "label" ? "Sort by name" : "Sort by amount"}
            onClick={() => setSortKey(key)}
          >
            {sortButtonText(sort, key)}
          </button>
        ))}
        <button
          type="button"
          className={classNames("cf-filter", oneTimeOnly && "cf-filter-on")}
          aria-pressed={oneTimeOnly}
          onClick={() => setOneTimeOnly(!oneTimeOnly)}
        >
          {oneTimeOnly ? "All events" : "One-time only"}
        </button>
      </div>

      {body}

      {panel !== null && (
        <SlidePanel
          title={editing ? "Edit transfer" : "New transfer"}
          onClose={() => setPanel(null)}
          focus={editing ? "none" : "first"}
        >
          {editing && editingRule === null ? (
            <p className="cf-panel-loading">Loading…</p>
          ) : (
            <TransferForm
              key={editingRule ? `edit-${editingRule.id}` : "new"}
              initial={editingRule}
              month={month}
              accounts={accounts}
              onSaved={() => void afterChange(editing ? "Transfer updated" : "Transfer added")}
              onCancel={() => setPanel(null)}
              onDelete={editing ? () => setDeleting({ row: editing, whole: true }) : undefined}
            />
          )}
        </SlidePanel>
      )}

      {deleting !== null && (
        <DeletePreviewDialog
          title={`Delete "${labelOf(deleting.row)}"?`}
          deletion={{ what: deleting.row.type, id: deleting.row.item.id }}
          notes={[
            deleting.whole
              ? "This deletes the whole transfer, not just this month. This cannot be undone."
              : "This cannot be undone.",
          ]}
          confirmLabel={`Delete ${labelOf(deleting.row)}`}
          onConfirm={() => confirmDelete(deleting)}
          onCancel={() => setDeleting(null)}
        />
      )}
    </div>
  );
}
