// One month's own amount for a bill: the bill editor's "only this month" and the card dialog's
// "Just this month" both write it.
import type { Api, ScheduleEntry } from "../../../api";
import { monthOverrideBody } from "./billMonth";

export function setMonthAmount(
  client: Pick<Api, "setMonthOverride">,
  billId: number,
  month: string,
  amount: number,
): Promise<ScheduleEntry | null> {
  return client.setMonthOverride(monthOverrideBody(billId, month, amount));
}
