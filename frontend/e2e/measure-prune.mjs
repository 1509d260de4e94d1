#!/usr/bin/env node
// Measures the Prune screen: from the nav click to the card tiles, from "Preview" to the drawn
// timeline, and the longest main-thread task while the suggested order is searched. Once on the
// large test plan (its cards), once on a plan of 8 seeded cards. Not a pass/fail test: it prints
// the figures.
//
//   TALLYROOST_BIN=$PWD/build/release/tallyroost node frontend/e2e/measure-prune.mjs

import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { STEP_TIMEOUT_MS, check, runArea } from "./harness.mjs";
import { awaitStartup } from "./prune.mjs";

const RUNS = 5;

// The search runs after the tiles are drawn: its long tasks are those from then to the suggestion.
// Runs before the page's own script: marks the nav click, the first tile, the suggestion, the
// Preview click and the drawn timeline, and keeps every long task.
function markPrune() {
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      window.__longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: "longtask", buffered: true });
  document.addEventListener(
    "click",
    (event) => {
      const target = event.target instanceof Element ? event.target : null;
      if (target?.closest(".nav-item")?.textContent?.includes("Prune")) performance.mark("nav-click");
      if (target?.closest("button")?.textContent?.trim() === "Preview") performance.mark("preview-click");
    },
    true,
  );
  const once = new Set();
  const markDrawn = (name) => {
    if (once.has(name)) return;
    once.add(name);
    performance.mark(`${name}-added`);
    requestAnimationFrame(() => requestAnimationFrame(() => performance.mark(`${name}-drawn`)));
  };
  new MutationObserver(() => {
    if (document.querySelector(".strategy-tile")) markDrawn("tiles");
    if (document.querySelector(".strategy-recommended")) markDrawn("recommended");
    if (document.querySelector(".strategy-timeline")) markDrawn("timeline");
  }).observe(document, { subtree: true, childList: true });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const waitForMark = (page, name) =>
  page.waitForFunction((n) => performance.getEntriesByName(n).length > 0, name, { timeout: 60_000 });

async function measure(page, address, label) {
  await page.addInitScript(markPrune);
  const figures = [];
  for (let run = 0; run < RUNS; run += 1) {
    // The address differs from the page's only in its hash: a second goto would not load it again.
    if (run === 0) await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
    else await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
    await page.locator(".nav-item", { hasText: "Prune" }).click({ timeout: STEP_TIMEOUT_MS });
    await waitForMark(page, "tiles-drawn");
    await waitForMark(page, "recommended-drawn");
    await page.getByRole("button", { name: "Preview" }).click();
    await waitForMark(page, "timeline-drawn");
    const figure = await page.evaluate(() => {
      const at = (name) => performance.getEntriesByName(name)[0].startTime;
      const searchTasks = window.__longTasks.filter(
        (t) => t.start >= at("tiles-drawn") && t.start <= at("recommended-added"),
      );
      return {
        cards: document.querySelectorAll(".strategy-tile").length,
        tiles: at("tiles-drawn") - at("nav-click"),
        suggestion: at("recommended-drawn") - at("nav-click"),
        timeline: at("timeline-drawn") - at("preview-click"),
        longest: Math.max(0, ...searchTasks.map((t) => t.duration)),
      };
    });
    figures.push(figure);
    console.log(`# ${label}, run ${run + 1}: load average ${loadavg()[0].toFixed(1)}`);
    console.log(
      `# ${label}, run ${run + 1} (${figure.cards} cards): tiles ${figure.tiles.toFixed(1)} ms, suggestion ` +
        `${figure.suggestion.toFixed(1)} ms, Preview to timeline ${figure.timeline.toFixed(1)} ms, longest task ` +
        `during the search ${figure.longest.toFixed(1)} ms (0: none over 50 ms)`,
    );
  }
  console.log(
    `# ${label}, medians: nav click to tiles ${median(figures.map((f) => f.tiles)).toFixed(1)} ms; suggestion ` +
      `${median(figures.map((f) => f.suggestion)).toFixed(1)} ms; Preview to timeline ` +
      `${median(figures.map((f) => f.timeline)).toFixed(1)} ms; longest task during the search (worst run) ` +
      `${Math.max(...figures.map((f) => f.longest)).toFixed(1)} ms`,
  );
}

const planFolder = mkdtempSync(join(tmpdir(), "tallyroost-large-plan-"));
const planDb = join(planFolder, "plan.db");

const largePlan = {
  programEnv: (folder) => {
    copyFileSync(planDb, join(folder, "tallyroost.db"));
    return {};
  },
  tests: [
    [
      "the large plan",
      async ({ page, address, invoke }) => {
        await awaitStartup(invoke);
        await invoke("set_update_check", { enabled: false });
        await measure(page, address, "large plan");
      },
    ],
  ],
};

const eightCards = {
  tests: [
    [
      "8 seeded cards",
      async ({ page, address, invoke }) => {
        await awaitStartup(invoke);
        await invoke("set_update_check", { enabled: false });
        for (let i = 1; i <= 8; i += 1) {
          await invoke("create_account", {
            body: {
              name: `Card ${i}`,
              type: "credit_card",
              current_balance: 600 + ((i * 3517) % 8400),
              interest_rate: (12 + ((i * 7) % 18)) / 100,
              cc_payment_type: "minimum",
              cc_monthly_payment: 25,
            },
          });
        }
        await measure(page, address, "8 cards");
      },
    ],
  ],
};

try {
  const bin = process.env.TALLYROOST_BIN;
  if (!bin || !existsSync(bin)) throw new Error("TALLYROOST_BIN must name the built program");
  const writer = process.env.TALLYROOST_PLAN_WRITER ?? join(dirname(bin), "tests", "tr_write_large_plan");
  if (!existsSync(writer))
    throw new Error(`no plan writer at ${writer} (build the target tr_write_large_plan)`);
  execFileSync(writer, [planDb], { stdio: "inherit" });
  let failed = (await runArea(bin, "measure-prune", largePlan)).failed;
  failed += (await runArea(bin, "measure-prune", eightCards)).failed;
  process.exitCode = failed > 0 ? 1 : 0;
} catch (e) {
  console.log(`not ok - measure-prune: ${e.message}`);
  process.exitCode = 1;
} finally {
  rmSync(planFolder, { recursive: true, force: true });
}
