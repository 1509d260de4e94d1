// Which income streams the twice-a-month question asks about, and when its Save can be pressed.
import type { IncomeStream } from "../api";
import type { DateFault } from "../format";
import { payDateMissingText } from "../shared/pay-schedule";

export type ScheduleChoice = "twice_a_month" | "every_2_weeks";

// In the list's order: streams paid twice a month whose schedule the user has not confirmed yet.
export function twiceAMonthQueue(streams: readonly IncomeStream[]): IncomeStream[] {
  return streams.filter(
    (stream) => stream.frequency === "twice_a_month" && Number(stream.schedule_checked) === 0,
  );
}

export function paydayMissing(choice: ScheduleChoice | null, payday: string | null): boolean {
  return choice === "every_2_weeks" && payday === null;
}

// The note beside Save while the payday keeps it from saving; a typed payday that is not a whole
// date is said to be so.
export function paydayNote(
  choice: ScheduleChoice | null,
  payday: string | null,
  fault: DateFault | null,
): string | null {
  return choice === null ? null : payDateMissingText(choice, payday, "income", fault);
}

export function saveDisabled(choice: ScheduleChoice | null, payday: string | null, saving: boolean): boolean {
  return choice === null || paydayMissing(choice, payday) || saving;
}
