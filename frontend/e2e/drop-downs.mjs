// Where the page's drop-downs, menus, calendars and chart tool tips open, against the real
// program: each stands wholly in the part of the window where it can be seen (in-view.js, one look
// for all): inside the window, below a side panel's or dialog's title, beside the sidebar, inside
// every box that clips it, clear of a row of actions stuck to such a box's bottom (however a
// preview grows it) and of what it opens from; opened by a click and by keyboard, with the page at
// its top and scrolled, at 1366x768, 1280x800 and 900x600, and placed again when the window
// shrinks. A list dragged in a menu stays in view; browsing
// the years of an empty month picker picks no month. The tests run in order on one data folder:
// the last one adds a real user's plan.

import {
  STEP_TIMEOUT_MS,
  check,
  checkInView,
  checkWhollyShown,
  focusedName,
  settle,
  settledBox,
} from "./harness.mjs";
import {
  discardTyped,
  field,
  holdCommand,
  LAPTOP_SIZES,
  atLaptopSizes,
  checkDoubleClickKeepsKeyboard,
  monthFromNow,
  panel,
  readyProgram,
  shot,
  tabTo,
  uncheckedTwiceAMonth,
  USUAL_SIZES,
} from "./helpers.mjs";
import { NAMES, seedRealPlan } from "./realPlan.mjs";

// The laptop's window, the usual one and the window's minimum.
const SIZES = [LAPTOP_SIZES[0], ...USUAL_SIZES];

// Every kind of open drop-down: a month picker's, a calendar, the Dashboard's and Cash Flow's menus.
const OPEN = [
  ".month-picker-menu",
  ".date-picker-menu",
  ".acct-picker-menu",
  ".col-picker-menu",
  ".pill-picker-menu",
  ".cf-summary-accounts-menu",
].join(", ");

// The menus opened from a button, by the screen that shows it and the button's tool tip.
const MENUS = [
  ["Dashboard", "Choose table columns"],
  ["Dashboard", "Choose which accounts to show"],
  ["Dashboard", "Choose which names to show above the chart"],
  ["Cash Flow", "Choose the accounts to add up"],
];

const sizeText = ([width, height]) => `${width}x${height}`;

let ids = null;

// Checking and Savings, a card paid in full whose statement asks $450.00 this month and a store
// card (three tiles on the Dashboard), a transfer made once and a sandbox; a few bills so that the Dashboard and Cash Flow scroll.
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
  const sandbox = await invoke("create_sandbox", { body: { label: "Move abroad" } });
  // Enough of its own expenses that Harvest scrolls the chart's top out of sight.
  for (const [label, amount] of [
    ["Rent abroad", 900],
    ["Language school", 150],
    ["Flights home", 120],
    ["Storage unit", 60],
    ["Visa fees", 40],
    ["Health cover", 210],
    ["Car hire", 180],
    ["Phone abroad", 30],
  ]) {
    await invoke("create_sandbox_bill", {
      sandboxId: sandbox.id,
      body: {
        label,
        amount,
        frequency: "monthly",
        start_month: monthFromNow(2).key,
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
  await checkKeyboardInView(page, menu, `${what}, opened by keyboard`);
  await closeWithEscape(page, what);
}

// Fails unless the drop-down `menu`, opened by keyboard, stands wholly in view, with the control
// that has the focus inside it and wholly shown, ring and all.
async function checkKeyboardInView(page, menu, what) {
  await checkInView(page, menu, what);
  const focused = page.locator(":focus");
  check(
    (await focused.evaluate((el, open) => el.closest(open) !== null, OPEN)) === true,
    `${what}: the focus went to ${await focusedName(page)}, outside what opened`,
  );
  await checkWhollyShown(page, focused, `${what}, ${await focusedName(page)} with the focus`);
}

// A stream's name of 60 characters: its twice-a-month question takes the dialog's room above the
// payday's field.
const LONG_STREAM = "Side Gig Paid Twice A Month By The Weekend Market Stall Side";

// Chooses `account` in the select of the panel's field `label`.
async function chooseAccount(page, label, account) {
  await field(page, `${label}$`).locator("select").selectOption({ label: account });
}

// The panel of a new transfer from Transfers, Once chosen.
async function newTransfer(page) {
  await page.getByRole("button", { name: "+ Add transfer" }).click();
  await page.getByRole("heading", { name: "New transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Closes the open side panels by their ✕ (a panel showing a form of its own goes back to its list
// first), discarding what was typed when asked.
async function closePanel(page) {
  for (let tries = 0; (await panel(page).count()) > 0; tries += 1) {
    check(tries < 4, `the side panel does not close: ${await focusedName(page)} has the focus`);
    await panel(page).last().getByRole("button", { name: "Close" }).click();
    await settle(page);
    if ((await page.getByRole("alertdialog").count()) > 0) await discardTyped(page);
    await settle(page);
  }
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
          await checkKeyboardInView(page, menu, `${what}, by keyboard`);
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
      for (const size of SIZES) {
        for (const [screen, title] of MENUS) {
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
      await checkKeyboardInView(page, menu, "the accounts' menu by keyboard");
      const box = await settledBox(page.locator(":focus"));
      check(
        box.x - 4 >= sidebar.x + sidebar.width,
        `the focused box stands at ${Math.round(box.x)}, under the sidebar`,
      );
      await shot(page, "drop-downs-accounts-menu-900");
      await closeWithEscape(page, "the accounts' menu");
    },
  ],
  [
    "the calendar of the twice-a-month question opens wholly inside the dialog, below its title, which stays in sight, and clear of its row of buttons, its box scrolled to show it, by a click and by keyboard, at 1365x767, 1366x768, 1280x800, 1024x700 and 900x600; so for a stream with a long name, whose question fills the dialog",
    async ({ page, address, invoke, folder }) => {
      await seed(invoke);
      for (const name of ["Tips", LONG_STREAM]) {
        const stream = await uncheckedTwiceAMonth(invoke, folder, name, 600);
        try {
          for (const size of [[1365, 767], ...LAPTOP_SIZES, [1280, 800], [1024, 700]]) {
            const what = `the twice-a-month question's calendar for "${name}" at ${sizeText(size)}`;
            // The question comes at start, over the screen.
            await page.setViewportSize({ width: size[0], height: size[1] });
            if (page.url() !== address)
              await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
            else await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
            const dialog = page.getByRole("dialog", { name: "Please check when your paychecks come" });
            await dialog.waitFor({ timeout: STEP_TIMEOUT_MS });
            await settledBox(dialog);
            await dialog.getByLabel(/^Every 2 weeks/).check();
            const calendar = page.getByRole("group", { name: "Calendar" });
            await dialog.getByRole("button", { name: "Calendar" }).click();
            await checkInView(page, calendar, `${what}, clicked`);
            if (size[1] === 600) await shot(page, `drop-downs-twice-a-month-calendar-${name.length}-900`);
            await closeWithEscape(page, what);
            // Reached by Tab from the date field, opened by Enter: the day has the focus.
            await dialog.getByRole("textbox", { name: /^Next payday/ }).focus();
            await page.keyboard.press("Tab");
            await page.keyboard.press("Enter");
            await checkKeyboardInView(page, calendar, `${what}, by keyboard`);
            for (const arrow of ["Previous month", "Next month"])
              await checkWhollyShown(
                page,
                calendar.getByRole("button", { name: arrow }),
                `${what}: ${arrow}`,
              );
            await closeWithEscape(page, what);
          }
        } finally {
          await invoke("update_income_stream", { streamId: stream.id, body: { schedule_checked: true } });
        }
      }
    },
  ],
  [
    "a transfer's month opens clear of the bar stuck to the panel's bottom however far the preview grows it, the preview in before it opens and coming in while it is open, by a click and by keyboard, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const size of LAPTOP_SIZES) {
        for (const way of ["a click", "keyboard"]) {
          for (const late of [false, true]) {
            const what = `Transfers → + Add transfer → 500 → Month by ${way} at ${sizeText(size)}, the preview ${late ? "coming in while it is open" : "in before it opens"}`;
            await showScreen(page, address, "Transfers", size);
            await newTransfer(page);
            await settledBox(panel(page));
            await chooseAccount(page, "From", "Checking");
            await chooseAccount(page, "To", "Savings");
            const release = late ? await holdCommand(page, "preview_transfer") : null;
            const amount = field(page, "Amount").locator("input");
            await amount.fill("500");
            const preview = panel(page).locator(".transfer-preview .transfer-note").first();
            if (!late) await preview.waitFor({ timeout: STEP_TIMEOUT_MS });
            const month = field(page, "Month").locator(".month-picker-button");
            if (way === "a click") {
              await month.click();
            } else {
              await amount.focus();
              await page.keyboard.press("Tab");
              await page.keyboard.press("Enter");
            }
            const menu = await openOne(page, what);
            if (release !== null) {
              await settledBox(menu);
              await release();
              await preview.waitFor({ timeout: STEP_TIMEOUT_MS });
            }
            await checkInView(page, menu, what);
            if (way === "keyboard") {
              await page.keyboard.press("Tab");
              await checkKeyboardInView(page, menu, what);
              // On to its last controls, "Clear" and "This month".
              for (const name of ["Clear", "This month"]) {
                await tabTo(page, menu.getByRole("button", { name }), `${what}: ${name}`);
                await checkKeyboardInView(page, menu, `${what}, ${name}`);
              }
            }
            if (size[1] === 600 && late)
              await shot(page, `drop-downs-transfer-month-grown-bar-${way.replace(/\W+/g, "-")}-900`);
            await closeWithEscape(page, what);
            await closePanel(page);
          }
        }
      }
    },
  ],
  [
    "a month picker open when the window shrinks is placed again as it opens, its box scrolled to show it, never over its field, which stays in sight clear of the bar stuck to the panel's bottom: 1366x768 to 1366x500 and to 700x450, by a click and by keyboard",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const smaller of [
        [1366, 500],
        [700, 450],
      ]) {
        for (const way of ["a click", "keyboard"]) {
          const what = `Transfers → + Add transfer → Month by ${way}, the window from 1366x768 to ${sizeText(smaller)}`;
          await showScreen(page, address, "Transfers", [1366, 768]);
          await newTransfer(page);
          await settledBox(panel(page));
          const month = field(page, "Month").locator(".month-picker-button");
          if (way === "a click") {
            await month.click();
          } else {
            await tabTo(page, month, `${what}: the month`);
            await page.keyboard.press("Enter");
          }
          const menu = await openOne(page, what);
          await checkInView(page, menu, `${what}, before the window shrinks`);
          await page.setViewportSize({ width: smaller[0], height: smaller[1] });
          await checkInView(page, menu, what);
          if (way === "keyboard") {
            await page.keyboard.press("Tab");
            await checkKeyboardInView(page, menu, what);
          }
          if (smaller[1] === 450 && way === "a click")
            await shot(page, "drop-downs-transfer-month-shrunk-700");
          await closeWithEscape(page, what);
          await closePanel(page);
        }
      }
    },
  ],
  [
    "a chart's tool tip stays near the pointer inside the window with the chart's top scrolled out of sight, on the Dashboard and Harvest's Compare Plans, at 1366x768, 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const charts = [
        ["Dashboard", page.locator(".chart-card .chart-svg")],
        ["Harvest", page.locator(".harvest-chart-card .chart-svg")],
      ];
      for (const size of SIZES) {
        for (const [screen, svg] of charts) {
          await showScreen(page, address, screen, size);
          await svg.waitFor({ timeout: STEP_TIMEOUT_MS });
          // The page at its top, then scrolled to put the chart's top 120 px above the window.
          for (const above of [null, 120]) {
            const where = `${screen} at ${sizeText(size)}, ${above === null ? "the page at its top" : `the chart's top ${above} px above the window`}`;
            if (above !== null) {
              const top = await svg.evaluate((el, by) => {
                const main = document.querySelector(".main-content");
                main.scrollTop += el.getBoundingClientRect().top + by;
                return el.getBoundingClientRect().top;
              }, above);
              check(
                Math.round(top) === -above,
                `${where}: the page scrolls only to put the chart's top at ${Math.round(top)}`,
              );
            }
            const box = await settledBox(svg);
            const shownTop = Math.max(box.y, 0);
            const shownBottom = Math.min(box.y + box.height, size[1]);
            for (const share of [0.12, 0.5, 0.95]) {
              for (const y of [shownTop + 8, (shownTop + shownBottom) / 2, shownBottom - 8]) {
                await page.mouse.move(box.x + share * box.width, y);
                const tip = svg.locator("xpath=..").locator(".chart-tooltip");
                await tip.waitFor({ timeout: STEP_TIMEOUT_MS });
                await checkInView(
                  page,
                  tip,
                  `${where}, the pointer at ${Math.round(share * 100)}% across and ${Math.round(y)} px down: the tool tip`,
                );
              }
            }
            if (above !== null && size[1] === 600)
              await shot(page, `drop-downs-${screen.toLowerCase()}-tooltip-900`);
            await page.mouse.move(2, 2);
          }
        }
      }
    },
  ],
  [
    "a row dragged in the column picker towards the list's end keeps the list in view, by mouse (the page stays where it is) and by keyboard, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const frames = (count) =>
        page.evaluate(
          (n) =>
            new Promise((resolve) => {
              const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
              next(n);
            }),
          count,
        );
      const scrolled = () => page.locator(".main-content").evaluate((el) => el.scrollTop);
      for (const size of LAPTOP_SIZES) {
        for (const where of ["top", "low"]) {
          const what = `the column picker at ${sizeText(size)}, the page ${where === "top" ? "at its top" : "scrolled to show ⚙ at the window's bottom"}`;
          await showScreen(page, address, "Dashboard", size);
          const gear = page.getByRole("button", { name: "Choose table columns" });
          await page.locator(".balance-table").waitFor({ timeout: STEP_TIMEOUT_MS });
          if (!(await scrollTo(page, gear, where))) continue;
          await gear.click();
          const list = await openOne(page, what);
          await checkInView(page, list, `${what}, opened`);
          const before = await scrolled();
          const handle = list.getByRole("button", { name: /^Drag to reorder: Checking,/ });
          const from = await settledBox(handle);
          const rows = await settledBox(list);
          await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
          await page.mouse.down();
          // Down the list to its last row and on past its end, then held there.
          const end = rows.y + rows.height + 40;
          await page.mouse.move(from.x + from.width / 2, end, { steps: 12 });
          await frames(30);
          await page.mouse.move(from.x + from.width / 2, end + 2);
          await frames(30);
          check(
            (await scrolled()) === before,
            `${what}: the drag scrolled the page from ${before} to ${await scrolled()}`,
          );
          await checkInView(page, list, `${what}, during the drag`);
          await checkInView(
            page,
            list.locator(".col-picker-dragging"),
            `${what}, during the drag, the dragged row`,
          );
          if (size[1] === 768 && where === "top") await shot(page, "drop-downs-column-drag-1366");
          // Escape ends the drag alone.
          await page.keyboard.press("Escape");
          await page.mouse.up();
          await list.locator(".col-picker-dragging").waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          check((await list.count()) === 1, `${what}: Escape during the drag closed the list`);

          // By keyboard: the handle lifted with Space and moved down to the list's end.
          await tabTo(page, handle, `${what}, the handle of Checking`);
          const moves = (await list.getByRole("button", { name: /^Drag to reorder/ }).count()) - 1;
          await page.keyboard.press("Space");
          for (let i = 0; i < moves + 1; i += 1) await page.keyboard.press("ArrowDown");
          await checkKeyboardInView(page, list, `${what}, during the drag by keyboard`);
          await page.keyboard.press("Escape");
          await page.keyboard.press("Escape");
          await list.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        }
      }
    },
  ],
  [
    "browsing the years of an empty end month picks no month: the field stays empty and the saved stream has no end, until a month is picked in the year shown; by mouse and by keyboard at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const year = new Date().getFullYear();
      let n = 0;
      for (const size of LAPTOP_SIZES) {
        for (const way of ["mouse", "keyboard"]) {
          for (const picked of [null, "Mar"]) {
            n += 1;
            const label = `Side job ${n}`;
            const what = `${label} at ${sizeText(size)} by ${way}${picked ? `, ${picked} picked` : ""}`;
            await showScreen(page, address, "Income", size);
            await page.getByRole("button", { name: "+ Add stream" }).click();
            await page
              .getByRole("heading", { name: "New income stream" })
              .waitFor({ timeout: STEP_TIMEOUT_MS });
            await panel(page).getByPlaceholder("Union salary").fill(label);
            await panel(page)
              .locator(".field", {
                has: page.locator(".field-label", { hasText: /^Amount of one paycheck/ }),
              })
              .locator("input")
              .fill("100");
            await panel(page).getByRole("radio", { name: "Yes, it is already in my account" }).check();
            const end = panel(page)
              .locator(".field", { has: page.locator(".field-label", { hasText: /^End month/ }) })
              .locator(".month-picker-button");
            const menu = page.locator(".month-picker-menu");
            const shownYear = () => menu.locator(".month-picker-year").textContent();
            const next = menu.getByTitle("Next year");
            const back = menu.getByTitle("Previous year");
            if (way === "mouse") {
              await end.click();
              await next.click();
              await next.click();
              await back.click();
            } else {
              await tabTo(page, end, `${what}: the end month`);
              await page.keyboard.press("Enter");
              await menu.waitFor({ timeout: STEP_TIMEOUT_MS });
              await tabTo(page, next, `${what}: ›`);
              await page.keyboard.press("Enter");
              await page.keyboard.press("Enter");
              await page.keyboard.press("Shift+Tab");
              check(
                await back.evaluate((el) => el === document.activeElement),
                `${what}: Shift+Tab went to ${await focusedName(page)}`,
              );
              await page.keyboard.press("Enter");
            }
            check((await shownYear()) === String(year + 1), `${what}: the picker shows ${await shownYear()}`);
            check(
              (await end.textContent()).startsWith("Select month"),
              `${what}: after browsing the years the field reads ${await end.textContent()}`,
            );
            if (picked === null) {
              await closeWithEscape(page, what);
            } else if (way === "mouse") {
              await menu.getByRole("button", { name: picked, exact: true }).click();
            } else {
              await tabTo(
                page,
                menu.getByRole("button", { name: picked, exact: true }),
                `${what}: ${picked}`,
              );
              await page.keyboard.press("Enter");
            }
            await menu.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
            const shown = picked === null ? "Select month" : `${picked} ${year + 1}`;
            check(
              (await end.textContent()).startsWith(shown),
              `${what}: the field reads ${await end.textContent()}`,
            );
            await panel(page).getByRole("button", { name: "Save stream" }).click();
            await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
            const stored = (await invoke("list_income_streams")).find((s) => s.label === label);
            const wanted = picked === null ? null : `${year + 1}-03-01`;
            check(stored?.end_month === wanted, `${what}: the stream is stored ending ${stored?.end_month}`);
          }
        }
      }
    },
  ],
  [
    "on a real user's plan, every month picker and calendar of every form and each menu opens wholly in view, clicked with its box at its top and scrolled, and by keyboard, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      const ids = await seedRealPlan(invoke);
      await invoke("create_one_time_expense", {
        body: {
          label: "Concert tickets",
          amount: 120,
          planned_month: monthFromNow(0).key,
          pay_from_account_id: ids.fund,
        },
      });
      // What opens the form on its screen, then what shows its pickers inside it.
      const press = (name) => (box) => box.getByRole("button", { name }).first().click();
      const choose = (name) => (box) => box.getByRole("radio", { name }).check();
      const FORMS = [
        ["Transfers", "a new transfer made once", "+ Add transfer", []],
        [
          "Transfers",
          "a new monthly transfer that ends in a month",
          "+ Add transfer",
          [press("Every month"), choose("Until a month you choose")],
        ],
        ["Transfers", "an edited monthly transfer", /^Edit Monthly Top Up/, []],
        ["Cash Flow", "a one-time expense of this month", /^Edit Concert tickets/, []],
        ["Income", "a new stream paid every 2 weeks", "+ Add stream", [choose(/^Every 2 weeks/)]],
        ["Income", "a new adjustment of a stream", /^Adjustments for Salary/, [press("+ Add adjustment")]],
        ["Bills", "a new bill paid every 2 weeks", "+ Add bill", [choose(/^Every 2 weeks/)]],
        ["Events", "a new income event", "+ Add income event", []],
        ["Events", "a new expense", "+ Add expense", []],
        ["Events", "an edited expense", /^Edit New Roof/, []],
        ["Events", "a new milestone", "+ Add milestone", []],
        ["Harvest", "a stop of an income stream", "+ Add to Stop existing income", []],
        ["Harvest", "a stop of an expense", "+ Add to Stop existing expenses", []],
        ["Harvest", "a sandbox's own income", "+ Add to Add new income", []],
        ["Harvest", "a sandbox's own expense", "+ Add to Add new expenses", []],
      ];
      for (const size of LAPTOP_SIZES) {
        for (const [screen, form, opener, steps] of FORMS) {
          const where = `${screen} → ${form} at ${sizeText(size)}`;
          await showScreen(page, address, screen, size);
          await page.locator(".main-content").getByRole("button", { name: opener }).first().click();
          await settledBox(panel(page));
          for (const step of steps) await step(panel(page));
          await settledBox(panel(page));
          // Each picker as the form opens, then those its folds hold once they are open.
          const unseen = panel(page).locator(
            ":is(.month-picker-button, .date-field-button):not([data-drop-down-seen])",
          );
          check((await unseen.count()) > 0, `${where}: no month picker or calendar`);
          let seen = 0;
          for (let fold = 0; ; fold += 1) {
            while ((await unseen.count()) > 0) {
              seen += 1;
              const label = await unseen.first().evaluate((el, mark) => {
                el.dataset.dropDownSeen = mark;
                return (
                  el.closest(".field")?.querySelector(".field-label")?.firstChild?.textContent ?? "a picker"
                );
              }, String(seen));
              const opener = panel(page).locator(`[data-drop-down-seen="${seen}"]`);
              await checkOpens(page, opener, `${where}, ${label}${fold > 0 ? " (in a fold)" : ""}`);
            }
            const closed = panel(page).getByRole("button", { name: /^More options.*▸$/ });
            if ((await closed.count()) === 0) break;
            await closed.first().click();
          }
          await closePanel(page);
        }
        for (const [screen, title] of MENUS) {
          await showScreen(page, address, screen, size);
          await checkOpens(
            page,
            page.getByTitle(title, { exact: true }),
            `${screen} → ${title} at ${sizeText(size)}`,
          );
        }
      }
    },
  ],
  [
    "a double click on the twice-a-month question's Calendar, every 2 weeks, leaves Next payday and the keyboard as a click does, at 1366x768 and 900x600",
    async ({ page, address, invoke, folder }) => {
      await seed(invoke);
      const stream = await uncheckedTwiceAMonth(invoke, folder, "Overtime", 600);
      const dialog = page.getByRole("dialog", { name: "Please check when your paychecks come" });
      const calendar = page.getByRole("group", { name: "Calendar" });
      try {
        await atLaptopSizes(page, async (at) => {
          if (page.url() !== address)
            await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
          else await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
          await dialog.waitFor({ timeout: STEP_TIMEOUT_MS });
          await settledBox(dialog);
          await dialog.getByLabel(/^Every 2 weeks/).check();
          await checkDoubleClickKeepsKeyboard(page, {
            control: dialog.getByRole("button", { name: "Calendar" }),
            opened: () => calendar.waitFor({ timeout: STEP_TIMEOUT_MS }),
            text: "",
            undo: () => closeWithEscape(page, `${at} the calendar`),
            what: `${at} the Calendar button`,
            state: async () =>
              `Next payday ${await dialog.getByRole("textbox", { name: /^Next payday/ }).inputValue()}, ${await calendar.count()} calendar open`,
          });
        });
      } finally {
        await invoke("update_income_stream", { streamId: stream.id, body: { schedule_checked: true } });
      }
    },
  ],
];
