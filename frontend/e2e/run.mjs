#!/usr/bin/env node
// Browser tests of the page against the real program. Each area module (./<area>.mjs) exports its
// `tests`, a list of [name, test]; the areas run one after another, each with its own program,
// data folder and browser. Ends with the line "N passed, N failed" and a non-zero exit status on
// any failure.

import { existsSync } from "node:fs";
import { runArea } from "./harness.mjs";

// The guard area ends every other copy of the program; it runs last, when no other area's
// program is running.
const AREAS = ["page", "theme", "frame", "dashboard-tiles", "transfers", "guard"];

async function main() {
  const bin = process.env.TALLYROOST_BIN;
  if (!bin || !existsSync(bin)) {
    console.log(`not ok - the program: TALLYROOST_BIN ${bin ? `"${bin}" does not exist` : "is not set"}`);
    return { passed: 0, failed: 1 };
  }
  let passed = 0;
  let failed = 0;
  for (const area of AREAS) {
    const module = await import(`./${area}.mjs`);
    const outcome = await runArea(bin, area, module).catch((e) => {
      console.log(`not ok - ${area}: the harness: ${e.stack}`);
      return { passed: 0, failed: 1 };
    });
    passed += outcome.passed;
    failed += outcome.failed;
  }
  return { passed, failed };
}

const { passed, failed } = await main().catch((e) => {
  console.log(`not ok - the harness: ${e.stack}`);
  return { passed: 0, failed: 1 };
});
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed > 0 ? 1 : 0;
