// The Bills screen: the recurring bills of the live plan, with the form to add or change one, the
// seasonal amounts, the scheduled payment changes, and ending and deleting a bill.
import { useEffect, useMemo, useRef, useState } from "react";
import type { MouseEvent, ReactNode } from "react";
import "./bills.css";
import { useCommandData } from "../../api";
import type { Bill, BillBody, Id } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { FREQUENCY_LABELS, formatMoney, formatMonthLong } from "../../format";
import { Badge, Button, DataTable, LongName, SlidePanel, rowButtonName } from "../../kit";
import type { Column } from "../../kit";
import { useCashFlowMonths } from "../../shared/forecastMonths";
import { HelpBlock } from "../../shared/help";
import type { NavigateTo } from "../../shared/navigation";
import { createThen, deleteThen, reloadFollowUp } from "../../shared/createThen";
import { thisMonthPaidFollowUp } from "../../shared/pay-schedule";
import { DeleteZone, EndItemDialog } from "../../shared/close-end";
import { DeletePreviewDialog } from "../../shared/delete-preview";
import type { ScheduleEntry } from "../../shared/schedule";
import { defaultAccountOf } from "../../shared/transfers";
import { prefs, useApp } from "../../store";
import { BillForm } from "./BillForm";
import { SchedulePanel } from "./SchedulePanel";
import { SeasonalAmountsEditor } from "./SeasonalAmountsEditor";
import {
  billOwner,
  increaseBadge,
  isAccountPaymentBill,
  listedBills,
  nextBillSort,
  removalTitle,
  schedulesByBill,
  sortIndicator,
} from "./bills";
import type { BillSort, BillSortKey } from "./bills";

export interface BillsViewProps {
  editBillId?: Id | null;
  navigateTo?: NavigateTo;
}

type Panel =
  | { kind: "create" }
  | { kind: "edit"; bill: Bill }
  | { kind: "schedule"; bill: Bill }
  | { kind: "overrides"; bill: Bill }
  | null;

const MISSING = "\u2014";
const NO_ENTRIES: readonly ScheduleEntry[] = [];

const stop = (event: MouseEvent) => event.stopPropagation();

export function BillsView({ editBillId = null, navigateTo }: BillsViewProps) {
  const client = useApi();
  const { accounts, bills, settings, refreshWorld, notify } = useApp();
  const [panel, setPanel] = useState<Panel>(null);
  const [ending, setEnding] = useState<Bill | null>(null);
  const [deleting, setDeleting] = useState<Bill | null>(null);
  const [removing, setRemoving] = useState<{ entry: ScheduleEntry; bill: Bill } | null>(null);
  const [sort, setSort] = useState<BillSort>(() => prefs.billsSort.get());
  const usedEditBillId = useRef(false);

  // A failed load keeps what was there before: the first answer, or nothing.
  const schedules = useCommandData(() => client.getAllBillSchedules(), [client]);
  const entries = schedules.data ?? NO_ENTRIES;
  const byBill = useMemo(() => schedulesByBill(entries), [entries]);

  const rows = useMemo(() => listedBills(bills, sort), [bills, sort]);
  const defaultAccount = defaultAccountOf(accounts, settings);

  // Cash Flow's "Configure bill…" sends a bill to open; it opens once, as soon as it is listed.
  useEffect(() => {
    if (usedEditBillId.current || editBillId === null || editBillId === undefined) return;
    const bill = bills.find((b) => b.id === editBillId);
    if (bill === undefined) return;
    usedEditBillId.current = true;
    setPanel({ kind: "edit", bill });
  }, [bills, editBillId]);

  const sortBy = (key: BillSortKey) => {
    const next = nextBillSort(sort, key);
    prefs.billsSort.set(next);
    setSort(next);
  };

  const sortHeading = (key: BillSortKey, label: string): ReactNode => {
    const indicator = sortIndicator(sort, key);
    return (
      <button type="button" className="sort-heading" onClick={() => sortBy(key)}>
        {label} <span className={indicator.className}>{indicator.text}</span>
      </button>
    );
  };

  // The default account stands in only for a bill without one; an account that is not listed
  // (closed, or gone) has no name to show.
  const accountName = (id: number | null | undefined): string | null => {
    const account = id === null || id === undefined ? defaultAccount : accounts.find((a) => a.id === id);
    return typeof account?.name === "string" ? account.name : null;
  };

  const createBill = (body: BillBody, answer: number) =>
    createThen({
      create: () => client.createBill(body),
      followUps: [
        thisMonthPaidFollowUp(
          client,
          "bill",
          body.frequency ?? "monthly",
          answer,
          "this month's payment could not be checked off",
        ),
        reloadFollowUp(refreshWorld),
      ],
      added: "Bill added",
      notify,
      done: () => setPanel(null),
    });

  const updateBill = async (bill: Bill, body: BillBody) => {
    await client.updateBill(bill.id, body);
    // A replaced lasting change leaves the schedule.
    if (body.replace_change_ids !== undefined) await schedules.reload();
    await refreshWorld();
    notify("Bill updated");
    setPanel(null);
  };

  const saveEnd = async (bill: Bill, lastMonth: string | null) => {
    await client.updateBill(bill.id, { end_month: lastMonth });
    await refreshWorld();
    const label = bill.label ?? "";
    notify(lastMonth === null ? `${label} keeps going` : `${label} ends after ${formatMonthLong(lastMonth)}`);
    setEnding(null);
  };

  const confirmDelete = (bill: Bill) =>
    deleteThen({
      remove: () => client.deleteBill(bill.id),
      reload: refreshWorld,
      deleted: "Bill deleted",
      notify,
      done: () => {
        setDeleting(null);
        setPanel(null);
      },
    });

  const confirmRemove = async (entry: ScheduleEntry) => {
    try {
      await client.deleteScheduleEntry(entry.id);
    } catch (e) {
      notify(errorMessage(e), "error");
      throw e;
    }
    setRemoving(null);
    await schedules.reload();
    void refreshWorld();
    notify("Scheduled change removed");
  };

  const cashFlowMonths = useCashFlowMonths();
  const openMonth = (month: string) => {
    const go = navigateTo ?? window.__navigateTo;
    go?.("cashflow", { month });
  };

  const columns: Column<Bill>[] = [
    {
      key: "label",
      label: sortHeading("label", "Bill"),
      render: (bill) => {
        const owner = billOwner(bill, accounts);
        return (
          <span className="bill-name">
            <LongName className="bill-label" text={bill.label} lines={2} />
            {owner !== null && (
              <LongName className="bill-owner-tag muted" text={`for ${String(owner.name)}`} lines={2} />
            )}
            {bill.is_envelope || bill.is_seasonal ? (
              <span className="bill-badges">
                {bill.is_envelope ? <Badge variant="info">Spending</Badge> : null}
                {bill.is_seasonal ? <Badge variant="neutral">Seasonal</Badge> : null}
              </span>
            ) : null}
          </span>
        );
      },
    },
    {
      key: "category",
      label: "Category",
      render: (bill) =>
        bill.category ? (
          <LongName text={bill.category} lines={2} />
        ) : (
          <span className="muted">{MISSING}</span>
        ),
    },
    {
      key: "amount",
      label: sortHeading("default_amount", "Amount"),
      align: "right",
      render: (bill) => {
        const increase = increaseBadge(bill);
        const scheduled = (byBill.get(bill.id)?.length ?? 0) > 0;
        return (
          <span className="bill-amount">
            <span className="mono money">{formatMoney(bill.display_amount)}</span>
            {increase !== null && <Badge variant="info">{increase}</Badge>}
            {scheduled && (
              <button
                type="button"
                className="bill-scheduled badge badge-warning"
                title="This bill has scheduled payment changes"
                aria-label={rowButtonName("Scheduled changes", bill.label ?? "", "of")}
                onClick={(event) => {
                  event.stopPropagation();
                  setPanel({ kind: "schedule", bill });
                }}
              >
                ↑ scheduled
              </button>
            )}
          </span>
        );
      },
    },
    {
      key: "frequency",
      label: "Frequency",
      render: (bill) => FREQUENCY_LABELS[bill.frequency ?? ""] ?? bill.frequency ?? "",
    },
    {
      key: "from",
      label: "From account",
      render: (bill) => {
        const name = accountName(bill.pay_from_account_id);
        return name === null ? <span className="muted">{MISSING}</span> : <LongName text={name} lines={2} />;
      },
    },
    {
      key: "until",
      label: "Until",
      render: (bill) =>
        bill.end_month ? formatMonthLong(bill.end_month) : <span className="muted">Ongoing</span>,
    },
    {
      key: "actions",
      label: <span className="visually-hidden">Actions</span>,
      align: "right",
      render: (bill) => (
        <span className="row-actions" onClick={stop}>
          {bill.is_seasonal ? (
            <Button
              variant="ghost"
              size="sm"
              row={bill.label ?? ""}
              rowJoin="of"
              onClick={() => setPanel({ kind: "overrides", bill })}
            >
              Seasonal amounts
            </Button>
          ) : null}
          <Button
            variant="ghost"
            size="sm"
            row={bill.label ?? ""}
            rowClick
            onClick={() => setPanel({ kind: "edit", bill })}
          >
            Edit
          </Button>
          {isAccountPaymentBill(bill, accounts) ? null : (
            <Button variant="ghost" size="sm" row={bill.label ?? ""} onClick={() => setEnding(bill)}>
              End…
            </Button>
          )}
        </span>
      ),
    },
  ];

  const editing = panel?.kind === "edit" ? panel.bill : null;

  return (
    <div className="view bill-view" data-screen="bills">
      <div className="bill-header">
        <h1 className="view-title">Regular bills</h1>
        <Button addsTo="bills" onClick={() => setPanel({ kind: "create" })}>
          + Add bill
        </Button>
      </div>
      <HelpBlock viewKey="bills">
        <p>
          <strong>Bills</strong> are recurring expenses that leave your accounts on a schedule — rent,
          utilities, subscriptions, insurance, loan payments, and so on.
        </p>
        <p>
          <strong>Not sure if something is a Bill or an Account?</strong> Credit cards are Accounts (they
          carry a balance). The monthly payment you make toward a credit card is a Bill — but Tallyroost can
          auto-generate that payment for you when you set up a credit card account.
        </p>
        <p>
          Use <strong>Envelope bills</strong> for variable spending categories like groceries or gas — you
          record each purchase against a monthly budget cap. Use <strong>end month</strong> to stop a bill at
          a future date (like a lease that expires).
        </p>
      </HelpBlock>

      <DataTable
        columns={columns}
        rows={rows}
        focusList="bills"
        onRowClick={(bill) => setPanel({ kind: "edit", bill })}
        emptyMessage="No recurring bills yet — add one to start tracking your expenses."
      />

      {(panel?.kind === "create" || panel?.kind === "edit") && (
        <SlidePanel
          title={editing ? "Edit bill" : "New bill"}
          width="520px"
          onClose={() => setPanel(null)}
          focus={editing ? "none" : "first"}
        >
          <BillForm
            key={editing ? `edit-${editing.id}` : "new"}
            initial={editing}
            accounts={accounts}
            entries={editing ? (byBill.get(editing.id) ?? NO_ENTRIES) : NO_ENTRIES}
            onSave={(body, answer) => (editing ? updateBill(editing, body) : createBill(body, answer))}
            onCancel={() => setPanel(null)}
          />
          {editing && (
            <DeleteZone
              name={editing.label ?? ""}
              instead="End"
              hint={
                isAccountPaymentBill(editing, accounts)
                  ? "This payment belongs to its account: to stop it, close the account on the Accounts page."
                  : undefined
              }
              onDelete={() => setDeleting(editing)}
            />
          )}
        </SlidePanel>
      )}

      {ending !== null && (
        <EndItemDialog
          kind="bill"
          item={ending}
          onSave={(lastMonth) => saveEnd(ending, lastMonth)}
          onCancel={() => setEnding(null)}
        />
      )}

      {panel?.kind === "overrides" && (
        <SeasonalAmountsEditor bill={panel.bill} onClose={() => setPanel(null)} />
      )}

      {panel?.kind === "schedule" && (
        <SlidePanel
          title={`Scheduled payment changes — ${panel.bill.label ?? ""}`}
          width="480px"
          onClose={() => setPanel(null)}
        >
          <SchedulePanel
            bill={panel.bill}
            entries={byBill.get(panel.bill.id) ?? NO_ENTRIES}
            cashFlow={cashFlowMonths}
            onOpenMonth={openMonth}
            onRemove={(entry) => setRemoving({ entry, bill: panel.bill })}
          />
        </SlidePanel>
      )}

      {removing !== null && (
        <DeletePreviewDialog
          title={removalTitle(removing.bill.label ?? "", removing.entry)}
          deletion={{ what: "schedule_entry", id: removing.entry.id }}
          notes={["This cannot be undone."]}
          confirmLabel="Remove this change"
          onConfirm={() => confirmRemove(removing.entry)}
          onCancel={() => setRemoving(null)}
        />
      )}

      {deleting !== null && (
        <DeletePreviewDialog
          title={`Delete "${deleting.label ?? ""}"?`}
          deletion={{ what: "bill", id: deleting.id }}
          notes={[
            "Only want to skip one month? In Cash Flow, change that month's amount to $0.00 instead.",
            "To stop paying this bill but keep its history, use End instead.",
            "This cannot be undone. You could add the bill again, but its past months (amounts and paid ticks) would not come back.",
          ]}
          confirmLabel={`Delete ${deleting.label ?? ""}`}
          onConfirm={() => confirmDelete(deleting)}
          onCancel={() => setDeleting(null)}
        />
      )}
    </div>
  );
}
