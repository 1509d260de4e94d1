export { AppContext, AppProvider, useApp } from "./AppProvider";
export type { AppContextValue } from "./AppProvider";
export { appReducer, initialAppState } from "./reducer";
export type { AppAction, AppState, Notice, NoticeKind } from "./reducer";
export { HELP_VIEW_KEYS, helpVisiblePref, prefs } from "./prefs";
export type { HelpViewKey, Pref, SortDir, SortOrder, Theme } from "./prefs";
export { applyTheme, chooseTheme, currentTheme } from "./theme";
