// The Cash Flow screen: one month of the live plan as a checklist. In the current month the user
// ticks off what has already happened, so the forecast does not count it twice; next month (and
// later months once unlocked) can be ticked early; past months are a record. Everything shown is
// read from `this_month` and read again after every change.
import { useEffect, useMemo, useRef, useState } from "react";
import { useCommandData } from "../../api";
import type { IncomeStream, MonthBill, MonthTransfer, MonthView, ScheduleEntry, Transfer } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { currentMonthStart, formatMonthLong } from "../../format";
import { Button, EmptyState, SlidePanel, Spinner, classNames, usePanelLoading } from "../../kit";
import type { SlidePanelProps } from "../../kit";
import { afterCreate, reloadFollowUp } from "../../shared/createThen";
import { DeletePreviewDialog } from "../../shared/delete-preview";
import type { NavigateTo } from "../../shared/navigation";
import { projectionMonths } from "../../shared/projection";
import { TransferForm, defaultAccountOf } from "../../shared/transfers";
import { prefs, useApp } from "../../store";
import {
  buildSections,
  hasCheckbox,
  hasRows,
  isComputedCardPayment,
  isEnvelopeBill,
  isFuture,
  monthRelation,
  nextSort,
  pendingText,
  provenanceEntry,
  schedulesByBill,
  sortButtonText,
  stripFigures,
  tickCall,
  withoutPaidOffBills,
} from "./checklist";
import type { ChecklistRow, EventType, MonthRelation, SortKey } from "./checklist";
import { ChecklistItem } from "./ChecklistItem";
import { ChecklistSection } from "./ChecklistSection";
import {
  AddOneTimeItem,
  BillMonthEditor,
  CARD_PAYMENT_WIDTH,
  CardPaymentDialog,
  IncomeMonthEditor,
  OneTimeItemEditor,
  SPENDING_WIDTH,
  SpendingEnvelopeEditor,
  TransferMonthEditor,
  addTitle,
  cardPaymentTitle,
  extraIncomeLabel,
  spendingTitle,
  streamPaychecks,
} from "./editors";
import type { OneTimeType } from "./editors";
import { MonthSummaryCard } from "./MonthSummaryCard";
import { MonthYearPicker } from "./MonthYearPicker";
import { pickerRange } from "./picker";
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
  navigateTo?: NavigateTo;
}

// `whole`: a monthly transfer's editor gave way to the form for the whole transfer.
type Panel =
  | { kind: "edit"; row: ChecklistRow; whole: boolean }
  | { kind: "spending"; bill: MonthBill }
  | { kind: "pay"; bill: MonthBill }
  // `within`: the key of the panel this one replaces in place (an income stream's editor).
  | {
      kind: "add";
      type: OneTimeType;
      label: string;
      accountId: number | null;
      amount: number | null;
      within?: string;
    }
  | { kind: "new-transfer" }
  | null;
// `whole`: the delete of a transfer from its editor, which removes every month of it.
type Deleting = { row: ChecklistRow; whole: boolean } | null;

// Only one-time items and transfers are deleted from the checklist.
const DELETE_COMMANDS: Partial<
  Record<EventType, "deleteOneTimeIncome" | "deleteOneTimeExpense" | "deleteTransfer">
> = {
  one_time_income: "deleteOneTimeIncome",
  one_time_expense: "deleteOneTimeExpense",
  transfer: "deleteTransfer",
};

function asMonth(value: string | undefined, today: string): string {
  return value && /^\d{4}-\d{2}/.test(value) ? `${value.slice(0, 7)}-01` : today;
}

function labelOf(row: ChecklistRow): string {
  return row.item.label ?? "";
}

// A transfer's editor waits for the transfer's rule, which the screen loads beside the month.
function RuleLoading() {
  usePanelLoading(true);
  return <p className="cf-panel-loading">Loading…</p>;
}

function isOnceTransfer(item: MonthTransfer): boolean {
  return item.frequency === "once";
}

const EDIT_TITLES = {
  bill: "Edit bill",
  income: "Edit income stream",
  one_time_income: "Edit income event",
  one_time_expense: "Edit expense",
} as const;

// The whole transfer's form ("Edit transfer") or a monthly transfer's month editor.
function showsTransferForm(row: ChecklistRow, whole: boolean): boolean {
  return row.type === "transfer" && (whole || isOnceTransfer(row.item));
}

function editTitle(row: ChecklistRow, whole: boolean): string {
  if (row.type === "transfer") return showsTransferForm(row, whole) ? "Edit transfer" : "Change this month";
  return EDIT_TITLES[row.type];
}

// Every editor opened from the list gives its first field the keyboard, the month's amount of a
// monthly transfer too; the whole transfer's form opens with the focus on the panel, as it does on
// the Transfers screen.
function panelFocusOf(panel: NonNullable<Panel>): SlidePanelProps["focus"] {
  return panel.kind === "edit" && showsTransferForm(panel.row, panel.whole) ? "none" : "first";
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
  if (!hasRows(data)) return <div className="cf-status-strip">No events scheduled this month.</div>;
  if (f.settled === f.count)
    return <div className="cf-status-strip cf-status-done">All events settled ✓</div>;
  return (
    <div className="cf-status-strip">
      <span>{`${f.settled} of ${f.count} settled`}</span>
      <span className="cf-status-pending mono">{pendingText(f)}</span>
    </div>
  );
}

function panelTitle(panel: NonNullable<Panel>): string {
  switch (panel.kind) {
    case "edit":
      return editTitle(panel.row, panel.whole);
    case "spending":
      return spendingTitle(panel.bill.label ?? "");
    case "pay":
      return cardPaymentTitle(panel.bill.label ?? "");
    case "add":
      return addTitle(panel.type);
    case "new-transfer":
      return "New transfer";
  }
}

function panelWidth(panel: NonNullable<Panel>): string | undefined {
  if (panel.kind === "spending") return `${SPENDING_WIDTH}px`;
  if (panel.kind === "pay") return `${CARD_PAYMENT_WIDTH}px`;
  return undefined;
}

// A new panel is a new box: its focus starts afresh and its form state is not carried over. A
// panel that replaces another in place keeps its key, so closing it returns the focus to the row
// that opened the first.
function panelKey(panel: NonNullable<Panel>): string {
  switch (panel.kind) {
    case "edit":
      return `edit-${panel.row.type}-${panel.row.item.id}`;
    case "spending":
    case "pay":
      return `${panel.kind}-${panel.bill.id}`;
    case "add":
      return panel.within ?? `add-${panel.type}`;
    case "new-transfer":
      return "new-transfer";
  }
}

export function CashFlowView({ initialMonth, initialAddOneTime, navigateTo }: CashFlowViewProps) {
  const client = useApi();
  const { accounts, settings, projection, refreshWorld, notify } = useApp();
  const today = currentMonthStart();
  const [month, setMonth] = useState(() => asMonth(initialMonth, today));
  const range = pickerRange(settings?.projection_end_year, today);
  // A month after the forecast's last has no projected balances to start or close from: it is
  // not read, and the screen says it is outside the range.
  const beyondForecast = month > range.last;
  const [oneTimeOnly, setOneTimeOnly] = useState(false);
  const [pinned, setPinned] = useState(() => prefs.cashflowCardPinned.get());
  const [sort, setSort] = useState(() => prefs.cashflowSort.get());
  const [unlocked, setUnlocked] = useState(false);
  const [panel, setPanel] = useState<Panel>(() =>
    initialAddOneTime === undefined
      ? null
      : {
          kind: "add",
          type: "one_time_income",
          label: initialAddOneTime.label,
          accountId: initialAddOneTime.accountId,
          amount: initialAddOneTime.amount,
        },
  );
  const [deleting, setDeleting] = useState<Deleting>(null);

  // The pre-filled one-time income opens once: a later visit to the screen must not open it again.
  useEffect(() => {
    if (initialAddOneTime !== undefined) window.__consumeNav?.("cashflow", "addOneTime");
    // Only when the screen is built.
  }, []);

  // A reload after a tick that fails keeps the month shown; any other that fails shows that the
  // month could not be read.
  const tickLoad = useRef(false);
  const shown = useRef<MonthView | null>(null);
  const view = useCommandData(async () => {
    if (beyondForecast) return null;
    const afterTick = tickLoad.current;
    try {
      return await client.getThisMonth(month);
    } catch (e) {
      if (afterTick && shown.current !== null) return shown.current;
      throw e;
    }
  }, [client, month, beyondForecast]);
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

  // After a change the rows are read again in place, without the spinner: the page keeps its
  // height, so it stays where the user left it and the control they used stays under the pointer.
  // (A month chosen anew shows the spinner: its rows are other rows.)
  const load = async (afterTick: boolean) => {
    tickLoad.current = afterTick;
    const done = view.reload();
    tickLoad.current = false;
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

  // A new item its form has just added: whatever follows only reports, the form is gone.
  const afterCreated = (added: string) =>
    void afterCreate(null, {
      followUps: [reloadFollowUp(() => load(false)), reloadFollowUp(refresh)],
      added,
      notify,
      done: () => setPanel(null),
    });

  const confirmDelete = async ({ row, whole }: NonNullable<Deleting>) => {
    const command = DELETE_COMMANDS[row.type];
    if (command === undefined) return;
    try {
      await client[command](row.item.id);
    } catch (e) {
      notify(errorMessage(e), "error");
      // The dialog stays open, so the user can try again or cancel.
      throw e;
    }
    await afterChange(whole ? "Transfer deleted" : "Deleted");
  };

  // An envelope bill of the current month opens its spending log; every other row its editor.
  const editorOf = (row: ChecklistRow): (() => void) => {
    if (row.type === "bill" && relation === "current" && isEnvelopeBill(row.item))
      return () => setPanel({ kind: "spending", bill: row.item });
    return () => setPanel({ kind: "edit", row, whole: false });
  };
  const transferEditor = (item: MonthTransfer) => editorOf({ type: "transfer", item });

  // A spending entry changes the month's figures but needs no notice.
  const afterSpending = () => {
    void load(true);
    refresh();
  };

  // The content of the open panel changes in place: its first field takes the focus, which sat on
  // a button that is gone now.
  const replacePanel = (next: NonNullable<Panel>) => {
    setPanel(next);
    setTimeout(() => {
      const body = document.querySelector(".slide-panel .panel-body");
      body
        ?.querySelector<HTMLElement>("input:not([disabled]), select:not([disabled]), button:not([disabled])")
        ?.focus();
    }, 0);
  };

  const openAdd = (kind: "transfer" | OneTimeType | null) => {
    if (kind === "transfer") setPanel({ kind: "new-transfer" });
    else if (kind !== null) setPanel({ kind: "add", type: kind, label: "", accountId: null, amount: null });
  };

  const addOneTimeFromStream = (row: ChecklistRow, stream: IncomeStream) =>
    replacePanel({
      kind: "add",
      type: "one_time_income",
      label: extraIncomeLabel(stream.label),
      accountId: stream.deposit_account_id ?? null,
      amount: null,
      within: panelKey({ kind: "edit", row, whole: false }),
    });

  const configureBill = (bill: MonthBill) => {
    setPanel(null);
    navigateTo?.("bills", { editBillId: bill.id });
  };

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

  // A past month is a record: its rows offer no control that writes (a row still opens its editor,
  // which says what can be changed there).
  const renderRow = (row: ChecklistRow) => {
    const edit = editorOf(row);
    const bill = row.type === "bill" ? row.item : null;
    const writable = relation !== "past";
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
        onEdit={() => edit()}
        onDelete={
          writable && DELETE_COMMANDS[row.type] !== undefined
            ? () => setDeleting({ row, whole: false })
            : undefined
        }
        onToggleLock={writable ? (b) => void toggleLock(b) : undefined}
        onPayDifferent={
          writable && bill && isComputedCardPayment(bill, accounts)
            ? (b) => setPanel({ kind: "pay", bill: b })
            : undefined
        }
      />
    );
  };

  const closePanel = () => setPanel(null);
  const past = relation === "past";

  // A transfer: the form for the whole transfer, or the month editor of a monthly one.
  const transferContent = (row: Extract<ChecklistRow, { type: "transfer" }>, whole: boolean) => {
    const rule = ruleOf(row.item.id);
    if (rule === null) return <RuleLoading />;
    const onDelete = () => setDeleting({ row, whole: true });
    if (whole || isOnceTransfer(row.item)) {
      return (
        <TransferForm
          key={`edit-${rule.id}`}
          initial={rule}
          month={month}
          accounts={accounts}
          onSaved={() => void afterChange("Transfer updated")}
          onCancel={closePanel}
          onDelete={onDelete}
        />
      );
    }
    return (
      <TransferMonthEditor
        item={row.item}
        rule={rule}
        month={month}
        past={past}
        accounts={accounts}
        onSave={() => void afterChange("Transfer updated")}
        onWhole={() => replacePanel({ kind: "edit", row, whole: true })}
        onDelete={onDelete}
        onClose={closePanel}
      />
    );
  };

  const editContent = (row: ChecklistRow, whole: boolean) => {
    const saved = () => void afterChange("Changes saved");
    const deleted = () => void afterChange("Deleted");
    switch (row.type) {
      case "bill":
        return (
          <BillMonthEditor
            bill={row.item}
            accounts={accounts}
            month={month}
            future={future}
            past={past}
            onSave={saved}
            onClose={closePanel}
            onConfigure={configureBill}
          />
        );
      case "income":
        return (
          <IncomeMonthEditor
            item={row.item}
            month={month}
            paychecks={streamPaychecks(monthData?.income_streams ?? [row.item], row.item)}
            onSave={saved}
            onDelete={deleted}
            onClose={closePanel}
            onAddOneTime={(stream) => addOneTimeFromStream(row, stream)}
          />
        );
      case "one_time_income":
      case "one_time_expense":
        return (
          <OneTimeItemEditor
            item={row.item}
            type={row.type}
            month={month}
            onSave={saved}
            onDelete={deleted}
            onClose={closePanel}
          />
        );
      case "transfer":
        return transferContent(row, whole);
    }
  };

  const panelContent = (open: NonNullable<Panel>) => {
    switch (open.kind) {
      case "edit":
        return editContent(open.row, open.whole);
      case "spending":
        return (
          <SpendingEnvelopeEditor
            bill={open.bill}
            month={month}
            onSave={afterSpending}
            onClose={closePanel}
          />
        );
      case "pay":
        return (
          <CardPaymentDialog
            bill={open.bill}
            month={month}
            accounts={accounts}
            onSave={() => void afterChange("Payment updated")}
            onClose={closePanel}
          />
        );
      case "add":
        return (
          <AddOneTimeItem
            type={open.type}
            month={month}
            accounts={accounts}
            initialLabel={open.label}
            initialAccountId={open.accountId}
            initialAmount={open.amount}
            onSave={() => afterCreated("Event added")}
            onClose={closePanel}
          />
        );
      case "new-transfer":
        return (
          <TransferForm
            key="new"
            month={month}
            accounts={accounts}
            onSaved={() => afterCreated("Transfer added")}
            onCancel={closePanel}
          />
        );
    }
  };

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
          current={today}
          relation={relation}
          defaultAccountId={defaultAccountOf(accounts, settings)?.id ?? null}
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
                onAdd={section.addKind === null || past ? undefined : () => openAdd(section.addKind)}
                renderRow={renderRow}
              />
            ))}
          </>
        )}
      </>
    );
  }

  return (
    <div
      className={classNames("view", "cf-view", future && "cf-view-future")}
      data-screen="cashflow"
      data-focus-list="cashflow-sections"
    >
      <div className="cf-header">
        <h1 className="view-title">Cash Flow</h1>
        <MonthYearPicker value={month} onChange={chooseMonth} today={today} range={range} />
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
          key={panelKey(panel)}
          title={panelTitle(panel)}
          width={panelWidth(panel)}
          onClose={() => setPanel(null)}
          focus={panelFocusOf(panel)}
        >
          {panelContent(panel)}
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
