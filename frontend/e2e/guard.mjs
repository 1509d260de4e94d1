// The start-up guard with two programs on one data folder. Closing "the other Tallyroost" ends
// every other copy of the program of this user, so these tests first make sure no copy but their
// own is running.

import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  startProgram,
  stopProgram,
  waitForNoOtherCopies,
} from "./harness.mjs";

export const startsOwnPrograms = true;

const wait = { timeout: STEP_TIMEOUT_MS };
const started = [];

async function noOtherCopies() {
  const others = await waitForNoOtherCopies(started.map((p) => p.child.pid));
  check(
    others.length === 0,
    `other copies of the program keep running (${others}); the guard test would end them`,
  );
}

async function launch(bin, folder) {
  const program = startProgram(bin, folder);
  started.push(program);
  program.address = await program.ready;
  program.ended = new Promise((resolve) => {
    if (program.child.exitCode !== null || program.child.signalCode !== null) resolve();
    else program.child.once("exit", resolve);
  });
  return program;
}

function isRunning(program) {
  return program.child.exitCode === null && program.child.signalCode === null;
}

// The timer is cleared once the program has ended: left running, it would hold the test run open
// for its whole length after the last test.
async function endsWithin(program, ms, what) {
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(() => resolve("late"), ms);
  });
  const outcome = await Promise.race([program.ended.then(() => "ended"), late]);
  clearTimeout(timer);
  check(outcome === "ended", what);
}

async function showGuard(page, program) {
  await page.goto(program.address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  const title = page.locator("#startup-guard-title");
  await title.waitFor(wait);
  return title;
}

export async function finish() {
  await Promise.all(started.map((program) => stopProgram(program.child)));
}

let first;
let second;

export const tests = [
  [
    "a second program on the same data folder shows the guard and sends no database command",
    async ({ page, bin, folder, commands, problems }) => {
      await noOtherCopies();
      first = await launch(bin, folder);
      second = await launch(bin, folder);
      const title = await showGuard(page, second);
      check(
        (await title.textContent()) === "Tallyroost is already open.",
        `the guard reads ${await title.textContent()}`,
      );
      check(
        (await page.locator(".startup-guard [role=alertdialog]").getAttribute("aria-labelledby")) ===
          "startup-guard-title",
        "the guard's dialog is not labelled by its title",
      );
      const focused = await page.evaluate(() => document.activeElement?.textContent);
      check(focused === "Close the other Tallyroost and continue here", `the focus is on ${focused}`);
      await checkAccessibility(page, "the start-up guard");
      // Give a page that wrongly went on time to ask for its lists.
      await page.waitForTimeout(1000);
      check(JSON.stringify(commands) === '["startup_state"]', `the page sent ${JSON.stringify(commands)}`);
      check((await page.locator(".app-shell, .boot-screen").count()) === 0, "the application was built");
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    '"Close the other Tallyroost and continue here" ends the first program and the page goes on to the app',
    async ({ page, problems }) => {
      check(first && second, "the programs of the first test are missing");
      await showGuard(page, second);
      await page.getByRole("button", { name: "Close the other Tallyroost and continue here" }).click();
      await page.locator(".app-shell").waitFor(wait);
      await endsWithin(first, STEP_TIMEOUT_MS, "the first program is still running");
      check(isRunning(second), "the second program ended");
      check((await page.locator(".sidebar .nav-item").count()) === 10, "the sidebar is not complete");
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    '"Keep using the open one" ends the program that asks, and leaves the open one running',
    async ({ page, bin, folder }) => {
      check(second && isRunning(second), "the program of the earlier test is not running");
      const third = await launch(bin, folder);
      await showGuard(page, third);
      await page.getByRole("button", { name: "Keep using the open one" }).click();
      await endsWithin(third, STEP_TIMEOUT_MS, "the program that asked is still running");
      check(isRunning(second), "the open program ended too");
    },
  ],
];
