// The large test plan, for the measurement scripts and the browser tests of long tables
// (large-plan-rows.mjs): written by tr_write_large_plan (next to the program's build folder, or
// TALLYROOST_PLAN_WRITER); a measurement writes it once and copies it to the database path the
// harness gives each area's program. Measurements are not pass/fail tests: they print their figures.

import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { runArea } from "./harness.mjs";

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Writes the large plan into the new database file `planDb` with the writer built beside the
// program `bin` (or TALLYROOST_PLAN_WRITER).
export function writeLargePlan(bin, planDb) {
  const writer = process.env.TALLYROOST_PLAN_WRITER ?? join(dirname(bin), "tests", "tr_write_large_plan");
  if (!existsSync(writer))
    throw new Error(`no plan writer at ${writer} (build the target tr_write_large_plan)`);
  execFileSync(writer, [planDb], { stdio: "inherit" });
}

// Runs the area `name` ({tests}) against a program that opens the large plan; sets the exit status.
export async function measureOnLargePlan(name, measurement) {
  const planFolder = mkdtempSync(join(tmpdir(), "tallyroost-large-plan-"));
  const planDb = join(planFolder, "plan.db");
  try {
    const bin = process.env.TALLYROOST_BIN;
    if (!bin || !existsSync(bin)) throw new Error("TALLYROOST_BIN must name the built program");
    writeLargePlan(bin, planDb);
    const { failed } = await runArea(bin, name, {
      ...measurement,
      programEnv: (folder) => {
        copyFileSync(planDb, join(folder, "tallyroost.db"));
        return {};
      },
    });
    process.exitCode = failed > 0 ? 1 : 0;
  } catch (e) {
    console.log(`not ok - ${name}: ${e.message}`);
    process.exitCode = 1;
  } finally {
    rmSync(planFolder, { recursive: true, force: true });
  }
}
