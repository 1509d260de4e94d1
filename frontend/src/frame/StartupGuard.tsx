import { useEffect, useRef, useState } from "react";
import type { ReactNode } from "react";
import { useApi } from "../api/context";
import type { StartupState } from "../api";
import { Button, useCentredBox } from "../kit";

const COULD_NOT_CLOSE: StartupState = { blocked: true, could_not_close: true };

function asState(answer: StartupState | null, otherwise: StartupState): StartupState {
  if (answer === null) return otherwise;
  return { blocked: answer.blocked === true, could_not_close: answer.could_not_close === true };
}

// Stands in front of the whole application while another copy of the program holds the data: no
// part of the application is built, so nothing reaches the database until this copy may use it.
export function StartupGuard({ children }: { children?: ReactNode }) {
  const client = useApi();
  const [state, setState] = useState<StartupState | null>(null);
  const [closing, setClosing] = useState(false);
  const asked = useRef(false);
  const centre = useCentredBox();

  useEffect(() => {
    if (asked.current) return;
    asked.current = true;
    // A page that cannot ask (outside the program, say) counts as not blocked.
    client.startupState().then(
      (answer) => setState(asState(answer, { blocked: false })),
      () => setState({ blocked: false }),
    );
  }, [client]);

  if (state === null) return null;
  if (!state.blocked) return <>{children}</>;

  const closeOther = () => {
    setClosing(true);
    client.startupCloseOther().then(
      (answer) => {
        setState(asState(answer, COULD_NOT_CLOSE));
        setClosing(false);
      },
      () => {
        setState(COULD_NOT_CLOSE);
        setClosing(false);
      },
    );
  };

  return (
    <div className="startup-guard">
      <div
        ref={centre}
        className="confirm-dialog update-dialog"
        role="alertdialog"
        aria-labelledby="startup-guard-title"
      >
        <h1 className="update-title" id="startup-guard-title">
          Tallyroost is already open.
        </h1>
        <p className="confirm-sub">
          This usually happens after you install a new version while the old one is still open. Your data is
          safe: nothing was changed.
        </p>
        <p className="confirm-sub">
          You can keep using the Tallyroost that is open. If you just installed a new version, you will have
          it the next time you start Tallyroost.
        </p>
        <p className="confirm-sub startup-guard-note">
          Your saved data is safe either way. Only something typed in the other window and not saved yet would
          be lost.
        </p>
        {state.could_not_close && (
          <p className="form-error">
            The other Tallyroost did not close. Please close it yourself, then click “Close the other
            Tallyroost and continue here” again.
          </p>
        )}
        <div className="confirm-actions startup-guard-actions">
          <Button
            variant="ghost"
            disabled={closing}
            onClick={() => client.startupQuit().catch(() => undefined)}
          >
            Keep using the open one
          </Button>
          <Button variant="primary" disabled={closing} autoFocus onClick={closeOther}>
            {closing ? "Closing the other Tallyroost…" : "Close the other Tallyroost and continue here"}
          </Button>
        </div>
      </div>
    </div>
  );
}
