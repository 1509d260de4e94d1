// The schedule choices that income, bill and sandbox item forms share, and the rules for the next
// pay date that weekly and two-weekly items carry.
import { dateFaultText } from "../../format";
import type { DateFault } from "../../format";

export type ScheduleKind = "income" | "bill";

export interface ScheduleChoice {
  value: string;
  title: string;
  // Shown in parentheses behind the title.
  example?: string;
  detail?: string;
}

// Marks "Something else": the frequency is then one of OTHER_SCHEDULE_CHOICES, picked in a select.
export const OTHER_SCHEDULE = "__other";

const EVERY_OTHER_FRIDAY = "for example every other Friday";

export const INCOME_SCHEDULE_CHOICES: readonly ScheduleChoice[] = [
  {
    value: "every_2_weeks",
    title: "Every 2 weeks",
    example: EVERY_OTHER_FRIDAY,
    detail: "Most months have 2 paychecks. Two months a year have 3.",
  },
  {
    value: "twice_a_month",
    title: "Twice a month, on the same 2 dates",
    example: "for example the 15th and the last day of the month",
    detail: "Always 2 paychecks a month.",
  },
  {
    value: "weekly",
    title: "Every week",
    example: "for example every Friday",
    detail: "4 or 5 paychecks a month.",
  },
  { value: "monthly", title: "Once a month", detail: "1 paycheck a month." },
];

export const BILL_SCHEDULE_CHOICES: readonly ScheduleChoice[] = [
  {
    value: "every_2_weeks",
    title: "Every 2 weeks",
    example: EVERY_OTHER_FRIDAY,
    detail: "Most months have 2 payments. Two months a year have 3.",
  },
  { value: "monthly", title: "Once a month", detail: "1 payment a month." },
];

export const SOMETHING_ELSE_CHOICE: ScheduleChoice = {
  value: OTHER_SCHEDULE,
  title: "Something else",
  example: "every 2 or 3 months, twice a year, once a year",
};

export const OTHER_SCHEDULE_CHOICES: ReadonlyArray<{ value: string; label: string }> = [
  { value: "every_2_months", label: "Every 2 months" },
  { value: "quarterly", label: "Every 3 months" },
  { value: "semiannual", label: "Every 6 months" },
  { value: "annual", label: "Once a year (same month)" },
];

// Weekly and two-weekly items are counted from their next pay date.
export function needsPayAnchor(frequency: string | null | undefined): boolean {
  return frequency === "weekly" || frequency === "every_2_weeks";
}

// The radio buttons of one kind of item, "Something else" last.
export function scheduleChoices(kind: ScheduleKind): readonly ScheduleChoice[] {
  return [...(kind === "bill" ? BILL_SCHEDULE_CHOICES : INCOME_SCHEDULE_CHOICES), SOMETHING_ELSE_CHOICE];
}

function isOther(frequency: string): boolean {
  return OTHER_SCHEDULE_CHOICES.some((choice) => choice.value === frequency);
}

// The radio button marked for a frequency: its own, else "Something else".
export function markedSchedule(kind: ScheduleKind, frequency: string): string {
  const listed = (kind === "bill" ? BILL_SCHEDULE_CHOICES : INCOME_SCHEDULE_CHOICES).some(
    (choice) => choice.value === frequency,
  );
  return listed ? frequency : OTHER_SCHEDULE;
}

// The frequency after a radio button is chosen; "Something else" keeps a frequency that is already
// one of its own and starts at every 3 months otherwise.
export function frequencyForChoice(choice: string, frequency: string): string {
  if (choice !== OTHER_SCHEDULE) return choice;
  return isOther(frequency) ? frequency : "quarterly";
}

export function scheduleHeading(kind: ScheduleKind): string {
  return kind === "bill" ? "How often do you pay it?" : "When do your paychecks come?";
}

export const INCOME_SCHEDULE_HINT =
  'Not sure? Look at the dates of your last few paychecks. The same day of the week every 2 weeks means "Every 2 weeks" (26 paychecks a year). The same dates every month means "Twice a month" (24 a year).';

export function payDateLabel(kind: ScheduleKind): string {
  return kind === "bill" ? "Next payment date" : "Next payday";
}

export function payDateHint(kind: ScheduleKind): string {
  return kind === "bill"
    ? "Pick the next payment date that hasn't come yet. Tallyroost uses it to find all the other payment dates."
    : "Pick the next payday that hasn't come yet. Tallyroost uses it to find all your other paydays. Paychecks before this date are already in your balances, so Tallyroost does not count them again.";
}

export { localDateText } from "../../format";

// A warning, not a refusal: a newly picked date before today. The date the item was saved with is
// left alone, since a past date there only means the item has been paid since.
export function pastPayDateWarning(
  kind: ScheduleKind,
  frequency: string,
  date: string | null,
  savedDate: string | null,
  today: string,
): string | null {
  if (!needsPayAnchor(frequency) || !date || date === savedDate || date >= today) return null;
  return kind === "bill"
    ? "This date has already passed. Pick the next payment date that hasn't come yet."
    : "This date has already passed. Pick the next payday that hasn't come yet.";
}

// What keeps the pay date from saving: none picked, or a typed one that is not a whole date (said
// as such, so that what the user sees in the field is not taken for nothing).
export function payDateMissingText(
  frequency: string,
  date: string | null | undefined,
  kind: ScheduleKind = "income",
  fault: DateFault | null = null,
): string | null {
  if (!needsPayAnchor(frequency) || date) return null;
  if (fault !== null) return dateFaultText(fault, payDateLabel(kind));
  return kind === "bill" ? "Pick the next payment date to save." : "Pick your next payday to save.";
}
