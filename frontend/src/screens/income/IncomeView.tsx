// The Income screen: the recurring income of the shown scenario, with the forms to add, edit, end
// and delete a stream, and each stream's dated changes.
import { useEffect, useState } from "react";
import type { MouseEvent } from "react";
import { useCommandData } from "../../api";
import type { Id, IncomeAdjustment, IncomeStream, IncomeStreamBody } from "../../api";
import { useApi } from "../../api/context";
import { formatMonthLong, formatMoney } from "../../format";
import { Badge, Button, ConfirmDialog, DataTable, LongName, SlidePanel } from "../../kit";
import type { Column } from "../../kit";
import { DeleteZone, EndItemDialog } from "../../shared/close-end";
import { DeletePreviewDialog } from "../../shared/delete-preview";
import { HelpBlock } from "../../shared/help";
import type { NavigateTo } from "../../shared/navigation";
import { createThen, deleteThen, reloadFollowUp } from "../../shared/createThen";
import { thisMonthPaidFollowUp } from "../../shared/pay-schedule";
import { defaultAccountOf } from "../../shared/transfers";
import { useApp } from "../../store";
import { AdjustmentsPanel } from "./AdjustmentsPanel";
import type { AdjustmentsMode, StreamRef } from "./AdjustmentsPanel";
import { IncomeStreamForm } from "./IncomeStreamForm";
import type { SaveRequest } from "./change";
import {
  deleteChangeTitle,
  endNotice,
  frequencyText,
  hasRaise,
  intoAccountName,
  raiseBadgeText,
  shownScenario,
  streamsHeading,
} from "./rows";
import "./income.css";

export interface IncomeViewProps {
  navigateTo: NavigateTo;
}

type Panel =
  | { kind: "create-stream" }
  | { kind: "edit-stream"; stream: IncomeStream }
  | { kind: "adjustments"; stream: StreamRef; mode: AdjustmentsMode }
  | null;

type Deleting =
  { kind: "stream"; stream: IncomeStream } | { kind: "adjustment"; adjustment: IncomeAdjustment } | null;

const NO_ROWS: readonly IncomeStream[] = [];

function streamRef(stream: IncomeStream): StreamRef {
  return {
    id: stream.id,
    label: stream.label,
    amount: stream.amount,
    frequency: stream.frequency,
    endMonth: stream.end_month ?? null,
    depositAccountId: stream.deposit_account_id ?? null,
  };
}

const stop = (event: MouseEvent) => event.stopPropagation();

export function IncomeView({ navigateTo }: IncomeViewProps) {
  const client = useApi();
  const { accounts, scenarios, settings, runProjection, notify } = useApp();

  // Chosen once, when the scenarios first arrive; the screen offers no other.
  const [scenarioId, setScenarioId] = useState<Id | null>(null);
  useEffect(() => {
    if (scenarioId === null) setScenarioId(shownScenario(scenarios)?.id ?? null);
  }, [scenarios, scenarioId]);
  const scenario = scenarios.find((s) => s.id === scenarioId) ?? null;

  const streams = useCommandData(
    async () => (scenarioId === null ? [] : client.listIncomeStreams(scenarioId)),
    [client, scenarioId],
  );
  const rows = streams.data ?? NO_ROWS;

  const [panel, setPanel] = useState<Panel>(null);
  const [deleting, setDeleting] = useState<Deleting>(null);
  const [ending, setEnding] = useState<IncomeStream | null>(null);

  // The changes of the stream whose adjustments panel is open, kept with the stream they belong to
  // so another stream's list is never shown while the new one loads.
  // An edited stream's changes also decide whether its form asks about a lasting change.
  const adjustmentsOf =
    panel?.kind === "adjustments" ? panel.stream.id : panel?.kind === "edit-stream" ? panel.stream.id : null;
  const adjustments = useCommandData(
    async () =>
      adjustmentsOf === null
        ? null
        : { streamId: adjustmentsOf, rows: await client.listAdjustments(adjustmentsOf) },
    [client, adjustmentsOf],
  );
  const adjustmentRows =
    adjustments.data !== null && adjustments.data.streamId === adjustmentsOf ? adjustments.data.rows : null;

  const defaultAccount = defaultAccountOf(accounts, settings);
  const rerun = () => void runProjection();

  const saveNewStream = (body: IncomeStreamBody, answer: number) =>
    createThen({
      create: () => client.createIncomeStream(body),
      followUps: [
        thisMonthPaidFollowUp(
          client,
          "income",
          body.frequency ?? "monthly",
          answer,
          "this month's paycheck could not be checked off",
        ),
        reloadFollowUp(streams.reload),
        reloadFollowUp(rerun),
      ],
      added: "Income stream added",
      notify,
      done: () => setPanel(null),
    });

  const saveStream = async (stream: IncomeStream, body: IncomeStreamBody) => {
    await client.updateIncomeStream(stream.id, body);
    await streams.reload();
    rerun();
    notify("Income stream updated");
    setPanel(null);
  };

  // The end dialog shows its own failures.
  const endStream = async (stream: IncomeStream, endMonth: string | null) => {
    await client.updateIncomeStream(stream.id, { end_month: endMonth });
    await streams.reload();
    rerun();
    notify(endNotice(stream.label, endMonth));
    setEnding(null);
  };

  // A deletion confirmed in a dialog: a failure is reported and the dialog stays open.
  const remove = (
    command: () => Promise<unknown>,
    reload: () => Promise<void>,
    deleted: string,
    close: () => void = () => undefined,
  ) =>
    deleteThen({
      remove: command,
      reload: async () => {
        await reload();
        rerun();
      },
      deleted,
      notify,
      done: () => {
        setDeleting(null);
        close();
      },
    });

  const deleteStream = (stream: IncomeStream) =>
    remove(
      () => client.deleteIncomeStream(stream.id),
      streams.reload,
      "Stream deleted",
      () => setPanel(null),
    );

  const openAdjustments = (stream: IncomeStream) =>
    setPanel({ kind: "adjustments", stream: streamRef(stream), mode: { form: false } });

  const setAdjustmentsMode = (mode: AdjustmentsMode) =>
    setPanel((previous) => (previous?.kind === "adjustments" ? { ...previous, mode } : previous));

  const saveChange = async (request: SaveRequest) => {
    if (request.op === "update") await client.updateAdjustment(request.id, request.body);
    else await client.createAdjustment(request.body);
    await adjustments.reload();
    rerun();
    notify("Change saved");
    setAdjustmentsMode({ form: false });
  };

  const deleteChange = (adjustment: IncomeAdjustment) =>
    remove(() => client.deleteAdjustment(adjustment.id), adjustments.reload, "Adjustment deleted");

  const edit = (stream: IncomeStream) => setPanel({ kind: "edit-stream", stream });

  const columns: Column<IncomeStream>[] = [
    {
      key: "label",
      label: "Label",
      render: (s) => <LongName className="income-label" text={s.label} lines={2} />,
    },
    {
      key: "amount",
      label: "Amount",
      align: "right",
      render: (s) => (
        <span className="income-amount">
          <span className="mono money">{formatMoney(s.amount)}</span>
          {hasRaise(s) && (
            <span className="income-raise" title="Estimated yearly raise">
              <Badge variant="success">{raiseBadgeText(s)}</Badge>
            </span>
          )}
        </span>
      ),
    },
    { key: "frequency", label: "Frequency", render: frequencyText },
    {
      key: "account",
      label: "Into account",
      render: (s) => <LongName text={intoAccountName(s, accounts, defaultAccount)} lines={2} />,
    },
    { key: "start_month", label: "From", render: (s) => formatMonthLong(s.start_month) },
    {
      key: "end_month",
      label: "Until",
      render: (s) => (s.end_month ? formatMonthLong(s.end_month) : <span className="muted">Ongoing</span>),
    },
    {
      key: "actions",
      // Named for screen readers; the buttons say it for the eye.
      label: <span className="visually-hidden">Actions</span>,
      align: "right",
      render: (s) => (
        <span className="row-actions" onClick={stop}>
          <Button variant="ghost" size="sm" row={s.label} rowClick onClick={() => edit(s)}>
            Edit
          </Button>
          <Button variant="ghost" size="sm" row={s.label} rowJoin="for" onClick={() => openAdjustments(s)}>
            Adjustments
          </Button>
          <Button variant="ghost" size="sm" row={s.label} onClick={() => setEnding(s)}>
            End…
          </Button>
        </span>
      ),
    },
  ];

  return (
    <div className="view income-view">
      <div className="income-header">
        <h1 className="view-title">
          <LongName text={streamsHeading(scenario)} lines={2} />
        </h1>
        <Button addsTo="income-streams" onClick={() => setPanel({ kind: "create-stream" })}>
          + Add stream
        </Button>
      </div>
      <HelpBlock viewKey="income">
        <p>
          <strong>Income streams</strong> are recurring sources of money coming in — salary, freelance, Social
          Security, pension, rental income, and so on.
        </p>
        <p>
          Choose <strong>when your paychecks come</strong> and the<strong> deposit account</strong> the money
          arrives in. Use the<strong> yearly raise</strong> estimate for raises or COLA increases — enter 2.5%
          as 2.5.
        </p>
        <p>
          Add an <strong>end month</strong> if the income stops at a known date (contract work, a bonus, a
          side gig). The projection will automatically drop it from that point forward.
        </p>
      </HelpBlock>

      <DataTable
        columns={columns}
        rows={rows}
        focusList="income-streams"
        onRowClick={edit}
        emptyMessage="No income streams yet — add your salary, side income, or any regular deposits to help your garden grow."
      />

      {panel?.kind === "create-stream" && (
        <SlidePanel title="New income stream" onClose={() => setPanel(null)}>
          <IncomeStreamForm
            scenarioId={scenarioId}
            accounts={accounts}
            onSave={saveNewStream}
            onCancel={() => setPanel(null)}
          />
        </SlidePanel>
      )}

      {panel?.kind === "edit-stream" && (
        <SlidePanel title="Edit income stream" onClose={() => setPanel(null)} focus="none">
          <IncomeStreamForm
            key={panel.stream.id}
            initial={panel.stream}
            scenarioId={scenarioId}
            accounts={accounts}
            adjustments={adjustmentRows ?? undefined}
            onSave={(body) => saveStream(panel.stream, body)}
            onCancel={() => setPanel(null)}
          />
          <DeleteZone
            name={panel.stream.label}
            instead="End"
            onDelete={() => setDeleting({ kind: "stream", stream: panel.stream })}
          />
        </SlidePanel>
      )}

      {panel?.kind === "adjustments" && (
        <AdjustmentsPanel
          key={panel.stream.id}
          stream={panel.stream}
          rows={adjustmentRows}
          mode={panel.mode}
          onMode={setAdjustmentsMode}
          onSave={saveChange}
          onDelete={(adjustment) => setDeleting({ kind: "adjustment", adjustment })}
          onAddOneTime={(request) => navigateTo("cashflow", { ...request })}
          onClose={() => setPanel(null)}
        />
      )}

      {ending !== null && (
        <EndItemDialog
          kind="income"
          item={ending}
          onSave={(endMonth) => endStream(ending, endMonth)}
          onCancel={() => setEnding(null)}
        />
      )}

      {deleting?.kind === "stream" && (
        <DeletePreviewDialog
          title={`Delete "${deleting.stream.label}"?`}
          deletion={{ what: "income_stream", id: deleting.stream.id }}
          notes={[
            "To stop this income but keep its history, use End instead.",
            "This cannot be undone. You could add the income again, but its scheduled changes and past months would not come back.",
          ]}
          confirmLabel={`Delete ${deleting.stream.label}`}
          onConfirm={() => deleteStream(deleting.stream)}
          onCancel={() => setDeleting(null)}
        />
      )}

      {deleting?.kind === "adjustment" &&
        (deleting.adjustment.sandbox_session_id === null ||
        deleting.adjustment.sandbox_session_id === undefined ? (
          <DeletePreviewDialog
            title={deleteChangeTitle(deleting.adjustment)}
            deletion={{ what: "income_change", id: deleting.adjustment.id }}
            notes={["This cannot be undone."]}
            confirmLabel="Delete this change"
            onConfirm={() => deleteChange(deleting.adjustment)}
            onCancel={() => setDeleting(null)}
          />
        ) : (
          <ConfirmDialog
            message="Delete this adjustment?"
            onConfirm={() => void deleteChange(deleting.adjustment).catch(() => {})}
            onCancel={() => setDeleting(null)}
          />
        ))}
    </div>
  );
}
