// Whether this month's payment of a new item has already happened. The projection counts every
// payment of the month it has no completion for, so a paycheck that is already in the balance must
// be recorded as done, or it would be counted twice.
import type { Api, CompletionEventType, Id } from "../../api";
import type { FollowUp } from "../createThen";
import { currentMonthStart, toMonthInput } from "../../format";
import type { DateFault } from "../../format";
import { needsPayAnchor, payDateMissingText } from "./schedule";
import type { ScheduleKind } from "./schedule";

// Only a new item that starts this month can have paid already; a weekly or two-weekly item's next
// pay date already says which of this month's payments are past.
export function asksThisMonth(
  isNew: boolean,
  startMonth: string | null | undefined,
  frequency: string,
  currentMonth: string = currentMonthStart(),
): boolean {
  return (
    isNew &&
    !!startMonth &&
    toMonthInput(startMonth) === toMonthInput(currentMonth) &&
    !needsPayAnchor(frequency)
  );
}

export interface ThisMonthAnswer {
  value: number;
  text: string;
}

export interface ThisMonthQuestion {
  heading: string;
  answers: readonly ThisMonthAnswer[];
}

const NOT_YET: ThisMonthAnswer = { value: 0, text: "Not yet" };

export function thisMonthQuestion(kind: ScheduleKind, frequency: string): ThisMonthQuestion {
  if (kind === "bill") {
    return {
      heading: "Has this month's payment already come out of your account?",
      answers: [{ value: 1, text: "Yes, it is already paid" }, NOT_YET],
    };
  }
  if (frequency === "twice_a_month") {
    return {
      heading: "Have this month's paychecks already arrived in your account?",
      answers: [
        NOT_YET,
        { value: 1, text: "Yes, the first one has arrived" },
        { value: 2, text: "Yes, both have arrived" },
      ],
    };
  }
  return {
    heading: "Has this month's paycheck already arrived in your account?",
    answers: [{ value: 1, text: "Yes, it is already in my account" }, NOT_YET],
  };
}

export function thisMonthMissingText(
  asked: boolean,
  answer: number | null | undefined,
  kind: ScheduleKind,
  frequency: string,
): string | null {
  if (!asked || (answer !== null && answer !== undefined)) return null;
  if (kind === "bill") return "Answer whether this month's payment has come out to save.";
  return frequency === "twice_a_month"
    ? "Answer whether this month's paychecks have arrived to save."
    : "Answer whether this month's paycheck has arrived to save.";
}

export interface ScheduleMissing {
  text: string | null;
  // Which field carries the mark: the pay date comes first, the question only without it.
  field: "pay-date" | "this-month" | null;
}

// What still keeps a form with pay-schedule fields from saving.
export function scheduleMissing(
  kind: ScheduleKind,
  frequency: string,
  date: string | null | undefined,
  asked: boolean,
  answer: number | null | undefined,
  dateFault: DateFault | null = null,
): ScheduleMissing {
  const payDate = payDateMissingText(frequency, date, kind, dateFault);
  if (payDate !== null) return { text: payDate, field: "pay-date" };
  const thisMonth = thisMonthMissingText(asked, answer, kind, frequency);
  if (thisMonth !== null) return { text: thisMonth, field: "this-month" };
  return { text: null, field: null };
}

// Records a yes answer after the item is created. Twice-a-month items number their two payments
// 1 and 2; every other item's month has the one occurrence 0. The calls go one after the other, and
// name neither a month (the current one is meant) nor an amount (the planned one is).
export async function markThisMonthPaid(
  client: Pick<Api, "markComplete">,
  eventType: CompletionEventType,
  itemId: Id,
  frequency: string,
  answer: number | null | undefined,
): Promise<void> {
  if (!answer || answer <= 0) return;
  if (frequency !== "twice_a_month") {
    await client.markComplete(eventType, itemId, null, 0, null);
    return;
  }
  for (let occurrence = 1; occurrence <= answer; occurrence += 1) {
    await client.markComplete(eventType, itemId, null, occurrence, null);
  }
}

// The step after a create that records the yes answer; none when the answer was no. A new item
// whose answer cannot be read back has no id to tick.
export function thisMonthPaidFollowUp(
  client: Pick<Api, "markComplete">,
  eventType: CompletionEventType,
  frequency: string,
  answer: number | null | undefined,
  failed: string,
): FollowUp<{ id: Id } | null> | false {
  if (!answer || answer <= 0) return false;
  return {
    run: async (created) => {
      if (created === null) throw new Error("the new item could not be read back");
      await markThisMonthPaid(client, eventType, created.id, frequency, answer);
    },
    failed,
    advice: "Check it off on the Cash Flow page.",
  };
}
