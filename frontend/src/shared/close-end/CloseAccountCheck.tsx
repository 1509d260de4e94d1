// What must change before an account can be closed or deleted, reason by reason.
import { useId } from "react";
import type { Account, CloseAccountCheck as CheckAnswer } from "../../api";
import { Button } from "../../kit";
import { EndCloseDialog } from "./EndCloseDialog";
import { closeCheckText } from "./check";
import type { CloseVerb } from "./check";

export interface CloseAccountCheckProps {
  account: Account;
  answer: CheckAnswer;
  verb: CloseVerb;
  onOk: () => void;
}

// The content alone, for a dialog that was already open while the check ran.
export function CloseAccountCheckBody({
  account,
  answer,
  verb,
  onOk,
  titleId,
}: CloseAccountCheckProps & { titleId: string }) {
  const text = closeCheckText(account, answer, verb);
  return (
    <>
      <p className="confirm-message end-close-title" id={titleId}>
        <strong>{text.title}</strong>
      </p>
      <ul className="end-close-reasons">
        {text.reasons.map((reason, i) => (
          <li key={i}>
            <strong className="end-close-strong">{reason.strong}</strong>
            {reason.text}
          </li>
        ))}
      </ul>
      {text.deleteLine !== null && <p className="end-close-text">{text.deleteLine}</p>}
      <div className="confirm-actions">
        <Button onClick={onOk} autoFocus>
          OK
        </Button>
      </div>
    </>
  );
}

export function CloseAccountCheck(props: CloseAccountCheckProps) {
  const titleId = useId();
  return (
    <EndCloseDialog titleId={titleId} onClose={props.onOk}>
      <CloseAccountCheckBody {...props} titleId={titleId} />
    </EndCloseDialog>
  );
}
