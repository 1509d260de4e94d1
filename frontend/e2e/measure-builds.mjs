#!/usr/bin/env node
// Measures two builds of the program side by side on the large test plan, their runs interleaved
// (each run measures both, in turn first), and prints the medians. In Chromium: the Dashboard's
// opening (the page's main-thread work, as processor time, from the address opened until the
// screen has settled; its layouts, those a script forced; its first content and its first drawn
// chart line), each other screen's opening from the Dashboard by its sidebar entry (work and
// layouts), one Tab press on Bills (work, layouts, and the time from the key to the next drawn
// frame) and one move of the pointer across the Dashboard's chart with its tool tip (work and
// layouts). In the program's own window (WebKitGTK under a virtual display, real keys through
// xdotool): one Tab press on Bills (the processor time of the program and its display beyond what
// they use meanwhile without a key, and the time from the key to the next drawn frame).
// `--chromium` or `--window` measures only there. Not a pass/fail test: it prints the figures.
//
//   node frontend/e2e/measure-builds.mjs BEFORE_BIN AFTER_BIN... [--names a,b,...] [--runs N]
//       [--chromium|--window] [--profile]
//
// More than two builds are measured side by side alike (`--names` heads their columns). The plan is
// written by tr_write_large_plan beside the last build's program (or TALLYROOST_PLAN_WRITER).
// `--profile` also prints, per build, the page's functions that took the most time in Chromium
// over the Dashboard's opening and over the Tab presses.

import { spawn } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";
import { CHROMIUM, CHROMIUM_FLAGS, makeInvoke, startProgram, stopProgram } from "./harness.mjs";
import { readyProgram } from "./helpers.mjs";
import { median, writeLargePlan } from "./large-plan.mjs";

const args = process.argv.slice(2);
const option = (name) => args.includes(name);
const runsAt = args.indexOf("--runs");
const RUNS = runsAt >= 0 ? Number(args[runsAt + 1]) : 7;
const namesAt = args.indexOf("--names");
// The options' own values are no programs.
const values = new Set([runsAt, namesAt].filter((at) => at >= 0).map((at) => at + 1));
const bins = args.filter((a, i) => !a.startsWith("--") && !values.has(i));
if (bins.length < 2) {
  console.log(
    "usage: measure-builds.mjs BEFORE_BIN AFTER_BIN... [--names a,b,...] [--runs N] [--chromium|--window] [--profile]",
  );
  process.exit(2);
}
const NAMES =
  namesAt >= 0
    ? args[namesAt + 1].split(",")
    : bins.length === 2
      ? ["before", "after"]
      : bins.map((_, i) => `build ${i + 1}`);
const BUILDS = bins.map((bin, i) => ({ name: NAMES[i] ?? `build ${i + 1}`, bin }));
// Each build's figures of one measurement, a list a build.
const perBuild = () => Object.fromEntries(BUILDS.map((b) => [b.name, []]));
// The order of the builds in run `r`: each comes first in turn.
const inTurn = (list, r) => list.map((_, i) => list[(i + r) % list.length]);
const IN_CHROMIUM = !option("--window") || option("--chromium");
const IN_WINDOW = !option("--chromium") || option("--window");
const SIZE = { width: 1366, height: 768 };
const PRESSES = 30;
// The kernel's clock ticks of /proc/PID/stat.
const TICKS_PER_SECOND = 100;
const WAIT_MS = 60_000;
// How long after the first chart line the Dashboard's opening is still counted: the work that
// follows its drawing (fitting the table's names, placing what watches sizes) is part of it.
const SETTLE_MS = 1500;

// The categories of Chromium's trace that name each task of the page's main thread, each layout
// and style pass, and where a script forced one.
const TRACE_CATEGORIES = [
  "toplevel",
  "devtools.timeline",
  "disabled-by-default-devtools.timeline",
  "disabled-by-default-devtools.timeline.stack",
  "blink.user_timing",
];

// The figures of a trace taken while only the measured page ran: the main thread's busy time (its
// top-level tasks), and the time and number of its layouts and style passes.
function traceFigures(buffer) {
  const events = JSON.parse(buffer.toString("utf8")).traceEvents ?? [];
  const main = new Set(
    events
      .filter((e) => e.ph === "M" && e.name === "thread_name" && e.args?.name === "CrRendererMain")
      .map((e) => `${e.pid}:${e.tid}`),
  );
  const onMain = events.filter((e) => e.ph === "X" && main.has(`${e.pid}:${e.tid}`));
  // The processor time of each top-level task (its thread time: on a busy machine the wall time
  // also counts the time the thread waited for a core); a task inside another is not counted twice.
  let busy = 0;
  let end = -Infinity;
  const tasks = onMain.filter((e) => e.name === "RunTask" || e.name === "ThreadControllerImpl::RunTask");
  for (const task of tasks.sort((a, b) => a.ts - b.ts)) {
    if (task.ts < end) continue;
    busy += task.tdur ?? task.dur ?? 0;
    end = task.ts + (task.dur ?? 0);
  }
  const sum = (name) =>
    onMain.filter((e) => e.name === name).reduce((t, e) => t + (e.tdur ?? e.dur ?? 0), 0) / 1000;
  const count = (name) => onMain.filter((e) => e.name === name).length;
  // A layout forced by a script carries the script's stack.
  const forced = onMain.filter((e) => e.name === "Layout" && e.args?.beginData?.stackTrace?.length > 0);
  return {
    busy: busy / 1000,
    layout: sum("Layout"),
    layouts: count("Layout"),
    forced: forced.length,
    forcedBy: forced.map((e) => {
      const top = e.args.beginData.stackTrace[0];
      return `${top.functionName || "(anonymous)"}@${top.lineNumber}:${top.columnNumber}`;
    }),
    style: sum("UpdateLayoutTree"),
    styles: count("UpdateLayoutTree"),
    script: sum("FunctionCall") + sum("EvaluateScript") + sum("V8.Execute"),
  };
}

// The page's functions by the time spent in them (their own, not their callees'), from a CPU
// profile: the ten largest, as "name (file:line) ms".
function topFunctions(profile) {
  const own = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const deltas = profile.timeDeltas ?? [];
  for (let i = 0; i < (profile.samples ?? []).length; i += 1) {
    const node = byId.get(profile.samples[i]);
    const frame = node.callFrame;
    if (frame.url === "" && frame.functionName !== "(garbage collector)") continue;
    const key = `${frame.functionName || "(anonymous)"} (${frame.url.split("/").pop()}:${frame.lineNumber + 1})`;
    own.set(key, (own.get(key) ?? 0) + (deltas[i + 1] ?? 0) / 1000);
  }
  return [...own.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 10)
    .map(([k, ms]) => `${k} ${ms.toFixed(1)} ms`);
}

// Runs before the page's own script: marks the first chart line once it is drawn.
function markChart() {
  const observer = new MutationObserver(() => {
    if (document.querySelector(".chart-line") === null) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => performance.mark("chart-line-drawn"), 0));
  });
  observer.observe(document, { subtree: true, childList: true });
}

// Runs in the page: records, for every key pressed, the milliseconds from the key to the end of the
// next frame drawn after it (a task queued from that frame's animation callback runs after it).
function watchKeys() {
  window.__keyTimes = [];
  window.addEventListener(
    "keydown",
    (event) => {
      const start = performance.now();
      requestAnimationFrame(() => setTimeout(() => window.__keyTimes.push(performance.now() - start), 0));
      void event;
    },
    true,
  );
}

async function startBuild(build, planDb) {
  const folder = mkdtempSync(join(tmpdir(), `tallyroost-measure-${build.name}-`));
  copyFileSync(planDb, join(folder, "tallyroost.db"));
  const program = startProgram(build.bin, folder, {}, { ownNamespace: true });
  const address = await program.ready;
  await readyProgram(makeInvoke(address));
  return { ...build, folder, program, address };
}

async function stopBuild(build) {
  await stopProgram(build.program.child);
  rmSync(build.folder, { recursive: true, force: true });
}

// One opening of the Dashboard in a fresh browser context (nothing cached), traced.
async function openDashboard(browser, build, profile) {
  const context = await browser.newContext({ viewport: SIZE });
  const page = await context.newPage();
  await page.addInitScript(markChart);
  const cdp = profile ? await context.newCDPSession(page) : null;
  if (cdp) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.start");
  }
  await browser.startTracing(page, { categories: TRACE_CATEGORIES });
  await page.goto(build.address, { waitUntil: "load", timeout: WAIT_MS });
  await page.waitForFunction(() => performance.getEntriesByName("chart-line-drawn").length > 0, null, {
    timeout: WAIT_MS,
  });
  await page.waitForTimeout(SETTLE_MS);
  const trace = traceFigures(await browser.stopTracing());
  const marks = await page.evaluate(() => ({
    firstContent: performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? NaN,
    chart: performance.getEntriesByName("chart-line-drawn")[0].startTime,
  }));
  const functions = cdp ? topFunctions((await cdp.send("Profiler.stop")).profile) : null;
  await context.close();
  return { ...trace, ...marks, functions };
}

// The screens whose opening is measured: the sidebar entry, and what shows the screen is drawn.
const SCREENS = [
  ["Cash Flow", ".checklist-item"],
  ["Accounts", ".accounts-view tbody tr"],
  ["Income", ".income-view tbody tr"],
  ["Bills", ".bill-view tbody tr"],
  ["Transfers", ".transfer-view tbody tr, .transfer-view .table-empty"],
  ["Events", ".event-view .grouped-table-year-header, .event-view .table-empty"],
  ["Prune", ".strategy-tile"],
  ["Harvest", ".harvest-view"],
];

// Each screen of SCREENS opened from the Dashboard by its sidebar entry in one page, traced from
// the click until the screen has settled.
async function openScreens(browser, build) {
  const context = await browser.newContext({ viewport: SIZE });
  const page = await context.newPage();
  await page.addInitScript(markChart);
  await page.goto(build.address, { waitUntil: "load", timeout: WAIT_MS });
  const figures = {};
  for (const [label, selector] of SCREENS) {
    await page.locator(".nav-item", { hasText: "Dashboard" }).click({ timeout: WAIT_MS });
    await page.locator('[data-screen="dashboard"] .chart-line').first().waitFor({ timeout: WAIT_MS });
    await page.waitForTimeout(SETTLE_MS);
    await browser.startTracing(page, { categories: TRACE_CATEGORIES });
    await page.locator(".nav-item", { hasText: label }).click({ timeout: WAIT_MS });
    await page.locator(selector).first().waitFor({ timeout: WAIT_MS });
    await page.waitForTimeout(SETTLE_MS);
    figures[label] = traceFigures(await browser.stopTracing());
  }
  await context.close();
  return figures;
}

// The pointer moved across the Dashboard's chart in MOVES steps, its tool tip following it, traced.
const MOVES = 40;

async function hoverChart(browser, build) {
  const context = await browser.newContext({ viewport: SIZE });
  const page = await context.newPage();
  await page.addInitScript(markChart);
  await page.goto(build.address, { waitUntil: "load", timeout: WAIT_MS });
  await page.waitForFunction(() => performance.getEntriesByName("chart-line-drawn").length > 0, null, {
    timeout: WAIT_MS,
  });
  await page.waitForTimeout(SETTLE_MS);
  const chart = page.locator(".chart-svg");
  await chart.scrollIntoViewIfNeeded();
  await page.waitForTimeout(SETTLE_MS);
  const box = await chart.boundingBox();
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + box.width * 0.12, y);
  await page.locator(".chart-tooltip").waitFor({ timeout: WAIT_MS });
  await browser.startTracing(page, { categories: TRACE_CATEGORIES });
  for (let move = 0; move < MOVES; move += 1) {
    await page.mouse.move(box.x + box.width * (0.12 + (0.84 * move) / MOVES), y);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  }
  const trace = traceFigures(await browser.stopTracing());
  await context.close();
  return { busy: trace.busy / MOVES, layouts: trace.layouts / MOVES, forced: trace.forced / MOVES };
}

// Tab pressed PRESSES times on Bills from its first control, each press left to settle, traced.
async function tabOnBills(browser, build, profile) {
  const context = await browser.newContext({ viewport: SIZE });
  const page = await context.newPage();
  await page.goto(build.address, { waitUntil: "load", timeout: WAIT_MS });
  await page.locator(".nav-item", { hasText: "Bills" }).click({ timeout: WAIT_MS });
  await page.locator(".bill-view tbody tr").first().waitFor({ timeout: WAIT_MS });
  await page.waitForTimeout(SETTLE_MS);
  await page.evaluate(watchKeys);
  await page.locator(".bill-view button").first().focus();
  const cdp = profile ? await context.newCDPSession(page) : null;
  if (cdp) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.start");
  }
  await browser.startTracing(page, { categories: TRACE_CATEGORIES });
  for (let press = 0; press < PRESSES; press += 1) {
    await page.keyboard.press("Tab");
    await page.waitForFunction((n) => window.__keyTimes.length > n, press, { timeout: WAIT_MS });
    // The focus's view looks once more a frame later; the next key waits for it.
    await page.waitForTimeout(60);
  }
  const trace = traceFigures(await browser.stopTracing());
  const times = await page.evaluate(() => window.__keyTimes);
  const functions = cdp ? topFunctions((await cdp.send("Profiler.stop")).profile) : null;
  await context.close();
  return {
    busy: trace.busy / PRESSES,
    layouts: trace.layouts / PRESSES,
    forced: trace.forced / PRESSES,
    forcedBy: trace.forcedBy,
    style: trace.style / PRESSES,
    layout: trace.layout / PRESSES,
    key: median(times),
    functions,
  };
}

// ----- The program's own window: WebKitGTK under a virtual display, reached through its inspector.

function waitLine(child, pattern, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no line matching ${pattern}`)), ms);
    createInterface({ input: child.stdout }).on("line", (line) => {
      if (pattern.test(line)) {
        clearTimeout(timer);
        resolve(line);
      }
    });
  });
}

function run(tool, toolArgs, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(tool, toolArgs, {
      env: { ...process.env, ...env },
      stdio: ["ignore", "pipe", "inherit"],
    });
    let out = "";
    child.stdout.on("data", (d) => (out += d));
    child.on("exit", (code) =>
      code === 0 ? resolve(out) : reject(new Error(`${tool} ${toolArgs.join(" ")}: ${code}`)),
    );
  });
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A connection to the page of the window's inspector: `evaluate(expression)` answers its value.
async function inspectPage(port) {
  const WebSocketClass = globalThis.WebSocket ?? (await import("undici")).WebSocket;
  let path = null;
  for (let tries = 0; path === null; tries += 1) {
    try {
      const listing = await (await fetch(`http://127.0.0.1:${port}/`)).text();
      path = /\/socket\/\d+\/\d+\/WebPage/.exec(listing)?.[0] ?? null;
    } catch {
      // Not listening yet.
    }
    if (path === null) {
      if (tries > 600) throw new Error("the inspector never listed the page");
      await pause(100);
    }
  }
  const socket = new WebSocketClass(`ws://127.0.0.1:${port}${path}`);
  let target = null;
  let nextId = 1;
  const waiting = new Map();
  const targetReady = new Promise((resolve) => {
    socket.addEventListener("message", (event) => {
      const message = JSON.parse(String(event.data));
      if (message.method === "Target.targetCreated") {
        target = message.params.targetInfo.targetId;
        resolve();
      } else if (message.method === "Target.dispatchMessageFromTarget") {
        const reply = JSON.parse(message.params.message);
        waiting.get(reply.id)?.(reply);
        waiting.delete(reply.id);
      }
    });
  });
  await new Promise((resolve, reject) => {
    socket.addEventListener("open", resolve);
    socket.addEventListener("error", reject);
  });
  await targetReady;
  const evaluate = (expression) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      waiting.set(id, (reply) => {
        const result = reply.result;
        if (reply.error || result?.wasThrown) reject(new Error(JSON.stringify(reply.error ?? result.result)));
        else resolve(result.result.value);
      });
      const inner = { id, method: "Runtime.evaluate", params: { expression, returnByValue: true } };
      socket.send(
        JSON.stringify({
          id: nextId++,
          method: "Target.sendMessageToTarget",
          params: { targetId: target, message: JSON.stringify(inner) },
        }),
      );
    });
  const waitFor = async (expression, ms = WAIT_MS) => {
    const until = Date.now() + ms;
    for (;;) {
      const value = await evaluate(expression).catch(() => null);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out waiting for ${expression}`);
      await pause(100);
    }
  };
  return { evaluate, waitFor, close: () => socket.close() };
}

// The program of `build` in its window on a display of its own (and, as the browser tests' programs,
// in namespaces of its own where the machine allows, so that it sees no other copy), its page
// reached by `page`.
async function startWindow(build, planDb) {
  const folder = mkdtempSync(join(tmpdir(), `tallyroost-window-${build.name}-`));
  copyFileSync(planDb, join(folder, "tallyroost.db"));
  const xvfb = spawn(
    "/usr/bin/Xvfb",
    ["-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"],
    { stdio: ["ignore", "pipe", "ignore"] },
  );
  const started = { ...build, folder, xvfb, program: null, page: null };
  try {
    const display = `:${(await waitLine(xvfb, /^\d+$/, 60_000)).trim()}`;
    const port = 20000 + Math.floor(Math.random() * 20000);
    started.program = startProgram(
      build.bin,
      folder,
      {
        TALLYROOST_HEADLESS: "",
        DISPLAY: display,
        WAYLAND_DISPLAY: "",
        WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${port}`,
        // Under Xvfb, with no GPU, the web view draws only without its DMA-BUF renderer.
        WEBKIT_DISABLE_DMABUF_RENDERER: "1",
        NO_AT_BRIDGE: "1",
      },
      { ownNamespace: true },
    );
    // A window prints no address.
    started.program.ready.catch(() => {});
    started.page = await inspectPage(port);
    const { page } = started;
    await page.waitFor("document.querySelector('.nav-item') !== null");
    started.display = { DISPLAY: display };
    let window = "";
    while (window === "") {
      const found = await run(
        "/usr/bin/xdotool",
        ["search", "--onlyvisible", "--class", "tallyroost"],
        started.display,
      ).catch(() => "");
      window = found.trim().split("\n")[0];
      if (window === "") await pause(100);
    }
    started.window = window;
    await run(
      "/usr/bin/xdotool",
      ["windowsize", window, String(SIZE.width), String(SIZE.height)],
      started.display,
    );
    await page.waitFor(`window.innerWidth === ${SIZE.width} && window.innerHeight === ${SIZE.height}`);
    // The question about update checks, answered once through the page's bridge.
    await page.evaluate(
      "window.webkit.messageHandlers.tallyroost.postMessage({ key: window.__TALLYROOST__.key, " +
        "cmd: 'set_update_check', args: { enabled: false } }), 0",
    );
    return started;
  } catch (e) {
    await stopWindow(started);
    throw e;
  }
}

async function stopWindow(w) {
  w.page?.close();
  if (w.program) await stopProgram(w.program.child);
  const ended = new Promise((resolve) => w.xvfb.once("exit", resolve));
  w.xvfb.kill("SIGTERM");
  await ended;
  rmSync(w.folder, { recursive: true, force: true });
}

// The processor time, in milliseconds, used so far by the process `root` and every process it
// started (the web view's page, network and drawing processes), as /proc counts it.
function processorMs(root) {
  const parents = new Map();
  const times = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(name), Number(fields[1]));
      times.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch {
      // Gone meanwhile.
    }
  }
  let ticks = 0;
  for (const [pid, time] of times) {
    for (let up = pid, hops = 0; up > 1 && hops < 64; up = parents.get(up) ?? 0, hops += 1) {
      if (up === root) {
        ticks += time;
        break;
      }
    }
  }
  return (ticks * 1000) / TICKS_PER_SECOND;
}

// Tab pressed PRESSES times on Bills in the window from its first control, by real keys: the time
// from each key to the next drawn frame, and the processor time of the program and its X server per
// press beyond what they use meanwhile without a key (the sidebar's flower sways all the time).
async function tabInWindow(w) {
  const { page } = w;
  const used = () => processorMs(w.program.child.pid) + processorMs(w.xvfb.pid);
  await page.evaluate("location.reload(), 0");
  await pause(500);
  await page.waitFor("document.querySelector('.nav-item') !== null");
  await page.evaluate(
    "[...document.querySelectorAll('.nav-item')].find((e) => e.textContent.includes('Bills')).click(), 0",
  );
  await page.waitFor("document.querySelector('.bill-view tbody tr') !== null");
  await pause(SETTLE_MS);
  await page.evaluate(`(${watchKeys})(), document.querySelector('.bill-view button').focus(), 0`);
  await run("/usr/bin/xdotool", ["windowfocus", "--sync", w.window], w.display);
  const start = performance.now();
  const before = used();
  for (let press = 0; press < PRESSES; press += 1) {
    await run("/usr/bin/xdotool", ["key", "Tab"], w.display);
    await page.waitFor(`window.__keyTimes.length > ${press}`);
    await pause(60);
  }
  const pressing = used() - before;
  const idleFrom = used();
  await pause(performance.now() - start);
  const idle = used() - idleFrom;
  return { key: median(await page.evaluate("window.__keyTimes")), processor: (pressing - idle) / PRESSES };
}

// ----- The runs, interleaved: each run measures both builds, in turn first.

const fmt = (n, digits = 1) => (Number.isFinite(n) ? n.toFixed(digits) : "–");

// A row per figure, a column per build; a row with a second figure (`pickToo`) shows both, "a / b".
function printTable(title, rows, results) {
  console.log(`\n${title} (medians of ${RUNS} runs)`);
  console.log(`  ${"".padEnd(44)}${BUILDS.map((b) => b.name.padStart(12)).join("")}`);
  for (const [label, pick, digits, pickToo] of rows) {
    const cells = BUILDS.map((b) => {
      const first = fmt(median(results[b.name].map(pick)), digits);
      return (pickToo ? `${first} / ${fmt(median(results[b.name].map(pickToo)), 0)}` : first).padStart(12);
    });
    console.log(`  ${label.padEnd(44)}${cells.join("")}`);
  }
}

function printProfile(title, results) {
  for (const b of BUILDS) {
    const last = results[b.name].at(-1);
    if (last.functions)
      console.log(`\n${title}, ${b.name}: most time in\n    ${last.functions.join("\n    ")}`);
    const forcedBy = new Map();
    for (const f of last.forcedBy ?? []) forcedBy.set(f, (forcedBy.get(f) ?? 0) + 1);
    if (forcedBy.size > 0)
      console.log(
        `${title}, ${b.name}: layouts forced by\n    ${[...forcedBy.entries()]
          .sort((a, c) => c[1] - a[1])
          .map(([f, n]) => `${f} ×${n}`)
          .join("\n    ")}`,
      );
  }
}

const planFolder = mkdtempSync(join(tmpdir(), "tallyroost-large-plan-"));
const planDb = join(planFolder, "plan.db");
const profile = option("--profile");
try {
  writeLargePlan(BUILDS.at(-1).bin, planDb);
  if (IN_CHROMIUM) await measureInChromium();
  if (IN_WINDOW) await measureInWindow();
} finally {
  rmSync(planFolder, { recursive: true, force: true });
}

async function measureInChromium() {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS });
  const started = [];
  try {
    for (const b of BUILDS) started.push(await startBuild(b, planDb));
    const dashboard = perBuild();
    const screens = perBuild();
    const tabs = perBuild();
    const hovers = perBuild();
    for (let r = 0; r < RUNS; r += 1) {
      const order = inTurn(started, r);
      for (const b of order) dashboard[b.name].push(await openDashboard(browser, b, profile));
      for (const b of order) screens[b.name].push(await openScreens(browser, b));
      for (const b of order) tabs[b.name].push(await tabOnBills(browser, b, profile));
      for (const b of order) hovers[b.name].push(await hoverChart(browser, b));
      console.log(
        `# run ${r + 1} (load ${loadavg()[0].toFixed(1)}): ` +
          BUILDS.map(
            (b) =>
              `${b.name}: Dashboard work ${fmt(dashboard[b.name][r].busy)} ms, chart ${fmt(dashboard[b.name][r].chart)} ms, ` +
              `Tab ${fmt(tabs[b.name][r].busy)} ms work, ${fmt(tabs[b.name][r].key)} ms to frame`,
          ).join("; "),
      );
    }
    printTable(
      "Chromium, the Dashboard's opening on the large plan at 1366×768",
      [
        ["page's main-thread work, processor time (ms)", (f) => f.busy],
        ["  of it layout (ms)", (f) => f.layout],
        ["  of it style (ms)", (f) => f.style],
        ["layouts", (f) => f.layouts, 0],
        ["  forced by a script", (f) => f.forced, 0],
        ["first content (ms after the address)", (f) => f.firstContent],
        ["first chart line drawn (ms after the address)", (f) => f.chart],
      ],
      dashboard,
    );
    printTable(
      "Chromium, a screen's opening from the Dashboard by its sidebar entry: main-thread work, processor time (ms) / layouts",
      SCREENS.map(([label]) => [`${label}`, (f) => f[label].busy, 0, (f) => f[label].layouts]),
      screens,
    );
    printTable(
      `Chromium, Tab on Bills, per press (${PRESSES} presses a run)`,
      [
        ["main-thread work, processor time (ms)", (f) => f.busy],
        ["  of it layout (ms)", (f) => f.layout],
        ["  of it style (ms)", (f) => f.style],
        ["layouts", (f) => f.layouts, 1],
        ["  forced by a script", (f) => f.forced, 1],
        ["key to the next drawn frame (ms)", (f) => f.key],
      ],
      tabs,
    );
    printTable(
      `Chromium, the pointer across the Dashboard's chart, its tool tip following, per move (${MOVES} moves a run)`,
      [
        ["main-thread work, processor time (ms)", (f) => f.busy],
        ["layouts", (f) => f.layouts, 1],
        ["  forced by a script", (f) => f.forced, 1],
      ],
      hovers,
    );
    if (profile) {
      printProfile("Dashboard's opening", dashboard);
      printProfile("Tab on Bills", tabs);
    }
  } finally {
    for (const b of started) await stopBuild(b);
    await browser.close();
  }
}

async function measureInWindow() {
  const windows = [];
  try {
    for (const b of BUILDS) windows.push(await startWindow(b, planDb));
    const tabs = perBuild();
    for (let r = 0; r < RUNS; r += 1) {
      const order = inTurn(windows, r);
      for (const w of order) tabs[w.name].push(await tabInWindow(w));
      console.log(
        `# window run ${r + 1} (load ${loadavg()[0].toFixed(1)}): ` +
          BUILDS.map(
            (b) => `${b.name} ${fmt(tabs[b.name][r].key)} ms, ${fmt(tabs[b.name][r].processor)} ms processor`,
          ).join("; "),
      );
    }
    printTable(
      `The program's window (WebKitGTK), Tab on Bills, per press (${PRESSES} presses a run)`,
      [
        ["processor time of the program and X (ms)", (f) => f.processor],
        ["key to the next drawn frame (ms)", (f) => f.key],
      ],
      tabs,
    );
  } finally {
    for (const w of windows) await stopWindow(w);
  }
}
