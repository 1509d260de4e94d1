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
