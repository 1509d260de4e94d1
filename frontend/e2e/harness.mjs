// What every browser test area shares: the headless program on a fresh data folder, Debian's
// Chromium driven by playwright-core, the page errors and commands each page sends, and `invoke`,
// which seeds data through the program's own command door.

import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";

const CHROMIUM = "/usr/bin/chromium";
const CHROMIUM_FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];
const READY_LINE = /^Tallyroost ready at (http:\/\/127\.0\.0\.1:\d+\/#key=\S+)$/;
const START_TIMEOUT_MS = 30_000;
export const STEP_TIMEOUT_MS = 15_000;

export class Failure extends Error {}

export function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// The single-instance guard counts every running program of this name of the same user, on any
// data folder: while another copy runs (another test run on this machine, say), a program started
// here finds start-up blocked.
const PROGRAM_NAMES = new Set(["tallyroost", "tallyroost-desk"]);
const QUIET_WAIT_MS = 120_000;

// Ids of the running processes that the guard counts as copies of the program.
export function runningCopies() {
  const ids = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (PROGRAM_NAMES.has(readFileSync(`/proc/${entry}/comm`, "utf8").trim())) ids.push(Number(entry));
    } catch {
      // The process ended while we looked.
    }
  }
  return ids;
}

// Waits a bounded time until no copy runs but those of `ours` (process ids); answers the ids of
// the copies still running then.
export async function waitForNoOtherCopies(ours = []) {
  const until = Date.now() + QUIET_WAIT_MS;
  for (;;) {
    const others = runningCopies().filter((pid) => !ours.includes(pid));
    if (others.length === 0 || Date.now() >= until) return others;
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}

// Where the machine allows it, a program can run in a process-id namespace of its own with its own
// /proc: it neither sees nor is seen by other copies, so areas that do not test the guard can run
// side by side. `unshare` itself ignores SIGTERM; the program is signalled directly.
const UNSHARE = "/usr/bin/unshare";
const UNSHARE_ARGS = ["--pid", "--fork", "--mount-proc", "--kill-child=SIGTERM"];
export const OWN_NAMESPACES =
  existsSync(UNSHARE) && spawnSync(UNSHARE, [...UNSHARE_ARGS, "/bin/true"], { stdio: "ignore" }).status === 0;

// The host's id of the program: `child` itself, or the one child of `unshare`.
function programId(child) {
  if (!child.ownNamespace) return child.pid;
  try {
    const ids = readFileSync(`/proc/${child.pid}/task/${child.pid}/children`, "utf8").trim().split(/\s+/);
    return Number(ids[0]) || child.pid;
  } catch {
    return child.pid;
  }
}

function signalProgram(child, signal) {
  try {
    process.kill(programId(child), signal);
  } catch {
    // Already gone.
  }
  if (signal === "SIGKILL") child.kill(signal);
}

// Where a program started on `folder` keeps its preferences file.
export function prefsFile(folder) {
  return join(folder, "xdg", "com.tallyroost", "app-prefs.json");
}

// Starts the program on the data folder `folder` (its database and its application-data folder,
// so two programs on one folder see each other) and resolves `ready` with its address once it
// prints the ready line. `extraEnv` is added to its environment. With `ownNamespace` (where
// `OWN_NAMESPACES` allows it) the program sees no other copy.
export function startProgram(bin, folder, extraEnv = {}, { ownNamespace = false } = {}) {
  const env = { ...process.env, TALLYROOST_HEADLESS: "1", ...extraEnv };
  env.TALLYROOST_DB = join(folder, "tallyroost.db");
  env.XDG_DATA_HOME = join(folder, "xdg");
  delete env.TALLYROOST_PORT;
  const isolated = ownNamespace && OWN_NAMESPACES;
  const child = isolated
    ? spawn(UNSHARE, [...UNSHARE_ARGS, bin], { env, stdio: ["ignore", "pipe", "pipe"] })
    : spawn(bin, [], { env, stdio: ["ignore", "pipe", "pipe"] });
  child.ownNamespace = isolated;
  const stderr = [];
  createInterface({ input: child.stderr }).on("line", (line) => stderr.push(line));
  const ready = new Promise((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error(`no ready line within ${START_TIMEOUT_MS} ms`)),
      START_TIMEOUT_MS,
    );
    createInterface({ input: child.stdout }).on("line", (line) => {
      const match = READY_LINE.exec(line);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.on("error", (e) => {
      clearTimeout(timer);
      reject(e);
    });
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`the program ended before it was ready (${signal ?? `exit ${code}`})`));
    });
  });
  return { child, ready, stderr };
}

export async function stopProgram(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  signalProgram(child, "SIGTERM");
  const timer = setTimeout(() => signalProgram(child, "SIGKILL"), 5_000);
  await ended;
  clearTimeout(timer);
}

// Sends one command the way the page does in headless mode: POST /invoke/NAME with the key of the
// printed address. Resolves with the answer; a refused command fails the test with its answer.
export function makeInvoke(address) {
  const url = new URL(address);
  // Decoded by hand: a key may hold "+", which form decoding would turn into a blank.
  const key = decodeURIComponent(/^#(?:.*&)?key=([^&]*)/.exec(url.hash)?.[1] ?? "");
  return async (name, args = {}) => {
    const response = await fetch(`${url.origin}/invoke/${encodeURIComponent(name)}`, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Tallyroost-Key": key },
      body: JSON.stringify(args),
    });
    const text = await response.text();
    if (response.status !== 200) throw new Failure(`${name} answered ${response.status}: ${text}`);
    return text === "" ? null : JSON.parse(text);
  };
}

// Runs one area's tests against its own program and data folder; prints a line per test.
// The area module exports `tests`, and may export `programEnv` (folder => extra environment of
// the area's program, may be async), `finish` (called when the area is done) and
// `startsOwnPrograms` (true: no program is started for the area; its tests start their own with
// `startProgram`, given `bin` and the area's `folder`). Lines go to `log`.
export async function runArea(
  bin,
  area,
  { tests, programEnv, finish, startsOwnPrograms = false },
  log = console.log,
) {
  const folder = mkdtempSync(join(tmpdir(), "tallyroost-e2e-"));
  let program = null;
  let context;
  let passed = 0;
  let failed = 0;
  try {
    let address = null;
    let invoke = null;
    if (!startsOwnPrograms) {
      if (!OWN_NAMESPACES) {
        const others = await waitForNoOtherCopies();
        if (others.length > 0)
          log(`# ${area}: other copies of the program run (${others}); start-up may be blocked`);
      }
      program = startProgram(bin, folder, programEnv ? await programEnv(folder) : {}, { ownNamespace: true });
      try {
        address = await program.ready;
      } catch (e) {
        log(`not ok - ${area}: the program starts: ${e.message}`);
        for (const line of program.stderr) log(`  stderr: ${line}`);
        return { passed: 0, failed: 1 };
      }
      invoke = makeInvoke(address);
    }
    context = await chromium.launchPersistentContext(join(folder, "browser"), {
      executablePath: CHROMIUM,
      headless: true,
      args: CHROMIUM_FLAGS,
    });
    for (const [name, run] of tests) {
      const page = await context.newPage();
      const problems = [];
      const commands = [];
      page.on("pageerror", (e) => problems.push(e.message));
      page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
      page.on("request", (r) => {
        const match = /\/invoke\/([^/?#]+)$/.exec(new URL(r.url()).pathname);
        if (match && r.method() === "POST") commands.push(decodeURIComponent(match[1]));
      });
      try {
        await run({ page, address, problems, commands, invoke, bin, folder });
        log(`ok - ${area}: ${name}`);
        passed += 1;
      } catch (e) {
        log(`not ok - ${area}: ${name}: ${e instanceof Failure ? e.message : e.stack}`);
        failed += 1;
      } finally {
        await page.close();
      }
    }
    if (failed > 0 && program) for (const line of program.stderr) log(`  stderr: ${line}`);
  } finally {
    await context?.close();
    if (program) await stopProgram(program.child);
    await finish?.();
    rmSync(folder, { recursive: true, force: true });
  }
  return { passed, failed };
}

// Tabs forward round the open box `selector`, then backward: every press must leave the focus
// inside the box, and each way must come back to a control it already visited (Tab wraps). The
// focus must be inside when this starts: the box took it when it opened.
export async function checkFocusKeptIn(page, selector, presses = 8) {
  const where = () =>
    page.evaluate((s) => {
      const box = document.querySelector(s);
      const active = document.activeElement;
      if (box === null || active === null || !box.contains(active)) return null;
      return [...box.querySelectorAll("*")].indexOf(active);
    }, selector);
  check((await where()) !== null, `the focus is not inside ${selector} when it opens`);
  for (const key of ["Tab", "Shift+Tab"]) {
    const seen = new Set();
    let wrapped = false;
    for (let i = 0; i < presses; i += 1) {
      await page.keyboard.press(key);
      const at = await where();
      if (at === null) {
        const left = await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 80));
        check(false, `after ${i + 1} × ${key} the focus left ${selector} for ${left}`);
      }
      if (seen.has(at)) wrapped = true;
      seen.add(at);
    }
    check(wrapped, `${presses} × ${key} never came back round inside ${selector}`);
  }
}

// What has the focus: "body" when nothing does, else its text or accessible label.
export function focusedName(page) {
  return page.evaluate(() => {
    const active = document.activeElement;
    if (active === null || active === document.body) return "body";
    return active.getAttribute("aria-label") ?? active.textContent?.trim() ?? active.tagName;
  });
}
