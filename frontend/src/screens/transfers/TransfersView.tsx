// The Transfers screen: the user's monthly and one-time transfers, with the form to add or change
// one and the delete preview before one goes.
import { useMemo, useState } from "react";
import type { MouseEvent } from "react";
import "./transfers.css";
import { useCommandData } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { currentMonthStart, formatMoney, formatMonthLong } from "../../format";
import {
  Button,
  DataTable,
  DeleteButton,
  LongName,
  SectionHeader,
  SlidePanel,
  rowButtonName,
} from "../../kit";
import { HelpBlock } from "../../shared/help";
import type { Column } from "../../kit";
import { useApp } from "../../store";
import { afterCreate, deleteThen, reloadFollowUp } from "../../shared/createThen";
import { DeletePreviewDialog } from "../../shared/delete-preview";
import { TransferForm, transferAmountLines, transferChangeText } from "../../shared/transfers";
import type { Account, Transfer, TransferChange } from "../../shared/transfers";

type Panel = { kind: "new" } | { kind: "edit"; transfer: Transfer } | null;

const MISSING = "\u2014";

function nameOrDash(accounts: readonly Account[], id: number | null): string {
  const account = accounts.find((a) => a.id === id);
  return typeof account?.name === "string" ? account.name : MISSING;
}

// The two accounts, each name cut to two lines, the arrow before the second.
function FromTo({ accounts, transfer }: { accounts: readonly Account[]; transfer: Transfer }) {
  return (
    <span className="transfer-route">
      <LongName text={nameOrDash(accounts, transfer.from_account_id)} lines={2} />{" "}
      <span className="transfer-route-to">
        → <LongName text={nameOrDash(accounts, transfer.to_account_id)} lines={2} />
      </span>
    </span>
  );
}

// The stop of a monthly transfer: how far it has come towards its total, its last month, or none.
export function transferEndingText(t: Transfer): string {
  const total = t.stop_after_total;
  if (total !== null && total !== undefined) {
    const moved = t.moved_so_far ?? 0;
    return moved >= total - 0.005
      ? `Done: ${formatMoney(total)} moved`
      : `${formatMoney(moved)} of ${formatMoney(total)} moved`;
  }
  return t.end_month ? formatMonthLong(t.end_month) : "Keeps going";
}

// The amount in force this month, and the month a later change moves another.
function AmountNow({ transfer }: { transfer: Transfer }) {
  const { now, later } = transferAmountLines(transfer, currentMonthStart());
  return (
    <span className="transfer-amount">
      <span className="mono">{now}</span>
      {later !== null && <span className="transfer-amount-later">{later}</span>}
    </span>
  );
}

function labelOf(t: Transfer): string {
  return t.label || "Unnamed";
}

const stop = (event: MouseEvent) => event.stopPropagation();

export function TransfersView() {
  const client = useApi();
  const { accounts, runProjection, notify } = useApp();
  const [panel, setPanel] = useState<Panel>(null);
  const [deleting, setDeleting] = useState<Transfer | null>(null);
  // Only the newest load is kept, so a slow answer never overwrites a newer list.
  const list = useCommandData(() => client.listTransfers(null), [client]);
  const transfers = useMemo(
    () => (list.data ?? []).filter((t) => t.sandbox_session_id === null),
    [list.data],
  );
  const reload = list.reload;

  const afterChange = async () => {
    await reload();
    void runProjection();
  };

  const removeChange = async (change: TransferChange) => {
    try {
      await client.deleteTransferChange(change.id);
    } catch (e) {
      notify(errorMessage(e), "error");
      return;
    }
    await afterChange();
  };

  const saved = (transfer: unknown, wasNew: boolean) =>
    void afterCreate(transfer, {
      followUps: [reloadFollowUp(afterChange)],
      added: wasNew ? "Transfer added" : "Transfer updated",
      notify,
      done: () => setPanel(null),
    });

  const confirmDelete = (t: Transfer) =>
    deleteThen({
      remove: () => client.deleteTransfer(t.id),
      reload: afterChange,
      deleted: "Transfer deleted",
      notify,
      done: () => {
        setDeleting(null);
        setPanel(null);
      },
    });

  const edit = (t: Transfer) => setPanel({ kind: "edit", transfer: t });
  // The row opens the editor too; the button's own click must not reach the row a second time.
  const editColumn: Column<Transfer> = {
    key: "edit",
    // Named for screen readers; the buttons below say it for the eye.
    label: <span className="visually-hidden">Edit</span>,
    align: "right",
    render: (t) => (
      <span onClick={stop}>
        <Button variant="ghost" size="sm" row={labelOf(t)} rowClick onClick={() => edit(t)}>
          Edit
        </Button>
      </span>
    ),
  };

  const monthlyColumns: Column<Transfer>[] = [
    {
      key: "label",
      label: "Name",
      render: (t) => (
        <div className="transfer-name" data-focus-list={`transfer-changes-${t.id}`}>
          <LongName className="transfer-label" text={labelOf(t)} lines={2} />
          {(t.changes ?? [])
            .filter((c) => c.sandbox_session_id === null)
            .map((c) => {
              const remove = rowButtonName(
                "Remove this change",
                `${labelOf(t)}: ${transferChangeText(c)}`,
                "of",
              );
              return (
                <span key={c.id} className="transfer-change" data-focus-row>
                  <span className="transfer-change-text">{transferChangeText(c)}</span>
                  <DeleteButton
                    className="transfer-change-remove"
                    label={remove}
                    onDelete={() => void removeChange(c)}
                  >
                    ✕
                  </DeleteButton>
                </span>
              );
            })}
        </div>
      ),
    },
    { key: "accounts", label: "From → To", render: (t) => <FromTo accounts={accounts} transfer={t} /> },
    {
      key: "amount",
      label: "How much",
      render: (t) => <AmountNow transfer={t} />,
    },
    { key: "start_month", label: "Starting", render: (t) => formatMonthLong(t.start_month) },
    { key: "ending", label: "Ending", render: transferEndingText },
    editColumn,
  ];

  const onceColumns: Column<Transfer>[] = [
    {
      key: "label",
      label: "Name",
      render: (t) => <LongName className="transfer-label" text={labelOf(t)} lines={2} />,
    },
    { key: "accounts", label: "From → To", render: (t) => <FromTo accounts={accounts} transfer={t} /> },
    {
      key: "amount",
      label: "Amount",
      align: "right",
      render: (t) => <span className="mono money">{formatMoney(t.amount)}</span>,
    },
    { key: "start_month", label: "Month", render: (t) => formatMonthLong(t.start_month) },
    editColumn,
  ];

  const monthly = transfers.filter((t) => t.frequency !== "once");
  const once = transfers.filter((t) => t.frequency === "once");
  const editing = panel?.kind === "edit" ? panel.transfer : null;

  return (
    <div className="view transfer-view">
      <div className="transfer-header">
        <h1 className="view-title">Transfers</h1>
        <Button addsTo="transfers-monthly transfers-once" onClick={() => setPanel({ kind: "new" })}>
          + Add transfer
        </Button>
      </div>
      <p className="view-desc">Move money between your own accounts, once or every month.</p>
      <HelpBlock viewKey="transfers">
        <p>
          A <strong>monthly</strong> transfer moves a set amount, or everything above an amount you choose. It
          never takes the From account below $0 (or below "Keep at least"), so the forecast never moves money
          that isn't there. When it can't move the full amount, Cash Flow says so.
        </p>
        <p>
          A <strong>one-time</strong> transfer always moves its full amount. If that takes an account below
          $0, the forecast shows it.
        </p>
        <p>To change one month only, or to skip a month, click the transfer on the Cash Flow page.</p>
      </HelpBlock>

      <section className="transfer-group">
        <SectionHeader title="Every month" />
        <DataTable
          columns={monthlyColumns}
          rows={monthly}
          focusList="transfers-monthly"
          onRowClick={edit}
          emptyMessage="No monthly transfers."
        />
      </section>

      <section className="transfer-group">
        <SectionHeader title="Once" />
        <DataTable
          columns={onceColumns}
          rows={once}
          focusList="transfers-once"
          onRowClick={edit}
          emptyMessage="No transfers planned."
        />
      </section>

      {panel !== null && (
        <SlidePanel
          title={editing ? "Edit transfer" : "New transfer"}
          onClose={() => setPanel(null)}
          focus={editing ? "none" : "first"}
        >
          <TransferForm
            key={editing ? `edit-${editing.id}` : "new"}
            initial={editing}
            accounts={accounts}
            onSaved={(transfer) => saved(transfer, editing === null)}
            onCancel={() => setPanel(null)}
            onDelete={editing ? () => setDeleting(editing) : undefined}
          />
        </SlidePanel>
      )}

      {deleting !== null && (
        <DeletePreviewDialog
          title={`Delete "${labelOf(deleting)}"?`}
          deletion={{ what: "transfer", id: deleting.id }}
          notes={["This cannot be undone."]}
          confirmLabel={`Delete ${labelOf(deleting)}`}
          onConfirm={() => confirmDelete(deleting)}
          onCancel={() => setDeleting(null)}
        />
      )}
    </div>
  );
}
