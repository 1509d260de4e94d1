export { CHECK_LIST_MAX, checkNameList, checkTitle, closeCheckText } from "./check";
export type { CheckReason, CheckText, CloseVerb } from "./check";
export {
  END_MONTH_CHOICES,
  endButtonLabel,
  endDialogTitle,
  endMonthChoices,
  endNoun,
  endStopsSentence,
  endUnchanged,
  initialEndMonth,
  lastMonthSentence,
  presentEnd,
} from "./endMonths";
export type { EndItem } from "./endMonths";
export { EndCloseDialog } from "./EndCloseDialog";
export type { EndCloseDialogProps } from "./EndCloseDialog";
export { useCloseCheck } from "./useCloseCheck";
export type { CloseCheckState } from "./useCloseCheck";
export { CloseAccountCheck } from "./CloseAccountCheck";
export type { CloseAccountCheckProps } from "./CloseAccountCheck";
export { CHECKING_TEXT, CloseAccountDialog } from "./CloseAccountDialog";
export type { CloseAccountDialogProps } from "./CloseAccountDialog";
export { DeleteAccountGate } from "./DeleteAccountGate";
export type { DeleteAccountGateProps } from "./DeleteAccountGate";
export { DeleteZone } from "./DeleteZone";
export type { DeleteZoneProps } from "./DeleteZone";
export { EndItemDialog } from "./EndItemDialog";
export type { EndItemDialogProps } from "./EndItemDialog";
