// The colour theme. Imported first by the page's entry module, so the stored theme is on the
// document before anything is drawn and the page never flashes the other theme.
import { prefs } from "./prefs";
import type { Theme } from "./prefs";

export type { Theme };

export function applyTheme(theme: Theme): void {
  if (typeof document !== "undefined") document.documentElement.setAttribute("data-theme", theme);
}

export function currentTheme(): Theme {
  return prefs.theme.get();
}

export function chooseTheme(theme: Theme): void {
  applyTheme(theme);
  prefs.theme.set(theme);
}

applyTheme(currentTheme());
