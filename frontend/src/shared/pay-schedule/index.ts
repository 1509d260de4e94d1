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
  thisMonthPaidFollowUp,
  thisMonthQuestion,
} from "./thisMonth";
export type { ScheduleMissing, ThisMonthAnswer, ThisMonthQuestion } from "./thisMonth";
export { ScheduleStartFields, useScheduleAnswer } from "./ScheduleStartFields";
export type { ScheduleAnswer, ScheduleStartFieldsProps } from "./ScheduleStartFields";
export { DEPOSIT_ACCOUNT_HINT, INCOME_END_MONTH_HINT } from "./hints";
export { monthPaymentsText } from "./paychecks";
export type { MonthPayments } from "./paychecks";
