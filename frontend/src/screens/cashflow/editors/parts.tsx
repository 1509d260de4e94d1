// What the month editors share: one way to send a save (busy while it runs; a refusal shown in the
// form, which keeps its values), the row of buttons under the fields, and the delete question.
import { useCallback, useRef, useState } from "react";
import type { ReactNode } from "react";
import type { DeletePreviewBody } from "../../../api";
import { errorMessage } from "../../../api/errors";
import { Button, CancelSaveButtons, FormError, useMounted } from "../../../kit";
import { DeletePreviewDialog } from "../../../shared/delete-preview";
import { PAST_MONTH_TEXT } from "./months";
import { deleteConfirmLabel, deleteTitle } from "./oneTime";

export interface EditorCall {
  busy: boolean;
  error: string | null;
  setError: (error: string | null) => void;
  // Sends `call`; on success runs `done`, on failure shows the message. One call at a time;
  // answers whether the call went through.
  run: (call: () => Promise<unknown>, done: () => void) => Promise<boolean>;
}

export function useEditorCall(): EditorCall {
  const mounted = useMounted();
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const run = useCallback(
    async (call: () => Promise<unknown>, done: () => void) => {
      if (running.current) return false;
      running.current = true;
      setBusy(true);
      setError(null);
      try {
        await call();
      } catch (failure) {
        if (mounted.current) setError(errorMessage(failure));
        return false;
      } finally {
        running.current = false;
        if (mounted.current) setBusy(false);
      }
      done();
      return true;
    },
    [mounted],
  );
  return { busy, error, setError, run };
}

// What an editor shows for a past month: a record, with nothing to change.
export function PastMonthNotice({ onClose }: { onClose: () => void }) {
  return (
    <div className="cf-editor">
      <p className="cf-editor-hint">{PAST_MONTH_TEXT}</p>
      <div className="cf-editor-actions">
        <Button onClick={onClose}>Close</Button>
      </div>
    </div>
  );
}

// The form error and the buttons, kept in view at the bottom of the panel; `aside` stands apart
// on the left.
export function EditorFoot({
  error,
  aside,
  children,
}: {
  error: string | null;
  aside?: ReactNode;
  children: ReactNode;
}) {
  return (
    <div className="cf-editor-foot sticky-actions">
      <FormError error={error} />
      <div className="cf-editor-actions">
        {aside}
        {children}
      </div>
    </div>
  );
}

export function DeleteButton({
  busy,
  onClick,
  children = "Delete",
}: {
  busy: boolean;
  onClick: () => void;
  children?: ReactNode;
}) {
  return (
    <Button variant="danger" className="cf-editor-aside" disabled={busy} onClick={onClick}>
      {children}
    </Button>
  );
}

// The buttons of an editor that saves an item's changes or deletes it.
export function SaveOrDeleteFoot({
  call,
  onDelete,
  onClose,
}: {
  call: EditorCall;
  onDelete: () => void;
  onClose: () => void;
}) {
  return (
    <EditorFoot error={call.error} aside={<DeleteButton busy={call.busy} onClick={onDelete} />}>
      <CancelSaveButtons busy={call.busy} label="Save changes" onCancel={onClose} />
    </EditorFoot>
  );
}

// The delete question of an item; a refused delete closes it and shows the message in the editor.
export function DeleteItemDialog({
  label,
  deletion,
  notes,
  remove,
  call,
  onDeleted,
  onCancel,
}: {
  label: string;
  deletion: DeletePreviewBody;
  notes: readonly ReactNode[];
  remove: () => Promise<unknown>;
  call: EditorCall;
  onDeleted: () => void;
  onCancel: () => void;
}) {
  return (
    <DeletePreviewDialog
      title={deleteTitle(label)}
      deletion={deletion}
      notes={notes}
      confirmLabel={deleteConfirmLabel(label)}
      onConfirm={() =>
        call.run(remove, onDeleted).then((done) => {
          // A refused delete: the question closes and the editor shows why.
          if (!done) onCancel();
        })
      }
      onCancel={onCancel}
    />
  );
}
