// The page's command client, wired to the bridge that the desktop program provides (if any).

import { detectBridge } from "./bridge";
import { createApi } from "./client";
import { makeHttpRequest } from "./http";
import { makeInvoke } from "./invoke";

const bridge = typeof window === "undefined" ? null : detectBridge(window);

// Decided once, when the script is first evaluated: the program provides its bridge before that.
export const hasDesktopBridge: boolean = bridge !== null;

export const invokeCommand = makeInvoke(bridge);
export const httpRequest = makeHttpRequest();
export const api = createApi({ bridge, invoke: invokeCommand, http: httpRequest });

export type { Api } from "./client";
export type { Bridge, JsonObject } from "./bridge";
export {
  ERROR_CODE_RULES,
  FRIENDLY_MESSAGES,
  errorCodeFor,
  errorMessage,
  failureReason,
  fieldFromMessage,
  friendlyMessage,
  makeUiError,
  technicalDetail,
} from "./errors";
export type { ErrorCode, UiError } from "./errors";
export { HTTP_FALLBACK_BASE } from "./http";
export { PRODUCT_WEBSITE } from "./client";
export { listOf, objectOf } from "./decode";
export { useCommandData } from "./useCommandData";
export type { CommandData, ReloadKind } from "./useCommandData";
export { previewFor, usePreview } from "./usePreview";
export type { CurrentPreview, Preview } from "./usePreview";
export type * from "./types";
