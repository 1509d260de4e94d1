import { describe, expect, it } from "vitest";
import { objectOf } from "../../api/decode";
import { afterCheck, afterIntro, afterPrefs, installSteps } from "./updateState";

describe("the install steps", () => {
  const MAC = "Open the file you downloaded. Drag Tallyroost into Applications.";
  const WINDOWS = "Open the file you downloaded and follow the steps.";
  it.each([
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/120.0", WINDOWS],
    ["something on WINDOWS", WINDOWS],
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", MAC],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)", MAC],
    ["", MAC],
  ])("for %j the second step is %s", (userAgent, second) => {
    expect(installSteps(userAgent)).toEqual([
      "Quit Tallyroost (button below).",
      second,
      "Open Tallyroost again.",
    ]);
  });
});

describe("the update check at start", () => {
  it.each([
    ["allowed, with accounts", { update_check: true, current_version: "1.3.8" }, 2, "check"],
    ["allowed, without accounts", { update_check: true, current_version: "1.3.8" }, 0, "check"],
    ["never asked, with accounts", { update_check: null, current_version: "1.3.8" }, 1, "intro"],
    ["never asked (key absent), with accounts", { current_version: "1.3.8" }, 1, "intro"],
    ["never asked, without accounts", { update_check: null, current_version: "1.3.8" }, 0, "settled"],
    ["turned off", { update_check: false, current_version: "1.3.8" }, 3, "settled"],
    ["the preferences could not be read", null, 3, "settled"],
  ] as const)("%s", (_, prefs, accounts, expected) => {
    const next = afterPrefs(prefs, accounts);
    expect(next === "check" ? next : next.kind).toBe(expected);
  });

  it.each([
    [true, "pending"],
    [false, "settled"],
  ])("the introduction's box ticked %s leads to %s", (ticked, kind) => {
    expect(afterIntro(ticked).kind).toBe(kind);
  });

  it("an offer is shown; null, a failure's stand-in or an answer without a version settle", () => {
    expect(afterCheck({ version: "1.4.0", highlights: ["Faster", 3, "Nicer"] })).toEqual({
      kind: "offer",
      offer: { version: "1.4.0", highlights: ["Faster", "Nicer"] },
    });
    expect(afterCheck({ version: "1.4.0" })).toEqual({
      kind: "offer",
      offer: { version: "1.4.0", highlights: [] },
    });
    // As the client decodes them.
    for (const answer of [null, undefined, "1.4.0", { highlights: [] }]) {
      expect(afterCheck(objectOf(answer)).kind).toBe("settled");
    }
  });
});
