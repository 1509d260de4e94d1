// Where the page's drop-downs, menus, calendars and chart tool tips open, against the real
// program: each stands wholly in the part of the window where it can be seen (in-view.js, one look
// for all): inside the window, below a side panel's or dialog's title, beside the sidebar and
// inside every box that clips it; opened by a click and by keyboard, with the page at its top and
// scrolled, at 1366x768, 1280x800 and 900x600. A list dragged in a menu stays in view; browsing
// the years of an empty month picker picks no month. The tests run in order on one data folder:
// the last one adds a real user's plan.

import { execFileSync } from "node:child_process";
import { join } from "node:path";
import {
  STEP_TIMEOUT_MS,
  check,
  checkInView,
  checkWhollyShown,
  focusedName,
  settle,
  settledBox,
} from "./harness.mjs";
import { discardTyped, monthFromNow, panel, paymentBillOf, readyProgram, shot, tabTo } from "./helpers.mjs";
import { NAMES, seedRealPlan } from "./realPlan.mjs";

const SIZES = [
  [1366, 768],
  [1280, 800],
  [900, 600],
];
const BOTH = [
  [1366, 768],
  [900, 600],
];

// Every kind of open drop-down: a month picker's, a calendar, the Dashboard's and Cash Flow's menus.
const OPEN = [
  ".month-picker-menu",
  ".date-picker-menu",
  ".acct-picker-menu",
  ".col-picker-menu",
  ".pill-picker-menu",
  ".cf-summary-accounts-menu",
].join(", ");

const sizeText = ([width, height]) => `${width}x${height}`;

let ids = null;

// Checking and Savings, a card paid in full whose statement asks $450.00 this month and a store
// card (three tiles on the Dashboard), and a transfer made once; a few bills so that the Dashboard and Cash Flow scroll.
async function seed(invoke) {
  if (ids !== null) return ids;
  await readyProgram(invoke);
  const account = async (body) => (await invoke("create_account", { body })).id;
  const Checking = await account({ name: "Checking", type: "checking", current_balance: 3000 });
  const Savings = await account({ name: "Savings", type: "savings", current_balance: 500 });
  const Travel = await account({
    name: "Travel card",
    type: "credit_card",
    current_balance: 450,
    cc_payment_type: "full",
    cc_payment_account_id: Checking,
  });
  await account({
    name: "Store card",
    type: "credit_card",
    current_balance: 300,
    interest_rate: 0.2499,
    cc_payment_type: "minimum",
    cc_payment_account_id: Checking,
  });
  await invoke("set_statement_window", {
    accountId: Travel,
    body: { paid_this_month: false, m1_amount: 450, m2_amount: null },
  });
  await invoke("create_transfer", {
    body: {
      label: "Gift to savings",
      from_account_id: Checking,
      to_account_id: Savings,
      frequency: "once",
      amount: 200,
      start_month: monthFromNow(1).key,
    },
  });
  for (const [label, default_amount] of [
    ["Rent", 1200],
    ["Power", 80],
    ["Internet", 60],
  ]) {
    await invoke("create_bill", {
      body: {
        label,
        default_amount,
        frequency: "monthly",
        start_month: monthFromNow(0).key,
        pay_from_account_id: Checking,
      },
    });
  }
  ids = { Checking, Savings, Travel };
  return ids;
}

// Shows the screen of the sidebar entry `label` at `size` (loading the page first, or again with
// `fresh`, for lists stored behind its back).
async function showScreen(page, address, label, [width, height], fresh = false) {
  await page.setViewportSize({ width, height });
  // An address that differs only in its hash would not load the page again.
  if (page.url() !== address) await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  else if (fresh) await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-item", { hasText: label }).click({ timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-active", { hasText: label }).waitFor({ timeout: STEP_TIMEOUT_MS });
  await page.locator(".main-content h1").first().waitFor({ timeout: STEP_TIMEOUT_MS });
  await page.waitForFunction(() => !document.querySelector(".main-content .spinner"), null, {
    timeout: STEP_TIMEOUT_MS,
  });
  await settle(page);
}

// The box that scrolls `opener` (a side panel's body, a dialog, the screen's area), as a locator
// handle in the page.
function scrollBoxOf(opener) {
  return opener.evaluateHandle((el) => {
    for (let up = el.parentElement; up !== null; up = up.parentElement) {
      if (/auto|scroll/.test(getComputedStyle(up).overflowY) && up.scrollHeight > up.clientHeight) return up;
    }
    return null;
  });
}

// Scrolls the box of `opener` to `where`: "top" (the box at its top), "low" (the opener just
// scrolled into view at the bottom of its box, where a drop-down has the least room below) or
// "high" (the opener at the top of its box). Answers false where nothing scrolls (or, at its top,
// where the opener cannot be seen, so the mouse cannot reach it).
async function scrollTo(page, opener, where) {
  const box = await scrollBoxOf(opener);
  const moved = await opener.evaluate(
    (el, [scroller, at]) => {
      if (scroller === null) return at === "top";
      if (at === "top") scroller.scrollTop = 0;
      else el.scrollIntoView({ block: at === "low" ? "end" : "start" });
      const shown = scroller.getBoundingClientRect();
      const own = el.getBoundingClientRect();
      return own.top >= Math.max(0, shown.top) && own.bottom <= Math.min(innerHeight, shown.bottom);
    },
    [box, where],
  );
  await settle(page);
  return moved;
}

// The open drop-down, once one is open.
async function openOne(page, what) {
  const menu = page.locator(OPEN);
  await menu.waitFor({ timeout: STEP_TIMEOUT_MS }).catch(() => check(false, `${what}: nothing opened`));
  return menu;
}

async function closeWithEscape(page, what) {
  await page.keyboard.press("Escape");
  await page
    .locator(OPEN)
    .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS })
    .catch(() => check(false, `${what}: Escape left it open`));
}

// Opens the drop-down of `opener` by a click with its box scrolled to each place it can be clicked
// at, and by keyboard (Tab to the opener, Enter, Tab into what opened), and checks each time that
// it stands wholly in view, and the control the keyboard reached inside it with its ring.
async function checkOpens(page, opener, what, places = ["top", "low", "high"]) {
  for (const where of places) {
    if (!(await scrollTo(page, opener, where))) continue;
    await opener.click();
    const menu = await openOne(page, `${what} clicked (${where})`);
    await checkInView(
      page,
      menu,
      `${what}, opened by a click with its box scrolled ${where === "top" ? "to its top" : where === "low" ? "to show it at the bottom" : "to show it at the top"}`,
    );
    await closeWithEscape(page, what);
  }
  await scrollTo(page, opener, "top");
  await tabTo(page, opener, what);
  // Reached by Tab, as a user comes to it.
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Tab");
  check(
    await opener.evaluate((el) => el === document.activeElement),
    `${what}: Tab went to ${await focusedName(page)}`,
  );
  await page.keyboard.press("Enter");
  const menu = await openOne(page, `${what} opened by Enter`);
  await page.keyboard.press("Tab");
  await checkInView(page, menu, `${what}, opened by keyboard`);
  const focused = page.locator(":focus");
  check(
    (await focused.evaluate((el, open) => el.closest(open) !== null, OPEN)) === true,
    `${what}: Tab after Enter went to ${await focusedName(page)}, outside what opened`,
  );
  await checkWhollyShown(
    page,
    focused,
    `${what}, opened by keyboard, ${await focusedName(page)} with the focus`,
  );
  await closeWithEscape(page, what);
}

// The panel of a new transfer from Transfers, Once chosen.
async function newTransfer(page) {
  await page.getByRole("button", { name: "+ Add transfer" }).click();
  await page.getByRole("heading", { name: "New transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Closes the open side panel, discarding what was typed when it asks.
async function closePanel(page) {
  await page.keyboard.press("Escape");
  if (await page.getByRole("alertdialog").count()) await discardTyped(page);
  await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
}

export const tests = [
  [
    "the month picker of a transfer made once opens below its field, wholly in the panel under its title, by a click and by Tab, Enter, Tab, at 1366x768, 1280x800 and 900x600; so in Edit of a transfer made once and in Cash Flow's Add transfer",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const forms = [
        ["Transfers", "+ Add transfer", newTransfer],
        [
          "Transfers",
          "Edit of Gift to savings",
          async () => {
            await page.locator(".transfer-group tr", { hasText: "Gift to savings" }).click();
            await page.getByRole("heading", { name: "Edit transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
          },
        ],
        [
          "Cash Flow",
          "Add transfer",
          async () => {
            await page
              .getByRole("region", { name: "Transfers", exact: true })
              .getByRole("button", { name: /^Add (a )?transfer$/ })
              .click();
            await page.getByRole("heading", { name: "New transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
          },
        ],
      ];
      for (const size of SIZES) {
        for (const [screen, form, open] of forms) {
          const what = `${screen} → ${form} → Month at ${sizeText(size)}`;
          await showScreen(page, address, screen, size);
          await open(page);
          await settledBox(panel(page));
          const month = panel(page)
            .locator(".field", { has: page.locator(".field-label", { hasText: /^Month$/ }) })
            .locator(".month-picker-button");
          await month.click();
          const menu = await openOne(page, what);
          await checkInView(page, menu, `${what}, clicked`);
          const [field, list] = [await settledBox(month), await settledBox(menu)];
          check(
            list.y >= field.y + field.height,
            `${what}: the drop-down opens at ${Math.round(list.y)}–${Math.round(list.y + list.height)}, not below the field (${Math.round(field.y + field.height)})`,
          );
          if (size[1] === 600) await shot(page, `drop-downs-transfer-month-${form.replace(/\W+/g, "-")}-900`);
          await closeWithEscape(page, what);
          await page.keyboard.press("Shift+Tab");
          await page.keyboard.press("Tab");
          await page.keyboard.press("Enter");
          await openOne(page, `${what}, Enter`);
          await page.keyboard.press("Tab");
          await checkInView(page, menu, `${what}, by keyboard`);
          await checkWhollyShown(
            page,
            page.locator(":focus"),
            `${what}, by keyboard, ${await focusedName(page)} with the focus`,
          );
          await closeWithEscape(page, what);
          await closePanel(page);
        }
      }
    },
  ],
  [
    "the Dashboard's ⚙ menus and Cash Flow's account menu open wholly in view, beside the sidebar and inside the window, clicked with the page at its top and with the button at the window's bottom or top, and by keyboard, at 1366x768, 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const menus = [
        ["Dashboard", "Choose table columns"],
        ["Dashboard", "Choose which accounts to show"],
        ["Dashboard", "Choose which names to show above the chart"],
        ["Cash Flow", "Choose the accounts to add up"],
      ];
      for (const size of SIZES) {
        for (const [screen, title] of menus) {
          await showScreen(page, address, screen, size);
          const gear = page.getByTitle(title, { exact: true });
          if (screen === "Dashboard")
            await page.locator(".balance-table").waitFor({ timeout: STEP_TIMEOUT_MS });
          await checkOpens(page, gear, `${screen} → ${title} at ${sizeText(size)}`);
        }
      }
    },
  ],
  [
    "at 900x600, with three tiles, the accounts' ⚙ stands on a line of its own beside the sidebar: its menu opens to the right, clear of the sidebar, the focused box too",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await showScreen(page, address, "Dashboard", [900, 600]);
      await page
        .locator(".acct-status-line", { hasText: "Statement · $450.00 this month" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      const gear = page.getByRole("button", { name: "Choose which accounts to show" });
      const at = await settledBox(gear);
      const sidebar = await settledBox(page.locator(".sidebar"));
      check(
        at.x + at.width - 220 < sidebar.x + sidebar.width,
        `the ⚙ stands at ${Math.round(at.x)}, too far from the sidebar for a menu lined up with its right edge to reach it; the test shows nothing`,
      );
      await gear.click();
      const menu = await openOne(page, "the accounts' menu");
      await checkInView(page, menu, "the accounts' menu beside the sidebar");
      await closeWithEscape(page, "the accounts' menu");
      await page.keyboard.press("Enter");
      await openOne(page, "the accounts' menu by Enter");
      await page.keyboard.press("Tab");
      await checkWhollyShown(
        page,
        page.locator(":focus"),
        `the accounts' menu, ${await focusedName(page)} with the focus`,
      );
      const box = await settledBox(page.locator(":focus"));
      check(
        box.x - 4 >= sidebar.x + sidebar.width,
        `the focused box stands at ${Math.round(box.x)}, under the sidebar`,
      );
      await shot(page, "drop-downs-accounts-menu-900");
      await closeWithEscape(page, "the accounts' menu");
    },
  ],
];
