// The update check: its texts, the program's preferences, the states of the check at start and the
// notice of a newer version; used by the frame and the Settings screen.
export { UPDATE_CHECK_HINT, UPDATE_CHECK_LABEL, WEBSITE_HOST } from "./texts";
export { useAppPrefs } from "./useAppPrefs";
export { PENDING, SETTLED, afterCheck, afterIntro, afterPrefs, installSteps } from "./updateState";
export type { UpdateOffer, UpdateState } from "./updateState";
export { UpdateNotice } from "./UpdateNotice";
export { UpdateCheckBox } from "./UpdateCheckBox";
export { WebsiteLink } from "./WebsiteLink";
export { useUpdateSettings } from "./useUpdateSettings";
export type { UpdateSettings } from "./useUpdateSettings";
