// The Events screen: one-time income, planned expenses and milestones, each with its form and its
// delete confirmation.
import { useState } from "react";
import type { MouseEvent } from "react";
import "./events.css";
import { useCommandData } from "../../api";
import type { Milestone, MilestoneBody, OneTimeExpense, OneTimeIncome } from "../../api";
import { useApi } from "../../api/context";
import { formatMoney, formatMonthLong } from "../../format";
import { Badge, Button, ConfirmDialog, DataTable, LongName, SlidePanel } from "../../kit";
import type { Column } from "../../kit";
import { createThen, deleteThen, reloadFollowUp } from "../../shared/createThen";
import { DeletePreviewDialog } from "../../shared/delete-preview";
import { HelpBlock } from "../../shared/help";
import { useApp } from "../../store";
import { MilestoneForm } from "./MilestoneForm";
import { OneTimeItemForm } from "./OneTimeItemForm";
import { YearGroupedTable } from "./YearGroupedTable";
import { eventRowName, milestoneDateText } from "./events";
import type { OneTimeBody, OneTimeItem, OneTimeRow, OneTimeType } from "./events";

type Panel =
  | { kind: "income" | "expense" | "milestone" }
  | { kind: "edit-income"; row: OneTimeIncome }
  | { kind: "edit-expense"; row: OneTimeExpense }
  | { kind: "edit-milestone"; row: Milestone }
  | null;

type Deleting =
  | { type: "income"; row: OneTimeIncome }
  | { type: "expense"; row: OneTimeExpense }
  | { type: "milestone"; row: Milestone }
  | null;

const PANEL_TITLES: Readonly<Record<NonNullable<Panel>["kind"], string>> = {
  income: "New income event",
  "edit-income": "Edit income event",
  expense: "New planned expense",
  "edit-expense": "Edit planned expense",
  milestone: "New milestone",
  "edit-milestone": "Edit milestone",
};

const stop = (event: MouseEvent) => event.stopPropagation();

export function EventsView() {
  const client = useApi();
  const { accounts, runProjection, notify } = useApp();
  const [panel, setPanel] = useState<Panel>(null);
  const [deleting, setDeleting] = useState<Deleting>(null);

  // Each list loads on its own; a failed load leaves it as it was.
  const income = useCommandData(() => client.listOneTimeIncome(null), [client]);
  const expenses = useCommandData(() => client.listOneTimeExpenses(null), [client]);
  const milestones = useCommandData(() => client.listMilestones(), [client]);

  const rerun = () => void runProjection();
  const close = () => setPanel(null);

  const saveOneTime = async (type: OneTimeType, editing: OneTimeRow | null, body: OneTimeBody) => {
    const list = type === "income" ? income : expenses;
    if (editing === null) {
      await createThen({
        create: () =>
          type === "income" ? client.createOneTimeIncome(body) : client.createOneTimeExpense(body),
        followUps: [reloadFollowUp(list.reload), reloadFollowUp(rerun)],
        added: type === "income" ? "Income event added" : "Expense added",
        notify,
        done: close,
      });
      return;
    }
    if (type === "income") await client.updateOneTimeIncome(editing.id, body);
    else await client.updateOneTimeExpense(editing.id, body);
    await list.reload();
    notify(type === "income" ? "Income event updated" : "Expense updated");
    rerun();
    close();
  };

  const saveMilestone = async (editing: Milestone | null, body: MilestoneBody) => {
    if (editing === null) {
      await createThen({
        create: () => client.createMilestone(body),
        followUps: [reloadFollowUp(milestones.reload)],
        added: "Milestone added",
        notify,
        done: close,
      });
      return;
    }
    await client.updateMilestone(editing.id, body);
    await milestones.reload();
    notify("Milestone updated");
    close();
  };

  const confirmDelete = (target: NonNullable<Deleting>) =>
    deleteThen({
      remove: () =>
        target.type === "income"
          ? client.deleteOneTimeIncome(target.row.id)
          : target.type === "expense"
            ? client.deleteOneTimeExpense(target.row.id)
            : client.deleteMilestone(target.row.id),
      reload: async () => {
        if (target.type === "income") await income.reload();
        else if (target.type === "expense") await expenses.reload();
        else await milestones.reload();
        if (target.type !== "milestone") void runProjection();
      },
      deleted: "Deleted",
      notify,
      done: () => setDeleting(null),
    });

  // A row's buttons name it with its month: the same event may come back every year.
  const editButton = (row: string, onEdit: () => void) => (
    <span onClick={stop}>
      <Button variant="ghost" size="sm" row={row} onClick={onEdit}>
        Edit
      </Button>
    </span>
  );
  const deleteButton = (row: string, onDelete: () => void) => (
    <span onClick={stop}>
      <Button variant="danger" size="sm" row={row} onClick={onDelete}>
        Delete
      </Button>
    </span>
  );

  function oneTimeColumns<T extends OneTimeRow>(
    onEdit: (row: T) => void,
    onDelete: (row: T) => void,
  ): Column<T>[] {
    return [
      { key: "label", label: "Label", render: (row) => <LongName text={row.label} lines={2} /> },
      {
        key: "amount",
        label: "Amount",
        align: "right",
        render: (row) => <span className="mono money">{formatMoney(row.amount)}</span>,
      },
      { key: "planned_month", label: "Month", render: (row) => formatMonthLong(row.planned_month) },
      {
        key: "edit",
        label: "Edit",
        align: "right",
        render: (row) =>
          editButton(eventRowName(row.label, formatMonthLong(row.planned_month)), () => onEdit(row)),
      },
      {
        key: "delete",
        label: "Delete",
        align: "right",
        render: (row) =>
          deleteButton(eventRowName(row.label, formatMonthLong(row.planned_month)), () => onDelete(row)),
      },
    ];
  }

  const incomeColumns = oneTimeColumns<OneTimeIncome>(
    (row) => setPanel({ kind: "edit-income", row }),
    (row) => setDeleting({ type: "income", row }),
  );
  const expenseColumns = oneTimeColumns<OneTimeExpense>(
    (row) => setPanel({ kind: "edit-expense", row }),
    (row) => setDeleting({ type: "expense", row }),
  );
  const milestoneColumns: Column<Milestone>[] = [
    {
      key: "emoji",
      label: <span className="visually-hidden">Emoji</span>,
      render: (m) => <span className="milestone-mark">{m.emoji || "🚩"}</span>,
    },
    { key: "label", label: "Label", render: (m) => <LongName text={m.label} lines={2} /> },
    { key: "month", label: "Month", render: milestoneDateText },
    {
      key: "shows_on",
      label: "Shows on",
      render: (m) =>
        m.sandbox_session_id === null || m.sandbox_session_id === undefined ? (
          <Badge variant="neutral">Dashboard</Badge>
        ) : (
          <Badge variant="warning">Harvest</Badge>
        ),
    },
    {
      key: "edit",
      label: "Edit",
      align: "right",
      render: (m) =>
        editButton(eventRowName(m.label, milestoneDateText(m)), () =>
          setPanel({ kind: "edit-milestone", row: m }),
        ),
    },
    {
      key: "delete",
      label: "Delete",
      align: "right",
      render: (m) =>
        deleteButton(eventRowName(m.label, milestoneDateText(m)), () =>
          setDeleting({ type: "milestone", row: m }),
        ),
    },
  ];

  const panelBody = () => {
    if (panel === null) return null;
    switch (panel.kind) {
      case "income":
      case "expense": {
        const type = panel.kind;
        return (
          <OneTimeItemForm
            item={{ type, row: null }}
            accounts={accounts}
            onSave={(body) => saveOneTime(type, null, body)}
            onCancel={() => setPanel(null)}
          />
        );
      }
      case "edit-income":
      case "edit-expense": {
        const item: OneTimeItem =
          panel.kind === "edit-income"
            ? { type: "income", row: panel.row }
            : { type: "expense", row: panel.row };
        return (
          <OneTimeItemForm
            key={`${item.type}-${panel.row.id}`}
            item={item}
            accounts={accounts}
            onSave={(body) => saveOneTime(item.type, panel.row, body)}
            onCancel={() => setPanel(null)}
          />
        );
      }
      case "milestone":
        return <MilestoneForm onSave={(body) => saveMilestone(null, body)} onCancel={() => setPanel(null)} />;
      case "edit-milestone":
        return (
          <MilestoneForm
            key={`milestone-${panel.row.id}`}
            initial={panel.row}
            onSave={(body) => saveMilestone(panel.row, body)}
            onCancel={() => setPanel(null)}
          />
        );
    }
  };

  return (
    <div className="view event-view" data-screen="events">
      <div className="event-header">
        <h1 className="view-title">Income events</h1>
        <Button addsTo="events-income" onClick={() => setPanel({ kind: "income" })}>
          + Add income event
        </Button>
      </div>
      <HelpBlock viewKey="events">
        <p>
          <strong>Events</strong> are one-time financial moments — a tax refund, bonus, medical bill,
          vacation, home repair, or car purchase. They land in your forecast in the month they happen and
          don't repeat.
        </p>
        <p>
          Add <strong>Income events</strong> for money coming in once (a gift, an inheritance, a sale). Add{" "}
          <strong>Planned expenses</strong> for big purchases or irregular costs you can see coming.
        </p>
        <p>
          Events flow into your Cash Flow view for that month and affect the account balance projection going
          forward.
        </p>
      </HelpBlock>
      <section className="event-group">
        <YearGroupedTable
          columns={incomeColumns}
          rows={income.data ?? []}
          focusList="events-income"
          emptyMessage="No income events yet — add a bonus, gift, or one-time deposit."
        />
      </section>

      <section className="event-group">
        <div className="event-header">
          <h2 className="section-title">Planned expenses</h2>
          <Button variant="secondary" addsTo="events-expenses" onClick={() => setPanel({ kind: "expense" })}>
            + Add expense
          </Button>
        </div>
        <YearGroupedTable
          columns={expenseColumns}
          rows={expenses.data ?? []}
          focusList="events-expenses"
          emptyMessage="No planned expenses — add a trip, renovation, or big purchase."
        />
      </section>

      <section className="event-group">
        <div className="event-header">
          <h2 className="section-title">Milestones</h2>
          <Button variant="secondary" addsTo="milestones" onClick={() => setPanel({ kind: "milestone" })}>
            + Add milestone
          </Button>
        </div>
        <p className="view-desc">
          Life markers that appear on your forecast charts — graduation, retirement, a move, a wedding. They
          don't change any numbers; they give your timeline context.
        </p>
        <DataTable
          columns={milestoneColumns}
          rows={milestones.data ?? []}
          focusList="milestones"
          emptyMessage="No milestones yet — add a landmark life event."
        />
      </section>

      {panel !== null && (
        <SlidePanel
          title={PANEL_TITLES[panel.kind]}
          onClose={() => setPanel(null)}
          focus={panel.kind.startsWith("edit-") ? "none" : "first"}
        >
          {panelBody()}
        </SlidePanel>
      )}

      {deleting !== null && deleting.type !== "milestone" && (
        <DeletePreviewDialog
          title={`Delete "${deleting.row.label}"?`}
          deletion={{
            what: deleting.type === "income" ? "one_time_income" : "one_time_expense",
            id: deleting.row.id,
          }}
          notes={["This cannot be undone."]}
          confirmLabel={`Delete ${deleting.row.label}`}
          onConfirm={() => confirmDelete(deleting)}
          onCancel={() => setDeleting(null)}
        />
      )}

      {deleting !== null && deleting.type === "milestone" && (
        <ConfirmDialog
          message={`Delete "${deleting.row.label}"?`}
          onConfirm={() => void confirmDelete(deleting).catch(() => undefined)}
          onCancel={() => setDeleting(null)}
        />
      )}
    </div>
  );
}
