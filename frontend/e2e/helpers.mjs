// What the screen areas share: waiting out a blocked start-up, months counted from today, opening a
// screen from the sidebar, finding the side panel and the notice, and the layout check of a screen.

import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusRings,
  checkFocusedWithRing,
  checkInWindow,
  focusedName,
  settle,
  settledBox,
} from "./harness.mjs";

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

// A started program ready for a screen test: start-up no longer blocked, and the question about
// update checks answered once, so it does not cover the screen.
export async function readyProgram(invoke) {
  await unblocked(invoke);
  await invoke("set_update_check", { enabled: false });
}

// A twice-a-month stream whose schedule the user has not confirmed. Only the upgrade of an older
// database leaves a stream unchecked; no command does.
export async function uncheckedTwiceAMonth(invoke, folder, label, amount) {
  const [baseline] = await invoke("list_scenarios");
  const stream = await invoke("create_income_stream", {
    body: { scenario_id: baseline.id, label, amount, frequency: "twice_a_month", start_month: "2027-01" },
  });
  markUnchecked(folder, stream.id);
  return stream;
}

// Leaves the stream's schedule unconfirmed again, so that the next start asks about it.
export function markUnchecked(folder, streamId) {
  execFileSync("sqlite3", [
    join(folder, "tallyroost.db"),
    `UPDATE income_streams SET schedule_checked = 0 WHERE id = ${Number(streamId)}`,
  ]);
}

// Makes the accounts ([name, type, balance] each) once start-up is through, with the question about
// update checks answered so it does not cover the screen; answers {ids: {name: id}, scenarioId} with
// the baseline scenario's id.
export async function seedAccounts(invoke, accounts) {
  await readyProgram(invoke);
  const ids = {};
  for (const [name, type, balance] of accounts) {
    ids[name] = (await invoke("create_account", { body: { name, type, current_balance: balance } })).id;
  }
  const scenarios = await invoke("list_scenarios");
  const baseline = scenarios.find((s) => s.is_baseline) ?? scenarios[0];
  return { ids, scenarioId: baseline.id };
}

// An envelope bill (a spending log) of `budget` a month since three months ago, paid from the
// account `payFromId`.
export async function createEnvelope(invoke, label, budget, payFromId) {
  return invoke("create_bill", {
    body: {
      label,
      default_amount: budget,
      is_envelope: 1,
      start_month: monthFromNow(-3).key,
      pay_from_account_id: payFromId,
    },
  });
}

// Stores a change of the transfer `transferId` for `month` ("YYYY-MM-01") only: keep at least
// `value` in the account it moves from.
export function keepForOneMonth(invoke, transferId, month, value = 250) {
  return invoke("set_transfer_change", {
    body: { transfer_id: transferId, effective_month: month, kind: "keep", value, one_month: true },
  });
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

// The usual window and the window's minimum.
export const USUAL_SIZES = [
  [1280, 800],
  [900, 600],
];

// A laptop's common window and the window's minimum.
export const LAPTOP_SIZES = [
  [1366, 768],
  [900, 600],
];

// Runs `step` at 1366x768 and at 900x600, given the size's words ("at 900x600") and its width; the
// usual size after.
export async function atLaptopSizes(page, step) {
  try {
    for (const [width, height] of LAPTOP_SIZES) {
      await page.setViewportSize({ width, height });
      await step(`at ${width}x${height}`, width, height);
    }
  } finally {
    await page.setViewportSize({ width: 1280, height: 800 });
  }
}

// Sets the window to each size a screen is tried at (by default the usual one and the window's
// minimum), and runs `step` at each in turn.
export async function atWindowSizes(page, step, sizes = USUAL_SIZES) {
  for (const [width, height] of sizes) {
    await page.setViewportSize({ width, height });
    await step(width, height);
  }
}

// Runs `step` at 1366x768 and at 900x600, each by mouse and then by keyboard; `step` gets
// {width, height, byKeyboard, how}, `how` naming the size and the way for messages. Leaves the
// window at 1280x800.
export async function byMouseAndKeyboard(page, step) {
  for (const [width, height] of LAPTOP_SIZES) {
    await page.setViewportSize({ width, height });
    for (const byKeyboard of [false, true]) {
      await step({
        width,
        height,
        byKeyboard,
        how: `at ${width}x${height} by ${byKeyboard ? "keyboard" : "mouse"}`,
      });
    }
  }
  await page.setViewportSize({ width: 1280, height: 800 });
}

// Opens the "More options" part of the form in the side panel.
export async function openMoreOptions(page) {
  await panel(page)
    .getByRole("button", { name: /^More options/ })
    .click();
}

// Tabs through the side panel from its Close button; every stop must show a focus ring.
export async function checkPanelFocusRings(page, where) {
  await checkFocusRings(page, panel(page).getByRole("button", { name: "Close" }), ".slide-panel", where);
}

// The name (the text of `labelSelector`) of each row of `rows`, in the order shown.
export async function rowNames(rows, labelSelector) {
  return rows.evaluateAll(
    (elements, selector) => elements.map((el) => el.querySelector(selector)?.textContent?.trim() ?? ""),
    labelSelector,
  );
}

// The name of the row that takes the place of the row `name` when it leaves: the next one, or the
// one before when it is the last; null when it is the only one.
export function takesPlace(names, name) {
  const at = names.indexOf(name);
  check(at >= 0, `no row ${name} among ${names.join(", ")}`);
  return names[at + 1] ?? names[at - 1] ?? null;
}

// By keyboard alone: Enter on `opener` opens the edit panel, Enter on the panel's `remove` button
// asks, and Enter on the question's `confirm` button deletes, once it can be pressed.
export async function deleteFromPanel(page, opener, { remove = "Delete…", confirm }) {
  await pressOnItsOwn(page, opener);
  await panel(page).getByRole("button", { name: remove }).press("Enter");
  await confirmByKeyboard(page, confirm);
}

// Enter on the button `name` of the open question (or of the dialog `question`) once it can be
// pressed; waits until the question is gone.
export async function confirmByKeyboard(page, name, question = page.getByRole("alertdialog")) {
  const button = question.getByRole("button", { name, exact: true });
  await button.and(page.locator(":enabled")).waitFor({ timeout: STEP_TIMEOUT_MS });
  await button.press("Enter");
  await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
}

// The question a side panel asks before it drops what was typed.
export function discardQuestion(page) {
  return page.getByRole("alertdialog", { name: "Discard what you typed?" });
}

// Presses the panel's button `name`, which would put another form in the place of a panel holding
// something typed, by keyboard: the question shows, in the window at both sizes (`shotName`, when
// given, names its pictures), and Escape closes only the question, giving the focus back to the button.
export async function askDiscardByKeyboard(page, name, what, shotName = null) {
  await panel(page).getByRole("button", { name, exact: true }).focus();
  await page.keyboard.press("Enter");
  const question = discardQuestion(page);
  await question.waitFor({ timeout: STEP_TIMEOUT_MS });
  await atWindowSizes(page, async (width, height) => {
    await checkInWindow(
      page,
      question.getByRole("button", { name: "Discard" }),
      `at ${width}x${height} Discard`,
    );
    if (shotName !== null) await shot(page, `${shotName}-${width}`);
  });
  await page.setViewportSize({ width: 1280, height: 800 });
  await checkAccessibility(page, `the question of ${what}`);
  await page.keyboard.press("Escape");
  await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
  check((await panel(page).count()) === 1, `Escape closed ${what} with the question`);
  check((await focusedName(page)) === name, `the focus went to ${await focusedName(page)}`);
}

// Closes the box of `box` (a locator) by Escape, answering Discard where it asks first.
export async function escapeDiscarding(page, box) {
  await page.keyboard.press("Escape");
  const discard = page.getByRole("button", { name: "Discard", exact: true });
  const until = Date.now() + STEP_TIMEOUT_MS;
  while ((await box.count()) > 0) {
    check(Date.now() < until, "the box stayed open after Escape");
    if ((await discard.count()) > 0) await discard.click();
    else await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Answers Discard to the question of a panel closed with something typed in it.
export async function discardTyped(page) {
  await discardQuestion(page).getByRole("button", { name: "Discard" }).click();
}

// Waits until the element of `locator` has the focus (a focus given after a mouse press shows no
// ring); fails naming what has it instead.
export async function checkFocused(page, locator, what) {
  const until = Date.now() + STEP_TIMEOUT_MS;
  while (!(await locator.evaluate((el) => el === document.activeElement).catch(() => false))) {
    if (Date.now() >= until)
      check(false, `${what} does not have the focus: ${await focusedName(page)} has it`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// With something typed in `field`, `ask` (a button or a sidebar entry) asks "Discard what you
// typed?": after a click, Keep editing gives the focus back to the field; after Enter, to the
// control that asked (`keyboardBack` when given: a sidebar entry's question goes back to the field).
export async function checkKeepEditing(page, field, ask, what, keyboardBack = ask) {
  const typed = await field.inputValue();
  const question = discardQuestion(page);
  for (const way of ["mouse", "keyboard"]) {
    // The user is in the field when the question comes.
    await field.focus();
    if (way === "mouse") await ask.click();
    else await ask.press("Enter");
    await question.waitFor({ timeout: STEP_TIMEOUT_MS });
    if (way === "mouse") await question.getByRole("button", { name: "Keep editing" }).click();
    else await page.keyboard.press("Enter");
    await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    const at = `${what}, after Keep editing by ${way},`;
    if (way === "mouse") await checkFocused(page, field, `${at} the field`);
    else await checkFocusedWithRing(page, keyboardBack, `${at} what asked`);
    check((await field.inputValue()) === typed, `${at} the field holds "${await field.inputValue()}"`);
  }
}

// The accessible name of each button shown inside the rows of `rows` (a locator): its label, else
// its text, else its tool tip.
export async function rowButtonNames(rows) {
  return rows.evaluateAll((elements) =>
    elements.flatMap((row) =>
      [...row.querySelectorAll("button, [role='button']")]
        .filter((button) => button.getClientRects().length > 0)
        .map(
          (button) =>
            button.getAttribute("aria-label") ??
            (button.textContent?.trim() || button.getAttribute("title") || ""),
        ),
    ),
  );
}

// Fails when two buttons in the rows of `rows` share a name (a button that stands in every row
// names its row), or when they hold fewer than `least` buttons; answers the names. Read once the
// rows are there: a panel's title stands before its list is read.
export async function checkRowButtonsApart(rows, where, least = 2) {
  await rows.first().waitFor({ timeout: STEP_TIMEOUT_MS });
  const names = await rowButtonNames(rows);
  check(
    names.length >= least,
    `${where}: only ${names.length} buttons in the rows: ${JSON.stringify(names)}`,
  );
  const shared = [...new Set(names.filter((name, at) => names.indexOf(name) !== at))];
  check(
    shared.length === 0,
    `${where}: more than one button is named ${shared.map((n) => `"${n}"`).join(", ")}`,
  );
  return names;
}

// A side panel opened from a row, by a click on `spot` (words of the row beside any control) and
// by Enter on `control` (the row's button that opens it too), and closed with the panel's button
// `close` in the same way, gives the focus back to `control` each time.
export async function checkRowPanelFocus(page, { spot, control, close, what }) {
  for (const way of ["mouse", "keyboard"]) {
    if (way === "mouse") await spot.click();
    else await control.press("Enter");
    await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
    const button = panel(page).getByRole("button", { name: close, exact: true });
    if (way === "mouse") await button.click();
    else await button.press("Enter");
    await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    const at = `${what} opened and closed with ${close} by ${way}: the row's control`;
    if (way === "mouse") await checkFocused(page, control, at);
    else await checkFocusedWithRing(page, control, at);
  }
}

// Clicks the dimmed page beside the side panel, left of it.
export async function clickBesidePanel(page) {
  const box = await settledBox(panel(page));
  await page.mouse.click(Math.max(10, box.x / 2), box.y + box.height / 2);
}

export async function notice(page, text) {
  await page.locator(".notification", { hasText: text }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

// A real click in the middle of the element of `locator`, scrolled into view as a user scrolls to
// it, once it has stopped moving: whatever is drawn there takes it (a locator's own click waits
// until nothing covers the element, as no user does).
export async function clickWhereShown(page, locator) {
  await locator.scrollIntoViewIfNeeded();
  const box = await settledBox(locator);
  check(box !== null, "the control to click is not shown");
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// Presses `button` of the open side panel, which closes it once it has done its work, as a user of
// `way` ("mouse" or "keyboard") does, while a notice may show: by mouse a click where the button is
// seen, whatever stands there; by keyboard Enter on it. Fails, naming `what`, unless the panel
// closed and the notice, if one showed, stood clear of it (see `noticeFaults`).
export async function pressPastNotice(page, way, button, what) {
  const faults = (await noticeFaults(page)) ?? [];
  if (way === "keyboard") await button.press("Enter");
  else await clickWhereShown(page, button);
  const closed = await panel(page)
    .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS })
    .then(() => true)
    .catch(() => false);
  const name = closed ? "" : await button.innerText();
  check(
    closed && faults.length === 0,
    `${what}: ${[closed ? [] : [`"${name}" left its panel open`], faults].flat().join("; ")}`,
  );
}

// What is wrong with where the notice stands, if one is shown (null when none is): it covers part
// of an open side panel, or of a dialog's button drawn under it, or takes clicks.
export async function noticeFaults(page) {
  return page.evaluate(() => {
    const notice = document.querySelector(".notification");
    if (notice === null) return null;
    const n = notice.getBoundingClientRect();
    const where = (b) =>
      `${Math.round(b.left)}–${Math.round(b.right)} × ${Math.round(b.top)}–${Math.round(b.bottom)}`;
    const meets = (b) => b.right > n.left && b.left < n.right && b.bottom > n.top && b.top < n.bottom;
    const faults = [];
    if (getComputedStyle(notice).pointerEvents !== "none") faults.push("the notice takes clicks");
    for (const panel of document.querySelectorAll(".slide-panel")) {
      const b = panel.getBoundingClientRect();
      if (meets(b)) faults.push(`the notice at ${where(n)} stands over the side panel at ${where(b)}`);
    }
    // Which of the two is drawn over the other, asked as of a notice that took the pointer.
    notice.style.pointerEvents = "auto";
    for (const button of document.querySelectorAll('[role="dialog"] button, [role="alertdialog"] button')) {
      const b = button.getBoundingClientRect();
      if (!meets(b)) continue;
      const x = Math.min(Math.max(b.left + b.width / 2, n.left + 1), n.right - 1);
      const y = Math.min(Math.max(b.top + b.height / 2, n.top + 1), n.bottom - 1);
      if (notice.contains(document.elementFromPoint(x, y)))
        faults.push(`the notice at ${where(n)} is drawn over "${button.textContent.trim()}" at ${where(b)}`);
    }
    notice.style.pointerEvents = "";
    return faults;
  });
}

// The field of the side panel whose label starts with `label`.
export function field(page, label) {
  return panel(page).locator(".field", {
    has: page.locator(".field-label", { hasText: new RegExp(`^${label}`) }),
  });
}

// Picks `month` ("June 2027") in the month field labelled `label` of the open panel.
export async function pickMonth(page, label, month) {
  const [name, year] = month.split(" ");
  const box = panel(page).locator(".field", { has: page.locator(".field-label", { hasText: label }) });
  await box.locator(".month-picker-button").click();
  const menu = page.locator(".month-picker-menu");
  await menu.waitFor({ timeout: STEP_TIMEOUT_MS });
  for (let i = 0; i < 5 && (await menu.locator(".month-picker-year").textContent()) !== year; i += 1) {
    await menu.getByTitle("Next year").click();
  }
  await menu.getByRole("button", { name: name.slice(0, 3), exact: true }).click();
  await menu.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
}

// Checks that the open month picker `menu`, showing this year, offers the months the forecast
// counts: last month and last year cannot be picked, and the arrows stop at `end`, the forecast's
// end year, where only January can be. The arrows move the month itself; it is left in `end`.
export async function checkForecastMonths(menu, end) {
  const now = monthFromNow(0);
  const before = monthFromNow(-1);
  if (before.year === now.year) {
    const last = menu.getByRole("button", { name: before.name.slice(0, 3), exact: true });
    check(await last.isDisabled(), `${before.long} can be picked`);
  }
  check(await menu.getByTitle("Previous year").isDisabled(), "last year can be shown");
  for (let year = now.year; year < end; year += 1) await menu.getByTitle("Next year").click();
  check(
    (await menu.locator(".month-picker-year").textContent()) === String(end),
    "the end year is not shown",
  );
  check(await menu.getByTitle("Next year").isDisabled(), "a year past the forecast can be shown");
  check(
    await menu.getByRole("button", { name: "Feb", exact: true }).isDisabled(),
    `Feb ${end} can be picked`,
  );
}

// Waits until the element has stopped moving (a panel sliding in, a notice rising); answers the
// locator.
export async function settled(locator) {
  await settledBox(locator);
  return locator;
}

// A picture for a person to look at, when TALLYROOST_SHOTS names a folder.
export async function shot(page, name) {
  const folder = process.env.TALLYROOST_SHOTS;
  if (folder) await page.screenshot({ path: `${folder}/${name}.png` });
}

// Boxes of the elements matching `selector` that stick out of the window or overlap each other.
export async function layoutFaults(page, selector) {
  await settle(page);
  return page.evaluate((sel) => {
    const faults = [];
    const width = document.documentElement.clientWidth;
    const boxes = [...document.querySelectorAll(sel)].map((el) => [el, el.getBoundingClientRect()]);
    for (const [el, box] of boxes) {
      if (box.left < 0 || box.right > width + 0.5)
        faults.push(`${el.className} leaves the window (${box.left}-${box.right} of ${width})`);
      if (el.scrollWidth > el.clientWidth + 1) faults.push(`${el.className} cuts off its content`);
    }
    for (let i = 0; i < boxes.length; i++) {
      for (let j = i + 1; j < boxes.length; j++) {
        const [a, ab] = boxes[i];
        const [b, bb] = boxes[j];
        if (a.contains(b) || b.contains(a)) continue;
        const overlap =
          Math.min(ab.right, bb.right) - Math.max(ab.left, bb.left) > 1 &&
          Math.min(ab.bottom, bb.bottom) - Math.max(ab.top, bb.top) > 1;
        if (overlap) faults.push(`${a.className} overlaps ${b.className}`);
      }
    }
    return faults;
  }, selector);
}

// The cards of a plan a real user has: two on fixed payments and one on the minimum-payment rule.
export const THREE_CARDS = [
  { name: "Travel", current_balance: 3500, interest_rate: 0.1949, cc_payment_type: "fixed", payment: 120 },
  { name: "Rewards", current_balance: 2400, interest_rate: 0.2299, cc_payment_type: "fixed", payment: 200 },
  { name: "Store", current_balance: 900, interest_rate: 0.2699, cc_payment_type: "minimum", payment: 25 },
];

// Adds the three cards, paid from the account `payFromId`, and a line of credit paying interest
// only; answers {name: id} of the four.
export async function seedThreeCards(invoke, payFromId) {
  const ids = {};
  for (const { payment, ...card } of THREE_CARDS) {
    const body = {
      ...card,
      type: "credit_card",
      cc_monthly_payment: payment,
      cc_fixed_amount: card.cc_payment_type === "fixed" ? payment : undefined,
      cc_payment_account_id: payFromId,
    };
    ids[card.name] = (await invoke("create_account", { body })).id;
  }
  const line = await invoke("create_account", {
    body: {
      name: "Home line",
      type: "line_of_credit",
      current_balance: 5000,
      interest_rate: 0.09,
      loc_payment_type: "interest_only",
      cc_payment_account_id: payFromId,
    },
  });
  ids["Home line"] = line.id;
  return ids;
}

// A home-equity line owing $12,345.60, paying its interest only (from `payFromId`, when given).
export function equityLine(payFromId = null) {
  return {
    name: "Equity line",
    type: "line_of_credit",
    current_balance: 12345.6,
    interest_rate: 0.085,
    loc_payment_type: "interest_only",
    ...(payFromId === null ? {} : { cc_payment_account_id: payFromId }),
  };
}

// What a line of credit's balance field says when -100 is typed in it.
export const LINE_CREDIT_NOTE =
  "Tallyroost can't show a credit on a line of credit yet. Please enter 0. Your forecast will be a little cautious: it will not count the $100.00 the bank owes you.";

// The payment bill the program made for the card or credit line `accountId`.
export async function paymentBillOf(invoke, accountId) {
  return (await invoke("list_bills")).find(
    (bill) => bill.pay_to_account_id === accountId && !bill.is_auto_generated,
  );
}

// Makes every call of the command `name` from the page fail as the program fails one, with
// `detail` as its text; answers a function that lets the command through again.
export async function failCommand(page, name, detail) {
  const pattern = `**/invoke/${name}`;
  await page.route(pattern, (route) =>
    route.fulfill({
      status: 422,
      contentType: "application/json",
      body: JSON.stringify({ code: "error", detail }),
    }),
  );
  return () => page.unroute(pattern);
}

// Presses Tab until `target` has the focus: the control of that name, or the element of a
// locator (`what` names it then); fails when it never comes, naming what has the focus.
export async function tabTo(page, target, what = target, limit = 150) {
  const reached = () =>
    typeof target === "string"
      ? focusedName(page).then((name) => name === target)
      : target.evaluate((el) => el === document.activeElement).catch(() => false);
  for (let press = 0; press < limit; press += 1) {
    if (await reached()) return;
    await page.keyboard.press("Tab");
  }
  check(await reached(), `Tab never reached ${what}: ${await focusedName(page)} has the focus`);
}

// A double click's two presses 150 ms apart on the middle of `button`, a button that deletes its
// row without a question: the second press comes once the row is gone (`scope` no longer holds a
// button of its name), where the next row's button may have moved up. The presses carry their own
// times, so that the page sees them 150 ms apart however long a loaded machine took to answer.
export async function pressTwiceInPlace(page, scope, button) {
  const name = await button.getAttribute("aria-label");
  await button.scrollIntoViewIfNeeded();
  const box = await settledBox(button);
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  const input = await page.context().newCDPSession(page);
  const press = async (timestamp) => {
    for (const type of ["mouseMoved", "mousePressed", "mouseReleased"])
      await input.send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1, timestamp });
  };
  const first = Date.now() / 1000;
  await press(first);
  await scope.getByRole("button", { name }).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
  await press(first + 0.15);
  await input.detach();
  await settle(page);
  return name;
}

// A double click on the middle of `locator` (or `fromLeft` px from its left): two presses 130 ms
// apart by their own times, the second counted by the engine as a second click, sent once
// `between()` has resolved (what the first press opened or moved has come), however long a loaded
// machine took for it.
export async function doubleClickWhenMoved(page, locator, between = () => settle(page), fromLeft = null) {
  await locator.scrollIntoViewIfNeeded();
  const box = await settledBox(locator);
  const x = box.x + (fromLeft ?? box.width / 2);
  const y = box.y + box.height / 2;
  const input = await page.context().newCDPSession(page);
  const press = async (timestamp, clickCount) => {
    for (const type of ["mouseMoved", "mousePressed", "mouseReleased"])
      await input.send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount, timestamp });
  };
  const first = Date.now() / 1000;
  await press(first, 1);
  await between();
  await press(first + 0.13, 2);
  await input.detach();
  await settle(page);
}

// A double click on `control` (a locator) leaves the keyboard where a single click does: after each,
// once `opened()` has resolved (what the first press opens has come), `text` typed shows in the
// same control, and `state()` (when given: what else the screen shows) answers the same. `undo()`
// puts the screen back between the two; `prepare()`, when given, readies it before each. The
// presses land `fromLeft` px from the control's left, when given, else on its middle.
export async function checkDoubleClickKeepsKeyboard(
  page,
  { control, opened, text, undo, what, state, prepare, fromLeft = null },
) {
  const typedWhere = async () => {
    await page.keyboard.type(text);
    return page
      .evaluate(() => {
        const active = document.activeElement;
        const name =
          active?.getAttribute("aria-label") ??
          active?.labels?.[0]?.textContent ??
          active?.tagName ??
          "nothing";
        return `${name}: ${active && "value" in active ? active.value : "(no value)"}`;
      })
      .then(async (typed) => (state ? `${typed}, ${await state()}` : typed));
  };
  await prepare?.();
  await control.click(
    fromLeft === null ? {} : { position: { x: fromLeft, y: (await control.boundingBox()).height / 2 } },
  );
  await opened();
  await settle(page);
  const single = await typedWhere();
  await undo();
  await prepare?.();
  await doubleClickWhenMoved(page, control, opened, fromLeft);
  const double = await typedWhere();
  check(
    double === single,
    `${what}: after a double click "${text}" typed went to ${double}, after a click to ${single}`,
  );
  await undo();
}

// `key` ("Enter" or " ") on `locator` as a press of its own, as a user's next deliberate press comes:
// by its own time more than a double click's time after the key before it, so that it is not taken
// for that key pressed again on a control the page handed the keyboard to.
let lastOwnPress = 0;
export async function pressOnItsOwn(page, locator, key = "Enter") {
  await locator.focus();
  const input = await page.context().newCDPSession(page);
  const timestamp = Math.max(Date.now() / 1000, lastOwnPress) + 0.6;
  lastOwnPress = timestamp;
  await pressKeyAt(input, key, timestamp);
  await input.detach();
}

// `key` ("Enter" or " ") pressed twice on what has the focus, `apartMs` apart by their own times
// however late a busy machine sends the second, which comes once `between()` has resolved (the
// first press's work is done); `went()`, when given, is called right after it.
export async function keyTwice(page, key, between, { apartMs = 250, went = null } = {}) {
  const input = await page.context().newCDPSession(page);
  const first = Date.now() / 1000;
  await pressKeyAt(input, key, first);
  await between();
  await pressKeyAt(input, key, first + apartMs / 1000);
  await went?.();
  await input.detach();
  await settle(page);
}

// Enter or Space (`key`, "Enter" or " ") down and up through the session `input`, at `timestamp`
// (in seconds, the events' own time).
async function pressKeyAt(input, key, timestamp) {
  const code =
    key === "Enter"
      ? { code: "Enter", windowsVirtualKeyCode: 13 }
      : { code: "Space", windowsVirtualKeyCode: 32 };
  const text = key === "Enter" ? "\r" : " ";
  await input.send("Input.dispatchKeyEvent", { type: "keyDown", key, text, ...code, timestamp });
  await input.send("Input.dispatchKeyEvent", { type: "keyUp", key, ...code, timestamp: timestamp + 0.05 });
}

// Reaches the radio of `radio` as a keyboard user does: Tab to its group's one stop, then the arrows
// (which choose as they move).
export async function arrowTo(page, radio, what = radio) {
  const group = radio.locator("xpath=ancestor::*[@role='radiogroup'][1]");
  await tabTo(page, group.locator('[role="radio"][tabindex="0"]'), `the group of ${what}`);
  for (let press = 0; press < 10; press += 1) {
    if (await radio.evaluate((el) => el === document.activeElement)) return;
    await page.keyboard.press("ArrowRight");
  }
  check(false, `the arrows never reached ${what}: ${await focusedName(page)} has the focus`);
}

// Gives the focus to the box of `locator` that scrolls, then presses each key of `keys` (such as
// [["ArrowRight", "scrollLeft"], ["PageDown", "scrollTop"]]) and waits, before the next, until it
// has moved the box further along its direction; fails naming where the box stands and what holds
// the focus.
export async function scrollByKeys(page, locator, keys, what) {
  await locator.focus();
  const where = () =>
    locator.evaluate((el) => ({
      scrollLeft: el.scrollLeft,
      scrollTop: el.scrollTop,
      focused: el === document.activeElement,
    }));
  for (const [key, direction] of keys) {
    const before = await where();
    check(before.focused, `${what}: before ${key} the focus is on ${await focusedName(page)}`);
    await page.keyboard.press(key);
    const until = Date.now() + STEP_TIMEOUT_MS;
    let now = await where();
    while (now[direction] <= before[direction] && Date.now() < until) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      now = await where();
    }
    check(
      now[direction] > before[direction],
      `${what}: ${key} left it at scrollLeft ${now.scrollLeft}, scrollTop ${now.scrollTop} (from ${before.scrollLeft}, ${before.scrollTop}), the focus ${now.focused ? "on it" : `on ${await focusedName(page)}`}`,
    );
  }
}

// Waits until a sortable list's live region says `text`; fails naming what it says instead.
export async function liveRegionSays(page, text, where) {
  await page
    .waitForFunction(
      (wanted) =>
        [...document.querySelectorAll('[id^="DndLiveRegion"]')].some((r) => r.textContent === wanted),
      text,
      { timeout: STEP_TIMEOUT_MS },
    )
    .catch(async () => {
      const heard = await page.locator('[id^="DndLiveRegion"]').allTextContents();
      check(false, `${where} the live region says ${JSON.stringify(heard)}, not ${text}`);
    });
}

// Holds back every answer of the command `name` (the stored values then arrive late, as from a
// slow disk) until the answered function is called, which lets them through. Held inside the page,
// where its commands are sent: interception by the browser's tools, switched off and on between
// holds, let a request through now and then on a busy machine.
export async function holdCommand(page, name) {
  await page.evaluate((command) => {
    const send = window.fetch;
    let open = () => {};
    const gate = new Promise((resolve) => {
      open = resolve;
    });
    const held = [];
    window.fetch = (input, init) => {
      if (!String(input).endsWith(`/invoke/${encodeURIComponent(command)}`)) return send(input, init);
      const answer = gate.then(() => send(input, init));
      held.push(answer.catch(() => undefined));
      return answer;
    };
    window.__releaseHeld = async () => {
      window.fetch = send;
      open();
      await Promise.all(held);
    };
  }, name);
  return () => page.evaluate(() => window.__releaseHeld());
}

// Fails unless the element of `locator` has the focus and shows its focus ring, holding `text`
// with all of it selected, so that typing replaces it.
export async function checkFocusedAndSelected(page, locator, text, what) {
  await checkFocusedWithRing(page, locator, what);
  const held = await locator.evaluate((el) => ({
    value: el.value,
    selected: el.value.slice(el.selectionStart ?? 0, el.selectionEnd ?? 0),
  }));
  check(held.value === text, `${what} holds "${held.value}", not "${text}"`);
  check(held.selected === text, `${what} has "${held.selected}" selected of "${held.value}"`);
}

// Types `text`, with its minus sign, into the panel's amount field `label` and presses the
// button `save`: the field says why and takes the focus back. Answers the field.
export async function refuseMinusSign(page, label, text, save) {
  const amount = field(page, label);
  await amount.locator("input").fill(text);
  await amount
    .locator(".field-error", { hasText: "Type the amount without a minus sign." })
    .waitFor({ timeout: STEP_TIMEOUT_MS });
  await panel(page).getByRole("button", { name: save }).click();
  await page.waitForFunction(
    () => document.activeElement?.closest(".field")?.querySelector(".field-error") != null,
    null,
    { timeout: STEP_TIMEOUT_MS },
  );
  return amount;
}

// The panel's field `label` shows `sentence` in its error line; the button `save` then brings that
// field into the window with the focus in it. Answers the field.
export async function refuseShown(page, label, sentence, save) {
  const shown = field(page, label);
  await shown.locator(".field-error", { hasText: sentence }).waitFor({ timeout: STEP_TIMEOUT_MS });
  await panel(page).getByRole("button", { name: save }).click();
  await page.waitForFunction(
    (name) =>
      (
        document.activeElement?.closest(".field")?.querySelector(".field-label")?.textContent ?? ""
      ).startsWith(name),
    label,
    { timeout: STEP_TIMEOUT_MS },
  );
  await checkInWindow(page, shown.locator(".field-error"), `the refusal under ${label}`);
  return shown;
}

// Types `text` into the panel's field `label` and presses the button `save`: the field says
// `sentence` (in its error line, or as the form's marking of it) and takes the focus back.
// Answers the field.
export async function refuseTyped(page, label, text, sentence, save) {
  const typed = field(page, label);
  await typed.locator("input").fill(text);
  await panel(page).getByRole("button", { name: save }).click();
  await page.waitForFunction(
    ([name, words]) => {
      const own = document.activeElement?.closest(".field");
      const label = own?.querySelector(".field-label")?.textContent ?? "";
      const said = own?.querySelector(".field-error")?.textContent ?? own?.getAttribute("data-missing") ?? "";
      return label.startsWith(name) && said === words;
    },
    [label, sentence],
    { timeout: STEP_TIMEOUT_MS },
  );
  return typed;
}

export const PERCENT_REFUSAL = "Type the percent as a plain number, such as 4.25.";

// At both window sizes, types each text that is no plain number into the panel's percent field
// `label` and presses `save`: each stays as typed and is refused in its field, inside the window.
export async function refusePercents(page, label, save, shotName) {
  await atWindowSizes(page, async (width, height) => {
    for (const typed of ["4,25", "2,5", "1.234,56", "1e3"]) {
      const refused = await refuseTyped(page, label, typed, PERCENT_REFUSAL, save);
      const shown = await refused.locator("input").inputValue();
      check(shown === typed, `the ${label} field shows ${shown} for ${typed}`);
      await checkInWindow(
        page,
        refused.locator(".field-error"),
        `the refusal of ${typed} at ${width}x${height}`,
      );
    }
    await shot(page, `${shotName}-${width}`);
  });
}

// Puts `text` on the clipboard and pastes it with Control+V into the input of `locator` over all
// it holds, so that the page's own handling of a paste runs as for a person pasting.
export async function pasteInto(page, locator, text) {
  const { origin } = new URL(page.url());
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin });
  await page.evaluate((pasted) => navigator.clipboard.writeText(pasted), text);
  await locator.focus();
  await locator.selectText();
  await page.keyboard.press("Control+V");
}

// Puts `text` into the input of `locator` over all it holds as one change without a paste event,
// as dictation or a dropped text delivers it.
export async function enterWholeInto(page, locator, text) {
  await locator.focus();
  await locator.selectText();
  await page.keyboard.insertText(text);
}

// Puts `text` into the input of `locator` over all it holds as an input method does: composed,
// its first character and then the whole, and committed.
export async function composeInto(page, locator, text) {
  await locator.focus();
  await locator.selectText();
  const engine = await page.context().newCDPSession(page);
  for (const step of [text.slice(0, 1), text])
    await engine.send("Input.imeSetComposition", {
      text: step,
      selectionStart: step.length,
      selectionEnd: step.length,
    });
  await engine.send("Input.insertText", { text });
  await engine.detach();
  // The field reads the commit in a task of its own, queued before this one.
  await page.evaluate(() => new Promise((done) => setTimeout(done, 0)));
}

// The ways a text comes into a field whole: a paste, dictation or a drop, an input method's commit.
export const WHOLE_WAYS = [
  ["pasted", pasteInto],
  ["entered whole", enterWholeInto],
  ["committed by an input method", composeInto],
];

export const AMOUNT_DIGITS_REFUSAL = "Type the amount in digits, such as 1234.56.";
export const MINUS_SIGN_REFUSAL = "Type the amount without a minus sign.";

// Texts that say no plain amount, each with the sentence that refuses it, and what the field then
// holds when that is not the text as it came.
export const REFUSED_PASTES = [
  ["(50.00)", AMOUNT_DIGITS_REFUSAL],
  ["1,234.56-", AMOUNT_DIGITS_REFUSAL],
  ["1e3", AMOUNT_DIGITS_REFUSAL],
  ["12-3", AMOUNT_DIGITS_REFUSAL],
  ["1.5k", AMOUNT_DIGITS_REFUSAL],
  ["12abc", AMOUNT_DIGITS_REFUSAL],
  // Digits of other scripts: Arabic-Indic and full-width.
  ["\u0661\u0662\u0663", AMOUNT_DIGITS_REFUSAL],
  ["\uff11\uff12\uff13", AMOUNT_DIGITS_REFUSAL],
  ["4,25", "Type the amount with a point before the cents, such as 1234.56."],
  ["1.234,56", "Type cents with at most two digits after the point."],
];

// The texts every money field is tried with, entered whole: none is another amount, and the
// typographic minus is a minus, refused where the item says which way its money goes.
export const REFUSED_WHOLE = [
  ["(50.00)", AMOUNT_DIGITS_REFUSAL],
  ["\u22121,234.56", MINUS_SIGN_REFUSAL, "-1,234.56"],
  ["1e3", AMOUNT_DIGITS_REFUSAL],
  ["\u0661\u0662\u0663", AMOUNT_DIGITS_REFUSAL],
  ["\uff11\uff12\uff13", AMOUNT_DIGITS_REFUSAL],
];

// Enters each of `entries` ([text, sentence, and what the field then holds when that is not the
// text as it came]) into the amount input `input` in each way a text comes whole: the field holds
// it and `said` (its refusal's line) says the sentence at once; `save` (unless it cannot be
// pressed) then gives the field the focus back, pressed by mouse, or by keyboard when `byKeyboard`
// (reached by Tab, pressed by Enter), the sentence inside the window.
export async function refuseEnteredWhole(
  page,
  { input, said, save, entries = REFUSED_WHOLE, byKeyboard = false, ways = WHOLE_WAYS },
) {
  for (const [how, enter] of ways) {
    for (const [text, sentence, shown = text] of entries) {
      const where = `${JSON.stringify(text)} ${how}`;
      await enter(page, input, text);
      const held = await input.inputValue();
      check(held === shown, `the field shows ${JSON.stringify(held)} for ${where}`);
      await said
        .filter({ hasText: sentence })
        .waitFor({ timeout: STEP_TIMEOUT_MS })
        .catch(async () =>
          check(false, `${where} is refused with ${JSON.stringify(await said.allTextContents())}`),
        );
      if (await save.isDisabled()) continue;
      if (byKeyboard) {
        await tabTo(page, save, `${await save.textContent()} after ${where}`);
        await page.keyboard.press("Enter");
      } else {
        await save.click();
      }
      await page.waitForFunction((el) => el === document.activeElement, await input.elementHandle(), {
        timeout: STEP_TIMEOUT_MS,
      });
      await checkInWindow(page, said, `the refusal of ${where}`);
    }
  }
}

// At both window sizes, enters each of `entries` into the panel's amount field `label` and
// presses `save`, as `refuseEnteredWhole` does: in every way and by mouse at 1280x800, pasted and
// by keyboard at 900x600.
export async function refusePastedAmounts(page, label, save, shotName, entries = REFUSED_PASTES) {
  await atWindowSizes(page, async (width) => {
    await refuseEnteredWhole(page, {
      input: field(page, label).locator("input"),
      said: field(page, label).locator(".field-error"),
      save: panel(page).getByRole("button", { name: save }),
      entries,
      byKeyboard: width <= 900,
      ways: width <= 900 ? WHOLE_WAYS.slice(0, 1) : WHOLE_WAYS,
    });
    await shot(page, `${shotName}-${width}`);
  });
}

// What a person would see as broken on the page as it stands, as sentences: the page scrolling
// sideways; a box that leaves the window or its card (the nearest box around it that draws a
// border or a background); a box whose content runs past its edge, unless it is cut with an
// ellipsis and holds its whole text as its title. Inside a box that scrolls sideways by design
// (`scrollers`, a selector: the Dashboard's wide balance table) only that box itself counts.
export async function escapes(page, scrollers = ".balance-table-wrap") {
  await settle(page);
  return page.evaluate((allowed) => {
    const faults = [];
    const doc = document.documentElement;
    const width = doc.clientWidth;
    if (doc.scrollWidth > width)
      faults.push(`the page is ${doc.scrollWidth} px wide in a ${width} px window`);
    const name = (el) => {
      const text = (el.getAttribute("aria-label") || el.textContent || "").trim().slice(0, 40);
      const cls =
        typeof el.className === "string" && el.className.trim()
          ? `.${el.className.trim().split(/\s+/).join(".")}`
          : "";
      return `${el.tagName.toLowerCase()}${cls}${text ? ` "${text}"` : ""}`;
    };
    const draws = (style) =>
      (style.borderLeftStyle !== "none" && parseFloat(style.borderLeftWidth) > 0) ||
      !["rgba(0, 0, 0, 0)", "transparent"].includes(style.backgroundColor);
    const cutsWell = (el, style) =>
      (style.textOverflow === "ellipsis" || style.webkitLineClamp !== "none") &&
      el.getAttribute("title") === el.textContent;
    const outOfWindow = new Set();
    const outOfCard = new Set();
    for (const el of document.body.querySelectorAll("*")) {
      if (el.closest("svg, .visually-hidden, option")) continue;
      const scroller = el.parentElement?.closest(allowed);
      const box = el.getBoundingClientRect();
      const style = getComputedStyle(el);
      if (box.width <= 1 || box.height <= 1 || style.visibility === "hidden") continue;
      if (scroller) continue;
      if ((box.left < -0.5 || box.right > width + 0.5) && !outOfWindow.has(el.parentElement)) {
        outOfWindow.add(el);
        faults.push(`${name(el)} leaves the window (${Math.round(box.left)} to ${Math.round(box.right)})`);
      }
      for (let up = el.parentElement; up !== null && up !== document.body; up = up.parentElement) {
        if (!draws(getComputedStyle(up))) continue;
        const card = up.getBoundingClientRect();
        if (
          (box.left < card.left - 0.5 || box.right > card.right + 0.5) &&
          !outOfCard.has(el.parentElement)
        ) {
          outOfCard.add(el);
          faults.push(`${name(el)} leaves ${name(up)}`);
        }
        break;
      }
      if (el.matches(allowed) || el.matches("input, select, textarea")) continue;
      if (style.overflowX !== "visible" && el.scrollWidth > el.clientWidth + 1 && !cutsWell(el, style))
        faults.push(`${name(el)} is ${el.scrollWidth} px wide inside ${el.clientWidth} px`);
      else if (
        style.webkitLineClamp !== "none" &&
        el.scrollHeight > el.clientHeight + 1 &&
        !cutsWell(el, style)
      )
        faults.push(`${name(el)} is cut without its whole text as its title`);
    }
    return faults;
  }, scrollers);
}

// Rows of a list in a side panel whose text a person sees outside the row or under one of the
// row's own controls (a long name running under its Edit button), as sentences. Text cut by a box
// that hides its overflow counts only as far as it shows.
export async function rowsOverrun(page) {
  await settle(page);
  return page.evaluate(() => {
    const faults = [];
    const meets = (a, b) =>
      Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 &&
      Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1;
    // The part of `rect` that the boxes around `el` that hide their overflow leave in sight.
    const shown = (rect, el) => {
      let { left, top, right, bottom } = rect;
      for (let up = el; up !== null && up !== document.body; up = up.parentElement) {
        const style = getComputedStyle(up);
        if (style.overflowX === "visible" && style.overflowY === "visible") continue;
        const box = up.getBoundingClientRect();
        left = Math.max(left, box.left);
        top = Math.max(top, box.top);
        right = Math.min(right, box.right);
        bottom = Math.min(bottom, box.bottom);
      }
      return { left, top, right, bottom };
    };
    const rows = document.querySelectorAll(".slide-panel li, .slide-panel [data-focus-row]");
    for (const row of rows) {
      const box = row.getBoundingClientRect();
      const controls = [...row.querySelectorAll("button, a, input, select, textarea")];
      const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
        if (node.data.trim() === "") continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        const text = node.data.trim().slice(0, 40);
        for (const rect of range.getClientRects()) {
          const seen = shown(rect, node.parentElement);
          if (seen.right - seen.left <= 1 || seen.bottom - seen.top <= 1) continue;
          if (seen.left < box.left - 0.5 || seen.right > box.right + 0.5)
            faults.push(
              `"${text}" runs out of its row (${Math.round(seen.left)} to ${Math.round(seen.right)})`,
            );
          const under = controls.find((c) => !c.contains(node) && meets(seen, c.getBoundingClientRect()));
          if (under)
            faults.push(
              `"${text}" runs under "${(under.getAttribute("aria-label") || under.textContent).trim()}"`,
            );
        }
      }
    }
    return [...new Set(faults)];
  });
}

// Amounts on the page that break across lines ("−" on one line, "$5,000.00" on the next): every
// dollar amount in the page's text, with a sign just before it, even one in a text of its own.
export async function brokenMoney(page) {
  await settle(page);
  return page.evaluate(() => {
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    const broken = [];
    let previous = null;
    for (let node = walker.nextNode(); node !== null; previous = node, node = walker.nextNode()) {
      for (const match of node.data.matchAll(/\$[\d,]+(?:\.\d\d)?/g)) {
        const range = document.createRange();
        range.setStart(node, match.index);
        range.setEnd(node, match.index + match[0].length);
        if (match.index > 0 && /[−+-]/.test(node.data[match.index - 1]))
          range.setStart(node, match.index - 1);
        else if (match.index === 0 && previous !== null && /[−+-]$/.test(previous.data))
          range.setStart(previous, previous.data.length - 1);
        const lines = new Set(
          [...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)),
        );
        if (lines.size > 1) broken.push(`"${range.toString()}" breaks over ${lines.size} lines`);
      }
    }
    return broken;
  });
}

// The page's own look at the names it cuts (cut-names.js), shared with the window tests.
const CUT_NAMES = readFileSync(new URL("./cut-names.js", import.meta.url), "utf8");

// Runs `check` of cut-names.js in the page with `args`, once nothing moves and the names are cut.
async function lookAtNames(page, check, ...args) {
  await settle(page);
  await page.evaluate(`${CUT_NAMES}\ntallyroostCutNames.settled()`);
  return page.evaluate(`tallyroostCutNames.${check}(...${JSON.stringify(args)})`);
}

// Words broken inside themselves across lines ("Entertainme" on one line, "nt" on the next) in a
// table's cells and in the names cut to their box, as sentences. A word is a run of letters and
// digits, so a line may still end after a hyphen or a slash; only the lines a person sees count,
// not those hidden below a name cut after two lines.
export function brokenWords(page, selector = "td, th, .long-name") {
  return lookAtNames(page, "brokenWords", selector);
}

// Names cut short without "…" where they are cut, or without their whole text as their title, as
// sentences: a name cut sideways must be drawn on one line ending in an ellipsis, which every
// engine draws, and one cut after its lines must be clamped.
export function cutWithoutEllipsis(page, selector = ".long-name, .long-word") {
  return lookAtNames(page, "cutWithoutEllipsis", selector);
}

// The first month the live projection shows the account `id` owing nothing after it owed.
export async function projectedPayoff(invoke, id) {
  const months = Object.entries((await invoke("project", { req: {} })).months).sort(([a], [b]) =>
    a < b ? -1 : 1,
  );
  let owed = true;
  for (const [month, data] of months) {
    const balance = data.account_balances[String(id)];
    if (balance >= 0 && owed) return month;
    owed = balance < 0;
  }
  return null;
}

// "Mar 2029" for "2029-03-01", in the page's locale, as the tile writes it.
export function shortMonth(page, month) {
  return page.evaluate(
    (m) =>
      new Date(Number(m.slice(0, 4)), Number(m.slice(5, 7)) - 1, 1).toLocaleDateString(undefined, {
        month: "short",
        year: "numeric",
      }),
    month,
  );
}

// The text of the forecast row of `month` ("YYYY-MM-01") in the column of the account `name`.
export async function forecastCell(page, month, name) {
  const heads = await page.locator(".balance-forecast .balance-head-row th").allTextContents();
  const column = heads.findIndex((text) => text.replace(/payment due$/, "").replace(/ \*$/, "") === name);
  const long = new Date(Number(month.slice(0, 4)), Number(month.slice(5, 7)) - 1, 1).toLocaleString("en-US", {
    month: "long",
    year: "numeric",
  });
  const row = page.locator(".balance-forecast tr.balance-month", {
    has: page.locator(".balance-label-main", { hasText: new RegExp(`^${long}$`) }),
  });
  return row.locator("td").nth(column).textContent();
}

// Presses the control of `locator` as a user of `way` ("mouse" or "keyboard") does: a click, or
// Enter on it.
export async function pressBy(way, locator) {
  if (way === "mouse") await locator.click();
  else await pressOnItsOwn(locator.page(), locator);
}

// Fails unless the element of `locator` has the focus again, after the keyboard with its ring.
export async function checkFocusBack(page, way, locator, what) {
  if (way === "mouse") await checkFocused(page, locator, what);
  else await checkFocusedWithRing(page, locator, what);
}

// Runs `act` (what the user does, and the wait for what it changes to be drawn) and fails unless
// the page stayed where the user left it: neither the window nor the screen's area scrolled
// meanwhile, not even for a moment, and the element of `control` (what the user pointed at)
// stands where it stood. The message names every scroll seen and where the control went.
export async function checkStaysInPlace(page, control, act, what) {
  const before = await settledBox(control);
  check(before !== null, `${what}: the control is not shown`);
  await page.evaluate(() => {
    const seen = [];
    const look = (event) => {
      const box = event.target === document ? document.scrollingElement : event.target;
      if (box === document.scrollingElement) seen.push(`the window to ${Math.round(box.scrollTop)}`);
      else if (box?.classList?.contains("main-content"))
        seen.push(`the screen to ${Math.round(box.scrollTop)}`);
    };
    document.addEventListener("scroll", look, true);
    window.__placeWatch = { seen, stop: () => document.removeEventListener("scroll", look, true) };
  });
  let after;
  try {
    await act();
    after = await settledBox(control);
  } finally {
    await page.evaluate(() => window.__placeWatch.stop());
  }
  const seen = await page.evaluate(() => window.__placeWatch.seen);
  check(
    seen.length === 0 && after !== null && Math.abs(after.y - before.y) < 1,
    `${what}: the page scrolled ${seen.length === 0 ? "not at all" : seen.join(", then ")}, and the control ` +
      `went from y ${Math.round(before.y)} to ${after === null ? "nowhere" : Math.round(after.y)}`,
  );
}

// Digits of other scripts, as an Arabic or Persian keyboard layout types them.
export const OTHER_DIGITS = "\u0661\u0662\u0663";

// Types `text` into the input of `locator` over all it holds, one key press a character, as a
// keyboard layout of another script types it (keys the engine's own US layout lacks).
export async function pressEachKey(page, locator, text) {
  await locator.focus();
  await locator.selectText();
  const engine = await page.context().newCDPSession(page);
  for (const key of Array.from(text)) {
    await engine.send("Input.dispatchKeyEvent", { type: "keyDown", key, text: key, unmodifiedText: key });
    await engine.send("Input.dispatchKeyEvent", { type: "keyUp", key });
  }
  await engine.detach();
}

// Puts `text` into the input of `locator` over all it holds a character at a time without a key
// press, as an on-screen keyboard does.
export async function insertEachCharacter(page, locator, text) {
  await locator.focus();
  await locator.selectText();
  for (const character of Array.from(text)) await page.keyboard.insertText(character);
}

// The ways characters come into a field one at a time.
export const ONE_BY_ONE_WAYS = [
  ["typed key by key", pressEachKey],
  ["inserted without keys", insertEachCharacter],
];

// Digits of other scripts typed key by key or inserted without keys into the input `input`: the
// field keeps them and `said` says `sentence` at once; `save` gives the field the focus back.
export async function refuseOtherDigits(page, { input, said, save, sentence = AMOUNT_DIGITS_REFUSAL }) {
  await refuseEnteredWhole(page, {
    input,
    said,
    save,
    entries: [[OTHER_DIGITS, sentence]],
    ways: ONE_BY_ONE_WAYS,
  });
}

// A paste the field rewrites is one step of the engine's undo: Control+Z gives the text before it
// and Control+Shift+Z the rewritten text once. Each case: what is typed first, what is pasted after
// it, and what the field holds once the paste is in.
export const UNDONE_PASTES = [
  ["", "(50.00)", "(50.00)"],
  ["", "5 ", "5"],
  ["", "$1,000", "1,000"],
  ["12", "$1,234.56", "121,234.56"],
  ["", " 12 ", "12"],
];

// Tries every case of `UNDONE_PASTES` in the empty input `input`, with undo and redo by their keys
// (and Control+Y as redo); leaves the field holding the last case's pasted text.
export async function checkPasteUndo(page, input, cases = UNDONE_PASTES) {
  const { origin } = new URL(page.url());
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin });
  let held = "";
  for (const [typed, pasted, shown] of cases) {
    const where = `${JSON.stringify(pasted)} pasted after ${JSON.stringify(typed)}`;
    await input.focus();
    await input.selectText();
    await page.keyboard.press("Delete");
    if (typed !== "") await page.keyboard.type(typed);
    await page.evaluate((text) => navigator.clipboard.writeText(text), pasted);
    await page.keyboard.press("Control+V");
    const steps = [
      ["the paste", null, shown],
      ["undone", "Control+Z", typed],
      ["redone", "Control+Shift+Z", shown],
      ["undone again", "Control+Z", typed],
      ["redone by Control+Y", "Control+Y", shown],
    ];
    for (const [step, key, expected] of steps) {
      if (key !== null) await page.keyboard.press(key);
      held = await input.inputValue();
      check(
        held === expected,
        `${where}, ${step}: the field shows ${JSON.stringify(held)}, not ${JSON.stringify(expected)}`,
      );
    }
  }
  return held;
}
