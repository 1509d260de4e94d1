// What the transfer tests share: two of the user's own accounts, a card, a closed account and a
// line of credit, and a saved monthly transfer between the first two.
import type { Transfer } from "./accounts";

export const TEST_ACCOUNTS = [
  { id: 1, name: "Checking", type: "checking", is_active: 1 },
  { id: 2, name: "Savings", type: "savings", is_active: 1 },
  { id: 3, name: "Visa", type: "credit_card", is_active: 1 },
  { id: 4, name: "Old savings", type: "savings", is_active: 0 },
  { id: 5, name: "Line", type: "line_of_credit", is_active: true },
];

export function testTransfer(patch: Partial<Transfer> = {}): Transfer {
  return {
    id: 12,
    label: "Rainy day",
    from_account_id: 1,
    to_account_id: 2,
    frequency: "monthly",
    amount_mode: "fixed",
    amount: 200,
    keep_at_least: null,
    start_month: "2027-02-01",
    end_month: null,
    stop_after_total: null,
    moved_so_far: 0,
    notes: null,
    sandbox_session_id: null,
    changes: [],
    ...patch,
  };
}
