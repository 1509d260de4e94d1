#!/usr/bin/env node
// Browser tests of the page against the real program. Each area module (./<area>.mjs) exports its
// `tests`, a list of [name, test]; each area has its own program, data folder and browser. Ends
// with the line "N passed, N failed" and a non-zero exit status on any failure.

import { existsSync } from "node:fs";
import { OWN_NAMESPACES, runArea } from "./harness.mjs";

// The guard area ends every other copy of the program; it runs last, alone. Where each program can
// have a process-id namespace of its own, the other areas run side by side, each printing its
// lines when it is done; elsewhere one after another.
const AREAS = [
  "page",
  "theme",
  "frame",
  "dashboard-tiles",
  "dashboard",
  "settings",
  "transfers",
  "cashflow",
  "prune",
];
const LAST = "guard";

// Areas named on the command line (e.g. `node e2e/run.mjs accounts`) run alone, without the guard.
const CHOSEN = process.argv.slice(2);

async function runOne(bin, area, log) {
  const module = await import(`./${area}.mjs`);
  return runArea(bin, area, module, log).catch((e) => {
    log(`not ok - ${area}: the harness: ${e.stack}`);
    return { passed: 0, failed: 1 };
  });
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
    outcomes = await Promise.all(
      areas.map(async (area) => {
        const lines = [];
        const outcome = await runOne(bin, area, (line) => lines.push(line));
        for (const line of lines) console.log(line);
        return outcome;
      }),
    );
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
