// The Harvest screen against the real program: the empty screen, a scenario created and drawn
// beside the live line, a live stream stopped from a month on, the sandbox's own income and expense,
// rename, duplicate, the line pills, zoom, the stored range and delete; the screen at 1280x800 and
// 900x600, by keyboard alone and with axe-core. The tests run in order on one data folder.

import { execFileSync } from "node:child_process";
import { join } from "node:path";
import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusRings,
  checkFocusedWithRing,
  checkInWindow,
  checkStill,
  focusedName,
  settle,
  settledBox,
} from "./harness.mjs";
import {
  atLaptopSizes,
  atWindowSizes,
  byMouseAndKeyboard,
  checkDoubleClickKeepsKeyboard,
  checkKeepEditing,
  checkRowButtonsApart,
  confirmByKeyboard,
  discardQuestion,
  discardTyped,
  escapeDiscarding,
  field,
  keyTwice,
  layoutFaults,
  monthFromNow,
  notice,
  panel,
  pickMonth,
  readyProgram,
  refuseShown,
  rowNames,
  pressOnItsOwn,
  shot,
  tabTo,
} from "./helpers.mjs";

// Screenshots go here for a person to look at; nothing compares them.
const SHOTS = process.env.TALLYROOST_SHOTS ?? null;

const NEXT_JUNE = `June ${new Date().getFullYear() + 1}`;
const NEXT_JANUARY = `January ${new Date().getFullYear() + 1}`;
const NEXT_DECEMBER = `December ${new Date().getFullYear() + 1}`;

let seeded = false;
async function seed(invoke) {
  if (seeded) return;
  await readyProgram(invoke);
  const checking = await invoke("create_account", {
    body: { name: "Checking", type: "checking", current_balance: 5000 },
  });
  const scenarios = await invoke("list_scenarios");
  const baseline = scenarios.find((s) => s.is_baseline) ?? scenarios[0];
  const start = monthFromNow(-2).key;
  await invoke("create_income_stream", {
    body: {
      scenario_id: baseline.id,
      label: "Salary",
      amount: 4000,
      frequency: "monthly",
      start_month: start,
      deposit_account_id: checking.id,
    },
  });
  await invoke("create_bill", {
    body: { label: "Rent", default_amount: 1500, start_month: start, pay_from_account_id: checking.id },
  });
  seeded = true;
}

async function openHarvest(page, address) {
  // An address that differs only in its hash would not load the page again.
  if (page.url() === address) await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  else await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-item", { hasText: "Harvest" }).click({ timeout: STEP_TIMEOUT_MS });
  await page.locator(".harvest-layout").waitFor({ timeout: STEP_TIMEOUT_MS });
}

const chart = (page) => page.locator(".harvest-chart-card");
const title = (page) => page.locator(".harvest-name");

async function drawn(page) {
  await chart(page).locator(".harvest-live-line").waitFor({ timeout: STEP_TIMEOUT_MS });
}

function section(page, heading) {
  return page.locator(".harvest-section", { has: page.getByRole("heading", { name: heading }) });
}

// The tooltip's values at the last shown month: "Live" and each sandbox line by label.
async function valuesAtEnd(page) {
  const box = await settledBox(chart(page).locator("svg"));
  await page.mouse.move(box.x + box.width * (679 / 700), box.y + box.height / 2);
  const tooltip = chart(page).locator(".chart-tooltip");
  await tooltip.waitFor({ timeout: STEP_TIMEOUT_MS });
  const rows = await tooltip.locator(".tooltip-row").allTextContents();
  await page.mouse.move(0, 0);
  return Object.fromEntries(
    rows.map((row) => {
      const [, label, amount] = /^(.*): (-?\$[\d,.-]+)$/.exec(row) ?? [null, row, "NaN"];
      return [label, Number(amount.replace(/[$,]/g, ""))];
    }),
  );
}

const LAID_OUT = [
  ".harvest-chart-card",
  ".range-btn",
  ".series-pill",
  ".chart-footer > *",
  ".harvest-titlebar > *",
  ".harvest-sidebar",
  ".harvest-main",
  ".harvest-scenario-select",
  ".harvest-scenario .harvest-icon-btn",
  ".harvest-section-head > *",
  ".harvest-row > *",
].join(", ");

async function shoot(page, name) {
  if (!SHOTS) return;
  for (const [at, where] of [
    [0, "top"],
    [1e6, "end"],
  ]) {
    await page.evaluate((y) => document.querySelector(".main-content")?.scrollTo(0, y), at);
    await page.screenshot({ path: join(SHOTS, `harvest-${name}-${where}.png`) });
  }
}

// A scenario named `label`, made anew.
function pressedSandbox(invoke, label) {
  return invoke("create_sandbox", { body: { label } });
}

// Scrolls the box that scrolls the screen around `element` (a locator) to `top`.
function scrollScreenTo(element, top) {
  return element.evaluate((el, to) => {
    for (let box = el.parentElement; box !== null; box = box.parentElement) {
      const { overflowY } = getComputedStyle(box);
      if (box === document.scrollingElement || /auto|scroll/.test(overflowY)) {
        if (box.scrollHeight > box.clientHeight) box.scrollTop = to;
      }
    }
  }, top);
}

export const tests = [
  [
    "with no scenarios the chart, the list and the main area say so",
    async ({ page, address, invoke, problems }) => {
      await seed(invoke);
      await openHarvest(page, address);
      for (const text of [
        "Select a scenario — projection runs automatically",
        "No scenarios yet.",
        "Select a scenario or create a new one.",
      ]) {
        await page.getByText(text, { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      }
      await checkAccessibility(page, "the empty Harvest screen");
      await shoot(page, "empty");
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    '"Retire 2030" is created, selected and drawn beside the dashed live line, with its milestone',
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openHarvest(page, address);
      await page.getByRole("button", { name: "+ New" }).click();
      const name = page.getByPlaceholder("e.g. Retire 2030");
      check(await name.evaluate((el) => el === document.activeElement), "the name field has no focus");
      await name.fill("Retire 2030");
      await page.keyboard.press("Enter");
      await title(page).filter({ hasText: "Retire 2030" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const [sandbox] = await invoke("list_sandboxes");
      check(sandbox.color === "#D97706", `the first sandbox's colour is ${sandbox.color}`);
      await page
        .locator(".harvest-scenario-active", { hasText: "Retire 2030" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await drawn(page);
      const live = chart(page).locator(".harvest-live-line");
      check((await live.getAttribute("stroke-dasharray")) === "5 3", "the live line is not dashed");
      const line = chart(page).locator(`.harvest-sandbox-line[data-sandbox="${sandbox.id}"]`);
      check((await line.getAttribute("stroke")) === "#D97706", "the sandbox line is not in its colour");
      check(/^M[\d.]+,[\d.]+ L/.test(await line.getAttribute("d")), "the sandbox line has no path");
      check(commands.filter((c) => c === "project").length >= 2, `the page sent ${commands}`);

      // A milestone of the sandbox stands on its line's time axis.
      await invoke("create_milestone", {
        body: {
          label: "Retire",
          emoji: "🌴",
          planned_month: monthFromNow(6).key,
          sandbox_session_id: sandbox.id,
        },
      });
      await openHarvest(page, address);
      await drawn(page);
      const mark = chart(page).locator(".harvest-milestone text");
      await mark.waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await mark.textContent()) === "🌴 Retire", `the milestone reads ${await mark.textContent()}`);
    },
  ],
  [
    "a live stream stopped from a month on lowers the sandbox's net worth after it",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openHarvest(page, address);
      await drawn(page);
      const before = await valuesAtEnd(page);
      check(
        Math.abs(before.Live - before["Retire 2030"]) < 0.01,
        `before the stop the lines differ: ${JSON.stringify(before)}`,
      );
      await section(page, "Stop existing income").getByRole("button", { name: "+ Add" }).click();
      const form = panel(page);
      await form.getByRole("heading", { name: "Stop income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const add = form.getByRole("button", { name: "Add cutoff" });
      check(await add.isDisabled(), "Add cutoff is enabled with nothing chosen");
      await form.getByRole("combobox", { name: "Income stream" }).selectOption({ label: "Salary" });
      await pickMonth(page, "Stop from month", NEXT_JUNE);
      await add.click();
      await form.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      const row = section(page, "Stop existing income").locator(".harvest-row");
      // The stop's month already pays nothing: the row names the month it stops from.
      await row.filter({ hasText: `stops from ${NEXT_JUNE}` }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await row.locator(".harvest-row-label").textContent()) === "Salary", "the stop names no Salary");
      const detail = await row.locator(".harvest-row-detail").textContent();
      check(detail === `stops from ${NEXT_JUNE}`, `the stop row reads ${JSON.stringify(detail)}`);
      if (SHOTS)
        await section(page, "Stop existing income").screenshot({ path: join(SHOTS, "harvest-stop-row.png") });
      await page.waitForFunction(() => !document.querySelector(".harvest-chart-card .spinner"));
      const after = await valuesAtEnd(page);
      check(after.Live === before.Live, `the live line moved: ${JSON.stringify([before, after])}`);
      check(
        after["Retire 2030"] < after.Live - 4000,
        `the sandbox's net worth is not lower after the stop: ${JSON.stringify(after)}`,
      );
    },
  ],
  [
    "a sandbox's own income stream and expense are listed with their details",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openHarvest(page, address);
      await section(page, "Add new income").getByRole("button", { name: "+ Add" }).click();
      let form = panel(page);
      await form.getByRole("textbox", { name: "Label" }).fill("Pension");
      await form.getByRole("textbox", { name: "Amount" }).fill("1200");
      await pickMonth(page, "Start month", NEXT_JANUARY);
      await form.getByRole("button", { name: /^More options: yearly raise \(COLA\)/ }).click();
      await form.getByRole("textbox", { name: "Annual COLA %" }).fill("1.8");
      await form.getByRole("button", { name: "Add stream" }).click();
      await form.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await section(page, "Add new income")
        .locator(".harvest-row", { hasText: "Pension" })
        .getByText(`$1,200.00/mo · ${NEXT_JANUARY} → · 1.8% COLA`, { exact: true })
        .waitFor({ timeout: STEP_TIMEOUT_MS });

      await section(page, "Add new expenses").getByRole("button", { name: "+ Add" }).click();
      form = panel(page);
      await form.getByRole("textbox", { name: "Label" }).fill("Medicare premium");
      await form.getByRole("textbox", { name: "Amount" }).fill("174.70");
      await pickMonth(page, "Start month", NEXT_JANUARY);
      await pickMonth(page, "End month (optional)", NEXT_DECEMBER);
      await form.getByRole("button", { name: "Add expense" }).click();
      await form.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await section(page, "Add new expenses")
        .getByText(`$174.70/mo · ${NEXT_JANUARY} – ${NEXT_DECEMBER}`, { exact: true })
        .waitFor({ timeout: STEP_TIMEOUT_MS });

      // An edited stream opens with its values, the panel without focusing a field.
      await section(page, "Add new income").getByRole("button", { name: "Edit" }).click();
      form = panel(page);
      await form.getByRole("heading", { name: "Edit income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await form.getByRole("textbox", { name: "Annual COLA %" }).inputValue()) === "1.80",
        "the rate does not open as 1.80",
      );
      check((await focusedName(page)) !== "Pension", "the edit panel focused the label");
      await checkAccessibility(page, "the Edit income stream panel");
      await page.keyboard.press("Escape");
      await form.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    'renaming by Enter saves, "Cancel" discards',
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openHarvest(page, address);
      await page.getByRole("button", { name: "Rename scenario" }).click();
      let input = page.locator(".harvest-rename-form input");
      await input.fill("Retire early");
      await page.locator(".harvest-rename-form").getByRole("button", { name: "Cancel" }).click();
      await title(page).filter({ hasText: "Retire 2030" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check(!commands.includes("update_sandbox"), "Cancel sent update_sandbox");

      await page.getByRole("button", { name: "Rename scenario" }).click();
      input = page.locator(".harvest-rename-form input");
      check(await input.evaluate((el) => el === document.activeElement), "the rename field has no focus");
      await input.fill("Retire 2030 ");
      await input.fill("Retire at 60");
      await page.keyboard.press("Enter");
      await title(page).filter({ hasText: "Retire at 60" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const [sandbox] = await invoke("list_sandboxes");
      check(sandbox.label === "Retire at 60", `stored ${sandbox.label}`);
      await page.locator(".harvest-scenario-active", { hasText: "Retire at 60" }).waitFor();
    },
  ],
  [
    'duplicating shows ""… (copy)" created" and selects the copy',
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openHarvest(page, address);
      await page.getByRole("button", { name: "Duplicate", exact: true }).first().click();
      const name = page.locator(".harvest-copy-form input");
      check(
        (await name.inputValue()) === "Retire at 60 (copy)",
        `the copy is named ${await name.inputValue()}`,
      );
      await page.getByRole("button", { name: "Create copy" }).click();
      await notice(page, '"Retire at 60 (copy)" created');
      await title(page).filter({ hasText: "Retire at 60 (copy)" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const copy = (await invoke("list_sandboxes")).find((s) => s.label === "Retire at 60 (copy)");
      // One scenario was listed, in the first colour: the copy takes the next, which none has.
      check(copy?.color === "#C2410C", `the copy's colour is ${copy?.color}`);
      // The copy has the original's items.
      await section(page, "Add new income")
        .getByText("Pension", { exact: true })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await chart(page).locator(".harvest-sandbox-line").nth(1).waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "hiding Live and both sandbox lines shows the no-lines text; a pill brings a line back",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openHarvest(page, address);
      await drawn(page);
      const pills = chart(page).locator(".series-pill");
      check((await pills.count()) === 3, `${await pills.count()} pills`);
      check((await pills.first().textContent()) === "Live", "Live is not the first pill");
      for (let i = 0; i < 3; i += 1) await pills.nth(i).click();
      await chart(page)
        .locator(".chart-empty-full", {
          hasText: "No lines are turned on. Click a name above to show its line on the chart.",
        })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await pills.nth(1).click();
      await chart(page).locator(".harvest-sandbox-line").waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await chart(page).locator(".harvest-live-line").count()) === 0, "the hidden live line is drawn");
    },
  ],
  [
    'a drag zooms in and "× Reset zoom" restores the window',
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openHarvest(page, address);
      await drawn(page);
      const span = chart(page).locator(".chart-span");
      const whole = await span.textContent();
      const box = await settledBox(chart(page).locator("svg"));
      const at = (x) => box.x + box.width * (x / 700);
      await page.mouse.move(at(200), box.y + 80);
      await page.mouse.down();
      await page.mouse.move(at(300), box.y + 80, { steps: 4 });
      await page.mouse.move(at(400), box.y + 80, { steps: 4 });
      if (SHOTS) await chart(page).screenshot({ path: join(SHOTS, "harvest-drag.png") });
      await page.mouse.up();
      await page.mouse.move(at(500), box.y + 80);
      await chart(page).locator(".chart-tooltip").waitFor({ timeout: STEP_TIMEOUT_MS });
      if (SHOTS) await chart(page).screenshot({ path: join(SHOTS, "harvest-tooltip.png") });
      await chart(page).getByRole("button", { name: "× Reset zoom" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const zoomed = await span.textContent();
      check(zoomed !== whole, `the span stayed ${whole}`);
      await chart(page).getByRole("button", { name: "× Reset zoom" }).click();
      check(
        (await span.textContent()) === whole,
        `after the reset the span reads ${await span.textContent()}`,
      );
    },
  ],
  [
    "panning or another range drops the zoom, and going back shows the whole window",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openHarvest(page, address);
      await drawn(page);
      const span = chart(page).locator(".chart-span");
      const whole = await span.textContent();
      const reset = chart(page).getByRole("button", { name: "× Reset zoom" });
      const zoomIn = async () => {
        const box = await settledBox(chart(page).locator("svg"));
        const at = (x) => box.x + box.width * (x / 700);
        await page.mouse.move(at(250), box.y + 80);
        await page.mouse.down();
        await page.mouse.move(at(450), box.y + 80, { steps: 6 });
        await page.mouse.up();
        await reset.waitFor({ timeout: STEP_TIMEOUT_MS });
      };
      const unzoomed = async (after) => {
        check((await reset.count()) === 0, `after ${after} "× Reset zoom" is back`);
        const now = await span.textContent();
        check(now === whole, `after ${after} the span reads ${now}, not ${whole}`);
      };
      for (const [there, back] of [
        ["Later", "Earlier"],
        ["2Y", "5Y"],
      ]) {
        await zoomIn();
        await chart(page).getByRole("button", { name: there, exact: true }).click();
        check((await reset.count()) === 0, `after ${there} the zoom stayed`);
        await chart(page).getByRole("button", { name: back, exact: true }).click();
        await unzoomed(`${there} then ${back}`);
      }
      if (SHOTS) await chart(page).screenshot({ path: join(SHOTS, "harvest-after-pan.png") });
    },
  ],
  [
    '"10Y" is kept after leaving the screen and coming back',
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openHarvest(page, address);
      await drawn(page);
      await chart(page).getByRole("button", { name: "10Y" }).click();
      await page.locator(".nav-item", { hasText: "Dashboard" }).click();
      await page.locator('[data-screen="dashboard"]').waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.locator(".nav-item", { hasText: "Harvest" }).click();
      await drawn(page);
      const active = await chart(page).locator(".range-active").textContent();
      check(active === "10Y", `the chosen range is ${active}`);
      const [first, last] = (await chart(page).locator(".chart-span").textContent()).split(" – ");
      const months = (text) => {
        const [name, year] = text.split(" ");
        return Number(year) * 12 + new Date(`${name} 1, 2000`).getMonth();
      };
      check(months(last) - months(first) === 119, `10Y shows ${first} to ${last}`);
      // 10Y pans by a year.
      await chart(page).getByRole("button", { name: "Later" }).click();
      const moved = (await chart(page).locator(".chart-span").textContent()).split(" – ")[0];
      check(months(moved) - months(first) === 12, `one step moved from ${first} to ${moved}`);
    },
  ],
  [
    "at 1280x800 and 900x600 nothing overlaps, is cut off or leaves the window; panels and the dialog pass axe-core",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width, height) => {
        await openHarvest(page, address);
        await drawn(page);
        const faults = await layoutFaults(page, LAID_OUT);
        check(faults.length === 0, `at ${width}x${height}: ${faults.join("; ")}`);
        await checkAccessibility(page, `the Harvest screen at ${width}x${height}`);
        await shoot(page, `${width}x${height}`);
        for (const [heading, panelTitle] of [
          ["Stop existing income", "Stop income stream"],
          ["Stop existing expenses", "Stop expense"],
          ["Add new income", "Add income stream"],
          ["Add new expenses", "Add expense"],
        ]) {
          await section(page, heading).getByRole("button", { name: "+ Add" }).click();
          await panel(page).getByRole("heading", { name: panelTitle }).waitFor({ timeout: STEP_TIMEOUT_MS });
          const box = await settledBox(panel(page));
          check(box.x >= 0 && box.x + box.width <= width + 0.5, `the ${panelTitle} panel leaves the window`);
          await checkAccessibility(page, `the ${panelTitle} panel at ${width}x${height}`);
          if (SHOTS && panelTitle === "Add income stream")
            await page.screenshot({ path: join(SHOTS, `harvest-${width}x${height}-panel.png`) });
          await page.keyboard.press("Escape");
          await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        }
      });
    },
  ],
  [
    "by keyboard alone: Tab reaches every control with a ring; Escape closes panels and the dialog and the focus returns",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await page.setViewportSize({ width: 1280, height: 800 });
      await openHarvest(page, address);
      await drawn(page);
      // One window on, so "Earlier" is enabled too, then zoomed, so "× Reset zoom" is there to be reached.
      await chart(page).getByRole("button", { name: "Later" }).click();
      const box = await settledBox(chart(page).locator("svg"));
      await page.mouse.move(box.x + box.width * 0.3, box.y + 80);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width * 0.6, box.y + 80, { steps: 6 });
      await page.mouse.up();
      await page.mouse.move(0, 0);
      await chart(page).getByRole("button", { name: "× Reset zoom" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const names = [];
      await page.locator(".harvest-view h1").click();
      for (let i = 0; i < 60; i += 1) {
        await page.keyboard.press("Tab");
        const name = await page.evaluate(() => {
          const el = document.activeElement;
          if (!el || !el.closest(".harvest-view")) return null;
          return el.getAttribute("aria-label") ?? el.textContent?.trim() ?? "";
        });
        if (name !== null) names.push(name);
      }
      for (const wanted of [
        "1Y",
        "10Y",
        "All",
        "Live",
        "Retire at 60",
        "× Reset zoom",
        "Earlier",
        "Later",
        "Rename scenario",
        "Duplicate",
        "Delete",
        "+ New",
        /^Edit /,
        /^Remove /,
        /^\+ Add to /,
      ]) {
        const reached = names.some((name) =>
          typeof wanted === "string" ? name === wanted : wanted.test(name),
        );
        check(reached, `Tab never reached ${wanted}: ${JSON.stringify(names)}`);
      }
      await checkFocusRings(
        page,
        chart(page).getByRole("button", { name: "1Y" }),
        ".harvest-view",
        "the Harvest screen",
      );

      // A panel opened by keyboard closes with Escape and gives the focus back to its opener.
      const add = section(page, "Add new income").getByRole("button", { name: "+ Add" });
      await add.focus();
      await page.keyboard.press("Enter");
      await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await page.evaluate(() => document.activeElement?.getAttribute("placeholder"))) ===
          "Pension, Social Security…",
        "the add panel does not focus its label",
      );
      await checkFocusRings(
        page,
        panel(page).getByRole("textbox", { name: "Label" }),
        ".slide-panel",
        "the stream panel",
      );
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(await add.evaluate((el) => el === document.activeElement), "the focus did not return to + Add");

      // The inline forms close with Escape, giving the focus back, and save nothing.
      for (const [opener, field] of [
        [page.getByRole("button", { name: "Rename scenario" }), ".harvest-rename-form input"],
        [page.getByRole("button", { name: "+ New" }), ".harvest-new-form input"],
        [page.getByRole("button", { name: "Duplicate", exact: true }).first(), ".harvest-copy-form input"],
      ]) {
        await opener.focus();
        const name = await focusedName(page);
        await page.keyboard.press("Enter");
        await page.locator(field).waitFor({ timeout: STEP_TIMEOUT_MS });
        check(
          await page.locator(field).evaluate((el) => el === document.activeElement),
          `${field} has no focus`,
        );
        await checkAccessibility(page, `the Harvest screen with ${field}`);
        await page.keyboard.press("Escape");
        await page.locator(field).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await page.waitForFunction((n) => {
          const el = document.activeElement;
          return el !== null && (el.getAttribute("aria-label") ?? el.textContent?.trim()) === n;
        }, name);
      }
      check(!commands.includes("update_sandbox"), "an inline form closed by Escape saved");

      const remove = page.locator(".harvest-titlebar").getByRole("button", { name: "Delete" });
      await remove.focus();
      await page.keyboard.press("Enter");
      const dialog = page.getByRole("alertdialog");
      await dialog.waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the delete dialog");
      if (SHOTS) await page.screenshot({ path: join(SHOTS, "harvest-delete-dialog.png") });
      await page.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(
        await remove.evaluate((el) => el === document.activeElement),
        "the focus did not return to Delete",
      );
    },
  ],
  [
    "deleting a scenario selects the remaining one",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openHarvest(page, address);
      await page.locator(".harvest-scenario-select", { hasText: "Retire at 60 (copy)" }).click();
      await title(page).filter({ hasText: "Retire at 60 (copy)" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.locator(".harvest-titlebar").getByRole("button", { name: "Delete" }).click();
      const dialog = page.getByRole("alertdialog");
      await dialog
        .getByText('Delete "Retire at 60 (copy)"? This removes all scenario data.', { exact: true })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await dialog.getByRole("button", { name: "Confirm" }).click();
      await title(page)
        .filter({ hasText: /^Retire at 60$/ })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.locator(".harvest-scenario-active", { hasText: "Retire at 60" }).waitFor();
      check((await page.locator(".harvest-scenario").count()) === 1, "the copy is still listed");
      await drawn(page);
      check((await chart(page).locator(".harvest-sandbox-line").count()) === 1, "the copy is still drawn");
    },
  ],
  [
    "by keyboard alone, a removed item hands the focus to what takes its place and a deleted scenario to the one then shown, the last to + Add or + New",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const named = (width) => ["one", "two"].map((n) => `Plan ${n} ${width}`);
      for (const width of [1280, 900]) {
        for (const label of named(width)) {
          const sandbox = await invoke("create_sandbox", { body: { label } });
          for (const cost of ["Cost a", "Cost b"]) {
            await invoke("create_sandbox_bill", {
              sandboxId: sandbox.id,
              body: { label: cost, amount: 50, frequency: "monthly", start_month: monthFromNow(1).key },
            });
          }
        }
      }
      await openHarvest(page, address);
      const scenarios = page.locator(".harvest-scenario");
      const choose = async (label) => {
        await scenarios.filter({ hasText: label }).locator(".harvest-scenario-select").press("Enter");
        await title(page).filter({ hasText: label }).waitFor({ timeout: STEP_TIMEOUT_MS });
      };
      const deleteChosen = async () => {
        await page.locator(".harvest-titlebar").getByRole("button", { name: "Delete" }).press("Enter");
        await confirmByKeyboard(page, "Confirm");
      };
      await atWindowSizes(page, async (width) => {
        const [first] = named(width);
        await choose(first);
        const costs = section(page, "Add new expenses");
        const removes = costs.getByRole("button", { name: "Remove" });
        await removes.nth(1).waitFor({ timeout: STEP_TIMEOUT_MS });
        await pressOnItsOwn(page, removes.first());
        await removes.nth(1).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          removes.first(),
          `after an expense removed at ${width}, the next Remove`,
        );
        await pressOnItsOwn(page, removes.first());
        await removes.first().waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          costs.getByRole("button", { name: "+ Add" }),
          `after the last expense removed at ${width}, the section's + Add`,
        );

        await deleteChosen();
        await scenarios.filter({ hasText: first }).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        // The first scenario listed is shown in its place.
        const [after] = await rowNames(scenarios, ".harvest-scenario-label");
        await title(page).filter({ hasText: after }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          scenarios.filter({ hasText: after }).locator(".harvest-scenario-select"),
          `after deleting ${first} at ${width}, the scenario shown, ${after}`,
        );
        await shot(page, `harvest-focus-after-delete-${width}`);
      });
      // The last scenario deleted: "+ New".
      for (let left = await scenarios.count(); left > 0; left -= 1) {
        const [label] = await rowNames(scenarios, ".harvest-scenario-label");
        await choose(label);
        await deleteChosen();
        await scenarios.filter({ hasText: label }).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      }
      await checkFocusedWithRing(
        page,
        page.getByRole("button", { name: "+ New" }),
        "after the last scenario deleted, + New",
      );
    },
  ],
  [
    'by keyboard, a name typed in "+ New" is dropped only after "Discard what you typed?", and the form opens empty again',
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openHarvest(page, address);
      const open = page.getByRole("button", { name: "+ New" });
      const name = page.getByPlaceholder("e.g. Retire 2030");
      const opensEmpty = async (what) => {
        await pressOnItsOwn(page, open);
        await name.waitFor({ timeout: STEP_TIMEOUT_MS });
        check(
          (await name.inputValue()) === "",
          `after ${what} the form opened holding "${await name.inputValue()}"`,
        );
      };
      await atWindowSizes(page, async (width, height) => {
        const at = `at ${width}x${height}`;
        await opensEmpty(`${at} a fresh start`);
        await name.pressSequentially("Retire early");

        // Escape asks; Escape again closes only the question and keeps the name.
        await name.press("Escape");
        await discardQuestion(page).waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkAccessibility(page, `the question of the new scenario form ${at}`);
        await shot(page, `harvest-new-discard-${width}`);
        await page.keyboard.press("Escape");
        await discardQuestion(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check(
          (await name.inputValue()) === "Retire early",
          `${at} Keep editing left "${await name.inputValue()}"`,
        );
        await checkFocusedWithRing(page, name, `${at} after Keep editing, the name field`);

        // Escape, then Discard: the form closes, the focus goes back to "+ New", and it opens empty.
        await name.press("Escape");
        await confirmByKeyboard(page, "Discard", discardQuestion(page));
        await name.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(page, open, `${at} after Discard, + New`);
        await opensEmpty(`${at} Escape and Discard`);

        // "Cancel" asks too, and a discarded name is gone.
        await name.pressSequentially("Retire early");
        await page.getByRole("button", { name: "Cancel", exact: true }).press("Enter");
        await confirmByKeyboard(page, "Discard", discardQuestion(page));
        await name.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await opensEmpty(`${at} Cancel and Discard`);

        // Leaving the screen asks; Keep editing stays with the name, Discard leaves.
        await name.pressSequentially("Retire early");
        const dashboard = page.locator(".nav-item", { hasText: "Dashboard" });
        await dashboard.press("Enter");
        await discardQuestion(page).waitFor({ timeout: STEP_TIMEOUT_MS });
        await page.keyboard.press("Escape");
        await discardQuestion(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check(
          (await name.inputValue()) === "Retire early",
          `${at} the name is "${await name.inputValue()}" after staying on the screen`,
        );
        await dashboard.press("Enter");
        await confirmByKeyboard(page, "Discard", discardQuestion(page));
        await page
          .getByRole("heading", { name: "Dashboard", level: 1 })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        await page.locator(".nav-item", { hasText: "Harvest" }).press("Enter");
        await page.locator(".harvest-layout").waitFor({ timeout: STEP_TIMEOUT_MS });
        await opensEmpty(`${at} leaving the screen`);

        // With nothing typed, Escape closes at once.
        await name.press("Escape");
        await name.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check((await discardQuestion(page).count()) === 0, `${at} an empty form asked`);

        // What is typed now is the whole name.
        await opensEmpty(`${at} Escape on an empty form`);
        await name.pressSequentially(`Retire early ${width}`);
        await name.press("Enter");
        await title(page)
          .filter({ hasText: `Retire early ${width}` })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
      });
      const labels = (await invoke("list_sandboxes")).map((s) => s.label);
      for (const width of [1280, 900]) {
        check(
          labels.filter((label) => label.startsWith("Retire early")).includes(`Retire early ${width}`),
          `stored ${JSON.stringify(labels)}`,
        );
      }
      check(
        !labels.some((label) => label.includes("Retire earlyRetire")),
        `stored ${JSON.stringify(labels)}`,
      );
      check(commands.filter((c) => c === "create_sandbox").length === 2, `the page sent ${commands}`);
    },
  ],
  [
    "at 1280x800 and 900x600, each scenario's ⧉ and each item's ✎ and × name their row, and Keep editing in \"+ New\" and in the copy form gives the focus back to the name, by mouse and by keyboard",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await noScenarios(invoke);
      const alpha = await invoke("create_sandbox", { body: { label: "Alpha" } });
      await invoke("create_sandbox", { body: { label: "Bravo" } });
      const later = monthFromNow(6).key;
      const salary = (await invoke("list_income_streams")).find((s) => s.label === "Salary");
      const rent = (await invoke("list_bills")).find((b) => b.label === "Rent");
      // A live item stopped and one of the same name added anew, in each kind.
      await invoke("create_sandbox_cutoff", {
        sandboxId: alpha.id,
        body: { income_stream_id: salary.id, cutoff_month: later },
      });
      await invoke("create_sandbox_bill_stop", {
        sandboxId: alpha.id,
        body: { bill_id: rent.id, stop_month: later },
      });
      for (const label of ["Salary", "Pension"]) {
        await invoke("create_sandbox_stream", {
          sandboxId: alpha.id,
          body: { label, amount: 500, frequency: "monthly", start_month: later },
        });
      }
      for (const label of ["Rent", "Medicare"]) {
        await invoke("create_sandbox_bill", {
          sandboxId: alpha.id,
          body: { label, amount: 100, frequency: "monthly", start_month: later },
        });
      }
      await openHarvest(page, address);
      await scenarioEntry(page, "Alpha").click();
      await shown(page, "Alpha");
      await page.locator(".harvest-row").nth(5).waitFor({ timeout: STEP_TIMEOUT_MS });
      const nameField = page.getByPlaceholder("e.g. Retire 2030");
      const copyName = page.locator(".harvest-copy-form input");
      const income = page.locator(".nav-item", { hasText: "Income" });
      await atWindowSizes(page, async (width) => {
        const at = `Harvest at ${width}`;
        const list = await checkRowButtonsApart(entries(page), `${at}, the scenarios`);
        check(list.includes("Duplicate Alpha"), `${at} the scenarios' buttons are ${JSON.stringify(list)}`);
        const items = await checkRowButtonsApart(page.locator(".harvest-row"), `${at}, the items`, 12);
        for (const name of [
          "Edit Salary",
          "Remove Rent",
          "Edit the stop of Salary",
          "Remove the stop of Rent",
        ]) {
          check(items.includes(name), `${at} no button is named ${name}: ${JSON.stringify(items)}`);
        }
        // Each section's "+ Add" says which list it adds to.
        const adds = await checkRowButtonsApart(
          page.locator(".harvest-section-head"),
          `${at}, the sections`,
          4,
        );
        check(
          adds.includes("+ Add to Stop existing income") && adds.includes("+ Add to Add new expenses"),
          `${at} the sections' buttons are ${JSON.stringify(adds)}`,
        );
        await checkAccessibility(page, at);

        await page.getByRole("button", { name: "+ New" }).click();
        await nameField.fill(`Keep me ${width}`);
        const cancelNew = page.locator(".harvest-sidebar-head").getByRole("button", { name: "Cancel" });
        await checkKeepEditing(page, nameField, cancelNew, `${at}, + New's Cancel`);
        await checkKeepEditing(page, nameField, income, `${at}, + New, leaving for Income`, nameField);
        await cancelNew.click();
        await discardQuestion(page).getByRole("button", { name: "Discard" }).click();
        await nameField.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });

        await page.locator(".harvest-titlebar").getByRole("button", { name: "Duplicate" }).click();
        await copyName.fill(`Alpha moved ${width}`);
        const cancelCopy = page.locator(".harvest-copy-form").getByRole("button", { name: "Cancel" });
        await checkKeepEditing(page, copyName, cancelCopy, `${at}, the copy form's Cancel`);
        await checkKeepEditing(page, copyName, income, `${at}, the copy form, leaving for Income`, copyName);
        await cancelCopy.click();
        await discardQuestion(page).getByRole("button", { name: "Discard" }).click();
        await copyName.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "by keyboard, after a scenario is created, renamed or copied its entry in the list has the focus",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openHarvest(page, address);
      const entry = (label) =>
        page
          .locator(".harvest-scenario", {
            has: page.locator(".harvest-scenario-label").getByText(label, { exact: true }),
          })
          .locator(".harvest-scenario-select");
      await atWindowSizes(page, async (width, height) => {
        const at = `at ${width}x${height}`;
        const made = `Move abroad ${width}`;
        await page.getByRole("button", { name: "+ New" }).press("Enter");
        await page.getByPlaceholder("e.g. Retire 2030").pressSequentially(made);
        await page.getByRole("button", { name: "Create", exact: true }).press("Enter");
        await checkFocusedWithRing(page, entry(made), `${at} after Create, the new scenario ${made}`);
        await shot(page, `harvest-focus-after-create-${width}`);

        const renamed = `Move home ${width}`;
        await page.getByRole("button", { name: "Rename scenario" }).press("Enter");
        const field = page.locator(".harvest-rename-form input");
        await field.fill(renamed);
        await pressOnItsOwn(page, field);
        await checkFocusedWithRing(page, entry(renamed), `${at} after a rename, the scenario ${renamed}`);

        await page.locator(".harvest-titlebar").getByRole("button", { name: "Duplicate" }).press("Enter");
        await page.locator(".harvest-copy-form input").waitFor({ timeout: STEP_TIMEOUT_MS });
        await page.getByRole("button", { name: "Create copy" }).press("Enter");
        await checkFocusedWithRing(
          page,
          entry(`${renamed} (copy)`),
          `${at} after Create copy, the copy ${renamed} (copy)`,
        );
        await shot(page, `harvest-focus-after-copy-${width}`);
      });
    },
  ],
  [
    "an expense or income stream that would end before it starts is refused under End month at 1280x800 and 900x600; nothing is stored",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      const END_BEFORE_START = "The end month can't be before the start month.";
      const start = monthFromNow(24);
      const early = monthFromNow(1);
      const later = monthFromNow(36);
      const refused = async (save, what) => {
        await refuseShown(page, "End month", END_BEFORE_START, save);
        await checkAccessibility(page, `the panel refusing ${what}`);
      };
      // The commands the page sent at this window size.
      let from = 0;
      const sent = () => commands.slice(from);
      await atWindowSizes(page, async (width) => {
        from = commands.length;
        const sandbox = await invoke("create_sandbox", { body: { label: `Months ${width}` } });
        await invoke("create_sandbox_stream", {
          sandboxId: sandbox.id,
          body: { label: "Pension", amount: 900, start_month: start.key },
        });
        await openHarvest(page, address);
        await page.locator(".harvest-scenario-select", { hasText: `Months ${width}` }).click();
        await title(page)
          .filter({ hasText: `Months ${width}` })
          .waitFor({ timeout: STEP_TIMEOUT_MS });

        const costs = section(page, "Add new expenses");
        await costs.getByRole("button", { name: "+ Add" }).click();
        const form = panel(page);
        await form.getByRole("heading", { name: "Add expense" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await form.getByRole("textbox", { name: "Label" }).fill("HOA");
        await form.getByRole("textbox", { name: "Amount" }).fill("120");
        await pickMonth(page, "Start month", start.long);
        await pickMonth(page, "End month (optional)", early.long);
        await refused("Add expense", `an expense ending before it starts at ${width}`);
        await shot(page, `harvest-end-before-start-${width}`);
        check(!sent().includes("create_sandbox_bill"), `sent: ${sent().join(", ")}`);
        check(
          (await invoke("list_sandbox_bills", { sandboxId: sandbox.id })).length === 0,
          `at ${width} the scenario holds an expense`,
        );
        await pickMonth(page, "End month (optional)", later.long);
        check(
          (await field(page, "End month").locator(".field-error").count()) === 0,
          "the refusal stayed after the end month moved",
        );
        await form.getByRole("button", { name: "Add expense" }).click();
        await form.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await costs
          .getByText(`$120.00/mo · ${start.long} – ${later.long}`, { exact: true })
          .waitFor({ timeout: STEP_TIMEOUT_MS });

        const income = section(page, "Add new income");
        await income
          .locator(".harvest-row", { hasText: "Pension" })
          .getByRole("button", { name: "Edit" })
          .click();
        await form.getByRole("heading", { name: "Edit income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await pickMonth(page, "End month (optional)", early.long);
        await refused("Save changes", `an income stream ending before it starts at ${width}`);
        check(!sent().includes("update_sandbox_stream"), `sent: ${sent().join(", ")}`);
        const [stream] = await invoke("list_sandbox_streams", { sandboxId: sandbox.id });
        check(stream.end_month === null, `at ${width} the stream ends ${stream.end_month}`);
        await page.keyboard.press("Escape");
        await discardTyped(page);
        await form.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "a stream whose start month is moved by ✎ raises a year after its new start, as one made anew, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const start = monthFromNow(7);
      const moved = monthFromNow(15);
      const raised = monthFromNow(27);
      await atWindowSizes(page, async (width, height) => {
        const at = `at ${width}x${height}`;
        const label = `Raise ${width}`;
        const sandbox = await invoke("create_sandbox", { body: { label } });
        await openHarvest(page, address);
        await page.locator(".harvest-scenario-select", { hasText: label }).click();
        await title(page).filter({ hasText: label }).waitFor({ timeout: STEP_TIMEOUT_MS });

        const income = section(page, "Add new income");
        await income.getByRole("button", { name: "+ Add" }).click();
        const form = panel(page);
        await form.getByRole("textbox", { name: "Label" }).fill("Pension");
        await form.getByRole("textbox", { name: "Amount" }).fill("1000");
        await pickMonth(page, "Start month", start.long);
        await form.getByRole("button", { name: /^More options: yearly raise \(COLA\)/ }).click();
        await form.getByRole("textbox", { name: "Annual COLA %" }).fill("2");
        await form.getByRole("button", { name: "Add stream" }).click();
        await form.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        const row = income.locator(".harvest-row", { hasText: "Pension" });
        await row
          .getByText(`$1,000.00/mo · ${start.long} → · 2% COLA`, { exact: true })
          .waitFor({ timeout: STEP_TIMEOUT_MS });

        await row.getByRole("button", { name: "Edit" }).click();
        await form.getByRole("heading", { name: "Edit income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await pickMonth(page, "Start month", moved.long);
        await form.getByRole("button", { name: "Save changes" }).click();
        await form.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await row
          .getByText(`$1,000.00/mo · ${moved.long} → · 2% COLA`, { exact: true })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        const faults = await layoutFaults(page, ".harvest-section, .harvest-row > *");
        check(faults.length === 0, `${at}: ${faults.join("; ")}`);
        if (SHOTS) await income.screenshot({ path: join(SHOTS, `harvest-moved-stream-${width}.png`) });

        // The forecast pays $1,000.00 for a whole year from the new start, then $1,020.00.
        const [stream] = await invoke("list_sandbox_streams", { sandboxId: sandbox.id });
        const { months } = await invoke("project", {
          req: { sandbox_id: sandbox.id, end_month: raised.key },
        });
        const paid = [];
        for (let offset = 7; offset <= 27; offset += 1) {
          const month = monthFromNow(offset);
          const amount = months[month.key]?.income_applied?.[String(stream.id)];
          if (amount !== undefined) paid.push(`${month.long}: ${amount}`);
        }
        const wanted = [];
        for (let offset = 15; offset <= 27; offset += 1) {
          wanted.push(`${monthFromNow(offset).long}: ${offset < 27 ? 1000 : 1020}`);
        }
        check(
          JSON.stringify(paid) === JSON.stringify(wanted),
          `${at} the moved stream pays ${JSON.stringify(paid)}, not ${JSON.stringify(wanted)}`,
        );
      });
    },
  ],
  [
    "Enter twice 250 ms apart on Remove Gym removes Gym alone, though the keyboard moved on to Remove Pool, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atLaptopSizes(page, async (at, width) => {
        const sandbox = await pressedSandbox(invoke, `Pressed ${width}`);
        for (const label of ["Gym", "Pool"]) {
          await invoke("create_sandbox_bill", {
            sandboxId: sandbox.id,
            body: { label, amount: 40, frequency: "monthly", start_month: monthFromNow(1).key },
          });
        }
        await openHarvest(page, address);
        await scenarioEntry(page, `Pressed ${width}`).click();
        await shown(page, `Pressed ${width}`);
        await tabTo(page, "Remove Gym");
        await keyTwice(page, "Enter", () =>
          page
            .getByRole("button", { name: "Remove Gym" })
            .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS }),
        );
        const left = (await invoke("list_sandbox_bills", { sandboxId: sandbox.id })).map((b) => b.label);
        check(left.join() === "Pool", `${at} Enter twice on Remove Gym left ${JSON.stringify(left)}`);
      });
    },
  ],
  [
    "a double click on + Add under Add new income, the screen scrolled down, chooses and types as a click does, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atLaptopSizes(page, async (at, width) => {
        await pressedSandbox(invoke, `Added ${width}`);
        await openHarvest(page, address);
        await scenarioEntry(page, `Added ${width}`).click();
        await shown(page, `Added ${width}`);
        const add = section(page, "Add new income").getByRole("button", { name: "+ Add" });
        for (const top of [355, 200]) {
          await checkDoubleClickKeepsKeyboard(page, {
            control: add,
            prepare: () => scrollScreenTo(add, top),
            opened: () =>
              panel(page)
                .getByRole("heading", { name: "Add income stream" })
                .waitFor({ timeout: STEP_TIMEOUT_MS }),
            text: "Pension",
            undo: () => escapeDiscarding(page, panel(page)),
            what: `${at}, the screen at ${top}, + Add under Add new income`,
            state: () =>
              panel(page)
                .locator('input[type="radio"]:checked, [role="radio"][aria-checked="true"]')
                .evaluateAll((all) =>
                  all.map((r) => r.closest("label")?.textContent ?? r.textContent).join(" | "),
                ),
          });
        }
      });
    },
  ],
];

// Scenarios told apart: each one in a colour of its own, the newest first, and after a delete the
// focus on the scenario then shown. Each window size starts from an empty list.

// Removes every scenario, so that what follows starts from an empty list.
async function noScenarios(invoke) {
  for (const { id } of await invoke("list_sandboxes")) await invoke("delete_sandbox", { sandboxId: id });
}

const entries = (page) => page.locator(".harvest-scenario");

const exactly = (text) => new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`);

function scenarioEntry(page, label) {
  return page
    .locator(".harvest-scenario", {
      has: page.locator(".harvest-scenario-label").getByText(label, { exact: true }),
    })
    .locator(".harvest-scenario-select");
}

async function shown(page, label) {
  await title(page)
    .filter({ hasText: exactly(label) })
    .waitFor({ timeout: STEP_TIMEOUT_MS });
  await page
    .locator(".harvest-scenario-active .harvest-scenario-label")
    .getByText(label, { exact: true })
    .waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Once the chart is drawn with a line per listed scenario and no projection runs.
async function chartSettled(page) {
  await drawn(page);
  await page.waitForFunction(
    () =>
      !document.querySelector(".harvest-chart-card .spinner") &&
      document.querySelectorAll(".harvest-chart-card .harvest-sandbox-line").length ===
        document.querySelectorAll(".harvest-scenario").length,
    null,
    { timeout: STEP_TIMEOUT_MS },
  );
}

// Fails unless the element of `locator` gets the focus (within the step limit).
async function checkFocusGoesTo(page, locator, what) {
  await locator
    .evaluate(
      (el, limit) =>
        new Promise((resolve) => {
          const until = performance.now() + limit;
          const look = () =>
            el === document.activeElement || performance.now() > until ? resolve() : setTimeout(look, 50);
          look();
        }),
      STEP_TIMEOUT_MS,
    )
    .catch(() => undefined);
  const has = await locator.evaluate((el) => el === document.activeElement).catch(() => false);
  check(has, `${what} does not have the focus: ${await focusedName(page)} has it`);
}

// As `checkFocusGoesTo`, and the focus stays there once the chart is drawn again.
async function checkFocusedOn(page, locator, what) {
  const has = () => locator.evaluate((el) => el === document.activeElement).catch(() => false);
  await checkFocusGoesTo(page, locator, what);
  await chartSettled(page);
  check(await has(), `${what} lost the focus to ${await focusedName(page)} once the chart was drawn`);
}

// Each scenario's colour as the list's dot, the chart's line and its pill draw it, by label.
async function drawnColours(page) {
  return page.evaluate(() => {
    const css = (el) => getComputedStyle(el).backgroundColor;
    const dots = [...document.querySelectorAll(".harvest-scenario")].map((row) => [
      row.querySelector(".harvest-scenario-label")?.textContent?.trim(),
      css(row.querySelector(".series-dot")),
    ]);
    const lines = [...document.querySelectorAll(".harvest-chart-card .harvest-sandbox-line")].map((line) =>
      line.getAttribute("stroke"),
    );
    const pills = [...document.querySelectorAll(".harvest-chart-card .series-pill")]
      .slice(1)
      .map((pill) => [pill.textContent?.trim(), css(pill.querySelector(".series-dot"))]);
    return { dots, lines, pills };
  });
}

const distinct = (values) => new Set(values).size === values.length;

// Makes a scenario by "+ New" and waits until it is shown.
async function createScenario(page, label) {
  await page.getByRole("button", { name: "+ New" }).click();
  await page.getByPlaceholder("e.g. Retire 2030").fill(label);
  await page.getByRole("button", { name: "Create", exact: true }).click();
  await shown(page, label);
}

// Fails unless the list's dots, the chart's lines and its pills each show every scenario in a
// colour of its own.
async function checkColoursApart(page, what) {
  await chartSettled(page);
  const { dots, lines, pills } = await drawnColours(page);
  check(distinct(dots.map(([, c]) => c)), `${what}, the list's dots ${JSON.stringify(dots)}`);
  check(distinct(lines), `${what}, the chart's lines ${lines.join(", ")}`);
  check(distinct(pills.map(([, c]) => c)), `${what}, the chart's pills ${JSON.stringify(pills)}`);
  return { dots, lines, pills };
}

tests.push(
  [
    "at 1280x800 and 900x600, scenarios made after a delete or copied get a colour no listed one has, list newest first, and a delete leaves the focus on the scenario shown",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width, height) => {
        const at = `at ${width}x${height}`;
        await noScenarios(invoke);
        await openHarvest(page, address);
        const named = (name) => `${name} plan ${width}`;
        const create = (name) => createScenario(page, named(name));
        const colourOf = async (label) =>
          (await invoke("list_sandboxes")).find((s) => s.label === label)?.color;
        for (const name of ["Alpha", "Bravo", "Charlie"]) await create(name);
        await chartSettled(page);
        // Made on the same day, the newest is listed first.
        let order = await rowNames(entries(page), ".harvest-scenario-label");
        check(
          order.join(" | ") === ["Charlie", "Bravo", "Alpha"].map(named).join(" | "),
          `${at} the scenarios are listed ${order.join(" | ")}`,
        );

        // Bravo, in the middle, deleted by keyboard: the first scenario is shown and has the focus.
        await scenarioEntry(page, named("Bravo")).press("Enter");
        await shown(page, named("Bravo"));
        await page.locator(".harvest-titlebar").getByRole("button", { name: "Delete" }).press("Enter");
        await confirmByKeyboard(page, "Confirm");
        await shown(page, named("Charlie"));
        await checkFocusedWithRing(
          page,
          scenarioEntry(page, named("Charlie")),
          `${at} after Bravo deleted by keyboard, the scenario shown`,
        );
        await checkFocusedOn(page, scenarioEntry(page, named("Charlie")), `${at} the scenario shown`);

        // Bravo's colour is free again: the next scenario takes it, and a copy the next free one.
        await create("Delta");
        check(
          (await colourOf(named("Delta"))) === "#C2410C",
          `${at} Delta is ${await colourOf(named("Delta"))}`,
        );
        await scenarioEntry(page, named("Alpha")).click();
        await shown(page, named("Alpha"));
        await page.locator(".harvest-titlebar").getByRole("button", { name: "Duplicate" }).click();
        await page.getByRole("button", { name: "Create copy" }).click();
        const copy = `${named("Alpha")} (copy)`;
        await shown(page, copy);
        check((await colourOf(copy)) === "#CA8A04", `${at} the copy is ${await colourOf(copy)}`);
        await chartSettled(page);
        const stored = (await invoke("list_sandboxes")).map((s) => s.color);
        check(distinct(stored), `${at} stored colours ${stored.join(", ")}`);
        const { pills } = await checkColoursApart(page, at);

        // The copy, made last, is listed first; the pills follow the list.
        order = await rowNames(entries(page), ".harvest-scenario-label");
        const newestFirst = [copy, named("Delta"), named("Charlie"), named("Alpha")];
        check(
          order.join(" | ") === newestFirst.join(" | "),
          `${at} the scenarios are listed ${order.join(" | ")}`,
        );
        check(
          pills.map(([label]) => label).join(" | ") === newestFirst.join(" | "),
          `${at} the pills read ${pills.map(([label]) => label).join(" | ")}`,
        );
        await shot(page, `harvest-scenarios-apart-${width}`);
        await checkAccessibility(page, `the Harvest screen with four scenarios ${at}`);

        // Charlie, third, deleted by mouse: the first scenario is shown and has the focus.
        await scenarioEntry(page, named("Charlie")).click();
        await shown(page, named("Charlie"));
        await page.locator(".harvest-titlebar").getByRole("button", { name: "Delete" }).click();
        await page.getByRole("alertdialog").getByRole("button", { name: "Confirm" }).click();
        await shown(page, copy);
        await checkFocusedOn(
          page,
          scenarioEntry(page, copy),
          `${at} after Charlie deleted by mouse, the scenario shown`,
        );
        await shot(page, `harvest-focus-after-mouse-delete-${width}`);
      });
    },
  ],
  [
    "at 1280x800 and 900x600, a scenario of an older plan without a colour keeps one of its own through a new scenario, a copy and a delete before it",
    async ({ page, address, invoke, folder }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width, height) => {
        const at = `at ${width}x${height}`;
        await noScenarios(invoke);
        const named = (name) => `${name} ${width}`;
        const older = await invoke("create_sandbox", {
          body: { label: named("Retire at fifty-five"), color: "#D97706" },
        });
        // A plan made before scenarios had colours holds none for it.
        execFileSync("sqlite3", [
          join(folder, "tallyroost.db"),
          `UPDATE sandbox_sessions SET color = NULL WHERE id = ${Number(older.id)}`,
        ]);
        await invoke("create_sandbox", { body: { label: named("Alpha"), color: "#D97706" } });
        const olderColour = async () =>
          (await drawnColours(page)).dots.find(([label]) => label === older.label)?.[1];

        await openHarvest(page, address);
        await shown(page, named("Alpha"));
        await checkColoursApart(page, `${at} at first`);
        const first = await olderColour();
        const stored = (await invoke("list_sandboxes")).find((s) => s.id === older.id)?.color;
        check(
          typeof stored === "string" && stored !== "",
          `${at} the older scenario's stored colour is ${stored}`,
        );

        await createScenario(page, named("Bravo"));
        await checkColoursApart(page, `${at} after a new scenario`);
        await scenarioEntry(page, named("Alpha")).click();
        await shown(page, named("Alpha"));
        await page.locator(".harvest-titlebar").getByRole("button", { name: "Duplicate" }).click();
        await page.getByRole("button", { name: "Create copy" }).click();
        await shown(page, `${named("Alpha")} (copy)`);
        await checkColoursApart(page, `${at} after a copy`);
        check(
          (await olderColour()) === first,
          `${at} after a copy the older scenario is ${await olderColour()}`,
        );

        // Bravo, listed before it, deleted: its colour stays, also once the page is loaded again.
        await scenarioEntry(page, named("Bravo")).click();
        await shown(page, named("Bravo"));
        await page.locator(".harvest-titlebar").getByRole("button", { name: "Delete" }).click();
        await page.getByRole("alertdialog").getByRole("button", { name: "Confirm" }).click();
        await entries(page)
          .filter({ hasText: named("Bravo") })
          .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkColoursApart(page, `${at} after a delete`);
        check(
          (await olderColour()) === first,
          `${at} after a delete the older scenario is ${await olderColour()}`,
        );
        await shot(page, `harvest-older-colour-${width}`);
        await openHarvest(page, address);
        await checkColoursApart(page, `${at} loaded again`);
        check(
          (await olderColour()) === first,
          `${at} loaded again the older scenario is ${await olderColour()}`,
        );
      });
    },
  ],
  [
    'at 1280x800 and 900x600, the pan buttons are named "Earlier" and "Later" and, at either end, by keyboard or by mouse, the focus stays on the other one',
    async ({ page, address, invoke }) => {
      await seed(invoke);
      if ((await invoke("list_sandboxes")).length === 0) {
        await invoke("create_sandbox", { body: { label: "Pan plan" } });
      }
      const earlier = chart(page).getByRole("button", { name: "Earlier", exact: true });
      const later = chart(page).getByRole("button", { name: "Later", exact: true });
      const ends = [
        [later, "Later", earlier, "Earlier", "last"],
        [earlier, "Earlier", later, "Later", "first"],
      ];
      await atWindowSizes(page, async (width, height) => {
        const at = `at ${width}x${height}`;
        await openHarvest(page, address);
        await drawn(page);
        // "10Y" pans a year at a time: some thirty steps from the first range to the last.
        await chart(page).getByRole("button", { name: "10Y" }).click();
        check(await earlier.isDisabled(), `${at} Earlier is usable at the first range`);
        const span = chart(page).locator(".chart-span");
        const first = await span.textContent();

        // By keyboard: Enter, again and again, on the one button that has the focus.
        await later.focus();
        for (const [from, fromName, to, toName, end] of ends) {
          for (let presses = 0; !(await from.isDisabled()); presses += 1) {
            check(presses < 60, `${at} ${fromName} never reached the ${end} range`);
            check(
              await from.evaluate((el) => el === document.activeElement),
              `${at} ${fromName} lost the focus to ${await focusedName(page)} before the ${end} range`,
            );
            await page.keyboard.press("Enter");
          }
          await checkFocusedWithRing(page, to, `${at} at the ${end} range by keyboard, ${toName}`);
          if (end === "last") await shot(page, `harvest-pan-last-${width}`);
        }
        check(
          (await span.textContent()) === first,
          `${at} back at the first range the chart shows ${await span.textContent()}`,
        );

        // By mouse: a click, again and again, on the same button.
        for (const [from, fromName, to, toName, end] of ends) {
          for (let clicks = 0; !(await from.isDisabled()); clicks += 1) {
            check(clicks < 60, `${at} ${fromName} never reached the ${end} range`);
            await from.click();
          }
          await checkFocusGoesTo(page, to, `${at} at the ${end} range by mouse, ${toName}`);
        }
        await checkAccessibility(page, `the Harvest chart's pan buttons ${at}`);
      });
    },
  ],
  [
    'at 1280x800 and 900x600, a name typed in the copy form goes only after "Discard what you typed?" (Escape, "Cancel", ⧉, leaving the screen); the form opens again with the name it offers',
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await noScenarios(invoke);
      await invoke("create_sandbox", { body: { label: "Echo", color: "#D97706" } });
      const typed = "Echo with bigger house";
      const offered = "Echo (copy)";
      const copyName = page.locator(".harvest-copy-form input");
      const duplicate = page.locator(".harvest-titlebar").getByRole("button", { name: "Duplicate" });
      const question = discardQuestion(page);
      const holds = async (text, what) => {
        const now = await copyName.inputValue();
        check(now === text, `${what} the copy form holds "${now}", not "${text}"`);
      };
      const closed = async (what) => {
        await copyName.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check((await question.count()) === 0, `${what} the question is still open`);
      };
      await atWindowSizes(page, async (width, height) => {
        const at = `at ${width}x${height}`;
        await openHarvest(page, address);
        await shown(page, "Echo");

        // Nothing typed: Escape closes at once and gives the focus back to Duplicate.
        await duplicate.press("Enter");
        await copyName.waitFor({ timeout: STEP_TIMEOUT_MS });
        await holds(offered, `${at} at first`);
        await copyName.press("Escape");
        await closed(`${at} the untouched form closed by Escape:`);
        await checkFocusedWithRing(page, duplicate, `${at} after the untouched form closed, Duplicate`);

        // Escape asks; Escape again (Keep editing) keeps the name; Escape and Discard drop it.
        await duplicate.press("Enter");
        await copyName.waitFor({ timeout: STEP_TIMEOUT_MS });
        await copyName.press("Control+A");
        await copyName.pressSequentially(typed);
        await copyName.press("Escape");
        await question.waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkAccessibility(page, `the question of the copy form ${at}`);
        await shot(page, `harvest-copy-discard-${width}`);
        await page.keyboard.press("Escape");
        await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await holds(typed, `${at} after Escape and Keep editing`);
        await checkFocusedWithRing(page, copyName, `${at} after Keep editing, the copy's name`);
        await copyName.press("Escape");
        await confirmByKeyboard(page, "Discard", question);
        await closed(`${at} after Escape and Discard`);
        await checkFocusedWithRing(page, duplicate, `${at} after Discard, Duplicate`);
        await pressOnItsOwn(page, duplicate);
        await copyName.waitFor({ timeout: STEP_TIMEOUT_MS });
        await holds(offered, `${at} after Escape and Discard, opened again,`);

        // "Cancel" by mouse: Keep editing keeps the name, Discard drops it.
        await copyName.fill(typed);
        const cancel = page.locator(".harvest-copy-form").getByRole("button", { name: "Cancel" });
        await cancel.click();
        await question.getByRole("button", { name: "Keep editing" }).click();
        await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await holds(typed, `${at} after Cancel and Keep editing`);
        await cancel.click();
        await question.getByRole("button", { name: "Discard" }).click();
        await closed(`${at} after Cancel and Discard`);
        await duplicate.click();
        await holds(offered, `${at} after Cancel and Discard, opened again,`);

        // ⧉ in the list would fill the form anew: it asks too.
        await copyName.fill(typed);
        await page.locator(".harvest-scenario").getByRole("button", { name: "Duplicate" }).click();
        await question.getByRole("button", { name: "Keep editing" }).click();
        await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await holds(typed, `${at} after ⧉ and Keep editing`);

        // Leaving the screen by mouse: Keep editing stays with the name, Discard leaves.
        const income = page.locator(".nav-item", { hasText: "Income" });
        await income.click();
        await question.getByRole("button", { name: "Keep editing" }).click();
        await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check((await page.locator(".harvest-layout").count()) === 1, `${at} Keep editing left Harvest`);
        await holds(typed, `${at} after leaving and Keep editing`);
        await income.click();
        await question.getByRole("button", { name: "Discard" }).click();
        await page.locator(".income-view").waitFor({ timeout: STEP_TIMEOUT_MS });
        await page.locator(".nav-item", { hasText: "Harvest" }).click();
        await shown(page, "Echo");
        check((await copyName.count()) === 0, `${at} the copy form is open again after leaving`);
        await duplicate.click();
        await holds(offered, `${at} after leaving and Discard, opened again,`);
        await copyName.press("Escape");
        await closed(`${at} the untouched form closed again:`);
      });
      check(!commands.includes("duplicate_sandbox"), "a discarded copy form made a copy");
      check((await invoke("list_sandboxes")).length === 1, "a copy was stored");
    },
  ],
  [
    'by mouse, "Duplicate" and "Create copy" leave the screen as the user left it, and by keyboard show what takes the focus, at 1366x768 and 900x600',
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const sandbox of await invoke("list_sandboxes"))
        await invoke("delete_sandbox", { sandboxId: sandbox.id });
      await invoke("create_sandbox", { body: { label: "Retire at 60", color: "#1D4ED8" } });
      let n = 0;
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        n += 1;
        await openHarvest(page, address);
        await drawn(page);
        await settle(page);
        // Pressed where it stands, the screen at its top: nothing scrolls to it.
        const press = async (locator) => {
          if (byKeyboard) {
            await locator.focus({ preventScroll: true });
            await page.keyboard.press("Enter");
          } else {
            const box = await settledBox(locator);
            await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
          }
        };
        const name = page.locator(".harvest-copy-form input");
        const duplicate = page.locator(".harvest-titlebar").getByRole("button", { name: "Duplicate" });
        // A click scrolls nothing; a key shows what it brought the focus to, the least that shows it.
        const step = async (act, what, focused) => {
          if (byKeyboard) {
            await act();
            await checkInWindow(
              page,
              focused,
              `${how}, after "${what}" the focused ${await focusedName(page)}`,
            );
          } else await checkStill(page, act, `"${what}" ${how}`);
        };
        await step(
          async () => {
            await press(duplicate);
            await name.waitFor({ timeout: STEP_TIMEOUT_MS });
          },
          "Duplicate",
          name,
        );
        await name.fill(`Copy ${n}`, { noWaitAfter: true });
        await step(
          async () => {
            await press(page.getByRole("button", { name: "Create copy" }));
            await name.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
            await title(page)
              .filter({ hasText: `Copy ${n}` })
              .waitFor({ timeout: STEP_TIMEOUT_MS });
            await drawn(page);
          },
          "Create copy",
          page.locator(".harvest-scenario-select", { hasText: `Copy ${n}` }),
        );
      });
    },
  ],
);
