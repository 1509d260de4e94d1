export { WIPE_QUESTION, confirmedModeBody, useCardModeChange } from "./useCardModeChange";
export type { CardModeChange } from "./useCardModeChange";
