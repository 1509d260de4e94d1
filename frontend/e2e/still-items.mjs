// The sweep of what stays under the pointer (still-sweep.mjs) on the screens of the plan's items
// and their add and edit panels: Accounts, Income, Bills, Transfers and Events.
import { sweepTests } from "./still-sweep.mjs";

export const tests = sweepTests(["Accounts", "Income", "Bills", "Transfers", "Events"]);
