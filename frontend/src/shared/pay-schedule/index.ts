export { PayScheduleFields } from "./PayScheduleFields";
export type { PayScheduleFieldsProps } from "./PayScheduleFields";
export { ThisMonthPaidQuestion } from "./ThisMonthPaidQuestion";
export type { ThisMonthPaidQuestionProps } from "./ThisMonthPaidQuestion";
export {
  BILL_SCHEDULE_CHOICES,
  INCOME_SCHEDULE_CHOICES,
  OTHER_SCHEDULE,
  OTHER_SCHEDULE_CHOICES,
  SOMETHING_ELSE_CHOICE,
  frequencyForChoice,
  localDateText,
  markedSchedule,
  needsPayAnchor,
  pastPayDateWarning,
  payDateMissingText,
  scheduleChoices,
} from "./schedule";
export type { ScheduleChoice, ScheduleKind } from "./schedule";
export {
  asksThisMonth,
  markThisMonthPaid,
  scheduleMissing,
  thisMonthMissingText,
  thisMonthQuestion,
} from "./thisMonth";
export type { ScheduleMissing, ThisMonthAnswer, ThisMonthQuestion } from "./thisMonth";
