// Texts of the update check that the frame and the Settings screen share.
import { PRODUCT_WEBSITE } from "../../api";

// The website's host name, as the link texts show it.
export const WEBSITE_HOST = new URL(PRODUCT_WEBSITE).host;

export const UPDATE_CHECK_LABEL = "Check for new versions when Tallyroost starts";

export const UPDATE_CHECK_HINT = `When Tallyroost starts, it asks ${WEBSITE_HOST} for the newest version number. It sends nothing about your money.`;
