#!/usr/bin/env node
// Browser tests of the page against the real program. Each area module (./<area>.mjs) exports its
// `tests`, a list of [name, test]; each area has its own program, data folder and browser. Ends
// with the line "N passed, N failed" and a non-zero exit status on any failure.

import { existsSync } from "node:fs";
import { availableParallelism } from "node:os";
import { OWN_NAMESPACES, runArea } from "./harness.mjs";

// The guard area ends every other copy of the program; it runs last, alone. Where each program can
// have a process-id namespace of its own, the other areas run side by side, as many at once as half
// the machine's cores (E2E_JOBS sets another number), each printing its lines when it is done;
// elsewhere one after another. Every area drives a browser of its own, which keeps a core or two
// busy: more at once only slows each step (a wait for the page then nears its limit) without ending
// sooner. The longest areas (by the times in the log) come first, so that the last to start are short.
const AREAS = [
  "long-names",
  "still-items",
  "month-editors",
  "still",
  "still-saves",
  "large-plan-rows",
  "drop-downs",
  "still-overview",
  "harvest",
  "accounts",
  "income",
  "transfers",
  "bills",
  "frame",
  "window-fit",
  "cashflow",
  "dashboard-tiles",
  "keyboard-view",
  "events",
  "prune",
  "dashboard",
  "settings",
  "page",
  "theme",
  "undo",
];
const LAST = "guard";
const AT_ONCE = Number(process.env.E2E_JOBS) || Math.max(2, Math.floor(availableParallelism() / 2));

// Areas named on the command line (e.g. `node e2e/run.mjs accounts`) run alone, without the guard.
const CHOSEN = process.argv.slice(2);

async function runOne(bin, area, log) {
  const started = performance.now();
  const module = await import(`./${area}.mjs`);
  const outcome = await runArea(bin, area, module, log).catch((e) => {
    log(`not ok - ${area}: the harness: ${e.stack}`);
    return { passed: 0, failed: 1 };
  });
  log(`# ${area}: ${((performance.now() - started) / 1000).toFixed(1)} s`);
  return outcome;
}

async function main() {
  const bin = process.env.TALLYROOST_BIN;
  if (!bin || !existsSync(bin)) {
    console.log(`not ok - the program: TALLYROOST_BIN ${bin ? `"${bin}" does not exist` : "is not set"}`);
    return { passed: 0, failed: 1 };
  }
  const areas = CHOSEN.length > 0 ? CHOSEN : AREAS;
  let outcomes = [];
  if (OWN_NAMESPACES) {
    const queue = [...areas];
    const worker = async () => {
      while (queue.length > 0) {
        const area = queue.shift();
        const lines = [];
        outcomes.push(await runOne(bin, area, (line) => lines.push(line)));
        for (const line of lines) console.log(line);
      }
    };
    await Promise.all(Array.from({ length: Math.min(AT_ONCE, queue.length) }, worker));
  } else {
    for (const area of areas) outcomes.push(await runOne(bin, area, console.log));
  }
  if (CHOSEN.length === 0) outcomes.push(await runOne(bin, LAST, console.log));
  return {
    passed: outcomes.reduce((n, o) => n + o.passed, 0),
    failed: outcomes.reduce((n, o) => n + o.failed, 0),
  };
}

const { passed, failed } = await main().catch((e) => {
  console.log(`not ok - the harness: ${e.stack}`);
  return { passed: 0, failed: 1 };
});
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed > 0 ? 1 : 0;
