#!/usr/bin/env node
// Measures the screens. On the large test plan, for Cash Flow: the time from the click on its
// sidebar entry to its first checklist row, and from a click on a checkbox to the row shown done
// (targets: under 1 s and under 300 ms). For Prune, on the large plan (its cards) and once more on a
// plan of 8 seeded cards: from the nav click to the card tiles (under 1 s), from "Preview" to the
// drawn timeline (under 300 ms), and the longest main-thread task while the suggested order is
// searched (under 100 ms). For Income, on the large plan: from the nav click to the table's rows
// (under 1 s), and from a change's preview request to its duration choices (under 300 ms). Not a
// pass/fail test: it prints the figures. For Harvest, on the large plan with three sandboxes: from
// the nav click to the drawn live line (under 1 s), and from saving a cut-off to all lines drawn
// again (under 300 ms).
//
//   TALLYROOST_BIN=$PWD/build/release/tallyroost node frontend/e2e/measure-screens.mjs

import { existsSync } from "node:fs";
import { loadavg } from "node:os";
import { STEP_TIMEOUT_MS, check, runArea } from "./harness.mjs";
import { readyProgram } from "./helpers.mjs";
import { measureOnLargePlan, median } from "./large-plan.mjs";

const RUNS = 5;
const WAIT_MS = 60_000;

// Opens the page at the usual window size and waits for the sidebar.
async function openPage(page, address) {
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-item").first().waitFor({ timeout: WAIT_MS });
}

// Goes to the Dashboard first, then times a sidebar click to the screen drawn (see clickToShown).
async function navClickToShown(page, target) {
  await page.locator(".nav-item", { hasText: "Dashboard" }).click();
  await page.locator('[data-screen="dashboard"]').waitFor({ timeout: WAIT_MS });
  return page.evaluate(clickToShown, target);
}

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

// The month editors: runs before the page's own script and marks every command the page sends.
function markSends() {
  const send = window.fetch;
  window.fetch = (...args) => {
    const match = /\/invoke\/([^/?#]+)$/.exec(String(args[0]));
    if (match) performance.mark(`sent-${decodeURIComponent(match[1])}`);
    return send(...args);
  };
}

// In the page: answers the milliseconds from the last mark `mark` to the moment an element matching
// `selector` whose text holds `text` is drawn (one frame after it is in the document).
function sentToDrawn([mark, selector, text]) {
  const found = () => [...document.querySelectorAll(selector)].some((el) => el.textContent.includes(text));
  return new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (!found()) return;
      observer.disconnect();
      requestAnimationFrame(() => {
        const marks = performance.getEntriesByName(mark);
        resolve(performance.now() - marks[marks.length - 1].startTime);
      });
    });
    observer.observe(document, { subtree: true, childList: true, characterData: true });
  });
}

// In the page: clicks the button named `name` and answers the milliseconds until `selector` is drawn.
function clickButtonToShown([name, selector]) {
  return new Promise((resolve) => {
    const button = [...document.querySelectorAll("button")].find(
      (b) => b.getAttribute("aria-label") === name,
    );
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (document.querySelector(selector) === null) return;
      observer.disconnect();
      requestAnimationFrame(() => resolve(performance.now() - start));
    });
    observer.observe(document, { subtree: true, childList: true });
    button.click();
  });
}

// Next month on the large plan: "✎" on a bill to its editor's fields, a typed amount's preview
// (sent after its 300 ms wait) to the drawn choices, and a transfer month's preview to its sentences.
async function measureMonthEditors(page, address) {
  await page.addInitScript(markSends);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-item", { hasText: "Cash Flow" }).click({ timeout: WAIT_MS });
  await page.locator(".checklist-item").first().waitFor({ timeout: WAIT_MS });
  await page.getByRole("button", { name: "Next month" }).click();
  await page.locator(".cf-status-strip", { hasText: "Forecast for" }).waitFor({ timeout: WAIT_MS });
  const bills = page.getByRole("region", { name: "Bills", exact: true });
  const edit = await bills
    .locator(".checklist-item:not(:has(.checklist-lock))")
    .first()
    .locator('button[title^="Edit "]')
    .getAttribute("aria-label");
  const label = edit.slice("Edit ".length);
  const opened = [];
  const choices = [];
  for (let run = 0; run < RUNS; run += 1) {
    opened.push(await page.evaluate(clickButtonToShown, [edit, ".slide-panel .cf-editor input"]));
    const amount = String(1000 + 37 * (run + 1));
    const shown = `$${Number(amount).toLocaleString("en-US")}.00`;
    const drawn = page.evaluate(sentToDrawn, [
      "sent-preview_bill_change",
      ".slide-panel .choice-title",
      shown,
    ]);
    await page.locator(".slide-panel input").nth(1).fill(amount);
    choices.push(await drawn);
    await page.keyboard.press("Escape");
    await page.locator(".slide-panel").waitFor({ state: "detached", timeout: WAIT_MS });
    console.log(
      `# month editors, run ${run + 1}: ✎ to the bill editor's fields ${opened[run].toFixed(1)} ms, ` +
        `preview_bill_change sent to choices drawn ${choices[run].toFixed(1)} ms`,
    );
  }
  console.log(
    `# month editors (bill "${label}"): median ✎ to fields ${median(opened).toFixed(1)} ms (target < 1000), ` +
      `median preview sent to choices ${median(choices).toFixed(1)} ms (target < 300)`,
  );

  const transfers = page.getByRole("region", { name: "Transfers", exact: true });
  const monthly = transfers.locator(".checklist-item", { hasText: "every month" }).first();
  if ((await monthly.count()) === 0) {
    console.log("# month editors: the large plan has no monthly transfer next month; no transfer figure");
    return;
  }
  const transferEdit = await monthly.locator('button[title^="Edit "]').getAttribute("aria-label");
  const transferLabel = transferEdit.slice("Edit ".length);
  const sentences = [];
  for (let run = 0; run < RUNS; run += 1) {
    await monthly.getByRole("button", { name: transferEdit, exact: true }).click();
    await page.getByRole("heading", { name: "Change this month" }).waitFor({ timeout: WAIT_MS });
    await page
      .locator(".slide-panel input")
      .first()
      .fill(String(50 + 11 * (run + 1)));
    const drawn = page.evaluate(sentToDrawn, [
      "sent-preview_transfer",
      ".slide-panel .transfer-preview",
      " ",
    ]);
    await page.locator(".slide-panel .choice input").first().check();
    sentences.push(await drawn);
    await page.keyboard.press("Escape");
    await page.locator(".slide-panel").waitFor({ state: "detached", timeout: WAIT_MS });
    console.log(
      `# month editors, run ${run + 1}: preview_transfer sent to sentences drawn ${sentences[run].toFixed(1)} ms`,
    );
  }
  console.log(
    `# month editors (transfer "${transferLabel}"): median preview_transfer sent to sentences ` +
      `${median(sentences).toFixed(1)} ms (target < 300)`,
  );
}

// Bills and Events on the large plan: nav click to the first bill row and to the first year group
// (targets under 1 s), and "Remove" on a scheduled change to its preview drawn (under 300 ms).
function clickToPreview() {
  return new Promise((resolve) => {
    const button = [...document.querySelectorAll(".schedule-row button")].find(
      (b) => b.textContent === "Remove",
    );
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (document.querySelector(".delete-text:not(.delete-waiting)") === null) return;
      observer.disconnect();
      requestAnimationFrame(() => resolve(performance.now() - start));
    });
    observer.observe(document, { subtree: true, childList: true });
    button.click();
  });
}

async function measureBillsEvents({ page, address, invoke }) {
  await readyProgram(invoke);
  const bill = (await invoke("list_bills")).find((b) => !b.is_auto_generated);
  await invoke("create_bill_schedule", {
    body: { bill_id: bill.id, effective_month: bill.start_month, amount: (bill.default_amount ?? 0) + 10 },
  });
  await openPage(page, address);
  const bills = [];
  const events = [];
  const previews = [];
  for (let run = 0; run < RUNS; run += 1) {
    bills.push(await navClickToShown(page, ["Bills", ".bill-view tbody tr"]));
    await page.locator(".bill-scheduled").first().click();
    previews.push(await page.evaluate(clickToPreview));
    await page.getByRole("button", { name: "Cancel" }).click();
    await page.keyboard.press("Escape");
    events.push(
      await page.evaluate(clickToShown, [
        "Events",
        ".event-view .grouped-table-year-header, .event-view .table-empty",
      ]),
    );
  }
  const rows = await invoke("list_bills");
  console.log(
    `# Bills (${rows.length} bills): median click to rows ${median(bills).toFixed(1)} ms (target < 1000); ` +
      `Events: median click to groups ${median(events).toFixed(1)} ms (target < 1000); ` +
      `Remove to preview ${median(previews).toFixed(1)} ms (target < 300)`,
  );
}

// Income on the large plan: nav click to the table's rows (under 1 s), and a typed change's
// `preview_income_change` (sent after the form's 300 ms wait) to its duration choices (under 300 ms).
async function measureIncome(page, address) {
  await page.addInitScript(markSends);
  await openPage(page, address);
  const opened = [];
  const previewed = [];
  for (let run = 0; run < RUNS; run += 1) {
    opened.push(await navClickToShown(page, ["Income", ".income-view tbody tr"]));
    await page.locator(".income-view tbody tr").first().getByRole("button", { name: "Adjustments" }).click();
    await page.getByRole("button", { name: "+ Add adjustment" }).click();
    const drawn = page.evaluate(sentToDrawn, [
      "sent-preview_income_change",
      'input[name="income-choice"]',
      "",
    ]);
    await page.getByPlaceholder("e.g. 5500 or 2%").fill(`${run + 2}%`);
    previewed.push(await drawn);
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    console.log(
      `# Income run ${run + 1}: rows after ${opened[run].toFixed(1)} ms, ` +
        `preview sent to choices drawn ${previewed[run].toFixed(1)} ms`,
    );
  }
  const rows = await page.locator(".income-view tbody tr").count();
  console.log(
    `# Income (${rows} streams): median click to rows ${median(opened).toFixed(1)} ms (target < 1000), ` +
      `median preview sent to choices drawn ${median(previewed).toFixed(1)} ms (target < 300)`,
  );
}

// The Accounts screen: from the nav click to its table rows (target < 1 s), from "Close…" to the
// drawn answer of the check, and from "Delete…" of an unused account to the drawn preview (targets
// < 300 ms). In the page: clicks the button reading `text` inside `scope` and answers the
// milliseconds until `selector` is drawn.
function buttonToShown([scope, text, selector]) {
  return new Promise((resolve) => {
    const button = [...document.querySelectorAll(`${scope} button`)].find((b) => b.textContent === text);
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (document.querySelector(selector) === null) return;
      observer.disconnect();
      requestAnimationFrame(() => resolve(performance.now() - start));
    });
    observer.observe(document, { subtree: true, childList: true, attributes: true });
    button.click();
  });
}

async function measureAccounts(page, address, invoke) {
  const spare = "Measured spare";
  await invoke("create_account", { body: { name: spare, type: "checking", current_balance: 0 } });
  await openPage(page, address);
  const [opened, checked, previewed] = [[], [], []];
  const spareRow = `.accounts-view tbody tr:has(.accounts-name:text-is("${spare}"))`;
  for (let run = 0; run < RUNS; run += 1) {
    opened.push(await navClickToShown(page, ["Accounts", ".accounts-view .data-table tbody tr"]));
    // The first row's account is used by the plan's items: the check lists them.
    checked.push(
      await page.evaluate(buttonToShown, [
        ".accounts-view tbody tr:first-child",
        "Close…",
        ".end-close-dialog .btn-primary",
      ]),
    );
    await page.keyboard.press("Escape");
    await page.locator(spareRow).getByRole("button", { name: "Edit" }).click();
    previewed.push(
      await page.evaluate(buttonToShown, [
        ".slide-panel",
        "Delete…",
        ".delete-confirm .btn-danger:not([disabled])",
      ]),
    );
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    console.log(
      `# Accounts, run ${run + 1}: rows after ${opened[run].toFixed(1)} ms, close check after ` +
        `${checked[run].toFixed(1)} ms, delete preview after ${previewed[run].toFixed(1)} ms`,
    );
  }
  const rows = await page.locator(".accounts-view tbody tr").count();
  console.log(
    `# Accounts (${rows} rows): median nav click to rows ${median(opened).toFixed(1)} ms (target < 1000), ` +
      `Close… to the check ${median(checked).toFixed(1)} ms, Delete… to the preview ` +
      `${median(previewed).toFixed(1)} ms (targets < 300)`,
  );
}

// In the page: clicks "Add cutoff" in the open panel and answers the milliseconds until the chart's
// projections have run again and their lines are drawn (its spinner came and went, one frame later).
function cutoffToRedrawn() {
  return new Promise((resolve) => {
    const button = [...document.querySelectorAll(".slide-panel button")].find(
      (b) => b.textContent.trim() === "Add cutoff",
    );
    const start = performance.now();
    let projecting = false;
    const observer = new MutationObserver(() => {
      if (document.querySelector(".harvest-chart-title .spinner") !== null) projecting = true;
      else if (projecting) {
        observer.disconnect();
        requestAnimationFrame(() => resolve(performance.now() - start));
      }
    });
    observer.observe(document, { subtree: true, childList: true });
    button.click();
  });
}

async function measureHarvest(page, address, invoke) {
  for (const label of ["Retire 2030", "Part time", "Move abroad"]) {
    await invoke("create_sandbox", { body: { label } });
  }
  const [stream] = await invoke("list_income_streams");
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-item").first().waitFor({ timeout: WAIT_MS });
  const opened = [];
  const redrawn = [];
  for (let run = 0; run < RUNS; run += 1) {
    opened.push(await navClickToShown(page, ["Harvest", ".harvest-live-line"]));
    await page.locator(".harvest-sandbox-line").nth(2).waitFor({ timeout: WAIT_MS });
    const stopIncome = page.locator(".harvest-section", { hasText: "Stop existing income" });
    await stopIncome.getByRole("button", { name: "+ Add" }).click();
    await page.locator(".slide-panel select").selectOption(String(stream.id));
    await page.locator(".slide-panel .month-picker-button").click();
    await page.locator(".month-picker-menu").getByTitle("Next year").click();
    await page.locator(".month-picker-menu .month-picker-month").nth(run).click();
    redrawn.push(await page.evaluate(cutoffToRedrawn));
    console.log(
      `# Harvest, run ${run + 1} (load average ${loadavg()[0].toFixed(1)}): live line after ${opened[run].toFixed(1)} ms, ` +
        `lines drawn again ${redrawn[run].toFixed(1)} ms after saving the cut-off`,
    );
  }
  const lines = await page.locator(".harvest-sandbox-line").count();
  check(lines === 3, `${lines} sandbox lines`);
  console.log(
    `# Harvest (3 sandboxes): median nav click to live line ${median(opened).toFixed(1)} ms (target < 1000), ` +
      `median cut-off saved to lines drawn ${median(redrawn).toFixed(1)} ms (target < 300)`,
  );
}

await measureOnLargePlan("measure-screens", {
  tests: [
    [
      `Cash Flow: sidebar click to the first row, and a tick to the row shown done, ${RUNS} times`,
      async ({ page, address, invoke }) => {
        await readyProgram(invoke);
        await openPage(page, address);
        const opened = [];
        const ticked = [];
        for (let run = 0; run < RUNS; run += 1) {
          opened.push(await navClickToShown(page, ["Cash Flow", ".checklist-item"]));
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
    ["Bills and Events on the large plan", measureBillsEvents],
    [
      "the Cash Flow month editors on the large plan",
      async ({ page, address, invoke }) => {
        await readyProgram(invoke);
        await measureMonthEditors(page, address);
      },
    ],
    [
      `Accounts: nav click to rows, Close… to the check, Delete… to the preview, ${RUNS} times`,
      async ({ page, address, invoke }) => {
        await readyProgram(invoke);
        await measureAccounts(page, address, invoke);
      },
    ],
    [
      "Prune on the large plan",
      async ({ page, address, invoke }) => {
        await readyProgram(invoke);
        await measurePrune(page, address, "large plan");
      },
    ],
    [
      "Income on the large plan",
      async ({ page, address, invoke }) => {
        await readyProgram(invoke);
        await measureIncome(page, address);
      },
    ],
    [
      "Harvest on the large plan with three sandboxes",
      async ({ page, address, invoke }) => {
        await readyProgram(invoke);
        await page.setViewportSize({ width: 1280, height: 800 });
        await measureHarvest(page, address, invoke);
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
          await readyProgram(invoke);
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
