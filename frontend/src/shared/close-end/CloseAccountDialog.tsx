// Closing an account: first what still uses it, then, when nothing does, the close itself.
import { useId, useState } from "react";
import type { ReactNode } from "react";
import type { Account } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { Button, FormError, KeptPlace, useMounted } from "../../kit";
import { CloseAccountCheckBody } from "./CloseAccountCheck";
import { EndCloseDialog } from "./EndCloseDialog";
import { useCloseCheck } from "./useCloseCheck";

export const CHECKING_TEXT = "Checking what still uses this account…";

const CLOSE_TEXT =
  "Tallyroost stops showing this account on the Dashboard and in the forecast. Its history stays. You " +
  "can open it again from “Closed accounts” at the bottom of this page.";

export interface CloseAccountDialogProps {
  account: Account;
  onClosed: () => void;
  onCancel: () => void;
}

// The title and text shown while the check runs, or its failure. `room`: the text the answer
// shows, whose place is kept from the start; `action`: the button it brings, whose place is kept
// beside Cancel, so that Cancel stands where it will stay.
export function CheckWaiting({
  title,
  error,
  titleId,
  onCancel,
  room = null,
  action = null,
}: {
  title: string;
  error: string | null;
  titleId: string;
  onCancel: () => void;
  room?: ReactNode;
  action?: string | null;
}) {
  const text = (
    <p className="end-close-text" role={error === null ? "status" : "alert"}>
      {error ?? CHECKING_TEXT}
    </p>
  );
  return (
    <>
      <p className="confirm-message end-close-title" id={titleId}>
        <strong>{title}</strong>
      </p>
      {room === null ? (
        text
      ) : (
        <KeptPlace rooms={[room]} roomKey="answer">
          {text}
        </KeptPlace>
      )}
      <div className="confirm-actions">
        <Button variant="ghost" onClick={onCancel} autoFocus>
          Cancel
        </Button>
        {action !== null && (
          <span className="btn btn-primary btn-md kept-place-room" aria-hidden="true">
            {action}
          </span>
        )}
      </div>
    </>
  );
}

export function CloseAccountDialog({ account, onClosed, onCancel }: CloseAccountDialogProps) {
  const client = useApi();
  const titleId = useId();
  const { check, error, setError } = useCloseCheck(account.id);
  const [closing, setClosing] = useState(false);
  const mounted = useMounted();

  const title = `Close "${account.name}"`;

  const close = async () => {
    setClosing(true);
    setError(null);
    try {
      await client.closeAccount(account.id);
    } catch (e) {
      if (mounted.current) {
        setError(errorMessage(e));
        setClosing(false);
      }
      return;
    }
    onClosed();
  };

  let content;
  if (check === null) {
    content = (
      <CheckWaiting
        title={title}
        error={error}
        titleId={titleId}
        onCancel={onCancel}
        room={<p className="end-close-text">{CLOSE_TEXT}</p>}
        action="Close account"
      />
    );
  } else if (!check.can_close) {
    content = (
      <CloseAccountCheckBody
        account={account}
        answer={check}
        verb="close"
        onOk={onCancel}
        titleId={titleId}
      />
    );
  } else {
    content = (
      <>
        <p className="confirm-message end-close-title" id={titleId}>
          <strong>{title}</strong>
        </p>
        <p className="end-close-text">{CLOSE_TEXT}</p>
        <FormError error={error} />
        <div className="confirm-actions">
          <Button variant="ghost" onClick={onCancel} autoFocus>
            Cancel
          </Button>
          <Button onClick={close} disabled={closing}>
            {closing ? "Closing…" : "Close account"}
          </Button>
        </div>
      </>
    );
  }

  return (
    // The check's answer comes after the dialog opens: its title and Cancel stay where they stood.
    <EndCloseDialog titleId={titleId} onClose={onCancel} keepsPlace>
      {content}
    </EndCloseDialog>
  );
}
