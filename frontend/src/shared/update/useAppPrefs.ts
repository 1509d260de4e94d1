import { useCommandData } from "../../api";
import { useApi } from "../../api/context";
import type { AppPrefsView } from "../../api";

// The answer of one get_app_prefs call, asked when the component is first shown; an empty object
// until it arrives or when it fails.
export function useAppPrefs(): Partial<AppPrefsView> {
  const client = useApi();
  return useCommandData(() => client.getAppPrefs(), [client]).data ?? NO_PREFS;
}

const NO_PREFS: Partial<AppPrefsView> = {};
