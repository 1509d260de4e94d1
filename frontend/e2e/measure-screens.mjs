#!/usr/bin/env node
// Measures the screens. On the large test plan, for Cash Flow: the time from the click on its
// sidebar entry to its first checklist row, and from a click on a checkbox to the row shown done
// (targets: under 1 s and under 300 ms). For Prune, on the large plan (its cards) and once more on a
// plan of 8 seeded cards: from the nav click to the card tiles (under 1 s), from "Preview" to the
// drawn timeline (under 300 ms), and the longest main-thread task while the suggested order is
// searched (under 100 ms). Not a pass/fail test: it prints the figures.
//
//   TALLYROOST_BIN=$PWD/build/release/tallyroost node frontend/e2e/measure-screens.mjs

import { existsSync } from "node:fs";
import { loadavg } from "node:os";
import { STEP_TIMEOUT_MS, check, runArea } from "./harness.mjs";
import { unblocked } from "./helpers.mjs";
import { measureOnLargePlan, median } from "./large-plan.mjs";

const RUNS = 5;
const WAIT_MS = 60_000;

// In the page: clicks the sidebar entry `label` and answers the milliseconds until `selector` is
// in the document and drawn (one frame later).
function clickToShown([label, selector]) {
  return new Promise((resolve) => {
    const entry = [...document.querySelectorAll(".nav-item")].find((el) => el.textContent.includes(label));
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (document.querySelector(selector) === null) return;
      observer.disconnect();
      requestAnimationFrame(() => resolve(performance.now() - start));
    });
    observer.observe(document, { subtree: true, childList: true });
    entry.click();
  });
}

// In the page: clicks the first open checkbox of the checklist and answers the milliseconds until
// its row is drawn as done; `undo` takes the tick back the same way.
function tickToDone(undo) {
  return new Promise((resolve) => {
    const box = document.querySelector(
      `.checklist-item .check-box[aria-checked="${undo ? "true" : "false"}"]`,
    );
    const row = box.closest(".checklist-item");
    const done = () => row.classList.contains("checklist-done") !== undo;
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (!done()) return;
      observer.disconnect();
      requestAnimationFrame(() => resolve(performance.now() - start));
    });
    observer.observe(row, { subtree: true, attributes: true, childList: true });
    box.click();
  });
}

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

const waitForMark = (page, name) =>
  page.waitForFunction((n) => performance.getEntriesByName(n).length > 0, name, { timeout: WAIT_MS });

async function measurePrune(page, address, label) {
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

await measureOnLargePlan("measure-screens", {
  tests: [
    [
      `Cash Flow: sidebar click to the first row, and a tick to the row shown done, ${RUNS} times`,
      async ({ page, address, invoke }) => {
        await unblocked(invoke);
        // Answered once, so the question about update checks does not cover the screen.
        await invoke("set_update_check", { enabled: false });
        await page.setViewportSize({ width: 1280, height: 800 });
        await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
        await page.locator(".nav-item").first().waitFor({ timeout: WAIT_MS });
        const opened = [];
        const ticked = [];
        for (let run = 0; run < RUNS; run += 1) {
          await page.locator(".nav-item", { hasText: "Dashboard" }).click();
          await page.locator('[data-screen="dashboard"]').waitFor({ timeout: WAIT_MS });
          opened.push(await page.evaluate(clickToShown, ["Cash Flow", ".checklist-item"]));
          await page.locator(".check-box").first().waitFor({ timeout: WAIT_MS });
          ticked.push(await page.evaluate(tickToDone, false));
          await page.evaluate(tickToDone, true);
          console.log(
            `# run ${run + 1}: first row after ${opened[run].toFixed(1)} ms, ` +
              `row shown done after ${ticked[run].toFixed(1)} ms`,
          );
        }
        const rows = await page.locator(".checklist-item").count();
        check(rows > 0, "the checklist has no rows");
        console.log(
          `# Cash Flow (${rows} rows): median click to first row ${median(opened).toFixed(1)} ms (target < 1000), ` +
            `median tick to done ${median(ticked).toFixed(1)} ms (target < 300)`,
        );
      },
    ],
    [
      "Prune on the large plan",
      async ({ page, address, invoke }) => {
        await unblocked(invoke);
        await invoke("set_update_check", { enabled: false });
        await measurePrune(page, address, "large plan");
      },
    ],
  ],
});

// Prune once more on a plan of its own: 8 cards, the most the search tries every order of.
// (A missing program was reported above.)
const bin = process.env.TALLYROOST_BIN;
if (bin && existsSync(bin)) {
  const { failed } = await runArea(bin, "measure-screens", {
    tests: [
      [
        "Prune with 8 seeded cards",
        async ({ page, address, invoke }) => {
          await unblocked(invoke);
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
          await measurePrune(page, address, "8 cards");
        },
      ],
    ],
  });
  if (failed > 0) process.exitCode = 1;
}
