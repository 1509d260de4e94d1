// The Settings screen against the real program: the horizon saved to the database, a refused year,
// the theme, the tips switch and the version badge's way in.

import { STEP_TIMEOUT_MS, check, checkAccessibility, checkFocusRings } from "./harness.mjs";
import { atWindowSizes, shot } from "./helpers.mjs";

const THIS_YEAR = new Date().getFullYear();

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
    "a year the program would refuse is refused in the field with a plain sentence and is not sent",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      const before = (await invoke("get_settings")).projection_end_year;
      await openSettings(page, address);
      for (const year of [1999, THIS_YEAR + 101]) {
        await saveCustomYear(page, year);
        const refusal = page.locator(".field-error");
        await refusal.waitFor({ timeout: STEP_TIMEOUT_MS });
        const text = await refusal.textContent();
        check(text === `Choose a year from ${THIS_YEAR} to ${THIS_YEAR + 100}.`, `the field reads ${text}`);
        const callouts = await page.locator(".settings-callout").allTextContents();
        check(callouts.length === 0, `the callout reads ${JSON.stringify(callouts)}`);
      }
      check(!commands.includes("update_settings"), `the page sent ${JSON.stringify(commands)}`);
      check((await page.locator(".notification").count()) === 0, "a notice was shown");
      check(!(await page.getByRole("button", { name: "Save settings" }).isDisabled()), "Save stays disabled");
      const after = (await invoke("get_settings")).projection_end_year;
      check(after === before, `projection_end_year changed from ${before} to ${after}`);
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
