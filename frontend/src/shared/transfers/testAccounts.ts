// Accounts that the transfer tests share: two of the user's own, a card, a closed account and a
// line of credit.
export const TEST_ACCOUNTS = [
  { id: 1, name: "Checking", type: "checking", is_active: 1 },
  { id: 2, name: "Savings", type: "savings", is_active: 1 },
  { id: 3, name: "Visa", type: "credit_card", is_active: 1 },
  { id: 4, name: "Old savings", type: "savings", is_active: 0 },
  { id: 5, name: "Line", type: "line_of_credit", is_active: true },
];
