// One stream's dated changes, and the form that adds or edits one. Both live in one side panel, so
// Escape in the form goes back to the list and the panel still gives the focus back to the screen's
// "Adjustments" button when it closes.
import { useEffect, useRef, useState } from "react";
import type { Id, IncomeAdjustment } from "../../api";
import { Badge, Button, LongName, SlidePanel } from "../../kit";
import { IncomeChangeForm } from "./IncomeChangeForm";
import type { AddOneTimeRequest, SaveRequest } from "./change";
import { adjustmentLine, adjustmentName, adjustmentTitle } from "./rows";

// What the panel needs of the stream whose changes it shows.
export interface StreamRef {
  id: Id;
  label: string;
  amount: number;
  frequency: string;
  // The last month the stream pays, "YYYY-MM-01", or null when it keeps going.
  endMonth?: string | null;
  depositAccountId: Id | null;
}

// The list, or the form for a new change (editing null) or for one of the list's changes.
export type AdjustmentsMode = { form: false } | { form: true; editing: IncomeAdjustment | null };

export interface AdjustmentsPanelProps {
  stream: StreamRef;
  // Null until the first answer for this stream.
  rows: readonly IncomeAdjustment[] | null;
  mode: AdjustmentsMode;
  onMode: (mode: AdjustmentsMode) => void;
  onSave: (request: SaveRequest) => Promise<unknown>;
  onDelete: (adjustment: IncomeAdjustment) => void;
  onAddOneTime: (request: AddOneTimeRequest) => void;
  onClose: () => void;
}

const ADD_OPENER = "add";
const openerClass = (opener: string) => `income-opener-${opener}`;

function formTitle(editing: IncomeAdjustment | null, label: string): string {
  return `${editing === null ? "New change" : "Edit change"} — ${label}`;
}

export function AdjustmentsPanel({
  stream,
  rows,
  mode,
  onMode,
  onSave,
  onDelete,
  onAddOneTime,
  onClose,
}: AdjustmentsPanelProps) {
  const bodyRef = useRef<HTMLDivElement>(null);
  // Which button opened the form ("add" or a change's id), so going back to the list focuses it.
  const [opener, setOpener] = useState<string | null>(null);

  const openForm = (editing: IncomeAdjustment | null) => {
    setOpener(editing === null ? ADD_OPENER : String(editing.id));
    onMode({ form: true, editing });
  };

  // The list and the form share the panel: whatever is shown anew takes the focus, as a panel of
  // its own would.
  const formKey = mode.form ? (mode.editing === null ? "new" : `edit-${mode.editing.id}`) : null;
  const firstDraw = useRef(true);
  useEffect(() => {
    if (firstDraw.current) {
      firstDraw.current = false;
      return;
    }
    const body = bodyRef.current;
    if (body === null) return;
    const panel = body.closest<HTMLElement>(".slide-panel");
    if (formKey === "new") {
      body.querySelector<HTMLElement>("input, select, textarea")?.focus();
    } else if (formKey !== null) {
      panel?.focus();
    } else {
      const back = opener === null ? null : body.querySelector<HTMLElement>(`.${openerClass(opener)}`);
      (back ?? panel)?.focus();
    }
    // Only when the panel switches between the list and a form.
  }, [formKey]);

  const close = mode.form ? () => onMode({ form: false }) : onClose;
  const title = mode.form ? formTitle(mode.editing, stream.label) : `Adjustments — ${stream.label}`;

  return (
    <SlidePanel title={title} onClose={close} width={mode.form ? undefined : "520px"} focus="none">
      <div ref={bodyRef}>
        {mode.form ? (
          <IncomeChangeForm
            key={formKey}
            editing={mode.editing}
            streamId={stream.id}
            streamFrequency={stream.frequency}
            streamEndMonth={stream.endMonth ?? null}
            streamAmount={stream.amount}
            streamLabel={stream.label}
            depositAccountId={stream.depositAccountId}
            onSave={onSave}
            onCancel={close}
            onAddOneTime={onAddOneTime}
          />
        ) : (
          <div className="income-adjustments">
            {rows !== null && rows.length === 0 && (
              <p className="income-adjustments-empty">
                No adjustments yet. Add COLA increases, raises, or any change to this income stream.
              </p>
            )}
            {rows !== null && rows.length > 0 && (
              <ul className="income-adjustment-list" data-focus-list="income-adjustments">
                {rows.map((row) => (
                  <li key={row.id} className="income-adjustment" data-focus-row>
                    <div className="income-adjustment-text">
                      <span className="income-adjustment-title">
                        <LongName text={adjustmentTitle(row)} />
                        {row.sandbox_session_id !== null && row.sandbox_session_id !== undefined && (
                          <Badge variant="warning">Sandbox</Badge>
                        )}
                      </span>
                      <span className="income-adjustment-line">{adjustmentLine(row, stream.frequency)}</span>
                    </div>
                    <div className="income-adjustment-actions">
                      <Button
                        variant="ghost"
                        size="sm"
                        className={openerClass(String(row.id))}
                        row={adjustmentName(row, stream.frequency)}
                        onClick={() => openForm(row)}
                      >
                        Edit
                      </Button>
                      <Button
                        variant="ghost"
                        size="sm"
                        row={adjustmentName(row, stream.frequency)}
                        onClick={() => onDelete(row)}
                      >
                        Delete
                      </Button>
                    </div>
                  </li>
                ))}
              </ul>
            )}
            <div className="income-adjustments-add">
              <Button
                className={openerClass(ADD_OPENER)}
                addsTo="income-adjustments"
                onClick={() => openForm(null)}
              >
                + Add adjustment
              </Button>
            </div>
          </div>
        )}
      </div>
    </SlidePanel>
  );
}
