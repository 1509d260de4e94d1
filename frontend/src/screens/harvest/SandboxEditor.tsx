// What one sandbox changes: the live income and expenses it stops from a month on, and the income
// and expenses of its own, each section with its rows and the panel that adds or edits one.
import { useCallback, useEffect, useState } from "react";
import type { ReactNode } from "react";
import type { Account, Bill, IncomeStream, Sandbox, SandboxBillStop, SandboxCutoff } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { Button, DeleteButton, LongName, SlidePanel, rowButtonName } from "../../kit";
import { afterCreate, reloadFollowUp } from "../../shared/createThen";
import { useApp } from "../../store";
import { sandboxItemDetail, stopDetail, stopLabel, stopRowName } from "./harvest";
import type { SandboxItem } from "./harvest";
import { SandboxBillForm, SandboxStreamForm } from "./SandboxItemForms";
import { SandboxBillStopForm, SandboxCutoffForm } from "./SandboxStopForms";

export interface SandboxEditorProps {
  sandbox: Sandbox;
  accounts: readonly Account[];
  liveStreams: readonly IncomeStream[];
  liveBills: readonly Bill[];
  onChanged: () => void | Promise<void>;
}

interface Items {
  streams: IncomeStream[];
  bills: Bill[];
  cutoffs: SandboxCutoff[];
  stops: SandboxBillStop[];
}

type Panel =
  | { kind: "cutoff"; item: SandboxCutoff | null }
  | { kind: "stop"; item: SandboxBillStop | null }
  | { kind: "stream"; item: IncomeStream | null }
  | { kind: "bill"; item: Bill | null };

const PANEL_TITLES: Record<Panel["kind"], [add: string, edit: string]> = {
  cutoff: ["Stop income stream", "Edit income stop"],
  stop: ["Stop expense", "Edit expense stop"],
  stream: ["Add income stream", "Edit income stream"],
  bill: ["Add expense", "Edit expense"],
};

// Only a failed reload afterwards is told: the saved row shows in its section.
const SAVED_NOTICES: Record<Panel["kind"], string> = {
  cutoff: "Income stop saved",
  stop: "Expense stop saved",
  stream: "Income stream saved",
  bill: "Expense saved",
};

const NO_ITEMS: Items = { streams: [], bills: [], cutoffs: [], stops: [] };

export function SandboxEditor({ sandbox, accounts, liveStreams, liveBills, onChanged }: SandboxEditorProps) {
  const client = useApi();
  const { notify } = useApp();
  const [items, setItems] = useState<Items>(NO_ITEMS);
  const [panel, setPanel] = useState<Panel | null>(null);

  const load = useCallback(async () => {
    const [streams, bills, cutoffs, stops] = await Promise.all([
      client.listSandboxStreams(sandbox.id),
      client.listSandboxBills(sandbox.id),
      client.listSandboxCutoffs(sandbox.id),
      client.listSandboxBillStops(sandbox.id),
    ]);
    setItems({ streams, bills, cutoffs, stops });
  }, [client, sandbox.id]);

  useEffect(() => {
    load().catch((error: unknown) => notify(errorMessage(error), "error"));
  }, [load, notify]);

  // The editor's lists and the screen's lines load side by side: neither needs the other.
  const changed = async () => {
    await Promise.all([load().catch((error: unknown) => notify(errorMessage(error), "error")), onChanged()]);
  };

  // The form has saved: it closes, and a reload that fails is told without reopening it.
  const saved = () => {
    if (panel === null) return;
    void afterCreate(null, {
      followUps: [reloadFollowUp(() => Promise.all([load(), onChanged()]))],
      added: SAVED_NOTICES[panel.kind],
      quiet: true,
      notify,
      done: () => setPanel(null),
    });
  };

  // Removes at once, without asking; a refusal leaves the row where it is.
  const remove = async (send: () => Promise<unknown>) => {
    try {
      await send();
    } catch (error) {
      notify(errorMessage(error), "error");
      return;
    }
    await changed();
  };

  const close = () => setPanel(null);
  const id = sandbox.id;

  return (
    <div className="harvest-editor">
      <HarvestSection
        list="harvest-income-stops"
        title="Stop existing income"
        hint="Zero out an income stream from a future date."
        onAdd={() => setPanel({ kind: "cutoff", item: null })}
        rows={items.cutoffs.map((cutoff) => (
          <StopRow
            key={`c${cutoff.income_stream_id}`}
            label={stopLabel(liveStreams, cutoff.income_stream_id, "Stream")}
            month={cutoff.effective_month}
            onEdit={() => setPanel({ kind: "cutoff", item: cutoff })}
            onRemove={() => void remove(() => client.deleteSandboxCutoff(id, cutoff.income_stream_id ?? 0))}
          />
        ))}
      />
      <HarvestSection
        list="harvest-expense-stops"
        title="Stop existing expenses"
        hint="Zero out a recurring expense from a future date."
        onAdd={() => setPanel({ kind: "stop", item: null })}
        rows={items.stops.map((stop) => (
          <StopRow
            key={`b${stop.bill_id}`}
            label={stopLabel(liveBills, stop.bill_id, "Bill")}
            month={stop.effective_month}
            onEdit={() => setPanel({ kind: "stop", item: stop })}
            onRemove={() => void remove(() => client.deleteSandboxBillStop(id, stop.bill_id))}
          />
        ))}
      />
      <HarvestSection
        list="harvest-income"
        title="Add new income"
        hint="Pension, Social Security, part-time work."
        onAdd={() => setPanel({ kind: "stream", item: null })}
        rows={items.streams.map((stream) => (
          <SandboxItemRow
            key={stream.id}
            item={stream}
            type="stream"
            onEdit={() => setPanel({ kind: "stream", item: stream })}
            onRemoved={() => void remove(() => client.deleteSandboxStream(id, stream.id))}
          />
        ))}
      />
      <HarvestSection
        list="harvest-expenses"
        title="Add new expenses"
        hint="Medicare, HOA, long-term care insurance."
        onAdd={() => setPanel({ kind: "bill", item: null })}
        rows={items.bills.map((bill) => (
          <SandboxItemRow
            key={bill.id}
            item={bill}
            type="bill"
            onEdit={() => setPanel({ kind: "bill", item: bill })}
            onRemoved={() => void remove(() => client.deleteSandboxBill(id, bill.id))}
          />
        ))}
      />
      {panel !== null && (
        <SlidePanel
          title={PANEL_TITLES[panel.kind][panel.item === null ? 0 : 1]}
          onClose={close}
          focus={panel.item === null ? "first" : "none"}
        >
          {panel.kind === "cutoff" && (
            <SandboxCutoffForm
              item={panel.item}
              sandbox={sandbox}
              live={liveStreams}
              onSaved={saved}
              onClose={close}
            />
          )}
          {panel.kind === "stop" && (
            <SandboxBillStopForm
              item={panel.item}
              sandbox={sandbox}
              live={liveBills}
              onSaved={saved}
              onClose={close}
            />
          )}
          {panel.kind === "stream" && (
            <SandboxStreamForm
              item={panel.item}
              sandbox={sandbox}
              accounts={accounts}
              onSaved={saved}
              onClose={close}
            />
          )}
          {panel.kind === "bill" && (
            <SandboxBillForm
              item={panel.item}
              sandbox={sandbox}
              accounts={accounts}
              onSaved={saved}
              onClose={close}
            />
          )}
        </SlidePanel>
      )}
    </div>
  );
}

export interface HarvestSectionProps {
  // Names the section's list for where the focus goes when a row leaves.
  list: string;
  title: string;
  hint: string;
  onAdd: () => void;
  rows: ReactNode[];
}

export function HarvestSection({ list, title, hint, onAdd, rows }: HarvestSectionProps) {
  return (
    <section className="harvest-section">
      <div className="harvest-section-head">
        <h3 className="harvest-section-title">{title}</h3>
        {/* Four sections each have one: the section's title tells them apart when read out. */}
        <Button variant="ghost" size="sm" addsTo={list} row={title} rowJoin="to" onClick={onAdd}>
          + Add
        </Button>
      </div>
      <p className="harvest-section-hint">{hint}</p>
      {rows.length > 0 && (
        <ul className="harvest-rows" data-focus-list={list}>
          {rows}
        </ul>
      )}
    </section>
  );
}

// A row's ✎ and ×, named after the row (`name`), with the same words as their tool tips.
function RowButtons({ name, onEdit, onRemove }: { name: string; onEdit: () => void; onRemove: () => void }) {
  const edit = rowButtonName("Edit", name);
  const remove = rowButtonName("Remove", name);
  return (
    <span className="harvest-row-actions">
      <button type="button" className="harvest-icon-btn" title={edit} aria-label={edit} onClick={onEdit}>
        ✎
      </button>
      <DeleteButton className="harvest-icon-btn" label={remove} onDelete={onRemove}>
        ×
      </DeleteButton>
    </span>
  );
}

function StopRow(props: {
  label: string;
  month: string | undefined;
  onEdit: () => void;
  onRemove: () => void;
}) {
  return (
    <li className="harvest-row" data-focus-row>
      <LongName className="harvest-row-label" text={props.label} lines={2} />
      <span className="harvest-row-detail">{stopDetail(props.month)}</span>
      <RowButtons name={stopRowName(props.label)} onEdit={props.onEdit} onRemove={props.onRemove} />
    </li>
  );
}

export interface SandboxItemRowProps {
  item: SandboxItem;
  type: "stream" | "bill";
  onEdit: () => void;
  onRemoved: () => void;
}

export function SandboxItemRow({ item, type, onEdit, onRemoved }: SandboxItemRowProps) {
  return (
    <li className="harvest-row" data-focus-row>
      <LongName className="harvest-row-label" text={item.label} lines={2} />
      <span className="harvest-row-detail">{sandboxItemDetail(item, type)}</span>
      <RowButtons name={item.label ?? ""} onEdit={onEdit} onRemove={onRemoved} />
    </li>
  );
}
