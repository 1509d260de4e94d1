#!/usr/bin/env node
// Measures the screens on the large test plan: for Cash Flow, the time from the click on its
// sidebar entry to its first checklist row, and from a click on a checkbox to the row shown done.
// Not a pass/fail test: it prints the figures (targets: under 1 s and under 300 ms).
//
//   TALLYROOST_BIN=$PWD/build/release/tallyroost node frontend/e2e/measure-screens.mjs

import { STEP_TIMEOUT_MS, check } from "./harness.mjs";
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
  ],
});
