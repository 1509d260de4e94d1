// The update check at start as a small state machine: pending, then the introduction, a new
// version to offer, or settled (nothing to show; final).
import type { AppPrefsView, UpdateAnswer } from "../../api";

export interface UpdateOffer {
  version: string;
  highlights: string[];
}

export type UpdateState =
  { kind: "pending" } | { kind: "intro" } | { kind: "offer"; offer: UpdateOffer } | { kind: "settled" };

export const PENDING: UpdateState = { kind: "pending" };
export const SETTLED: UpdateState = { kind: "settled" };

// After get_app_prefs (null when it failed): "check" when the user allowed checks at start; the
// introduction when they were never asked and already have accounts (a first start without
// accounts asks on the welcome screen instead).
export function afterPrefs(prefs: Partial<AppPrefsView> | null, accountCount: number): UpdateState | "check" {
  if (prefs === null) return SETTLED;
  if (prefs.update_check === true) return "check";
  if ((prefs.update_check === undefined || prefs.update_check === null) && accountCount > 0) {
    return { kind: "intro" };
  }
  return SETTLED;
}

// After check_for_update (null when it failed): an offer, or nothing to show.
export function afterCheck(answer: UpdateAnswer | null): UpdateState {
  if (answer === null) return SETTLED;
  const { version, highlights } = answer;
  if (typeof version !== "string") return SETTLED;
  const lines = Array.isArray(highlights) ? highlights.filter((h): h is string => typeof h === "string") : [];
  return { kind: "offer", offer: { version, highlights: lines } };
}

// The introduction's Continue: a ticked box goes on to the check.
export function afterIntro(ticked: boolean): UpdateState {
  return ticked ? PENDING : SETTLED;
}

// The install steps after the download has started; the page counts as running on Windows when
// the user-agent text says so, in any case.
export function installSteps(userAgent: string): string[] {
  const open = /windows/i.test(userAgent)
    ? "Open the file you downloaded and follow the steps."
    : "Open the file you downloaded. Drag Tallyroost into Applications.";
  return ["Quit Tallyroost (button below).", open, "Open Tallyroost again."];
}
