// The sweep of what stays under the pointer (still-sweep.mjs) on the screens that give an overview:
// the Dashboard, Cash Flow with its month editors, Prune, Harvest and Settings.
import { sweepTests } from "./still-sweep.mjs";

export const tests = sweepTests(["Dashboard", "Cash Flow", "Prune", "Harvest", "Settings"]);
