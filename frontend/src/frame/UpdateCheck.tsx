import { useCallback, useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { useApi } from "../api/context";
import { Button, useEscapeClose } from "../kit";
import { useApp } from "../store";
import { UPDATE_CHECK_HINT, UPDATE_CHECK_LABEL } from "./texts";
import { UpdateNotice } from "./UpdateNotice";
import { PENDING, SETTLED, afterCheck, afterIntro, afterPrefs } from "./updateState";
import type { UpdateState } from "./updateState";

function ignore(): void {}

// Asks, once, whether the user wants the program to look for new versions at start. Neither the
// backdrop nor Escape answers for them.
export function UpdateIntroDialog({ onContinue }: { onContinue: (checkUpdates: boolean) => void }) {
  const [checkUpdates, setCheckUpdates] = useState(true);
  useEscapeClose(ignore);
  return createPortal(
    <>
      <div className="panel-backdrop dialog-backdrop" />
      <div
        className="confirm-dialog update-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="update-intro-title"
      >
        <h2 className="update-title" id="update-intro-title">
          New: Tallyroost can tell you when a new version is ready.
        </h2>
        <p className="confirm-sub">{UPDATE_CHECK_HINT}</p>
        <label className="settings-checkbox-row update-checkbox">
          <input
            type="checkbox"
            checked={checkUpdates}
            onChange={(event) => setCheckUpdates(event.target.checked)}
          />
          <span>{UPDATE_CHECK_LABEL}</span>
        </label>
        <p className="confirm-sub">You can change this at any time in Settings.</p>
        <div className="confirm-actions">
          <Button variant="primary" autoFocus onClick={() => onContinue(checkUpdates)}>
            Continue
          </Button>
        </div>
      </div>
    </>,
    document.body,
  );
}

// The update check at start: runs once, after the boot loads; onSettled is called each time the
// check has nothing more to show.
export function UpdateCheck({ onSettled }: { onSettled: () => void }) {
  const client = useApi();
  const { accounts } = useApp();
  const [state, setState] = useState<UpdateState>(PENDING);
  const started = useRef(false);
  // The account list as the boot loaded it, not as it is when the answer comes.
  const bootAccountCount = useRef(accounts.length);

  const check = useCallback(() => {
    client.checkForUpdate(false).then(
      (answer) => setState(afterCheck(answer)),
      () => setState(SETTLED),
    );
  }, [client]);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    client.getAppPrefs().then(
      (prefs) => {
        const next = afterPrefs(typeof prefs === "object" ? prefs : null, bootAccountCount.current);
        if (next === "check") check();
        else setState(next);
      },
      () => setState(SETTLED),
    );
  }, [client, check]);

  useEffect(() => {
    if (state.kind === "settled") onSettled();
  }, [state, onSettled]);

  const introContinue = (checkUpdates: boolean) => {
    setState(afterIntro(checkUpdates));
    client.setUpdateCheck(checkUpdates).catch(ignore);
    if (checkUpdates) check();
  };

  if (state.kind === "intro") return <UpdateIntroDialog onContinue={introContinue} />;
  if (state.kind === "offer") return <UpdateNotice info={state.offer} onClose={() => setState(SETTLED)} />;
  return null;
}
