// What the screen areas share: waiting out a blocked start-up, months counted from today, opening a
// screen from the sidebar, and finding the side panel and the notice.

import { STEP_TIMEOUT_MS, check } from "./harness.mjs";

// The month `offset` months from now: its "YYYY-MM-01" text, its long name and the parts the month
// picker shows.
export function monthFromNow(offset) {
  const now = new Date();
  const date = new Date(now.getFullYear(), now.getMonth() + offset, 1);
  const key = `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, "0")}-01`;
  return {
    key,
    long: date.toLocaleString("en-US", { month: "long", year: "numeric" }),
    name: date.toLocaleString("en-US", { month: "long" }),
    year: date.getFullYear(),
  };
}

const UNBLOCK_WAIT_MS = 180_000;

// Other copies of the program on this machine (other test runs) block the start-up of this one
// until they have ended; the program looks again on every retry. None of them is ever closed.
export async function unblocked(invoke) {
  const until = Date.now() + UNBLOCK_WAIT_MS;
  let state = await invoke("startup_state");
  while (state?.blocked) {
    check(Date.now() < until, "another copy of the program kept running: start-up stayed blocked");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    state = await invoke("startup_retry");
  }
}

// Loads the page and opens the screen whose sidebar entry reads `label`; waits for its heading.
export async function openScreen(page, address, label, heading = label) {
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-item", { hasText: label }).click({ timeout: STEP_TIMEOUT_MS });
  await page.getByRole("heading", { name: heading, level: 1 }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

export function panel(page) {
  return page.locator(".slide-panel");
}

export async function notice(page, text) {
  await page.locator(".notification", { hasText: text }).waitFor({ timeout: STEP_TIMEOUT_MS });
}
