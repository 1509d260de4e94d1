// What every browser test area shares: the headless program on a fresh data folder, Debian's
// Chromium driven by playwright-core, the page errors and commands each page sends, and `invoke`,
// which seeds data through the program's own command door.

import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";
import { pressAnewWhereBlocked } from "./blocked-press.mjs";

export const CHROMIUM = "/usr/bin/chromium";
export const CHROMIUM_FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  // A key scrolls a box at once. Chromium's smooth scroll by keys, on a busy renderer, now and then
  // never moves a box that draws its own background (the Dashboard's balance table): the key
  // reaches it, nothing moves it back, and the scroll simply does not come.
  "--disable-smooth-scrolling",
];
const READY_LINE = /^Tallyroost ready at (http:\/\/127\.0\.0\.1:\d+\/#key=\S+)$/;
const START_TIMEOUT_MS = 30_000;
// A limit on waiting for what should happen, never a pause: a step on a loaded machine may take
// several times as long as on a quiet one, and a limit that fires without a fault fails a landing.
export const STEP_TIMEOUT_MS = 30_000;

export class Failure extends Error {}

// axe-core, read once and run inside the page by `checkAccessibility`.
const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// The palette keeps its weak text colours (such as the grey-green of muted captions) on purpose,
// so colour contrast is left out; every other rule counts, and a control's name must also contain
// the text it shows (a rule axe-core still counts as experimental).
const AXE_OPTIONS = {
  rules: {
    "color-contrast": { enabled: false },
    "label-content-name-mismatch": { enabled: true },
  },
  resultTypes: ["violations"],
};
const FAILING_IMPACTS = ["serious", "critical"];

// Runs axe-core on the page as it stands (a screen, or one with a panel or dialog open) and fails
// on every violation of serious or critical impact. `where` names what is shown, for the message.
export async function checkAccessibility(page, where) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.evaluate(AXE_SOURCE);
  const found = await page.evaluate(
    async ({ options, impacts }) => {
      const { violations } = await window.axe.run(document, options);
      return violations
        .filter((v) => impacts.includes(v.impact))
        .map((v) => `${v.id} (${v.impact}) at ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    },
    { options: AXE_OPTIONS, impacts: FAILING_IMPACTS },
  );
  check(found.length === 0, `axe-core on ${where}: ${found.join("; ")}`);
}

export function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// The single-instance guard counts every running program of this name of the same user, on any
// data folder: while another copy runs (another test run on this machine, say), a program started
// here finds start-up blocked.
const PROGRAM_NAMES = new Set(["tallyroost", "tallyroost-desk"]);
const QUIET_WAIT_MS = 120_000;

// Runs in the page on the focused control: answers its name, whether it draws the focus ring, in
// the accent colour, 2 px wide and off its edge (read once a look it eases in has settled), and
// whether it shows it as the engine's visible focus (`ring`). A switch's hidden box draws its ring
// on the track beside it.
async function ringOf(element) {
  const easing = element.parentElement
    .getAnimations({ subtree: true })
    .filter((animation) => animation instanceof CSSTransition);
  // One cancelled (another took its place) counts as over.
  await Promise.all(easing.map((animation) => animation.finished.catch(() => undefined)));
  const probe = document.createElement("span");
  probe.style.color = "var(--amber)";
  document.body.append(probe);
  const accent = getComputedStyle(probe).color;
  probe.remove();
  const drawn = element.matches(".toggle input") ? (element.nextElementSibling ?? element) : element;
  const style = getComputedStyle(drawn);
  const name =
    element.getAttribute("aria-label") ||
    element.textContent?.trim() ||
    element.getAttribute("title") ||
    element.getAttribute("placeholder") ||
    element.outerHTML.slice(0, 60);
  const outlined =
    style.outlineStyle === "solid" &&
    style.outlineWidth === "2px" &&
    style.outlineColor === accent &&
    parseFloat(style.outlineOffset) > 0;
  return {
    name: `${element.tagName.toLowerCase()} "${name}"`,
    ring: element.matches(":focus-visible") && outlined,
    outlined,
  };
}

// Walks with Tab from `start` (a locator; the walk starts on it) until the focus leaves the element
// matched by `container` (a selector), comes back to a control already seen, or `limit` presses;
// fails naming every control reached that shows no focus ring (see `ringOf`).
export async function checkFocusRings(page, start, container, where, limit = 80) {
  await start.focus();
  await page.keyboard.press("Shift+Tab");
  const seen = new Set();
  const missing = [];
  for (let step = 0; step < limit; step += 1) {
    await page.keyboard.press("Tab");
    const focused = await page.evaluateHandle((selector) => {
      const element = document.activeElement;
      if (!element || !element.closest(selector)) return null;
      if (!element.dataset.ringWalk) element.dataset.ringWalk = String(Math.random());
      return element;
    }, container);
    const element = focused.asElement();
    if (element === null) break;
    const id = await element.evaluate((el) => el.dataset.ringWalk);
    if (seen.has(id)) break;
    seen.add(id);
    const control = await element.evaluate(ringOf);
    if (!control.ring) missing.push(control.name);
  }
  check(seen.size > 0, `Tab reached no control in ${where}`);
  check(missing.length === 0, `in ${where} these show no focus ring: ${missing.join(", ")}`);
}

// Fails unless the element of `locator` takes the focus (within the step limit: the focus may move
// on once a list is loaded anew) and shows its focus ring in the window; the message names what
// has the focus.
export async function checkFocusedWithRing(page, locator, what) {
  await waitFocused(page, locator, what);
  const control = await locator.evaluate(ringOf);
  check(control.ring, `${what} has the focus without its focus ring`);
  await checkInWindow(page, locator, `${what}, with the focus,`);
}

// Fails unless the element of `locator` takes the focus (as above) and shows no focus ring, as a
// control other than a text field does after a press of the pointer.
export async function checkFocusedWithoutRing(page, locator, what) {
  await waitFocused(page, locator, what);
  const control = await locator.evaluate(ringOf);
  check(!control.outlined, `${what} has the focus with the focus ring`);
}

async function waitFocused(page, locator, what) {
  const until = Date.now() + STEP_TIMEOUT_MS;
  for (;;) {
    const focused = await locator.evaluate((el) => el === document.activeElement).catch(() => false);
    if (focused) return;
    if (Date.now() >= until) {
      check(false, `${what} does not have the focus: ${await focusedName(page)} has it`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Runs in the page: waits until `el` has stopped moving and answers its box ({x, y, width, height}),
// or null when it is not drawn. Moving: a finite animation or transition of the element, of a box
// holding it (a side panel sliding in) or of one inside it still runs (one cancelled counts as
// over), or its box or the scroll places of the window, the screen's area and an open panel
// differ between two animation frames in a row (a smooth scroll). After `limit` ms the box is
// answered as it stands, for the check to say where it is.
async function stillBox(el, limit) {
  const until = performance.now() + limit;
  const running = () => {
    const all = el.getAnimations({ subtree: true });
    for (let up = el.parentElement; up !== null; up = up.parentElement) all.push(...up.getAnimations());
    return all.filter(
      (a) => a.playState === "running" && Number.isFinite(a.effect?.getComputedTiming().endTime ?? Infinity),
    );
  };
  const look = () => {
    const box = el.getBoundingClientRect();
    const places = [document.scrollingElement, ...document.querySelectorAll(".main-content, .panel-body")];
    return {
      box: { x: box.x, y: box.y, width: box.width, height: box.height },
      text: [
        box.x,
        box.y,
        box.width,
        box.height,
        ...places.map((p) => `${p?.scrollLeft},${p?.scrollTop}`),
      ].join(" "),
    };
  };
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(look())));
  for (;;) {
    const left = until - performance.now();
    const moving = running();
    if (moving.length > 0 && left > 0) {
      const over = Promise.all(moving.map((a) => a.finished.catch(() => undefined)));
      await Promise.race([over, new Promise((resolve) => setTimeout(resolve, left))]);
    }
    const first = await frame();
    const second = await frame();
    if ((first.text === second.text && running().length === 0) || performance.now() >= until) {
      const { box } = second;
      return !el.isConnected || (box.width === 0 && box.height === 0) ? null : box;
    }
  }
}

// The box of the element of `locator` once it has stopped moving (see `stillBox`); null when it
// is not drawn. Every measure of where something lies goes through this.
export async function settledBox(locator) {
  await locator.waitFor({ state: "attached", timeout: STEP_TIMEOUT_MS });
  return locator.evaluate(stillBox, STEP_TIMEOUT_MS);
}

// Waits until nothing on the page moves (see `stillBox`, for the whole document). For measures of
// the page as a whole.
export async function settle(page) {
  await page.locator(":root").evaluate(stillBox, STEP_TIMEOUT_MS);
}

// Fails unless the element of `locator` lies wholly inside the window, once it has stopped moving.
export async function checkInWindow(page, locator, what) {
  const box = await settledBox(locator);
  const { width, height } = page.viewportSize();
  check(box !== null, `${what} is not shown`);
  check(
    box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height,
    `${what} lies at ${Math.round(box.x)},${Math.round(box.y)} to ${Math.round(box.x + box.width)},${Math.round(box.y + box.height)}, outside the ${width}x${height} window`,
  );
  return box;
}

// Fails unless the element of `locator`, with the focus ring round it (2 px drawn 2 px off its
// edge), lies wholly in sight once it has stopped moving: inside the window, inside the part of
// every box that scrolls it which the box shows, and under no bar that sticks to such a box's top
// or bottom (a side panel's Cancel / Save) and is drawn over it. The message says where it and what
// covers it lie.
export async function checkWhollyShown(page, locator, what) {
  check((await settledBox(locator)) !== null, `${what} is not shown`);
  const faults = await locator.evaluate((el) => {
    const RING = 4;
    const own = el.getBoundingClientRect();
    const ring = {
      top: own.top - RING,
      bottom: own.bottom + RING,
      left: own.left - RING,
      right: own.right + RING,
    };
    const span = (b) => `${Math.round(b.top)}–${Math.round(b.bottom)} px`;
    const name = (e) =>
      `${e.tagName.toLowerCase()}.${[...e.classList].join(".")} "${(e.textContent ?? "").trim().slice(0, 30)}"`;
    const found = [];
    if (ring.top < 0 || ring.left < 0 || ring.bottom > innerHeight || ring.right > innerWidth)
      found.push(`with its ring it stands at ${span(ring)}, outside the ${innerWidth}x${innerHeight} window`);
    const scrolls = (e) => {
      const style = getComputedStyle(e);
      return /auto|scroll/.test(`${style.overflowX} ${style.overflowY}`);
    };
    const shownPart = (e) => {
      const box = e.getBoundingClientRect();
      const top = box.top + e.clientTop;
      const left = box.left + e.clientLeft;
      return { top, bottom: top + e.clientHeight, left, right: left + e.clientWidth };
    };
    // A bar the element's own box is drawn over (an open drop-down over a form's last row) covers
    // nothing of it: where they meet, the element comes first of what is drawn there.
    const drawnOver = (bar, rows) => {
      const x = Math.min(Math.max((own.left + own.right) / 2, 1), innerWidth - 1);
      const y = Math.min(Math.max((rows.top + rows.bottom) / 2, 1), innerHeight - 1);
      const hit = document.elementsFromPoint(x, y);
      const mine = hit.findIndex((e) => el.contains(e) || e.contains(el));
      const its = hit.findIndex((e) => bar.contains(e));
      return mine >= 0 && (its < 0 || mine < its);
    };
    for (let up = el.parentElement; up !== null && up !== document.body; up = up.parentElement) {
      if (!scrolls(up)) continue;
      const shown = shownPart(up);
      if (
        ring.top < shown.top ||
        ring.bottom > shown.bottom ||
        ring.left < shown.left ||
        ring.right > shown.right
      )
        found.push(`with its ring at ${span(ring)} it is cut by ${name(up)}, which shows ${span(shown)}`);
      for (const bar of up.querySelectorAll("*")) {
        if (bar.contains(el) || getComputedStyle(bar).position !== "sticky") continue;
        let holder = bar.parentElement;
        while (holder !== up && !scrolls(holder)) holder = holder.parentElement;
        if (holder !== up) continue;
        const b = bar.getBoundingClientRect();
        const top = Math.max(b.top, shown.top);
        const bottom = Math.min(b.bottom, shown.bottom);
        const meets = bottom > ring.top && top < ring.bottom && b.right > ring.left && b.left < ring.right;
        if (meets && !drawnOver(bar, { top: Math.max(top, ring.top), bottom: Math.min(bottom, ring.bottom) }))
          found.push(`with its ring at ${span(ring)} it lies under ${name(bar)} at ${span({ top, bottom })}`);
      }
    }
    return found;
  });
  check(faults.length === 0, `${what}: ${faults.join("; ")}`);
}

// The page's own look at where an open drop-down stands (in-view.js), shared with the window tests.
const IN_VIEW = readFileSync(new URL("./in-view.js", import.meta.url), "utf8");

// Fails unless the open drop-down, menu, calendar or tool tip of `locator` stands wholly in the
// part of the window where it can be seen, once it has stopped moving: inside the window and every
// box around it that clips it, below the title of its side panel or dialog, and beside the sidebar
// (see in-view.js). The message says where it stands and what cuts it.
export async function checkInView(page, locator, what) {
  check((await settledBox(locator)) !== null, `${what} is not shown`);
  if (!(await page.evaluate(() => typeof globalThis.tallyroostInView === "object")))
    await page.evaluate(IN_VIEW);
  // Read once a frame has gone by, and a fault read again a frame later: an answer that came in
  // just before the look (a preview growing a stuck bar) is met before the next paint by what it
  // changes (a drop-down placed again), and only what a paint shows counts.
  const faults = await locator.evaluate(async (el) => {
    const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    await frame();
    if (globalThis.tallyroostInView.faults(el).length > 0) await frame();
    return globalThis.tallyroostInView.faults(el);
  });
  check(faults.length === 0, `${what}: ${faults.join("; ")}`);
}

// The page's own look at whether what the user acts on stays where it stood (still.js).
const STILL = readFileSync(new URL("./still.js", import.meta.url), "utf8");

// Runs `act` (what the user does, and the wait for what it changes to come) and fails where a
// control the user acted on moved by more than 2 px, at any paint, without the user scrolling:
// the control pressed, the focused one a key went to, and `resting` (a locator), the one the
// pointer is put on first and left on. The look ends once nothing moves any more (see still.js).
export async function checkStill(page, act, what, { resting = null } = {}) {
  if (!(await page.evaluate(() => typeof globalThis.tallyroostStill === "object")))
    await page.evaluate(STILL);
  let point = null;
  if (resting !== null) {
    const box = await settledBox(resting);
    check(box !== null, `${what}: the control the pointer rests on is not shown`);
    point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await page.mouse.move(point.x, point.y);
  }
  await page.evaluate((at) => {
    globalThis.tallyroostStill.watch();
    if (at !== null) globalThis.tallyroostStill.markAt(at.x, at.y);
  }, point);
  await act();
  await settle(page);
  const faults = await page.evaluate(() => globalThis.tallyroostStill.faults());
  check(faults.length === 0, `${what}: ${faults.join("; ")}`);
}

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
    await pressAnewWhereBlocked(context);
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
      const started = performance.now();
      try {
        await run({ page, address, problems, commands, invoke, bin, folder });
        log(`ok - ${area}: ${name} (${((performance.now() - started) / 1000).toFixed(1)} s)`);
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
