#!/usr/bin/env node
// Measures, on the large test plan in Chromium, what opening a drop-down costs: the series ⚙ and the
// accounts' ⚙ menus on the Dashboard, a transfer's month picker and a milestone's calendar, each
// opened by a click with its screen at rest at its top (the Dashboard's menus, some 600 px tall
// below a ⚙ low in the window, have the screen scrolled to show them whole), and both ⚙ once more
// at the window's top, where their menus fit as they stand (as they did before they were placed:
// the same drawing either way). For each opening: the layouts the engine made (Chromium's own count,
// from the click until the frame that shows it and its placement are done), the style
// recalculations, and the time from the click to the drop-down placed and to that frame drawn
// (open-time.js, the same look the window's measurement uses). Not a pass/fail test: it prints the medians.
//
//   TALLYROOST_BIN=$PWD/build/release/tallyroost node frontend/e2e/measure-drop-downs.mjs
//
// Another build's program may be measured the same way (TALLYROOST_BIN naming it, and
// TALLYROOST_PLAN_WRITER this build's tr_write_large_plan).

import { readFileSync } from "node:fs";
import { loadavg } from "node:os";
import { STEP_TIMEOUT_MS, check, settle } from "./harness.mjs";
import { readyProgram } from "./helpers.mjs";
import { measureOnLargePlan, median } from "./large-plan.mjs";

const RUNS = 9;
const OPEN_TIME = readFileSync(new URL("./open-time.js", import.meta.url), "utf8");

// What is opened: the screen, what shows the opener, the opener and its drop-down.
const OPENINGS = [
  {
    name: "Dashboard: the series ⚙ menu",
    screen: "Dashboard",
    ready: (page) => page.locator(".balance-table").waitFor({ timeout: 60_000 }),
    opener: (page) => page.getByTitle("Choose which names to show above the chart", { exact: true }),
    menu: ".pill-picker-menu",
  },
  {
    name: "Dashboard, the ⚙ at the window's top: the series ⚙ menu",
    screen: "Dashboard",
    ready: (page) => page.locator(".balance-table").waitFor({ timeout: 60_000 }),
    opener: (page) => page.getByTitle("Choose which names to show above the chart", { exact: true }),
    menu: ".pill-picker-menu",
    atTop: true,
  },
  {
    name: "Dashboard: the accounts' ⚙ menu",
    screen: "Dashboard",
    ready: (page) => page.locator(".balance-table").waitFor({ timeout: 60_000 }),
    opener: (page) => page.getByTitle("Choose which accounts to show", { exact: true }),
    menu: ".acct-picker-menu",
  },
  {
    name: "Dashboard, the ⚙ at the window's top: the accounts' ⚙ menu",
    screen: "Dashboard",
    ready: (page) => page.locator(".balance-table").waitFor({ timeout: 60_000 }),
    opener: (page) => page.getByTitle("Choose which accounts to show", { exact: true }),
    menu: ".acct-picker-menu",
    atTop: true,
  },
  {
    name: "Transfers → + Add transfer: the month picker",
    screen: "Transfers",
    ready: async (page) => {
      await page.getByRole("button", { name: "+ Add transfer" }).click();
      await page.getByRole("heading", { name: "New transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
    },
    opener: (page) => page.locator(".slide-panel .month-picker-button").first(),
    menu: ".month-picker-menu",
  },
  {
    name: "Events → + Add milestone: the date field's calendar",
    screen: "Events",
    ready: async (page) => {
      await page.getByRole("button", { name: "+ Add milestone" }).click();
      await page.locator(".slide-panel .date-field-button").waitFor({ timeout: STEP_TIMEOUT_MS });
    },
    opener: (page) => page.locator(".slide-panel .date-field-button").first(),
    menu: ".date-picker-menu",
  },
];

async function metrics(cdp) {
  const { metrics: list } = await cdp.send("Performance.getMetrics");
  return Object.fromEntries(list.map(({ name, value }) => [name, value]));
}

// Two frames, so that a placement the engine's size watch asks for after the first is counted.
const frames = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));

async function measure(page, address, invoke, opening) {
  await readyProgram(invoke);
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-item", { hasText: opening.screen }).click({ timeout: 60_000 });
  await page.locator(".nav-active", { hasText: opening.screen }).waitFor({ timeout: 60_000 });
  await opening.ready(page);
  await settle(page);
  const opener = opening.opener(page);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.evaluate(OPEN_TIME);
  const figures = [];
  for (let run = 0; run < RUNS; run += 1) {
    // Each from the screen and panel at their top (or the opener at the window's top): an opening
    // that scrolls them to show its box would leave them scrolled.
    await page.evaluate(() => {
      for (const box of document.querySelectorAll(".main-content, .panel-body")) box.scrollTop = 0;
    });
    if (opening.atTop) await opener.evaluate((el) => el.scrollIntoView({ block: "start" }));
    await settle(page);
    const box = await opener.boundingBox();
    check(box !== null, `${opening.name}: no opener`);
    await page.evaluate((selector) => globalThis.tallyroostOpenTime.arm(selector), opening.menu);
    const before = await metrics(cdp);
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => globalThis.tallyroostOpenTime.taken() !== null, null, {
      timeout: STEP_TIMEOUT_MS,
    });
    await frames(page);
    const after = await metrics(cdp);
    const { placed, drawn } = await page.evaluate(() => globalThis.tallyroostOpenTime.taken());
    figures.push({
      placed,
      drawn,
      layouts: after.LayoutCount - before.LayoutCount,
      styles: after.RecalcStyleCount - before.RecalcStyleCount,
      layoutMs: (after.LayoutDuration - before.LayoutDuration) * 1000,
    });
    await page.keyboard.press("Escape");
    await page.locator(opening.menu).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    // Each opening from a mouse user's rest: the opener focused by that Escape keeps the ring of
    // the keys until the next press takes it off (see tr_measure_window_drop_downs).
    await page.evaluate(() => document.activeElement?.blur());
  }
  await cdp.detach();
  const of = (key) => median(figures.map((f) => f[key]));
  console.log(
    `# ${opening.name}: median ${of("layouts")} layouts (${figures.map((f) => f.layouts).join(" ")}), ` +
      `${of("styles")} style recalculations, ${of("layoutMs").toFixed(1)} ms laying out; from the click ` +
      `${of("placed").toFixed(1)} ms to placed, ${of("drawn").toFixed(1)} ms to the frame drawn ` +
      `(load average ${loadavg()[0].toFixed(1)})`,
  );
}

await measureOnLargePlan("measure-drop-downs", {
  tests: OPENINGS.map((opening) => [
    `${opening.name}, ${RUNS} openings`,
    ({ page, address, invoke }) => measure(page, address, invoke, opening),
  ]),
});
