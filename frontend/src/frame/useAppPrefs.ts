import { useEffect, useState } from "react";
import { useApi } from "../api/context";
import type { AppPrefsView } from "../api";

// The answer of one get_app_prefs call, asked when the component is first shown; an empty object
// until it arrives or when it fails.
export function useAppPrefs(): Partial<AppPrefsView> {
  const client = useApi();
  const [prefs, setPrefs] = useState<Partial<AppPrefsView>>({});
  useEffect(() => {
    let live = true;
    client.getAppPrefs().then(
      (answer) => {
        if (live && typeof answer === "object" && answer !== null) setPrefs(answer);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [client]);
  return prefs;
}
