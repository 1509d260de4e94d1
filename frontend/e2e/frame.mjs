// The app frame against the real program: boot, sidebar and navigation, the version badge, the
// welcome screen, the update check at start (against a small website of the test's own) and the
// twice-a-month question.

import { chmodSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusKeptIn,
  checkFocusedWithRing,
  checkFocusedWithoutRing,
  checkInView,
  checkStill,
  focusedName,
  prefsFile,
  settle,
  settledBox,
} from "./harness.mjs";
import { atWindowSizes, LAPTOP_SIZES, markUnchecked, shot, tabTo, uncheckedTwiceAMonth } from "./helpers.mjs";

const NEWER = { version: "1.4.0", highlights: ["Faster forecasts", "A calmer Cash Flow screen"] };
const LABELS = [
  ["dashboard", "Dashboard"],
  ["cashflow", "Cash Flow"],
  ["accounts", "Accounts"],
  ["income", "Income"],
  ["bills", "Bills"],
  ["transfers", "Transfers"],
  ["events", "Events"],
  ["strategy", "Prune"],
  ["harvest", "Harvest"],
  ["settings", "Settings"],
];

let website = null;
let openedFile = null;

// The product's website as the update check sees it, on the loopback address; and an "xdg-open"
// that only notes what the program asked it to open.
export async function programEnv(folder) {
  website = createServer((request, response) => {
    if (request.method === "GET" && request.url === "/version.php") {
      response.writeHead(200, { "Content-Type": "application/json" });
      response.end(JSON.stringify(NEWER));
    } else {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => website.listen(0, "127.0.0.1", resolve));
  const bin = join(folder, "bin");
  mkdirSync(bin);
  openedFile = join(folder, "opened.txt");
  const opener = join(bin, "xdg-open");
  writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openedFile}'\n`);
  chmodSync(opener, 0o755);
  return {
    TALLYROOST_SITE: `http://127.0.0.1:${website.address().port}`,
    PATH: `${bin}:${process.env.PATH}`,
    NO_PROXY: "127.0.0.1",
    no_proxy: "127.0.0.1",
  };
}

export async function finish() {
  await new Promise((resolve) => (website ? website.close(resolve) : resolve()));
}

const wait = { timeout: STEP_TIMEOUT_MS };

async function open(page, address) {
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".app-shell, .startup-guard").first().waitFor(wait);
  check(
    (await page.locator(".startup-guard").count()) === 0,
    "start-up is blocked: another copy of the program runs on this machine",
  );
}

async function activeLabel(page) {
  return page.locator(".nav-item.nav-active .nav-label").textContent();
}

// Asks `read` until `accept` takes its answer, or fails with `what`.
async function eventually(read, accept, what) {
  const until = Date.now() + STEP_TIMEOUT_MS;
  let last;
  while (Date.now() < until) {
    last = await read();
    if (accept(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${what}; last seen ${JSON.stringify(last)}`);
}

// The update check has settled once the twice-a-month question asks for the income list.
async function updateCheckSettled(commands) {
  await eventually(
    async () => commands.includes("list_income_streams"),
    Boolean,
    "the page never asked for the income list",
  );
}

function forgetUpdateChoice(folder) {
  rmSync(prefsFile(folder), { force: true });
}

const FOCUS_WALK = readFileSync(new URL("./focus-walk.js", import.meta.url), "utf8");

// Waits until the focus is on the first control of the shown screen (not of the sidebar), as the
// keyboard's walk counts it, and answers its locator and its name; fails saying where it is. The
// walk passes over a disabled control: Refresh, while the forecast is worked out again, takes the
// focus back once usable.
async function screenFirstFocused(page, what) {
  await page.evaluate(FOCUS_WALK);
  const seen = await eventually(
    () =>
      page.evaluate(() => {
        const { ids, names } = globalThis.tallyroostFocusWalk.expected(".main-content");
        const first =
          ids[0] === undefined ? null : document.querySelector(`[data-walk-id="${ids[0].slice(1)}"]`);
        const active = document.activeElement;
        return {
          first: ids[0] ?? null,
          name: names[0] ?? "no control",
          focused: first !== null && first === active,
          focus: active === document.body ? "body" : (active?.outerHTML.slice(0, 60) ?? "nothing"),
        };
      }),
    (seen) => seen.focused,
    `${what}, the focus is not on the screen's first control`,
  );
  return { control: page.locator(`[data-walk-id="${seen.first.slice(1)}"]`), name: seen.name };
}

// Waits until the Dashboard is not working out its forecast: its first control, Refresh, is usable.
async function dashboardIdle(page) {
  await page.waitForFunction(
    () => {
      const refresh = document.querySelector(".dashboard-header button");
      return refresh !== null && !refresh.disabled;
    },
    null,
    { timeout: STEP_TIMEOUT_MS },
  );
}

// The animations running on the page: [name, how many times it plays ("endless" or a count)] each.
function runningAnimations(page) {
  return page.evaluate(() =>
    document
      .getAnimations()
      .filter((a) => a.playState === "running")
      .map((a) => {
        const times = a.effect.getTiming().iterations;
        return [a.animationName ?? "script", times === Infinity ? "endless" : times];
      }),
  );
}

// The running animations that never end.
async function endlessAnimations(page) {
  return (await runningAnimations(page)).filter(([, times]) => times === "endless");
}

export const tests = [
  [
    "the page boots through the boot screen to the Dashboard, with ten entries and the version",
    async ({ page, address, problems, commands }) => {
      await page.addInitScript(() => {
        new MutationObserver(() => {
          if (document.querySelector(".boot-screen .boot-logo")) window.__sawBoot = true;
        }).observe(document, { subtree: true, childList: true });
      });
      await open(page, address);
      check(await page.evaluate(() => window.__sawBoot === true), "no boot screen was shown");
      const entries = await page
        .locator(".sidebar .nav-item")
        .evaluateAll((items) =>
          items.map((item) => [
            item.querySelector(".nav-icon")?.textContent,
            item.querySelector(".nav-label")?.textContent,
          ]),
        );
      check(entries.length === 10, `the sidebar has ${entries.length} entries`);
      const labels = entries.map(([, label]) => label);
      check(
        JSON.stringify(labels) === JSON.stringify(LABELS.map(([, l]) => l)),
        `the sidebar reads ${labels}`,
      );
      check(
        (await page.locator(".sidebar-footer .nav-label").textContent()) === "Settings",
        "Settings is not in the footer",
      );
      check((await activeLabel(page)) === "Dashboard", `the active entry is ${await activeLabel(page)}`);
      const version = page.locator(".sidebar-version");
      await version.waitFor(wait);
      check(
        (await version.textContent()) === "Version 1.3.8 · beta",
        `the badge reads ${await version.textContent()}`,
      );
      check(
        (await version.getAttribute("title")) === "Version and new versions (Settings)",
        "the badge's tooltip",
      );
      check(
        (await page.locator(".logo-text .o-anchor .o-bloom").textContent()) === "🌸",
        "the logo has no flower",
      );
      check(commands[0] === "startup_state", `the first command was ${commands[0]}`);
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "clicking each entry shows its screen and marks it active",
    async ({ page, address, problems }) => {
      await open(page, address);
      for (const [id, label] of [...LABELS.slice(1), LABELS[0]]) {
        await page.locator(".nav-item", { hasText: label }).click();
        const active = await activeLabel(page);
        check(active === label, `after clicking ${label} the active entry is ${active}`);
        check(
          (await page.locator(".nav-item.nav-active").count()) === 1,
          `more than one active entry for ${label}`,
        );
        const shown = page.locator(".main-content > *").first();
        await shown.waitFor(wait);
        const screen = await shown.getAttribute("data-screen");
        // Screens that are built carry no placeholder mark; the ones that are not name their id.
        check(screen === null || screen === id, `clicking ${label} shows the screen ${screen}`);
        await checkAccessibility(page, `the ${label} screen`);
      }
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "the version badge opens Settings",
    async ({ page, address }) => {
      await open(page, address);
      await page.locator(".sidebar-version").click();
      check((await activeLabel(page)) === "Settings", `the active entry is ${await activeLabel(page)}`);
    },
  ],
  [
    "a fresh database shows the welcome screen; getting started with the box ticked allows update checks",
    async ({ page, address, invoke, commands, problems }) => {
      await open(page, address);
      await page.locator(".welcome-card").waitFor(wait);
      check(
        (await page.locator(".welcome-title").textContent()) === "Welcome to Tallyroost",
        "the welcome title",
      );
      const endless = await endlessAnimations(page);
      check(endless.length === 0, `on the welcome screen: ${JSON.stringify(endless)}`);
      await updateCheckSettled(commands);
      check(
        (await page.locator("#update-intro-title").count()) === 0,
        "the introduction shows without accounts",
      );
      const box = page.getByLabel("Check for new versions when Tallyroost starts");
      check(await box.isChecked(), "the box is not ticked at first");
      await checkAccessibility(page, "the welcome screen");
      await page.getByRole("button", { name: "Add your first account" }).click();
      check((await activeLabel(page)) === "Accounts", `the active entry is ${await activeLabel(page)}`);
      await eventually(
        () => invoke("get_app_prefs"),
        (prefs) => prefs?.update_check === true,
        "update_check was not stored as true",
      );
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "by keyboard alone, Add your first account hands the focus to the Accounts screen's first control",
    async ({ page, address, invoke }) => {
      await atWindowSizes(page, async (width) => {
        // No check at start, so no notice covers the welcome screen.
        await invoke("set_update_check", { enabled: false });
        // An address that differs only in its hash would not load the page again.
        if (page.url() === address) await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
        else await open(page, address);
        await page.getByRole("button", { name: "Add your first account" }).press("Enter");
        await page.getByRole("heading", { name: "Accounts", level: 1 }).waitFor(wait);
        await checkFocusedWithRing(
          page,
          page.getByRole("button", { name: "+ Add account" }),
          `at ${width}, + Add account`,
        );
      });
    },
  ],
  [
    "with an account and no choice yet, the introduction shows once and Continue unticked turns checks off",
    async ({ page, address, invoke, commands, folder }) => {
      forgetUpdateChoice(folder);
      await invoke("create_account", { body: { name: "Checking", type: "checking", current_balance: 1200 } });
      await open(page, address);
      const title = page.locator("#update-intro-title");
      await title.waitFor(wait);
      check(
        (await title.textContent()) === "New: Tallyroost can tell you when a new version is ready.",
        `the introduction reads ${await title.textContent()}`,
      );
      await checkAccessibility(page, "the update check's introduction");
      await page.keyboard.press("Escape");
      check((await title.count()) === 1, "Escape closed the introduction");
      await page.getByLabel("Check for new versions when Tallyroost starts").uncheck();
      await page.getByRole("button", { name: "Continue" }).click();
      await title.waitFor({ state: "detached", ...wait });
      await eventually(
        () => invoke("get_app_prefs"),
        (prefs) => prefs?.update_check === false,
        "update_check was not stored as false",
      );
      check(!commands.includes("check_for_update"), "the page checked for a new version");

      commands.length = 0;
      await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
      await page.locator(".app-shell").waitFor(wait);
      await updateCheckSettled(commands);
      check((await title.count()) === 0, "the introduction showed a second time");
    },
  ],
  [
    "a page left alone runs no endless animation: the flower blooms a few times, once more when pointed at, never for less motion",
    async ({ page, address, invoke }) => {
      await invoke("set_update_check", { enabled: false });
      const logo = page.locator(".sidebar .logo-text");
      // From elsewhere, so that each opening loads the page anew.
      const openAnew = async () => {
        await page.goto("about:blank");
        await open(page, address);
      };
      await atWindowSizes(page, async (width) => {
        await openAnew();
        const first = (await runningAnimations(page)).filter(([name]) => name === "bloom");
        check(
          first.length === 1 && first[0][1] > 1 && first[0][1] !== "endless",
          `at ${width}, the flower at start: ${JSON.stringify(first)}`,
        );
        for (const label of ["Dashboard", "Bills", "Events", "Settings"]) {
          await page.locator(".nav-item", { hasText: label }).click();
          await page.locator(".main-content h1").first().waitFor(wait);
          await settle(page);
          const running = await endlessAnimations(page);
          check(running.length === 0, `at ${width}, left on ${label}: ${JSON.stringify(running)}`);
        }
        await eventually(
          () => runningAnimations(page),
          (running) => running.length === 0,
          `at ${width}, animations still run once the flower has bloomed`,
        );
        await logo.hover();
        const again = await eventually(
          () => runningAnimations(page),
          (running) => running.length > 0,
          `at ${width}, the flower did not bloom when the logo was pointed at`,
        );
        check(
          JSON.stringify(again) === JSON.stringify([["bloom", 1]]),
          `at ${width}, pointed at: ${JSON.stringify(again)}`,
        );
        await eventually(
          () => runningAnimations(page),
          (running) => running.length === 0,
          `at ${width}, the flower bloomed on`,
        );
        await page.mouse.move(width / 2, 10);

        await page.emulateMedia({ reducedMotion: "reduce" });
        await openAnew();
        await logo.hover();
        const bloom = await page.evaluate(
          () => document.getAnimations().filter((a) => a.animationName === "bloom").length,
        );
        check(bloom === 0, `at ${width}, with less motion the flower blooms (${bloom})`);
        await page.mouse.move(width / 2, 10);
        await page.emulateMedia({ reducedMotion: null });
      });
    },
  ],
  [
    "a newer version on the website: the notice shows its highlights, Download shows the install steps",
    async ({ page, address, invoke }) => {
      await invoke("set_update_check", { enabled: true });
      await open(page, address);
      const title = page.locator("#update-available-title");
      await title.waitFor(wait);
      check(
        (await title.textContent()) === "Tallyroost 1.4.0 is available.",
        `the notice reads ${await title.textContent()}`,
      );
      const highlights = await page.locator(".update-highlights li").allTextContents();
      check(
        JSON.stringify(highlights) === JSON.stringify(NEWER.highlights),
        `the highlights are ${highlights}`,
      );
      await page.getByText("You have version 1.3.8.").waitFor(wait);
      await checkAccessibility(page, "the update notice");
      await page.getByRole("button", { name: "Download 1.4.0" }).click();
      const install = page.locator("#update-install-title");
      await install.waitFor(wait);
      const steps = await page.locator(".update-highlights li").allTextContents();
      check(
        JSON.stringify(steps) ===
          JSON.stringify([
            "Quit Tallyroost (button below).",
            "Open the file you downloaded. Drag Tallyroost into Applications.",
            "Open Tallyroost again.",
          ]),
        `the install steps are ${steps}`,
      );
      await checkAccessibility(page, "the install steps");
      const opened = await eventually(
        async () => (existsSync(openedFile) ? readFileSync(openedFile, "utf8") : ""),
        (text) => text.includes("/releases/1.4.0/Tallyroost_1.4.0_x64-setup.exe"),
        "the program did not open the installer's address",
      );
      check(opened.startsWith("http://127.0.0.1:"), `the program opened ${opened}`);
      await page.getByRole("button", { name: "Keep using Tallyroost" }).click();
      await install.waitFor({ state: "detached", ...wait });
    },
  ],
  [
    "a twice-a-month income stream is asked about after the update check; Save confirms its schedule",
    async ({ page, address, invoke, folder }) => {
      const stream = await uncheckedTwiceAMonth(invoke, folder, "Salary", 2100);
      await open(page, address);
      await page.locator("#update-available-title").waitFor(wait);
      const question = page.locator("#schedule-check-title");
      check((await question.count()) === 0, "the question shows while the update notice is open");
      await page.getByRole("button", { name: "Not now", exact: true }).click();
      await question.waitFor(wait);
      check(
        (await page.locator(".update-dialog .confirm-sub").first().textContent()).includes(
          'your income "Salary"',
        ),
        "the question does not name the stream",
      );
      await checkAccessibility(page, "the twice-a-month question");
      await page.getByLabel(/^Twice a month, on the same 2 dates/).check();
      await page.getByRole("button", { name: "Save" }).click();
      await question.waitFor({ state: "detached", ...wait });
      await eventually(
        async () => (await invoke("list_income_streams")).find((s) => s.id === stream.id),
        (row) => Number(row?.schedule_checked) === 1 && row?.frequency === "twice_a_month",
        "schedule_checked was not stored",
      );
    },
  ],
  [
    "the twice-a-month question says a payday typed in part is not complete, and saves one picked from its calendar by keyboard, which stays in the 900x600 window",
    async ({ page, address, invoke, folder }) => {
      await invoke("set_update_check", { enabled: false });
      const stream = await uncheckedTwiceAMonth(invoke, folder, "Tips", 600);
      const year = new Date().getFullYear() + 1;
      try {
        await page.setViewportSize({ width: 900, height: 600 });
        await open(page, address);
        await page.locator("#schedule-check-title").waitFor(wait);
        await page.getByLabel(/^Every 2 weeks/).check();
        const date = page.locator(".update-dialog .field input");
        const save = page.getByRole("button", { name: "Save", exact: true });
        const note = page.locator(".update-dialog .form-missing");
        await date.focus();
        // The note follows the field once the page has drawn what was typed.
        const state = async () => ({
          note: (await note.count()) > 0 ? await note.textContent() : null,
          saves: !(await save.isDisabled()),
        });
        await page.keyboard.type("3/5/");
        await eventually(
          state,
          (seen) =>
            seen.note === "The date in the Next payday field is not complete: type it as mm/dd/yyyy." &&
            !seen.saves,
          "with 3/5/ typed the note and Save",
        );
        await page.keyboard.type(String(year));
        await eventually(state, (seen) => seen.note === null && seen.saves, "a whole payday cannot be saved");

        await page.keyboard.press("Tab");
        await page.keyboard.press("Enter");
        const calendar = page.getByRole("group", { name: "Calendar" });
        // Wholly inside the question, which scrolls to show it; over its buttons, which are the
        // end of its content and not stuck to its bottom.
        await checkInView(page, calendar, "the calendar of the twice-a-month question");
        await shot(page, "frame-twice-a-month-calendar-900");
        await page.keyboard.press("ArrowRight");
        await page.keyboard.press("Enter");
        await calendar.waitFor({ state: "detached", ...wait });
        check((await date.inputValue()) === `03/06/${year}`, `the payday shows ${await date.inputValue()}`);
        await save.click();
        await page.locator("#schedule-check-title").waitFor({ state: "detached", ...wait });
        await eventually(
          async () => (await invoke("list_income_streams")).find((s) => s.id === stream.id),
          (row) => row?.frequency === "every_2_weeks" && row?.pay_anchor_date === `${year}-03-06`,
          "the picked payday was not stored",
        );
      } finally {
        await invoke("update_income_stream", { streamId: stream.id, body: { schedule_checked: true } });
      }
    },
  ],
  [
    "the twice-a-month question keeps its place once centred: a choice and the calendar's button stay under the pointer as what they bring comes in, at 1366x768 and 900x600",
    async ({ page, address, invoke, folder }) => {
      await invoke("set_update_check", { enabled: false });
      const stream = await uncheckedTwiceAMonth(invoke, folder, "Shifts", 700);
      const question = page.locator(".update-dialog");
      const click = async (locator) => {
        const box = await settledBox(locator);
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      };
      try {
        for (const [width, height] of LAPTOP_SIZES) {
          await page.setViewportSize({ width, height });
          const at = `at ${width}x${height}`;
          // Asked anew at each size: the question as it first opens.
          if (page.url() === address) await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
          else await open(page, address);
          await page.locator("#schedule-check-title").waitFor(wait);
          await settle(page);
          const every2 = question.locator(".choice", { hasText: "Every 2 weeks" });
          const twice = question.locator(".choice", { hasText: "Twice a month, on the same 2 dates" });
          const payday = question.locator(".field-label", { hasText: "Next payday" });
          await checkStill(
            page,
            async () => {
              await click(every2);
              await payday.waitFor(wait);
            },
            `"Every 2 weeks" ${at}`,
          );
          await checkStill(
            page,
            async () => {
              await click(twice);
              await payday.waitFor({ state: "detached", ...wait });
            },
            `"Twice a month" ${at}`,
          );
          await click(every2);
          await payday.waitFor(wait);
          await settle(page);
          await checkStill(
            page,
            async () => {
              await click(question.getByRole("button", { name: "Calendar" }));
              await page.getByRole("group", { name: "Calendar" }).waitFor(wait);
            },
            `the calendar's button ${at}`,
          );
        }
      } finally {
        await invoke("update_income_stream", { streamId: stream.id, body: { schedule_checked: true } });
      }
    },
  ],
  [
    "the introduction takes the focus and keeps Tab inside; with no close action, Escape leaves it open",
    async ({ page, address, invoke, folder }) => {
      await invoke("set_update_check", { enabled: false });
      forgetUpdateChoice(folder);
      await open(page, address);
      const title = page.locator("#update-intro-title");
      await title.waitFor(wait);
      check((await focusedName(page)) === "Continue", `the focus is on ${await focusedName(page)}`);
      await checkFocusKeptIn(page, ".update-dialog");
      await page.keyboard.press("Escape");
      check((await title.count()) === 1, "Escape closed the introduction");
      await page.getByLabel("Check for new versions when Tallyroost starts").focus();
      await page.keyboard.press("Space");
      await page.getByRole("button", { name: "Continue" }).focus();
      await page.keyboard.press("Enter");
      await title.waitFor({ state: "detached", ...wait });
      // Nothing opened it: the focus goes to the screen, not to the page's body.
      const first = await screenFirstFocused(page, "after the introduction");
      await checkFocusedWithRing(page, first.control, `after the introduction, ${first.name}`);
      await eventually(
        () => invoke("get_app_prefs"),
        (prefs) => prefs?.update_check === false,
        "update_check was not stored as false",
      );
    },
  ],
  [
    "the update notice at start and then the twice-a-month question each keep Tab inside and close on Escape",
    async ({ page, address, invoke, folder }) => {
      await invoke("set_update_check", { enabled: true });
      const stream = await uncheckedTwiceAMonth(invoke, folder, "Wages", 1800);
      try {
        await open(page, address);
        const notice = page.locator("#update-available-title");
        await notice.waitFor(wait);
        check(
          (await focusedName(page)) === "Download 1.4.0",
          `on the notice the focus is on ${await focusedName(page)}`,
        );
        await checkFocusKeptIn(page, ".update-dialog");
        await page.keyboard.press("Escape");
        await notice.waitFor({ state: "detached", ...wait });

        const question = page.locator("#schedule-check-title");
        await question.waitFor(wait);
        check(
          (await focusedName(page)) === "",
          `on the question the focus is not on the first choice but on ${await focusedName(page)}`,
        );
        await checkFocusKeptIn(page, ".update-dialog");
        // Every 2 weeks adds the payday field; Tab still goes round with it.
        await page.getByLabel(/^Every 2 weeks/).check();
        await page.getByLabel("Next payday").waitFor(wait);
        await checkFocusKeptIn(page, ".update-dialog");
        await page.keyboard.press("Escape");
        await question.waitFor({ state: "detached", ...wait });
        check((await page.locator(".update-dialog").count()) === 0, "a dialog is still open");
        const first = await screenFirstFocused(page, "after the question");
        await checkFocusedWithRing(page, first.control, `after the question, ${first.name}`);
      } finally {
        await invoke("update_income_stream", { streamId: stream.id, body: { schedule_checked: true } });
        await invoke("set_update_check", { enabled: false });
      }
    },
  ],
  [
    "a question at start closed by a click or by the keyboard gives the focus to the screen's first control, ringed after the keyboard only, at 1366x768 and 900x600",
    async ({ page, address, invoke, folder }) => {
      if ((await invoke("list_accounts")).length === 0)
        await invoke("create_account", {
          body: { name: "Checking", type: "checking", current_balance: 1200 },
        });
      const stream = await uncheckedTwiceAMonth(invoke, folder, "Bonus", 400);
      await invoke("update_income_stream", { streamId: stream.id, body: { schedule_checked: true } });
      // Each question, asked anew, and the steps that answer it by the pointer or by the keyboard.
      const questions = [
        {
          what: "the introduction's Continue",
          ask: async () => forgetUpdateChoice(folder),
          title: "#update-intro-title",
          mouse: async () => {
            await page.getByLabel("Check for new versions when Tallyroost starts").uncheck();
            await page.getByRole("button", { name: "Continue" }).click();
          },
          keyboard: async () => {
            for (const key of ["Shift+Tab", "Space", "Tab", "Enter"]) await page.keyboard.press(key);
          },
        },
        {
          what: "the twice-a-month question's Save",
          ask: async () => {
            await invoke("set_update_check", { enabled: false });
            markUnchecked(folder, stream.id);
          },
          title: "#schedule-check-title",
          mouse: async () => {
            await page.getByLabel(/^Twice a month, on the same 2 dates/).check();
            await page.getByRole("button", { name: "Save", exact: true }).click();
          },
          keyboard: async () => {
            await page.keyboard.press("Space");
            await tabTo(page, page.getByRole("button", { name: "Save", exact: true }), "Save");
            await page.keyboard.press("Enter");
          },
        },
      ];
      try {
        for (const [width, height] of LAPTOP_SIZES) {
          await page.setViewportSize({ width, height });
          for (const question of questions) {
            for (const how of ["mouse", "keyboard"]) {
              const where = `at ${width}x${height}, after ${question.what} by ${how}`;
              await question.ask();
              if (page.url() === address) await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
              else await open(page, address);
              const title = page.locator(question.title);
              await title.waitFor(wait);
              // Answered while Refresh is disabled, the question would give the focus to the next.
              await dashboardIdle(page);
              await question[how]();
              await title.waitFor({ state: "detached", ...wait });
              const first = await screenFirstFocused(page, where);
              if (how === "keyboard")
                await checkFocusedWithRing(page, first.control, `${where}, ${first.name}`);
              else await checkFocusedWithoutRing(page, first.control, `${where}, ${first.name}`);
              await shot(page, `frame-after-question-${width}-${how}`);
            }
          }
        }
      } finally {
        await invoke("update_income_stream", { streamId: stream.id, body: { schedule_checked: true } });
        await invoke("set_update_check", { enabled: false });
      }
    },
  ],
  [
    "a dialog stands on whole pixels, centred, where the room around it is odd and after the window changes",
    async ({ page, address }) => {
      const sizes = [
        { width: 1365, height: 767 },
        { width: 1366, height: 768 },
        { width: 901, height: 601 },
      ];
      await page.setViewportSize(sizes[0]);
      await open(page, address);
      await page.locator(".sidebar-footer .nav-item").click();
      await page.getByRole("button", { name: "Check now" }).click();
      await page.locator("#update-available-title").waitFor(wait);
      for (const size of sizes) {
        await page.setViewportSize(size);
        await settle(page);
        const box = await page
          .locator(".update-dialog")
          .evaluate((el) => el.getBoundingClientRect().toJSON());
        const where = `at ${size.width}x${size.height} the notice stands at ${box.left},${box.top}`;
        check(Number.isInteger(box.left) && Number.isInteger(box.top), `${where}, off whole pixels`);
        check(
          Math.abs(box.left - (size.width - box.width) / 2) <= 0.5 &&
            Math.abs(box.top - (size.height - box.height) / 2) <= 0.5,
          `${where}, not centred`,
        );
      }
    },
  ],
  [
    "Check now in Settings: the notice and its install steps keep Tab inside and give the focus back to Check now",
    async ({ page, address }) => {
      await open(page, address);
      await page.locator(".sidebar-footer .nav-item").click();
      const checkNow = page.getByRole("button", { name: "Check now" });
      await checkNow.waitFor(wait);
      await checkNow.focus();
      await page.keyboard.press("Enter");
      const notice = page.locator("#update-available-title");
      await notice.waitFor(wait);
      await checkFocusKeptIn(page, ".update-dialog");
      await page.keyboard.press("Escape");
      await notice.waitFor({ state: "detached", ...wait });
      check(
        (await focusedName(page)) === "Check now",
        `after the notice the focus is on ${await focusedName(page)}`,
      );

      await page.keyboard.press("Enter");
      await notice.waitFor(wait);
      await page.getByRole("button", { name: "Download 1.4.0" }).focus();
      await page.keyboard.press("Enter");
      const install = page.locator("#update-install-title");
      await install.waitFor(wait);
      check(
        (await focusedName(page)) === "Quit Tallyroost",
        `on the install steps the focus is on ${await focusedName(page)}`,
      );
      await checkFocusKeptIn(page, ".update-dialog");
      await page.keyboard.press("Escape");
      await install.waitFor({ state: "detached", ...wait });
      check(
        (await focusedName(page)) === "Check now",
        `after the install steps the focus is on ${await focusedName(page)}`,
      );
    },
  ],
];
