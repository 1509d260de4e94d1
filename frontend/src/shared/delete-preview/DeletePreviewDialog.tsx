// The one confirmation before any deletion of a plan item: it asks the program what the deletion
// would change in the forecast and says so in plain sentences. The caller performs the deletion.
import { useId, useState } from "react";
import type { ReactNode } from "react";
import { useApi } from "../../api/context";
import { failureReason, useCommandData } from "../../api";
import type { DeletePreviewBody } from "../../api";
import { Button, Dialog, KeptPlace, LongName, Spinner, useMounted } from "../../kit";
import { MoneyLine } from "./MoneyLine";
import { previewMoneyLines, previewSummary } from "./sentences";
import type { DeletePreview } from "./sentences";

export interface DeletePreviewDialogProps {
  title: ReactNode;
  // The `preview_delete` body, such as {what: "transfer", id: 12}.
  deletion: DeletePreviewBody;
  notes?: readonly ReactNode[];
  confirmLabel?: string;
  onConfirm: () => unknown;
  onCancel: () => void;
}

type Outcome =
  { state: "waiting" } | { state: "answered"; preview: DeletePreview } | { state: "failed"; message: string };

// The answer the dialog keeps room for from the start: one item that goes, month after month, with
// wide amounts, and two accounts whose balances change, one of them below zero.
const ROOM_ANSWER: Outcome = {
  state: "answered",
  preview: {
    items: [
      {
        item_type: "bill",
        label: "Household insurance",
        before: 88888.88,
        after: null,
        months: 120,
        first_month: "2028-09-01",
        last_month: "2038-08-01",
        every_months: 1,
        open_ended: false,
      },
    ],
    first_balance_change: {
      month: "2028-09-01",
      accounts: [{ account_id: 2, name: "Everyday Savings", before: 88888.88, after: 99999.99 }],
    },
    new_shortfall: {
      account_id: 1,
      name: "Everyday Checking",
      month: "2028-09-01",
      balance: -8888.88,
      before: 88.88,
    },
  },
};

// What the deletion changes, the notes, and the money it moves.
function PreviewLines({ outcome, notes }: { outcome: Outcome; notes: readonly ReactNode[] }) {
  const moneyLines = outcome.state === "answered" ? previewMoneyLines(outcome.preview) : [];
  return (
    <div className="delete-consequences">
      <Consequences outcome={outcome} />
      {notes.map((note, i) => (
        <p key={i} className="delete-text delete-note">
          {note}
        </p>
      ))}
      {moneyLines.length > 0 && (
        <div className="delete-money">
          <p className="delete-heading">Your money:</p>
          {moneyLines.map((line, i) => (
            <MoneyLine key={i} line={line} />
          ))}
        </div>
      )}
    </div>
  );
}

function Consequences({ outcome }: { outcome: Outcome }) {
  if (outcome.state === "waiting") {
    return (
      <p className="delete-text delete-waiting">
        <Spinner size="sm" /> Working out what changes in your forecast…
      </p>
    );
  }
  if (outcome.state === "failed") {
    return (
      <p className="delete-text">
        The app could not work out what this changes in your forecast ({outcome.message}).
      </p>
    );
  }
  const summary = previewSummary(outcome.preview);
  switch (summary.kind) {
    case "unchanged":
      return <p className="delete-text">This does not change any amount in your forecast.</p>;
    case "single":
      return (
        <>
          <p className="delete-heading">Your plan now:</p>
          <p className="delete-text">{summary.planNow}</p>
          <p className="delete-heading">If you delete it:</p>
          <p className="delete-text">{summary.afterDelete}</p>
        </>
      );
    case "list":
      return (
        <>
          <p className="delete-heading">If you delete it:</p>
          <ul className="delete-list">
            {summary.bullets.map((bullet, i) => (
              <li key={i} className="delete-text">
                {bullet}
              </li>
            ))}
          </ul>
        </>
      );
    case "none":
      return null;
  }
}

export function DeletePreviewDialog({
  title,
  deletion,
  notes = [],
  confirmLabel = "Delete",
  onConfirm,
  onCancel,
}: DeletePreviewDialogProps) {
  const client = useApi();
  const titleId = useId();
  const [confirming, setConfirming] = useState(false);
  const mounted = useMounted();

  // Compared as JSON text, so a caller that builds an equal body on every render asks only once.
  const asked = useCommandData(() => client.previewDelete(deletion), [client, JSON.stringify(deletion)]);
  const outcome: Outcome = asked.loading
    ? { state: "waiting" }
    : asked.error !== null
      ? { state: "failed", message: failureReason(asked.error) }
      : { state: "answered", preview: asked.data ?? {} };

  const confirm = async () => {
    setConfirming(true);
    try {
      await onConfirm();
    } catch {
      // The caller reports its own failure; the button only comes back.
    } finally {
      if (mounted.current) setConfirming(false);
    }
  };

  const label = confirmLabel.trim() || "Delete";

  // The answer comes after the dialog opens: its lines have their place from the start, so the
  // title and the buttons stay where they first stood.
  return (
    <Dialog className="delete-confirm" role="alertdialog" titleId={titleId} onClose={onCancel} keepsPlace>
      <p className="confirm-message delete-title" id={titleId}>
        {title}
      </p>
      <KeptPlace
        rooms={[<PreviewLines key="room" outcome={ROOM_ANSWER} notes={notes} />]}
        roomKey={String(notes.length)}
      >
        <PreviewLines outcome={outcome} notes={notes} />
      </KeptPlace>
      <div className="confirm-actions">
        <Button variant="ghost" onClick={onCancel} autoFocus>
          Cancel
        </Button>
        <Button variant="danger" onClick={confirm} disabled={outcome.state === "waiting" || confirming}>
          <LongName text={label} />
        </Button>
      </div>
    </Dialog>
  );
}
