// The Prune screen against the real program, on a plan a real user has: three cards (Travel and
// Rewards on fixed payments, Store on the minimum) and a line of credit, with a payment the user
// set for one month on the Rewards card. The suggested order and its reason, keyboard reordering,
// preview, a refused budget, apply (asking first about the user's payment, and the plan's chip in
// Cash Flow), a later visit and clear; the screen at 1280x800 and 900x600 and by keyboard alone.
// The tests run in order on one data folder.

import { join } from "node:path";
import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusRings,
  checkFocusedWithRing,
  checkInWindow,
  settle,
  settledBox,
} from "./harness.mjs";
import {
  atWindowSizes,
  checkFocusBack,
  checkStaysInPlace,
  forecastCell,
  holdCommand,
  LAPTOP_SIZES,
  layoutFaults,
  liveRegionSays,
  monthFromNow,
  notice,
  paymentBillOf,
  pressBy,
  projectedPayoff,
  seedThreeCards,
  shortMonth,
  tabTo,
  THREE_CARDS,
  unblocked,
} from "./helpers.mjs";

// The minimums: $120.00 and $200.00 fixed, and Store's $45.24 worked out by the program.
const MINIMUMS_TEXT = "365.24";
// The payment bills the program made for the cards.
const PAYMENT_BILLS = THREE_CARDS.map((card) => `${card.name} payment`);
// Largest balance first, as the tiles stand.
const BY_BALANCE = ["Travel", "Rewards", "Store"];
// The user's own payment: $500 on the Rewards card for one month, two months from now.
const OWN_PAYMENT = monthFromNow(2);
// Screenshots go here for a person to look at; nothing compares them.
const SHOTS = process.env.TALLYROOST_SHOTS ?? null;

// "January" to "December", as the page names months.
const MONTHS = Array.from({ length: 12 }, (_, m) =>
  new Date(2000, m, 1).toLocaleString("en-US", { month: "long" }),
);

function monthIndex(longName) {
  const [name, year] = longName.split(" ");
  return Number(year) * 12 + MONTHS.indexOf(name);
}

function monthsFromNow(longName) {
  const now = new Date();
  return monthIndex(longName) - (now.getFullYear() * 12 + now.getMonth());
}

// "March 2029" for "2029-03-01".
function longMonth(key) {
  return `${MONTHS[Number(key.slice(5, 7)) - 1]} ${key.slice(0, 4)}`;
}

// What a Prune tile says of a card paid off in `key`.
function paceText(key) {
  return `At current pace: ${longMonth(key)} (${monthsFromNow(longMonth(key))} mo)`;
}

async function paceOf(page, name) {
  return page.locator(".strategy-tile", { hasText: name }).locator(".strategy-tile-pace").textContent();
}

// The Dashboard's tile of the card `name` says it is paid off in `key`, and its table shows the card
// at $0.00 that month and still owing the month before.
async function dashboardShowsPayoff(page, name, key) {
  await page.locator(".nav-item", { hasText: "Dashboard" }).click({ timeout: STEP_TIMEOUT_MS });
  const tile = page.getByTitle(`Click to update ${name}`, { exact: true });
  await tile
    .filter({ hasText: `Paid off ${await shortMonth(page, key)}` })
    .waitFor({ timeout: STEP_TIMEOUT_MS });
  await page.getByRole("button", { name: "10Y" }).click();
  await page.locator(".balance-forecast").waitFor({ timeout: STEP_TIMEOUT_MS });
  const cell = await forecastCell(page, key, name);
  check(cell === "$0.00", `the table shows ${name} at ${cell} in ${key}`);
  const before = monthFromNow(monthsFromNow(longMonth(key)) - 1).key;
  const owing = await forecastCell(page, before, name);
  check(owing.startsWith("-$"), `the table shows ${name} at ${owing} in ${before}`);
}

let ids = null;
async function seed(invoke) {
  if (ids !== null) return ids;
  await unblocked(invoke);
  await invoke("set_update_check", { enabled: false });
  const checking = await invoke("create_account", {
    body: { name: "Everyday", type: "checking", current_balance: 4000 },
  });
  ids = await seedThreeCards(invoke, checking.id);
  const rewards = await paymentBillOf(invoke, ids.Rewards);
  await invoke("set_month_override", {
    body: { bill_id: rewards.id, effective_month: OWN_PAYMENT.key, amount: 500 },
  });
  return ids;
}

// The user's own changes of the Rewards payment bill.
async function ownChanges(invoke) {
  const rewards = await paymentBillOf(invoke, ids.Rewards);
  return (await invoke("get_all_bill_schedules")).filter(
    (entry) => entry.bill_id === rewards.id && entry.source === "user",
  );
}

async function openPrune(page, address) {
  // An address that differs only in its hash would not load the page again.
  if (page.url() === address) await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  else await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-item", { hasText: "Prune" }).click({ timeout: STEP_TIMEOUT_MS });
  await page.locator(".strategy-tile").first().waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Opens the screen and waits until the order it suggests is shown.
async function openWithSuggestion(page, address) {
  await openPrune(page, address);
  await page.getByRole("heading", { name: "Recommended attack order" }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Opens Cash Flow from the sidebar and picks the month `name` `year` ("March", "2027") in its
// month picker; waits until the picker shows it and its rows are there.
async function showCashFlowMonth(page, name, year) {
  await page.locator(".nav-item", { hasText: "Cash Flow" }).click({ timeout: STEP_TIMEOUT_MS });
  await page.locator(".cf-status-strip").waitFor({ timeout: STEP_TIMEOUT_MS });
  await page.getByRole("combobox", { name: "Year" }).selectOption({ label: year });
  await page.getByRole("combobox", { name: "Month" }).selectOption({ label: name });
  const month = String(MONTHS.indexOf(name) + 1);
  await page.waitForFunction(
    ([m, y]) =>
      document.querySelector(".picker-month")?.value === m &&
      document.querySelector(".picker-year")?.value === y,
    [month, year],
  );
  // A later month names itself in the strip once its rows are loaded.
  if (monthsFromNow(`${name} ${year}`) > 0) {
    await page
      .locator(".cf-status-strip", { hasText: `Forecast for ${name} ${year}` })
      .waitFor({ timeout: STEP_TIMEOUT_MS });
  }
  await page.locator(".checklist-item").first().waitFor({ timeout: STEP_TIMEOUT_MS });
}

function orderNames(page) {
  return page.locator(".strategy-order .strategy-order-name").allTextContents();
}

async function reorderByKeyboard(page) {
  await page.getByRole("button", { name: "Drag to reorder" }).first().focus();
  // Each step waits a moment: the sortable list measures its rows after the pick-up.
  for (const key of ["Space", "ArrowDown", "Space"]) {
    await page.keyboard.press(key);
    await page.waitForTimeout(250);
  }
}

async function setBudget(page, text) {
  await page.getByRole("textbox", { name: "Monthly debt budget" }).fill(text);
}

async function preview(page) {
  await page.getByRole("button", { name: "Preview" }).click();
  await page.getByRole("heading", { name: "Payoff timeline" }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

const LAID_OUT = [
  ".strategy-tile",
  ".strategy-tile-name",
  ".strategy-tile-pace",
  ".strategy-recommended-item",
  ".strategy-order-item",
  ".strategy-order-handle",
  ".strategy-actions .btn",
  ".strategy-timeline-row",
  ".strategy-summary > div",
  ".strategy-schedule summary",
  ".section-header",
].join(", ");

export const tests = [
  [
    "the tiles show each card's pace and the order starts with the smaller balance",
    async ({ page, address, invoke, problems }) => {
      await seed(invoke);
      await openPrune(page, address);
      const tiles = page.locator(".strategy-tile");
      check((await tiles.count()) === 3, `${await tiles.count()} tiles`);
      for (const [i, name] of BY_BALANCE.entries()) {
        const text = await tiles.nth(i).textContent();
        check(text.startsWith(name), `tile ${i + 1} reads ${text}`);
        check(/\d\.\d% APR · \$/.test(text), `tile ${name} reads ${text}`);
        const pace = /At current pace: ([A-Z][a-z]+ \d{4}) \((\d+) mo\)/.exec(text);
        check(pace !== null, `tile ${name} has no pace: ${text}`);
        check(monthsFromNow(pace[1]) === Number(pace[2]), `tile ${name}: ${pace[0]}`);
      }
      const order = await orderNames(page);
      check(
        JSON.stringify(order) === JSON.stringify(["Store", "Rewards", "Travel"]),
        `the order is ${order}`,
      );
      const budget = await page.getByRole("textbox", { name: "Monthly debt budget" }).inputValue();
      check(budget === MINIMUMS_TEXT, `the budget reads ${budget}`);
      await page
        .getByRole("heading", { name: "Recommended attack order" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the Prune screen");
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "At current pace is the month the Dashboard's tile and table first show the card at $0.00, also beyond the forecast's end",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      // Rewards pays a fixed $200 (and the user's $500 once); Store follows the minimum rule.
      const payoff = {};
      for (const name of ["Rewards", "Store"]) {
        payoff[name] = await projectedPayoff(invoke, ids[name]);
        check(payoff[name] !== null, `the forecast never pays ${name} off`);
      }
      // Today's $45.24 kept up would have paid Store off well before: the minimum falls with the debt.
      check(payoff.Store > monthFromNow(30).key, `the forecast pays Store off in ${payoff.Store}`);
      await openPrune(page, address);
      for (const name of ["Rewards", "Store"]) {
        const pace = await paceOf(page, name);
        check(
          pace === paceText(payoff[name]),
          `${name}'s tile reads ${pace}; the forecast pays it off in ${payoff[name]}`,
        );
      }
      for (const name of ["Rewards", "Store"]) await dashboardShowsPayoff(page, name, payoff[name]);

      // A forecast through January of next year ends long before Store is paid off: its own rule
      // runs on from there to the same month.
      const endYear = (await invoke("get_settings")).projection_end_year;
      await invoke("update_settings", { body: { projection_end_year: new Date().getFullYear() + 1 } });
      try {
        check((await projectedPayoff(invoke, ids.Store)) === null, "the short forecast pays Store off");
        await openPrune(page, address);
        const pace = await paceOf(page, "Store");
        check(pace === paceText(payoff.Store), `beyond the forecast Store's tile reads ${pace}`);
        await page.locator(".nav-item", { hasText: "Dashboard" }).click({ timeout: STEP_TIMEOUT_MS });
        await page
          .getByTitle("Click to update Store", { exact: true })
          .filter({ hasText: `Paid off ${await shortMonth(page, payoff.Store)}` })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        check(commands.includes("project"), `the page sent ${commands}`);
      } finally {
        await invoke("update_settings", { body: { projection_end_year: endYear } });
      }
    },
  ],
  [
    "the recommended order is debt-free soonest for the least interest of all orders, for a true reason",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openPrune(page, address);
      await page
        .getByRole("heading", { name: "Recommended attack order" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      const items = page.locator(".strategy-recommended-item");
      await items.first().waitFor({ timeout: STEP_TIMEOUT_MS });
      const names = await items
        .locator(".strategy-order-name")
        .evaluateAll((nodes) => nodes.map((n) => n.firstChild.textContent));
      check(
        JSON.stringify(names) === JSON.stringify(["Store", "Travel", "Rewards"]),
        `the recommended order is ${names}`,
      );
      const reason = await items.first().locator(".strategy-reason").textContent();
      check(
        reason === "smallest balance — clears fastest, freeing payment for the next card",
        `the first card's reason reads ${reason}`,
      );
      // What the program answers for every order: the recommended one is debt-free in the earliest
      // month of any and pays the least interest of those.
      const orders = [];
      for (const first of BY_BALANCE)
        for (const second of BY_BALANCE)
          for (const third of BY_BALANCE)
            if (new Set([first, second, third]).size === 3) orders.push([first, second, third]);
      const answers = new Map();
      for (const order of orders) {
        const body = { attack_order: order.map((name) => ids[name]), monthly_budget: Number(MINIMUMS_TEXT) };
        answers.set(order.join(), await invoke("strategy_preview", { body }));
      }
      const earliest = [...answers.values()].map((a) => a.debt_free_month).sort()[0];
      const least = Math.min(
        ...[...answers.values()].filter((a) => a.debt_free_month === earliest).map((a) => a.total_interest),
      );
      const chosen = answers.get(names.join());
      check(
        chosen.debt_free_month === earliest && chosen.total_interest === least,
        `the recommended order ends ${chosen.debt_free_month} with $${chosen.total_interest} interest; ` +
          `the best is ${earliest} with $${least}`,
      );
      // The screen's own preview of it says the same.
      await page.getByRole("button", { name: "↺ Reset to recommended order" }).click();
      await preview(page);
      const interest = await page
        .locator(".strategy-summary div", { hasText: "Total interest" })
        .textContent();
      const shown = `$${least.toLocaleString("en-US", { minimumFractionDigits: 2 })}`;
      check(interest === `Total interest${shown}`, `the preview reads ${interest}; the program ${shown}`);
    },
  ],
  [
    "Preview draws the timeline; reordering by keyboard changes the order and clears it",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openPrune(page, address);
      await preview(page);
      check(commands.includes("strategy_preview"), `the page sent ${commands}`);
      const badge = await page.locator(".strategy-timeline .badge").textContent();
      check(/^Debt-free [A-Z][a-z]+ \d{4}$/.test(badge), `the badge reads ${badge}`);
      check(
        !(await page.getByRole("button", { name: "Apply strategy" }).isDisabled()),
        "Apply stays disabled after Preview",
      );
      // Each payment change names the card it pays: the cascade's change after a card is paid off
      // is the next card's new payment.
      await page.locator(".strategy-schedule summary").click();
      const rows = await page.locator(".strategy-schedule-row").allTextContents();
      check(rows.length > 0, "no payment schedule changes");
      for (const row of rows) {
        const match = /^Starting [A-Z][a-z]+ \d{4}(Travel|Rewards|Store): \$[\d,]+\.\d{2}\/mo/.exec(row);
        check(match !== null, `a change names no card: ${row}`);
        const paidOff = /Cascade: (\w+) paid off$/.exec(row);
        check(
          paidOff === null || paidOff[1] !== match[1],
          `a change pays the card it says is paid off: ${row}`,
        );
      }
      if (SHOTS) await page.screenshot({ path: join(SHOTS, "prune-schedule-changes.png") });
      await reorderByKeyboard(page);
      const order = await orderNames(page);
      check(
        JSON.stringify(order) === JSON.stringify(["Rewards", "Store", "Travel"]),
        `the order is ${order}`,
      );
      check(
        (await page.getByRole("heading", { name: "Payoff timeline" }).count()) === 0,
        "the timeline stayed",
      );
      check(
        await page.getByRole("button", { name: "Apply strategy" }).isDisabled(),
        "Apply is enabled without a preview",
      );
      await page
        .getByText("Click Preview first to see your payoff timeline.")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "each handle names its card and its place, and a move by keyboard or by mouse is announced with the card and its place",
    async ({ page, address, invoke, problems }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width, height) => {
        await openPrune(page, address);
        const where = `at ${width}x${height}`;
        const handleNames = async () =>
          Promise.all(
            (await page.locator(".strategy-order-handle").all()).map((h) => h.getAttribute("aria-label")),
          );
        const named = (order) =>
          order.map((name, i) => `Drag to reorder: ${name}, ${i + 1} of ${order.length}`);
        const order = await orderNames(page);
        check(order.length === 3, `the order is ${JSON.stringify(order)}`);
        check(
          JSON.stringify(await handleNames()) === JSON.stringify(named(order)),
          `${where} the handles are named ${JSON.stringify(await handleNames())}`,
        );
        const said = (text) => liveRegionSays(page, text, where);
        const [first, second, third] = order;
        const handle = (name, place) =>
          page.getByRole("button", { name: `Drag to reorder: ${name}, ${place} of 3`, exact: true });
        await handle(first, 1).focus();
        await page.keyboard.press("Space");
        await said(`Picked up ${first}, 1 of 3.`);
        await settle(page);
        await page.keyboard.press("ArrowDown");
        await said(`${first}, moved to 2 of 3.`);
        await settle(page);
        if (SHOTS) await page.screenshot({ path: join(SHOTS, `prune-keyboard-move-${width}x${height}.png`) });
        await page.keyboard.press("Space");
        await said(`${first}, dropped at 2 of 3.`);
        const moved = [second, first, third];
        check(
          JSON.stringify(await orderNames(page)) === JSON.stringify(moved),
          `${where} the order is ${JSON.stringify(await orderNames(page))}`,
        );
        check(
          JSON.stringify(await handleNames()) === JSON.stringify(named(moved)),
          `${where} after the move the handles are named ${JSON.stringify(await handleNames())}`,
        );
        await checkFocusedWithRing(
          page,
          handle(first, 2),
          `${where} after the drop, the moved card's handle`,
        );

        // A move given up with Escape says where the card stays. The rows are measured when a card
        // is picked up, so not while they still slide into their new places; a key moves the card
        // once the list has scrolled it into view.
        await settle(page);
        await page.keyboard.press("Space");
        await said(`Picked up ${first}, 2 of 3.`);
        await settle(page);
        await page.keyboard.press("ArrowDown");
        await said(`${first}, moved to 3 of 3.`);
        await page.keyboard.press("Escape");
        await said(`Move cancelled; ${first} stays at 2 of 3.`);
        check(
          JSON.stringify(await orderNames(page)) === JSON.stringify(moved),
          `${where} after Escape the order is ${JSON.stringify(await orderNames(page))}`,
        );

        // By mouse the same is said: the first card dragged onto the last one's place.
        await settle(page);
        const from = await handle(second, 1).boundingBox();
        const to = await page.locator(".strategy-order-item").nth(2).boundingBox();
        await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
        await page.mouse.down();
        await said(`Picked up ${second}, 1 of 3.`);
        await page.mouse.move(from.x + from.width / 2, to.y + to.height / 2, { steps: 12 });
        await said(`${second}, moved to 3 of 3.`);
        await page.mouse.up();
        await said(`${second}, dropped at 3 of 3.`);
        const dragged = [first, third, second];
        check(
          JSON.stringify(await handleNames()) === JSON.stringify(named(dragged)),
          `${where} after the drag the handles are named ${JSON.stringify(await handleNames())}`,
        );
        await checkAccessibility(page, `the attack order after a move ${where}`);
        if (SHOTS) await page.screenshot({ path: join(SHOTS, `prune-after-move-${width}x${height}.png`) });
      });
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "a budget below the minimums shows the refusal sentence",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openPrune(page, address);
      await setBudget(page, "10");
      await page.getByRole("button", { name: "Preview" }).click();
      await notice(
        page,
        `Monthly budget $10.00 is below the cards' combined minimum payments $${MINIMUMS_TEXT}.`,
      );
      check(
        (await page.getByRole("heading", { name: "Payoff timeline" }).count()) === 0,
        "a timeline appeared",
      );
    },
  ],
  [
    "Apply first names the payment the user set; Cancel and Escape send nothing",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openPrune(page, address);
      await setBudget(page, "500");
      await preview(page);
      const apply = page.getByRole("button", { name: "Apply strategy" });
      await apply.click();
      const dialog = page.getByRole("alertdialog");
      await dialog.waitFor({ timeout: STEP_TIMEOUT_MS });
      const text = await dialog.locator(".confirm-message").textContent();
      check(
        text ===
          `Applying replaces 1 payment you set yourself: Rewards payment, $500.00 in ${OWN_PAYMENT.long}. ` +
            "Clearing the strategy later does not bring it back.",
        `the dialog reads ${text}`,
      );
      await checkAccessibility(page, "the question before Apply");
      if (SHOTS) await page.screenshot({ path: join(SHOTS, "prune-apply-asks.png") });
      await dialog.getByRole("button", { name: "Cancel" }).click();
      await dialog.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(await apply.evaluate((b) => b === document.activeElement), "the focus did not return to Apply");
      await apply.press("Enter");
      await dialog.waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(
        (await page.getByRole("heading", { name: "Payoff timeline" }).count()) === 1,
        "Escape closed more than the dialog",
      );
      check(!commands.includes("strategy_apply"), `the page sent ${commands}`);
      check((await ownChanges(invoke)).length === 1, "the user's payment is gone");
      check((await invoke("get_strategy_config")) === null, "a strategy is stored");
    },
  ],
  [
    "Apply strategy, once confirmed, shows the notice and the banner, stores the strategy and chips the payment in Cash Flow",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openPrune(page, address);
      await setBudget(page, "500");
      await preview(page);
      await page.getByRole("button", { name: "Apply strategy" }).click();
      await page.getByRole("alertdialog").getByRole("button", { name: "Confirm" }).click();
      await notice(page, "Strategy applied — charts updated");
      // As the question said, the strategy's payments took the place of the user's.
      check((await ownChanges(invoke)).length === 0, "the user's payment is still there");
      await page.getByText(/^A payoff strategy is active — /).waitFor({ timeout: STEP_TIMEOUT_MS });
      const note = await page.locator(".strategy-note").textContent();
      check(
        /^Strategy active\. Payment changes take effect starting [A-Z][a-z]+ \d{4}\. Navigate to that month in Cash Flow to see the cascade\. Projected debt-free: [A-Z][a-z]+ \d{4}\.$/.test(
          note,
        ),
        `the note reads ${note}`,
      );
      await page.getByRole("button", { name: "Re-apply strategy" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const config = await invoke("get_strategy_config");
      check(config !== null && config.monthly_budget === 500, `stored ${JSON.stringify(config)}`);

      // The first change month in Cash Flow: a payment bill there carries the plan's chip.
      const [, name, year] = /starting ([A-Z][a-z]+) (\d{4})\./.exec(note);
      await showCashFlowMonth(page, name, year);
      const chipped = page.locator(".checklist-item", {
        has: page.locator(".provenance-chip", { hasText: /^Prune plan$/ }),
      });
      await chipped.first().waitFor({ timeout: STEP_TIMEOUT_MS });
      const labels = await chipped.locator(".checklist-label").allTextContents();
      check(
        labels.length > 0 && labels.every((label) => PAYMENT_BILLS.includes(label.trim())),
        `the chip is on ${JSON.stringify(labels)}`,
      );
      const key = `${year}-${String(MONTHS.indexOf(name) + 1).padStart(2, "0")}`;
      const title = await chipped.first().locator(".provenance-chip").getAttribute("title");
      check(title.includes(key), `the chip's title names no ${key}: ${title}`);
    },
  ],
  [
    "with the strategy applied, each tile quotes the payment the forecast makes this month beside its payoff month",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      check((await invoke("get_strategy_config")) !== null, "no strategy is applied");
      const projected = await invoke("project", { req: {} });
      const thisMonth = projected.months[monthFromNow(0).key];
      await openPrune(page, address);
      for (const name of BY_BALANCE) {
        const bill = await paymentBillOf(invoke, ids[name]);
        const paid = thisMonth.bills_applied[String(bill.id)];
        const payment = `$${paid.toLocaleString("en-US", { minimumFractionDigits: 2 })}/mo`;
        const tile = page.locator(".strategy-tile", { hasText: name });
        const line = await tile.locator(".strategy-tile-line").textContent();
        check(line.endsWith(` · ${payment}`), `${name}'s tile reads ${line}; the forecast pays ${payment}`);
        const payoff = await projectedPayoff(invoke, ids[name]);
        const pace = await paceOf(page, name);
        check(
          pace === paceText(payoff),
          `${name}'s tile reads ${pace}; the forecast pays it off in ${payoff}`,
        );
      }
      // Store's bill still shows the minimum rule's amount; the strategy pays more.
      const store = await paymentBillOf(invoke, ids.Store);
      check(
        thisMonth.bills_applied[String(store.id)] > store.display_amount,
        `the strategy pays Store ${thisMonth.bills_applied[String(store.id)]}, its bill ${store.display_amount}`,
      );
    },
  ],
  [
    "a later visit reads Strategy active with the debt-free month only",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const config = await invoke("get_strategy_config");
      await openPrune(page, address);
      const note = page.locator(".strategy-note");
      await note.waitFor({ timeout: STEP_TIMEOUT_MS });
      const text = await note.textContent();
      check(
        /^Strategy active\. Projected debt-free: [A-Z][a-z]+ \d{4}\.$/.test(text),
        `the note reads ${text}`,
      );
      const [year, month] = config.debt_free_month.split("-").map(Number);
      check(
        text.includes(`${MONTHS[month - 1]} ${year}`),
        `the note reads ${text}; stored ${config.debt_free_month}`,
      );
    },
  ],
  [
    "at 1280x800 and 900x600 nothing overlaps, is cut off or leaves the window",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width, height) => {
        await openWithSuggestion(page, address);
        await preview(page);
        await page.locator(".strategy-schedule summary").click();
        await page.locator(".strategy-schedule ul").waitFor({ timeout: STEP_TIMEOUT_MS });
        const faults = await layoutFaults(page, LAID_OUT);
        check(faults.length === 0, `at ${width}x${height}: ${faults.join("; ")}`);
        await checkAccessibility(page, `the Prune screen with its timeline at ${width}x${height}`);
        // The content column scrolls, not the document: one picture at the top, one at the end.
        if (SHOTS) {
          for (const [at, where] of [
            [0, "top"],
            [1e6, "end"],
          ]) {
            await page.evaluate((y) => document.querySelector(".main-content")?.scrollTo(0, y), at);
            await page.screenshot({ path: join(SHOTS, `prune-${width}x${height}-${where}.png`) });
          }
        }
      });
    },
  ],
  [
    "Tab alone reaches every control, each with a visible focus ring",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openPrune(page, address);
      await page
        .getByRole("heading", { name: "Recommended attack order" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      // The smallest-first order differs from the suggestion here, so the reset button shows.
      await setBudget(page, "500");
      await preview(page);
      await page.locator(".strategy-view h1").click();
      const names = [];
      for (let i = 0; i < 40; i++) {
        await page.keyboard.press("Tab");
        const name = await page.evaluate(() => {
          const el = document.activeElement;
          if (!el || !el.closest(".strategy-view")) return null;
          const labelledBy = el.getAttribute("aria-labelledby");
          const label = labelledBy ? document.getElementById(labelledBy)?.textContent : null;
          return el.getAttribute("aria-label") ?? label ?? el.textContent?.trim() ?? "";
        });
        // One round through the screen is enough: stop where it began.
        if (name !== null && names.length > 0 && name === names[0]) break;
        if (name !== null) names.push(name);
      }
      for (const wanted of [
        "Clear strategy",
        "Monthly debt budget",
        "↺ Reset to recommended order",
        "Preview",
        "Re-apply strategy",
        "Payment schedule changes",
      ]) {
        check(
          names.some((n) => n.startsWith(wanted)),
          `Tab never reached ${wanted}: ${JSON.stringify(names)}`,
        );
      }
      check(
        names.filter((n) => /^Drag to reorder: \w+, [1-3] of 3$/.test(n)).length === 3,
        `handles reached: ${JSON.stringify(names)}`,
      );
      await page.locator(".strategy-schedule summary").click();
      await checkFocusRings(
        page,
        page.getByRole("button", { name: "Clear strategy" }),
        ".strategy-view",
        "the Prune screen",
      );
    },
  ],
  [
    "Clear strategy removes the banner, the button and the note",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openPrune(page, address);
      await page.getByRole("button", { name: "Clear strategy" }).click();
      await notice(page, "Strategy cleared");
      check((await page.getByText(/^A payoff strategy is active/).count()) === 0, "the banner stayed");
      check((await page.getByRole("button", { name: "Clear strategy" }).count()) === 0, "the button stayed");
      check((await page.locator(".strategy-note").count()) === 0, "the note stayed");
      check((await invoke("get_strategy_config")) === null, "the strategy is still stored");
    },
  ],
  [
    "by keyboard, Clear strategy hands the focus on to Preview",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width) => {
        await openPrune(page, address);
        await setBudget(page, "500");
        await preview(page);
        await page.getByRole("button", { name: /^(Re-a|A)pply strategy$/ }).press("Enter");
        // The question comes while a payment of the user's own would be replaced.
        const asked = page.getByRole("alertdialog");
        await page
          .locator('.notification, [role="alertdialog"]')
          .first()
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        if ((await asked.count()) > 0) await asked.getByRole("button", { name: "Confirm" }).press("Enter");
        await notice(page, "Strategy applied — charts updated");
        const clear = page.getByRole("button", { name: "Clear strategy" });
        await clear.press("Enter");
        await clear.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          page.getByRole("button", { name: "Preview" }),
          `after Clear strategy at ${width}, Preview`,
        );
      });
    },
  ],
  [
    'by keyboard, "↺ Reset to recommended order" hands the focus to the first card of the order',
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width, height) => {
        await openWithSuggestion(page, address);
        const reset = page.getByRole("button", { name: "↺ Reset to recommended order" });
        // The order starts smallest balance first; one move makes it differ from the recommended one.
        if ((await reset.count()) === 0) await reorderByKeyboard(page);
        await reset.press("Enter");
        await reset.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          page.locator(".strategy-order-item").first().getByRole("button", { name: "Drag to reorder" }),
          `after the reset at ${width}x${height}, the first card of the order`,
        );
      });
    },
  ],
  [
    "Preview on a screen scrolled to its end leaves the page where it is while the timeline takes the line's place, by mouse and by keyboard, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const [width, height] of LAPTOP_SIZES) {
        await page.setViewportSize({ width, height });
        for (const way of ["mouse", "keyboard"]) {
          const how = `Preview by ${way} at ${width}x${height}`;
          await openWithSuggestion(page, address);
          const button = page.getByRole("button", { name: "Preview" });
          await page.locator(".main-content").evaluate((main) => main.scrollTo(0, main.scrollHeight));
          await checkInWindow(page, button, `${how}: Preview, the screen scrolled to its end`);
          let said = null;
          await checkStaysInPlace(
            page,
            button,
            async () => {
              // The plan is held back a moment: the line stays meanwhile, saying what runs.
              const release = await holdCommand(page, "strategy_preview");
              await pressBy(way, button);
              await page
                .getByText("Working out your payoff timeline…")
                .waitFor({ timeout: STEP_TIMEOUT_MS })
                .then(
                  () => (said = "Working out your payoff timeline…"),
                  () => undefined,
                );
              await release();
              await page
                .getByRole("heading", { name: "Payoff timeline" })
                .waitFor({ timeout: STEP_TIMEOUT_MS });
            },
            how,
          );
          check(said !== null, `${how}: the line under Preview went while the preview ran`);
          check(
            (await page.getByText("Click Preview first to see your payoff timeline.").count()) === 0,
            `${how}: the line stayed beside the timeline`,
          );
          await checkFocusBack(page, way, button, `after ${how}, Preview`);
        }
      }
    },
  ],
  [
    "with a card at $0.00 a month never paid off, no debt-free month is named and the summary says which card, by mouse and by keyboard, at 1366x768 and 900x600; the payoff months are the forecast's",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      // "0" typed in "Monthly payment amount": its interest alone outgrows the whole budget.
      const everyday = (await invoke("list_accounts")).find((account) => account.name === "Everyday");
      ids["Visa Fixed"] = (
        await invoke("create_account", {
          body: {
            name: "Visa Fixed",
            type: "credit_card",
            current_balance: 40000,
            interest_rate: 0.2,
            cc_payment_type: "fixed",
            cc_monthly_payment: 0,
            cc_fixed_amount: 0,
            cc_payment_account_id: everyday.id,
          },
        })
      ).id;
      const never = "Never — Visa Fixed is not paid off";
      // What the timeline shows: each card's name and its payoff ("March 2028 (15 mo)", or "not
      // paid off"), the badge, the summary and any month the page names as debt-free.
      const timeline = async () => ({
        rows: await page
          .locator(".strategy-timeline-row")
          .evaluateAll((rows) =>
            rows.map((row) => [
              row.querySelector(".strategy-order-name").textContent,
              row.querySelector(".strategy-timeline-payoff").textContent,
            ]),
          ),
        badges: await page.locator(".strategy-timeline .badge").count(),
        summary: await page.locator(".strategy-summary > div").allTextContents(),
        debtFree: await page.getByText(/Debt-free:? *[A-Z][a-z]+ \d{4}/).count(),
      });
      const payoffText = (key) =>
        key === null ? "not paid off" : paceText(key).replace("At current pace: ", "");
      let shown = null;
      for (const [width, height] of LAPTOP_SIZES) {
        await page.setViewportSize({ width, height });
        for (const way of ["mouse", "keyboard"]) {
          const how = `by ${way} at ${width}x${height}`;
          await openPrune(page, address);
          const button = page.getByRole("button", { name: "Preview" });
          await pressBy(way, button);
          await page.getByRole("heading", { name: "Payoff timeline" }).waitFor({ timeout: STEP_TIMEOUT_MS });
          shown = await timeline();
          check(shown.badges === 0, `${how} the timeline has a badge`);
          check(shown.debtFree === 0, `${how} the screen names a debt-free month: ${shown.summary}`);
          check(
            shown.summary.length === 3 && shown.summary[2] === `Debt-free${never}`,
            `${how} the summary reads ${JSON.stringify(shown.summary)}`,
          );
          const visa = shown.rows.find(([name]) => name === "Visa Fixed");
          check(visa?.[1] === "not paid off", `${how} Visa Fixed reads ${JSON.stringify(visa)}`);
          await page.locator(".strategy-summary .negative").scrollIntoViewIfNeeded();
          await checkInWindow(page, page.locator(".strategy-summary .negative"), `${how} the sentence`);
          if (SHOTS)
            await page.screenshot({ path: join(SHOTS, `prune-never-paid-off-${width}x${height}.png`) });
        }
      }
      await checkAccessibility(page, "the timeline of a plan with a card never paid off");

      // The native preview of the same order says so too.
      const order = await orderNames(page);
      const body = { attack_order: order.map((name) => ids[name]), monthly_budget: null };
      const previewed = await invoke("strategy_preview", { body });
      check(previewed.debt_free_month === null, `the preview answers ${previewed.debt_free_month}`);

      // Applied, the forecast pays each card off in the month the timeline showed, and never Visa
      // Fixed; the stored strategy keeps the latest payoff month of the others.
      await page.getByRole("button", { name: /^(Re-a|A)pply strategy$/ }).click();
      const asked = page.getByRole("alertdialog");
      await page.locator('.notification, [role="alertdialog"]').first().waitFor({ timeout: STEP_TIMEOUT_MS });
      if ((await asked.count()) > 0) await asked.getByRole("button", { name: "Confirm" }).click();
      await notice(page, "Strategy applied — charts updated");
      const paidOff = {};
      for (const [name] of shown.rows) paidOff[name] = await projectedPayoff(invoke, ids[name]);
      for (const [name, payoff] of shown.rows) {
        check(
          payoff === payoffText(paidOff[name]),
          `the timeline reads ${name} ${payoff}; the forecast pays it off in ${paidOff[name]}`,
        );
      }
      check(paidOff["Visa Fixed"] === null, `the forecast pays Visa Fixed off in ${paidOff["Visa Fixed"]}`);
      const latest = Object.values(paidOff)
        .filter((key) => key !== null)
        .sort()
        .pop();
      const config = await invoke("get_strategy_config");
      check(
        config.debt_free_month === latest,
        `stored ${config.debt_free_month}; the latest payoff is ${latest}`,
      );
      const said = "Projected debt-free: never — Visa Fixed is not paid off.";
      const note = await page.locator(".strategy-note").textContent();
      check(note.endsWith(said), `after Apply the note reads ${note}`);

      // A later visit reads the forecast, as the tiles do.
      await openPrune(page, address);
      await page.locator(".strategy-note").waitFor({ timeout: STEP_TIMEOUT_MS });
      const later = await page.locator(".strategy-note").textContent();
      check(later === `Strategy active. ${said}`, `on a later visit the note reads ${later}`);
      const pace = await paceOf(page, "Visa Fixed");
      check(pace === "At current pace: never", `Visa Fixed's tile reads ${pace}`);
    },
  ],
  [
    "a card moved by its handle, by mouse and by keyboard, stays where it was dropped as the reset button comes in above the order, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const nameAt = (rows, i) => rows.nth(i).locator(".strategy-order-name").textContent();
      for (const [width, height] of LAPTOP_SIZES) {
        await page.setViewportSize({ width, height });
        for (const way of ["mouse", "keyboard"]) {
          const at = `by ${way} at ${width}x${height}`;
          await openWithSuggestion(page, address);
          // The recommended order first, so that the move brings the reset button in.
          const reset = page.getByRole("button", { name: "↺ Reset to recommended order" });
          if ((await reset.count()) > 0) {
            await reset.click();
            await reset.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          }
          const rows = page.locator(".strategy-order-item");
          const handleOf = (i) => rows.nth(i).getByRole("button", { name: /^Drag to reorder/ });
          // The second card goes first: by mouse it is dragged up, by keyboard the first goes down.
          const moved = (await nameAt(rows, 1)).trim();
          // The order shown low in the window, as the user scrolls to it.
          const list = page.locator(".strategy-order");
          await list.evaluate((ol) => {
            const main = document.querySelector(".main-content");
            main.scrollTop += ol.getBoundingClientRect().bottom - (window.innerHeight - 120);
          });
          const from = await settledBox(handleOf(1));
          const onto = await settledBox(handleOf(0));
          let before = await settledBox(list);
          const x = from.x + from.width / 2;
          if (way === "mouse") {
            await page.mouse.move(x, from.y + from.height / 2);
            await page.mouse.down();
            for (let step = 1; step <= 8; step++)
              await page.mouse.move(x, from.y + from.height / 2 + ((onto.y - from.y) * step) / 8);
            await page.mouse.up();
          } else {
            const name = (await nameAt(rows, 0)).trim();
            const count = await rows.count();
            await handleOf(0).focus({ preventScroll: true });
            // Each key once the list has said it answered the last.
            for (const [key, said] of [
              ["Space", `Picked up ${name}, 1 of ${count}.`],
              ["ArrowDown", `${name}, moved to 2 of ${count}.`],
              ["Space", `${name}, dropped at 2 of ${count}.`],
            ]) {
              // Moved by keys, the list is shown as the keys leave it, and dropped from there.
              if (key === "Space" && said.includes("dropped")) before = await settledBox(list);
              await page.keyboard.press(key);
              await liveRegionSays(page, said, at);
            }
          }
          await reset.waitFor({ timeout: STEP_TIMEOUT_MS });
          const after = await settledBox(list);
          check(
            Math.abs(after.y - before.y) <= 2,
            `${at}: the order moved from ${before.y} to ${after.y} as the reset button came in`,
          );
          const first = (await nameAt(rows, 0)).trim();
          check(first === moved, `${at}: the order starts with ${first}, not ${moved}`);
          if (way === "mouse") {
            const under = await page.evaluate(
              ([px, py]) =>
                document
                  .elementFromPoint(px, py)
                  ?.closest(".strategy-order-item")
                  ?.querySelector(".strategy-order-name")
                  ?.textContent?.trim() ?? null,
              [x, onto.y + onto.height / 2],
            );
            check(under === moved, `${at}: ${under} stands under the pointer, not ${moved}`);
          }
        }
      }
    },
  ],
  [
    "Preview by Enter at the window's bottom brings the timeline, drawn below the window, into view: its title at 1280x800 and 900x600, its summary (total interest, debt-free) too at 1280x800",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const [width, height] of [
        [1280, 800],
        [900, 600],
      ]) {
        const at = `at ${width}x${height}`;
        await page.setViewportSize({ width, height });
        await openWithSuggestion(page, address);
        await setBudget(page, "400");
        // Preview at the window's bottom, as the user scrolls to it: what comes below it is out of sight.
        const button = page.getByRole("button", { name: "Preview" });
        await button.evaluate((preview) => {
          const main = document.querySelector(".main-content");
          main.scrollTop += preview.getBoundingClientRect().bottom - (window.innerHeight - 12);
        });
        await settledBox(button);
        await button.focus({ preventScroll: true });
        await page.keyboard.press("Enter");
        const title = page.locator(".strategy-timeline .section-header");
        await title.waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkInWindow(page, title, `${at} after Preview by Enter, the timeline's title`);
        if (width === 1280)
          await checkInWindow(
            page,
            page.locator(".strategy-summary"),
            `${at} after Preview by Enter, the summary`,
          );
      }
    },
  ],
];
