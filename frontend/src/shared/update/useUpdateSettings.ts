// The update check as the Settings screen offers it: the program's preferences (asked when the
// screen is shown, then replaced by the answers of its own changes), the switch for checks at
// start, and a check on request that may end in the notice of a newer version.
import { useRef, useState } from "react";
import type { AppPrefsView } from "../../api";
import { useApi } from "../../api/context";
import { useAppPrefs } from "./useAppPrefs";
import { afterCheck } from "./updateState";
import type { UpdateOffer } from "./updateState";

export interface UpdateSettings {
  // Null until the preferences are known.
  appPrefs: Partial<AppPrefsView> | null;
  checkAtStart: boolean;
  setCheckAtStart: (enabled: boolean) => void;
  checking: boolean;
  checkNow: () => Promise<void>;
  offer: UpdateOffer | null;
  closeOffer: () => void;
}

export function useUpdateSettings(): UpdateSettings {
  const client = useApi();
  const asked = useAppPrefs();
  const [answered, setAnswered] = useState<AppPrefsView | null>(null);
  const appPrefs = answered ?? (Object.keys(asked).length > 0 ? asked : null);
  const [switched, setSwitched] = useState<boolean | null>(null);
  const [checking, setChecking] = useState(false);
  const [offer, setOffer] = useState<UpdateOffer | null>(null);

  const setCheckAtStart = (enabled: boolean) => {
    setSwitched(enabled);
    client.setUpdateCheck(enabled).then(
      (answer) => {
        if (answer !== null) setAnswered(answer);
      },
      () => undefined,
    );
  };

  // The button stays enabled while a check runs, so that it keeps the focus (and the notice can
  // give it back); a press meanwhile is ignored.
  const running = useRef(false);
  const checkNow = async () => {
    if (running.current) return;
    running.current = true;
    setChecking(true);
    const answer = await client.checkForUpdate(true).catch(() => null);
    try {
      setAnswered(await client.getAppPrefs());
    } catch {
      // The last-check line keeps what it showed.
    }
    running.current = false;
    setChecking(false);
    const state = afterCheck(answer);
    if (state.kind === "offer") setOffer(state.offer);
  };

  return {
    appPrefs,
    checkAtStart: switched ?? appPrefs?.update_check === true,
    setCheckAtStart,
    checking,
    checkNow,
    offer,
    closeOffer: () => setOffer(null),
  };
}
