// What the Income screen's tests share: a monthly stream, a live change from its month on, and the
// clock.
import type { IncomeAdjustment, IncomeStream } from "../../api";

export function testStream(patch: Partial<IncomeStream> = {}): IncomeStream {
  return {
    id: 7,
    label: "Union salary",
    amount: 4000,
    frequency: "monthly",
    pay_anchor_date: null,
    deposit_account_id: null,
    start_month: "2027-01-01",
    end_month: null,
    escalation_rate: null,
    raise_month: null,
    ...patch,
  };
}

export function testAdjustment(patch: Partial<IncomeAdjustment> = {}): IncomeAdjustment {
  return {
    id: 40,
    income_stream_id: 7,
    effective_month: "2027-03-01",
    kind: "set",
    new_amount: 5500,
    percent: null,
    one_month: 0,
    label: null,
    sandbox_session_id: null,
    ...patch,
  };
}

export { useTestClock } from "../../testing/clock";
