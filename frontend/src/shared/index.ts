export { HelpBlock, Tip } from "./help";
export { CARD_BALANCE_HINT, CardCreditNote, cardCredit, owedCredit } from "./cardCredit";
export {
  PENDING_AMOUNT_RULE,
  PendingChargesEditor,
  pendingAmountFields,
  pendingTotal,
} from "./PendingChargesEditor";
export type { PendingCharge, PendingChargesEditorProps } from "./PendingChargesEditor";
export {
  emptyStatementWindow,
  monthLabelFromNow,
  sameStatementWindow,
  statementAmountFields,
  statementSummary,
  statementWindowBody,
  statementWindowFromAnswer,
} from "./statementWindow";
export type { StatementSummary, StatementWindow, StatementWindowBody } from "./statementWindow";
export { StatementWindowEditor } from "./StatementWindowEditor";
export type { StatementWindowEditorProps } from "./StatementWindowEditor";
export {
  SOURCE_LABELS,
  isOneMonth,
  isTerminator,
  provenanceTitle,
  scheduleEntryFor,
  sourceLabel,
} from "./schedule";
export { ProvenanceChip } from "./ProvenanceChip";
export type { ScheduleEntry, SourceLabel, SourceTone } from "./schedule";
export { SortHandle, SortableList } from "./SortableList";
export type { Sortable, SortableListProps } from "./SortableList";
export { handleName, moveAnnouncements, placeName } from "./sortNames";
