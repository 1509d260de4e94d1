// Ticking an item of the month checklist done, and taking the tick back.
import type { Id } from "./common";

export type CompletionEventType = "bill" | "income" | "one_time_income" | "one_time_expense" | "transfer";

export interface Completion {
  id: Id;
  event_type: CompletionEventType | string;
  event_id: Id;
  month: string;
  occurrence: number;
  completed_at: string;
}
