// The Settings screen against the real program: the horizon saved to the database, a refused year,
// an end year from an older file, the theme, the tips switch and the version badge's way in.

import { execFileSync } from "node:child_process";
import { join } from "node:path";
import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusRings,
  checkInWindow,
  settledBox,
} from "./harness.mjs";
import {
  atWindowSizes,
  checkPasteUndo,
  enterWholeInto,
  failCommand,
  pasteInto,
  pressEachKey,
  refuseEnteredWhole,
  shot,
} from "./helpers.mjs";

const THIS_YEAR = new Date().getFullYear();
// The years the program takes: the forecast ends with January of the end year.
const RANGE = `Choose a year from ${THIS_YEAR + 1} to ${THIS_YEAR + 100}.`;
const NO_PROJECTION_TEXT = "Add income and bills to see your projection";

// Stores `year` as the end year straight in the database, as an older version could have.
function storeEndYear(folder, year) {
  execFileSync("sqlite3", [
    join(folder, "tallyroost.db"),
    `UPDATE user_settings SET projection_end_year = ${Number(year)}`,
  ]);
}

let seeded = null;
function seed(invoke) {
  seeded ??= (async () => {
    await invoke("set_update_check", { enabled: false });
    await invoke("create_account", { body: { name: "Checking", type: "checking", current_balance: 1000 } });
  })();
  return seeded;
}

async function openSettings(page, address) {
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".sidebar-footer .nav-item").click({ timeout: STEP_TIMEOUT_MS });
  await page.getByRole("heading", { name: "Settings" }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

async function saveCustomYear(page, year) {
  await page.getByRole("combobox", { name: "Calculate into the future for…" }).selectOption("custom");
  await page.getByRole("textbox", { name: "Calculate until…" }).fill(String(year));
  await page.getByRole("button", { name: "Save settings" }).click();
}

export const tests = [
  [
    "a custom year is saved as projection_end_year with the notice Settings saved",
    async ({ page, address, invoke, problems }) => {
      await seed(invoke);
      await openSettings(page, address);
      await checkAccessibility(page, "Settings");
      const year = THIS_YEAR + 33;
      await saveCustomYear(page, year);
      const notice = page.locator(".notification-success");
      await notice.waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await notice.textContent())?.includes("Settings saved"),
        `the notice reads ${await notice.textContent()}`,
      );
      const settings = await invoke("get_settings");
      check(settings.projection_end_year === year, `projection_end_year is ${settings.projection_end_year}`);
      const callout = (await page.locator(".settings-callout").textContent())?.trim();
      check(
        callout === `🌸Projecting 33 years into the future — through January ${year}.`,
        `the callout reads ${callout}`,
      );
      await atWindowSizes(page, async (width) => {
        await page.locator(".settings-callout").scrollIntoViewIfNeeded();
        await shot(page, `settings-callout-${width}`);
      });
      await page.reload({ waitUntil: "load" });
      await page.locator(".sidebar-footer .nav-item").click({ timeout: STEP_TIMEOUT_MS });
      const choice = await page
        .getByRole("combobox", { name: "Calculate into the future for…" })
        .inputValue();
      check(choice === "custom", `after a reload the horizon reads ${choice}`);
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "a year the program would refuse, this year too, is refused in the field naming the range and is not sent",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      const before = (await invoke("get_settings")).projection_end_year;
      await openSettings(page, address);
      for (const year of [1999, THIS_YEAR, THIS_YEAR + 101]) {
        await saveCustomYear(page, year);
        const refusal = page.locator(".field-error");
        await refusal.waitFor({ timeout: STEP_TIMEOUT_MS });
        const text = await refusal.textContent();
        check(text === RANGE, `the field reads ${text}`);
        const callouts = await page.locator(".settings-callout").allTextContents();
        check(callouts.length === 0, `the callout reads ${JSON.stringify(callouts)}`);
      }
      check(!commands.includes("update_settings"), `the page sent ${JSON.stringify(commands)}`);
      check((await page.locator(".notification").count()) === 0, "a notice was shown");
      check(!(await page.getByRole("button", { name: "Save settings" }).isDisabled()), "Save stays disabled");
      const after = (await invoke("get_settings")).projection_end_year;
      check(after === before, `projection_end_year changed from ${before} to ${after}`);
      // The program refuses this year with the same sentence.
      const refused = await invoke("update_settings", { body: { projection_end_year: THIS_YEAR } }).then(
        () => null,
        (error) => String(error?.detail ?? error?.message ?? error),
      );
      check(refused?.includes(RANGE), `the program answered ${refused}`);
    },
  ],
  [
    "a year entered whole is taken only when it is a plain whole number; 20.50, -2050, 2050.5 and digits of another script stay as they came and are refused in words, and get_settings keeps its year",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openSettings(page, address);
      await page.getByRole("combobox", { name: "Calculate into the future for…" }).selectOption("custom");
      const year = page.getByRole("textbox", { name: "Calculate until…" });
      const example = THIS_YEAR + 40;
      const notWhole = `Type the year as a whole number, such as ${example}.`;
      const before = (await invoke("get_settings")).projection_end_year;
      const sent = commands.length;
      await refuseEnteredWhole(page, {
        input: year,
        said: page.locator(".field", { has: year }).locator(".field-error"),
        save: page.getByRole("button", { name: "Save settings" }),
        entries: [
          ["20.50", notWhole],
          ["-2050", notWhole],
          ["2050.5", notWhole],
          ["\u0662\u0660\u0665\u0660", `Type the year in digits, such as ${example}.`],
        ],
        ways: [
          ["pasted", pasteInto],
          ["entered whole", enterWholeInto],
        ],
      });
      await pressEachKey(page, year, "\u0662\u0660\u0665\u0660");
      check(
        (await year.inputValue()) === "\u0662\u0660\u0665\u0660",
        `typed key by key, the box holds ${await year.inputValue()}`,
      );
      await page
        .locator(".field-error", { hasText: `Type the year in digits, such as ${example}.` })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check(!commands.slice(sent).includes("update_settings"), "a refused year was sent");
      check((await invoke("get_settings")).projection_end_year === before, "the stored year changed");
      // A plain year pasted with blanks round it is the year meant, and a rewritten paste is one
      // step of undo.
      await checkPasteUndo(page, year, [["", ` ${THIS_YEAR + 7} `, String(THIS_YEAR + 7)]]);
      await page.getByRole("button", { name: "Save settings" }).click();
      await page.locator(".notification-success").waitFor({ timeout: STEP_TIMEOUT_MS });
      const stored = (await invoke("get_settings")).projection_end_year;
      check(stored === THIS_YEAR + 7, `stored ${stored}`);
    },
  ],
  [
    "Save far below a refused year brings the year into view with the focus in it; the box can be emptied and typed again",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await page.setViewportSize({ width: 900, height: 600 });
      await openSettings(page, address);
      await page.getByRole("combobox", { name: "Calculate into the future for…" }).selectOption("custom");
      const year = page.getByRole("textbox", { name: "Calculate until…" });
      // Emptied with Backspace and typed again, as a person does.
      await year.click();
      await page.keyboard.press("Control+A");
      await page.keyboard.press("Backspace");
      check((await year.inputValue()) === "", `after Backspace the box holds ${await year.inputValue()}`);
      await page.keyboard.type(String(THIS_YEAR + 2));
      check(
        (await year.inputValue()) === String(THIS_YEAR + 2),
        `typed ${THIS_YEAR + 2}, the box holds ${await year.inputValue()}`,
      );
      await page.keyboard.press("Control+A");
      await page.keyboard.type(String(THIS_YEAR));
      const save = page.getByRole("button", { name: "Save settings" });
      await save.scrollIntoViewIfNeeded();
      await checkInWindow(page, save, "the Save button");
      check(
        !(await year.isVisible()) || (await settledBox(year)).y < 0,
        "the year stayed in view: the test shows nothing",
      );
      await save.click();
      await page.locator(".field-error", { hasText: RANGE }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.waitForFunction(() => document.activeElement?.getAttribute("inputmode") === "numeric");
      await checkInWindow(page, year, "the refused year");
      await checkInWindow(page, page.locator(".field-error", { hasText: RANGE }), "the refusal");
      await checkAccessibility(page, "Settings with a refused year");
      await shot(page, "settings-refused-year-900");
      await page.setViewportSize({ width: 1280, height: 800 });
    },
  ],
  [
    "an end year of this year stored by an older version still gives a forecast through January of next year",
    async ({ page, address, invoke, folder, problems }) => {
      await seed(invoke);
      const before = (await invoke("get_settings")).projection_end_year;
      storeEndYear(folder, THIS_YEAR);
      try {
        const projection = await invoke("project", { req: {} });
        check(projection.end_month === `${THIS_YEAR + 1}-01-01`, `the forecast ends ${projection.end_month}`);
        await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
        await page.locator(".chart-svg").waitFor({ timeout: STEP_TIMEOUT_MS });
        check(
          (await page.getByText(NO_PROJECTION_TEXT).count()) === 0,
          "the Dashboard invites to add income and bills",
        );
        const january = page.locator(".balance-forecast .balance-label-main", {
          hasText: new RegExp(`^January ${THIS_YEAR + 1}$`),
        });
        check((await january.count()) === 1, `the table has no row for January ${THIS_YEAR + 1}`);
        // Settings shows the year the forecast uses.
        await page.locator(".sidebar-footer .nav-item").click({ timeout: STEP_TIMEOUT_MS });
        const year = await page.getByRole("textbox", { name: "Calculate until…" }).inputValue();
        check(year === String(THIS_YEAR + 1), `Settings shows the end year ${year}`);
        check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
      } finally {
        storeEndYear(folder, before);
      }
    },
  ],
  [
    "a forecast that fails shows the failure on the Dashboard, never the invitation to add income and bills",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await failCommand(page, "project", "settings: sqlite: database is locked");
      await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
      const alert = page.locator(".chart-failed");
      await alert.waitFor({ timeout: STEP_TIMEOUT_MS });
      const text = await alert.textContent();
      check(text.includes("Your forecast couldn't be worked out."), `the Dashboard reads ${text}`);
      check(
        (await page.getByText(NO_PROJECTION_TEXT).count()) === 0,
        "the Dashboard invites to add income and bills",
      );
      await checkAccessibility(page, "the Dashboard with a failed forecast");
      await atWindowSizes(page, async (width) => {
        await checkInWindow(page, alert, `the failure at ${width}`);
        await shot(page, `dashboard-forecast-failed-${width}`);
      });
    },
  ],
  [
    "Tab reaches every control of Settings, each with a ring in the accent colour",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openSettings(page, address);
      await checkFocusRings(
        page,
        page.getByRole("combobox", { name: "Calculate into the future for…" }),
        ".settings-form",
        "Settings",
      );
    },
  ],
  [
    "🌺 Night applies the night theme at once and keeps it after a reload",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openSettings(page, address);
      await page.getByRole("button", { name: /🌺 Night/ }).click();
      const theme = await page.evaluate(() => document.documentElement.getAttribute("data-theme"));
      check(theme === "night", `data-theme is ${theme}`);
      await page.reload({ waitUntil: "load" });
      await page.locator(".sidebar").waitFor({ timeout: STEP_TIMEOUT_MS });
      const kept = await page.evaluate(() => document.documentElement.getAttribute("data-theme"));
      check(kept === "night", `after a reload data-theme is ${kept}`);
      await page.locator(".sidebar-footer .nav-item").click();
      await checkAccessibility(page, "Settings in the night theme");
      const active = page.locator(".theme-option-active .theme-option-label");
      check((await active.textContent()) === "🌺 Night", `the active theme is ${await active.textContent()}`);
      await page.getByRole("button", { name: /🌸 Spring/ }).click();
    },
  ],
  [
    "turning tips off is stored at once and no screen shows a Tip: line",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openSettings(page, address);
      await page.getByRole("checkbox", { name: "Show tips" }).uncheck();
      const stored = await page.evaluate(() => localStorage.getItem("tips_show"));
      check(stored === "false", `tips_show is ${stored}`);
      for (const item of await page.locator(".nav-list .nav-item").all()) {
        await item.click();
        const tips = await page.locator(".tip-line").count();
        check(tips === 0, `${await item.textContent()} shows ${tips} Tip: lines`);
      }
      await page.locator(".sidebar-footer .nav-item").click();
      await page.getByRole("checkbox", { name: "Show tips" }).check();
    },
  ],
  [
    "the version badge opens Settings with New versions at the top",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
      await page.locator(".sidebar-version").click({ timeout: STEP_TIMEOUT_MS });
      const heading = page.getByRole("heading", { name: "New versions" });
      await heading.waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.waitForFunction(
        () => {
          const main = document.querySelector(".main-content");
          const section = [...document.querySelectorAll(".settings-section")].find((s) =>
            s.textContent?.startsWith("New versions"),
          );
          if (!main || !section) return false;
          // Scrolled towards the section's top as far as the page went (the section sits near the end,
          // so its top reaches the upper half of the view rather than its very top).
          const top = section.getBoundingClientRect().top - main.getBoundingClientRect().top;
          return main.scrollTop > 0 && top >= 0 && top < main.clientHeight / 2;
        },
        null,
        { timeout: STEP_TIMEOUT_MS },
      );
      const version = await page
        .locator(".about-row", { hasText: "Version" })
        .locator(".about-val")
        .textContent();
      check(version === "1.3.8", `the version reads ${version}`);
    },
  ],
];
