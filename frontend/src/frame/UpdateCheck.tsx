import { useCallback, useEffect, useRef, useState } from "react";
import type { RefObject } from "react";
import { useApi } from "../api/context";
import { Button, Dialog } from "../kit";
import { useApp } from "../store";
import {
  PENDING,
  SETTLED,
  UPDATE_CHECK_HINT,
  UpdateCheckBox,
  UpdateNotice,
  afterCheck,
  afterIntro,
  afterPrefs,
} from "../shared/update";
import type { UpdateState } from "../shared/update";

function ignore(): void {}

// Asks, once, whether the user wants the program to look for new versions at start. Neither the
// backdrop nor Escape answers for them.
export function UpdateIntroDialog({
  onContinue,
  returnTo,
}: {
  onContinue: (checkUpdates: boolean) => void;
  returnTo?: RefObject<HTMLElement>;
}) {
  const [checkUpdates, setCheckUpdates] = useState(true);
  return (
    <Dialog className="update-dialog" titleId="update-intro-title" returnTo={returnTo}>
      <h2 className="update-title" id="update-intro-title">
        New: Tallyroost can tell you when a new version is ready.
      </h2>
      <p className="confirm-sub">{UPDATE_CHECK_HINT}</p>
      <UpdateCheckBox className="update-checkbox" checked={checkUpdates} onChange={setCheckUpdates} />
      <p className="confirm-sub">You can change this at any time in Settings.</p>
      <div className="confirm-actions">
        <Button variant="primary" autoFocus onClick={() => onContinue(checkUpdates)}>
          Continue
        </Button>
      </div>
    </Dialog>
  );
}

// The update check at start: runs once, after the boot loads; onSettled is called each time the
// check has nothing more to show. Its boxes, closed, give the focus to the first control of
// `returnTo` (the screen).
export function UpdateCheck({
  onSettled,
  returnTo,
}: {
  onSettled: () => void;
  returnTo?: RefObject<HTMLElement>;
}) {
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
        const next = afterPrefs(prefs, bootAccountCount.current);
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

  if (state.kind === "intro") return <UpdateIntroDialog onContinue={introContinue} returnTo={returnTo} />;
  if (state.kind === "offer")
    return <UpdateNotice info={state.offer} onClose={() => setState(SETTLED)} returnTo={returnTo} />;
  return null;
}
