export { AppLogo } from "./AppLogo";
export { AppShell } from "./AppShell";
export { StartupGuard } from "./StartupGuard";
export { NAV_ITEMS, SETTINGS_ITEM, shownView } from "./navigation";
export type { ConsumeNav, NavItem, NavParams, NavigateTo, ViewId } from "./navigation";
export { VersionBadge, versionText } from "./VersionBadge";
export { UpdateCheck, UpdateIntroDialog } from "./UpdateCheck";
export { TwiceAMonthDialog, TwiceAMonthPrompt } from "./TwiceAMonth";
