#!/usr/bin/env node
// Measures, on the large test plan, how long the Dashboard takes from the page's first `project`
// answer to the chart's first drawn line. Not a pass/fail test: it prints the figures.
//
//   TALLYROOST_BIN=$PWD/build/release/tallyroost node frontend/e2e/measure-dashboard.mjs

import { STEP_TIMEOUT_MS, check } from "./harness.mjs";
import { measureOnLargePlan, median } from "./large-plan.mjs";

const RUNS = 5;

// Runs before the page's own script: marks the end of the first `project` answer and the moment
// the first chart line is in the document, and once more after the frame that draws it.
function markDashboard() {
  const originalFetch = window.fetch.bind(window);
  let answered = false;
  window.fetch = async (...args) => {
    const response = await originalFetch(...args);
    const url = String(args[0] instanceof Request ? args[0].url : args[0]);
    if (!answered && url.endsWith("/invoke/project")) {
      answered = true;
      await response.clone().text();
      performance.mark("project-answered");
    }
    return response;
  };
  const observer = new MutationObserver(() => {
    if (document.querySelector(".chart-line") === null) return;
    observer.disconnect();
    performance.mark("chart-line-added");
    requestAnimationFrame(() => requestAnimationFrame(() => performance.mark("chart-line-drawn")));
  });
  observer.observe(document, { subtree: true, childList: true });
}

await measureOnLargePlan("measure-dashboard", {
  tests: [
    [
      `first project answer to the first chart line, ${RUNS} page loads`,
      async ({ page, address }) => {
        await page.addInitScript(markDashboard);
        const figures = [];
        for (let run = 0; run < RUNS; run += 1) {
          if (run === 0) await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
          else await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
          await page.waitForFunction(
            () => performance.getEntriesByName("chart-line-drawn").length > 0,
            null,
            {
              timeout: 60_000,
            },
          );
          const figure = await page.evaluate(() => ({
            added: performance.measure("added", "project-answered", "chart-line-added").duration,
            drawn: performance.measure("drawn", "project-answered", "chart-line-drawn").duration,
            lines: document.querySelectorAll(".chart-line").length,
            months: document.querySelectorAll(".balance-month").length,
          }));
          check(figure.lines > 0, "the chart drew no line");
          figures.push(figure);
          console.log(
            `# run ${run + 1}: line in the document after ${figure.added.toFixed(1)} ms, drawn after ` +
              `${figure.drawn.toFixed(1)} ms (${figure.lines} lines, ${figure.months} table months)`,
          );
        }
        const drawn = median(figures.map((f) => f.drawn));
        console.log(
          `# median from the first project answer to the first drawn chart line: ${drawn.toFixed(1)} ms`,
        );
      },
    ],
  ],
});
