// Deleting an account: what still uses it comes first; only when nothing does is the caller's own
// content (the delete preview) shown.
import { useId } from "react";
import type { ReactNode } from "react";
import type { Account } from "../../api";
import { CheckWaiting } from "./CloseAccountDialog";
import { CloseAccountCheckBody } from "./CloseAccountCheck";
import { EndCloseDialog } from "./EndCloseDialog";
import { useCloseCheck } from "./useCloseCheck";

export interface DeleteAccountGateProps {
  account: Account;
  onCancel: () => void;
  // Shown once the check allows the deletion.
  children?: ReactNode;
}

export function DeleteAccountGate({ account, onCancel, children }: DeleteAccountGateProps) {
  const titleId = useId();
  const { check, error } = useCloseCheck(account.id);
  // The waiting box hands over to the caller's dialog, which was opened from inside the box: once
  // both are gone the focus goes back to where the box gives it (the kit follows the handover).

  if (check !== null && check.can_delete) return <>{children}</>;
  return (
    <EndCloseDialog titleId={titleId} onClose={onCancel}>
      {check === null ? (
        <CheckWaiting
          title={`Delete "${account.name}"`}
          error={error}
          titleId={titleId}
          onCancel={onCancel}
        />
      ) : (
        <CloseAccountCheckBody
          account={account}
          answer={check}
          verb="delete"
          onOk={onCancel}
          titleId={titleId}
        />
      )}
    </EndCloseDialog>
  );
}
