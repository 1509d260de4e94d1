// Closing an account: first what still uses it, then, when nothing does, the close itself.
import { useId, useState } from "react";
import type { Account } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { Button, FormError, useMounted } from "../../kit";
import { CloseAccountCheckBody } from "./CloseAccountCheck";
import { EndCloseDialog } from "./EndCloseDialog";
import { useCloseCheck } from "./useCloseCheck";

export const CHECKING_TEXT = "Checking what still uses this account…";

export interface CloseAccountDialogProps {
  account: Account;
  onClosed: () => void;
  onCancel: () => void;
}

// The title and text shown while the check runs, or its failure.
export function CheckWaiting({
  title,
  error,
  titleId,
  onCancel,
}: {
  title: string;
  error: string | null;
  titleId: string;
  onCancel: () => void;
}) {
  return (
    <>
      <p className="confirm-message end-close-title" id={titleId}>
        <strong>{title}</strong>
      </p>
      <p className="end-close-text" role={error === null ? "status" : "alert"}>
        {error ?? CHECKING_TEXT}
      </p>
      <div className="confirm-actions">
        <Button variant="ghost" onClick={onCancel} autoFocus>
          Cancel
        </Button>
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
    content = <CheckWaiting title={title} error={error} titleId={titleId} onCancel={onCancel} />;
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
        <p className="end-close-text">
          Tallyroost stops showing this account on the Dashboard and in the forecast. Its history stays. You
          can open it again from “Closed accounts” at the bottom of this page.
        </p>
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
    <EndCloseDialog titleId={titleId} onClose={onCancel}>
      {content}
    </EndCloseDialog>
  );
}
