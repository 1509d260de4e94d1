// The Dashboard's account tiles, quick balance update and balance table against the real program.

import { join } from "node:path";
import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusedWithRing,
  checkInWindow,
  settledBox,
} from "./harness.mjs";
import {
  LAPTOP_SIZES,
  LINE_CREDIT_NOTE,
  atLaptopSizes,
  atWindowSizes,
  byMouseAndKeyboard,
  checkDoubleClickKeepsKeyboard,
  doubleClickWhenMoved,
  equityLine,
  escapeDiscarding,
  forecastCell,
  holdCommand,
  keyTwice,
  monthFromNow,
  paymentBillOf,
  pressOnItsOwn,
  projectedPayoff,
  seedThreeCards,
  shortMonth,
  tabTo,
} from "./helpers.mjs";

// Screenshots go here for a person to look at; nothing compares them.
const SHOTS = process.env.TALLYROOST_SHOTS ?? null;

const ACCOUNTS = [
  { name: "Everyday", type: "checking", current_balance: 1200 },
  { name: "Rainy day", type: "savings", current_balance: 5000 },
  { name: "Visa", type: "credit_card", current_balance: 300, cc_payment_type: "full" },
  {
    name: "Store card",
    type: "credit_card",
    current_balance: 800,
    cc_payment_type: "minimum",
    cc_monthly_payment: 50,
    interest_rate: 0.2,
  },
];

const STARTUP_WAIT_MS = 60_000;

// Another copy of the program on this machine (another test run) blocks start-up until it ends;
// this waits for it rather than closing a program this test did not start.
async function awaitStartup(invoke) {
  const until = Date.now() + STARTUP_WAIT_MS;
  while ((await invoke("startup_state")).blocked) {
    check(Date.now() < until, "another copy of the program kept start-up blocked");
    await new Promise((resolve) => setTimeout(resolve, 500));
    await invoke("startup_retry");
  }
}

// Seeds the accounts once per program; the tests of this area share its data folder.
async function seed(invoke) {
  await awaitStartup(invoke);
  await invoke("set_update_check", { enabled: false });
  const existing = await invoke("list_accounts");
  if (existing.length === 0) for (const body of ACCOUNTS) await invoke("create_account", { body });
  return Object.fromEntries((await invoke("list_accounts")).map((a) => [a.name, a]));
}

async function openDashboard(page, address) {
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".acct-status-tile").first().waitFor({ timeout: STEP_TIMEOUT_MS });
}

function tile(page, name) {
  return page.getByTitle(`Click to update ${name}`, { exact: true });
}

async function waitForNotice(page, text) {
  const notice = page.locator(".notification-message");
  await notice.filter({ hasText: text }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

async function balanceOf(invoke, name) {
  const account = (await invoke("list_accounts")).find((a) => a.name === name);
  return account?.current_balance;
}

// How many months after this one `month` ("YYYY-MM-01") is.
function monthsBetween(month) {
  const now = new Date();
  return (
    Number(month.slice(0, 4)) * 12 + Number(month.slice(5, 7)) - 1 - (now.getFullYear() * 12 + now.getMonth())
  );
}

// A pay-in-full card owing $800.00, paid from the account `payFromId`.
async function addTravelCard(invoke, payFromId) {
  return invoke("create_account", {
    body: {
      name: "Travel card",
      type: "credit_card",
      current_balance: 800,
      cc_payment_type: "full",
      cc_payment_account_id: payFromId,
    },
  });
}

// An account that holds money is not deleted: the card is emptied first.
async function dropCard(invoke, card) {
  await invoke("update_balance", { accountId: card.id, body: { current_balance: 0 } });
  await invoke("delete_account", { accountId: card.id });
}

async function headerNames(page) {
  const head = page.locator(".balance-current .balance-head-row th");
  return (await head.allTextContents()).slice(1);
}

const quickDialog = (page) => page.locator(".quick-update-dialog");

export const tests = [
  [
    "the default tiles are the checking account and the cards, in the order the program lists them",
    async ({ page, address, invoke, problems }) => {
      await seed(invoke);
      await openDashboard(page, address);
      const titles = await page
        .locator(".acct-status-tile")
        .evaluateAll((tiles) => tiles.map((t) => t.title));
      check(
        JSON.stringify(titles) ===
          JSON.stringify(["Click to update Everyday", "Click to update Store card", "Click to update Visa"]),
        `the tiles are ${JSON.stringify(titles)}`,
      );
      const visa = await tile(page, "Visa").textContent();
      check(visa?.includes("Pays in full each month"), `the Visa tile reads ${visa}`);
      await page.locator(".balance-table").waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the Dashboard");
      await page.getByTitle("Choose which accounts to show").click();
      await checkAccessibility(page, "the tile chooser");
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "a saved balance shows its notice, a fresh tile and the new Actual amount",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openDashboard(page, address);
      await tile(page, "Everyday").click();
      const field = page.locator(".quick-update-dialog input");
      await checkAccessibility(page, "the balance dialog of a checking account");
      await field.fill("1500.25");
      await page.getByRole("button", { name: "Update to $1,500.25" }).click();
      await waitForNotice(page, "Everyday updated to $1,500.25");
      await tile(page, "Everyday").filter({ hasText: "$1,500.25" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const text = await tile(page, "Everyday").textContent();
      check(text?.includes("Tended to today"), `the tile reads ${text}`);
      const actual = page.locator("tr.balance-actual");
      await actual.filter({ hasText: "$1,500.25" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await page.locator(".quick-update-dialog").count()) === 0, "the dialog stayed open");
      check(commands.includes("update_balance"), `the page sent ${JSON.stringify(commands)}`);
      check((await balanceOf(invoke, "Everyday")) === 1500.25, "the balance was not stored");
    },
  ],
  [
    "the quick update keeps Tab inside and gives the focus back to its tile on Escape",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openDashboard(page, address);
      await tile(page, "Everyday").click();
      await page.locator(".quick-update-dialog input").waitFor({ timeout: STEP_TIMEOUT_MS });
      const inside = () =>
        page.evaluate(() => document.querySelector(".quick-update-dialog")?.contains(document.activeElement));
      for (const key of [
        "Tab",
        "Tab",
        "Tab",
        "Tab",
        "Tab",
        "Shift+Tab",
        "Shift+Tab",
        "Shift+Tab",
        "Shift+Tab",
      ]) {
        await page.keyboard.press(key);
        check(await inside(), `after ${key} the focus left the dialog`);
      }
      await page.keyboard.press("Escape");
      check((await page.locator(".quick-update-dialog").count()) === 0, "Escape did not close the dialog");
      const focused = await page.evaluate(() => document.activeElement?.getAttribute("title"));
      check(focused === "Click to update Everyday", `the focus is on ${JSON.stringify(focused)}`);
    },
  ],
  [
    "by keyboard alone, a removed pending charge hands the focus to the next one's ×, the last to + Add pending charge",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openDashboard(page, address);
      await atWindowSizes(page, async (width) => {
        await tile(page, "Store card").press("Enter");
        const dialog = page.locator(".quick-update-dialog");
        const add = dialog.getByRole("button", { name: "+ Add pending charge" });
        for (const label of ["Fuel", "Books", "Lunch"]) {
          await add.press("Enter");
          await dialog.getByPlaceholder("Description (optional)").last().fill(label);
        }
        const rows = dialog.locator(".pending-row");
        const removeOf = (label) =>
          rows
            .filter({ has: page.locator(`input[value="${label}"]`) })
            .getByRole("button", { name: "Remove" });
        for (const [gone, next] of [
          ["Books", removeOf("Lunch")],
          ["Lunch", removeOf("Fuel")],
          ["Fuel", add],
        ]) {
          await pressOnItsOwn(page, removeOf(gone));
          await removeOf(gone).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          await checkFocusedWithRing(page, next, `at ${width} after ${gone} was removed`);
        }
        await page.keyboard.press("Escape");
        await dialog.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "a card's posted balance and a pending charge are saved as their sum",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openDashboard(page, address);
      await tile(page, "Store card").click();
      await page.locator(".quick-update-field input").fill("500");
      await page.getByRole("button", { name: "+ Add pending charge" }).click();
      await page.getByPlaceholder("Description (optional)").fill("Groceries");
      await page.locator(".pending-amount").fill("40");
      await checkAccessibility(page, "the balance dialog of a card with a pending charge");
      const total = await page.locator(".pending-total-detail").textContent();
      check(total === "$500.00 posted + $40.00 pending", `the total reads ${total}`);
      await page.getByRole("button", { name: "Update to $540.00" }).click();
      await waitForNotice(page, "Store card updated to $540.00");
      check((await balanceOf(invoke, "Store card")) === 540, "the card's balance is not 540");
    },
  ],
  [
    "a pending charge or a statement amount past two digits of cents is refused in place",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width) => {
        await openDashboard(page, address);
        await tile(page, "Visa").click();
        const dialog = page.locator(".quick-update-dialog");
        await page.getByPlaceholder("Amount due").waitFor({ timeout: STEP_TIMEOUT_MS });
        await page.getByRole("button", { name: "+ Add pending charge" }).click();
        const pending = dialog.getByRole("textbox", { name: "Pending amount" });
        const statement = page.getByPlaceholder("Amount due");
        const sent = commands.length;
        for (const [typed, into, where] of [
          ["1.234,56", pending, "pending"],
          ["12.345", statement, "statement"],
        ]) {
          await into.fill(typed);
          // No figure is worked out from a refused amount: the button names no balance.
          await dialog.getByRole("button", { name: "Update balance", exact: true }).click();
          const refusal = dialog.getByText("Type cents with at most two digits after the point.");
          await refusal.waitFor({ timeout: STEP_TIMEOUT_MS });
          await checkInWindow(page, refusal, `the ${where} refusal at ${width}`);
          check(
            await into.evaluate((input) => document.activeElement === input),
            `the refused ${where} amount does not have the focus at ${width}`,
          );
          await checkAccessibility(page, `the balance dialog refusing a ${where} amount at ${width}`);
          if (SHOTS) {
            await page.screenshot({ path: join(SHOTS, `dashboard-tiles-${where}-cents-${width}.png`) });
          }
          await into.fill(where === "pending" ? "40" : "120");
        }
        // The area's accounts are shared by its steps: the mended amounts are not saved here.
        check(!commands.slice(sent).includes("update_balance"), "a refused amount was sent");
        await dialog.getByRole("button", { name: "Cancel" }).click();
        await dialog.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "a negative card balance shows the credit note and cannot be saved",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openDashboard(page, address);
      await tile(page, "Store card").click();
      await page.locator(".quick-update-field input").fill("-20");
      const note = await page.locator(".card-credit-note").textContent();
      check(note?.includes("it will not count the $20.00 the bank owes you."), `the note reads ${note}`);
      const save = page.getByRole("button", { name: "Update to -$20.00" });
      check(await save.isDisabled(), "the save button is enabled");
      await page.getByRole("button", { name: "Cancel" }).click();
      await page.locator(".quick-update-dialog").waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(!commands.includes("update_balance"), `the page sent ${JSON.stringify(commands)}`);
    },
  ],
  [
    "an overdrawn checking account keeps its negative balance through a quick update",
    async ({ page, address, invoke }) => {
      const { Everyday } = await seed(invoke);
      await invoke("update_balance", { accountId: Everyday.id, body: { current_balance: -50 } });
      await openDashboard(page, address);
      const text = await tile(page, "Everyday").textContent();
      check(text?.includes("-$50.00"), `the tile reads ${text}`);
      await tile(page, "Everyday").click();
      const field = page.locator(".quick-update-dialog input");
      check((await field.inputValue()) === "-50", `the field starts at ${await field.inputValue()}`);
      await field.press("Enter");
      await waitForNotice(page, "Everyday updated to -$50.00");
      check((await balanceOf(invoke, "Everyday")) === -50, "the overdraft was not kept");
      await page
        .locator("tr.balance-actual")
        .filter({ hasText: "-$50.00" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "a pay-in-full card sends its statement window only after the editor was changed",
    async ({ page, address, invoke, commands }) => {
      const { Visa } = await seed(invoke);
      await openDashboard(page, address);
      await tile(page, "Visa").click();
      await page.getByPlaceholder("Amount due").waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.getByRole("button", { name: "Update to $300.00" }).click();
      await waitForNotice(page, "Visa updated to $300.00");
      check(commands.includes("get_statement_window"), `the page sent ${JSON.stringify(commands)}`);
      check(!commands.includes("set_statement_window"), "an untouched statement was sent");

      await tile(page, "Visa").click();
      await page.getByPlaceholder("Amount due").fill("120");
      await checkAccessibility(page, "the balance dialog of a pay-in-full card");
      const remainder = await page.locator(".statement-remainder").textContent();
      check(
        remainder?.startsWith("→ carries to ") && remainder.endsWith("$180.00"),
        `the line reads ${remainder}`,
      );
      await page.getByRole("button", { name: "Update to $300.00" }).click();
      await page.locator(".quick-update-dialog").waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(commands.includes("set_statement_window"), `the page sent ${JSON.stringify(commands)}`);
      const stored = await invoke("get_statement_window", { accountId: Visa.id });
      check(stored.m1_amount === 120 && stored.paid_this_month === false, `stored ${JSON.stringify(stored)}`);
    },
  ],
  [
    "at 900x600 a card's balance dialog scrolls its body while its buttons stay in the window",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await page.setViewportSize({ width: 900, height: 600 });
      await openDashboard(page, address);
      await tile(page, "Visa").click();
      await page.getByPlaceholder("Amount due").waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.getByRole("button", { name: "+ Add pending charge" }).click();
      const dialog = page.locator(".quick-update-dialog");
      check(
        await dialog.evaluate((box) => box.scrollHeight > box.clientHeight),
        "the dialog's body does not need to scroll at 900x600; the test shows nothing",
      );
      await checkInWindow(page, dialog, "the dialog");
      for (const name of ["Cancel", "Update to $300.00"]) {
        await checkInWindow(page, dialog.getByRole("button", { name }), `the ${name} button`);
      }
      await page.getByPlaceholder("Description (optional)").focus();
      await checkInWindow(
        page,
        dialog.getByRole("button", { name: "Cancel" }),
        "the Cancel button after typing",
      );
      await page.keyboard.press("Escape");
    },
  ],
  [
    "table columns reordered by keyboard stay in their order after a reload",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openDashboard(page, address);
      await page.locator(".balance-table").waitFor({ timeout: STEP_TIMEOUT_MS });
      const before = await headerNames(page);
      check(
        JSON.stringify(before) === JSON.stringify(["Everyday", "Rainy day", "Store card *", "Visa *"]),
        `the columns are ${JSON.stringify(before)}`,
      );
      await page.getByTitle("Choose table columns").click();
      await checkAccessibility(page, "the column picker");
      // Each handle names its account and its place, and the move is announced the same way.
      const handles = await page
        .locator(".col-picker-handle")
        .evaluateAll((all) => all.map((h) => h.getAttribute("aria-label")));
      const named = ["Everyday", "Rainy day", "Store card", "Visa"].map(
        (name, i) => `Drag to reorder: ${name}, ${i + 1} of 4`,
      );
      check(
        JSON.stringify(handles) === JSON.stringify(named),
        `the handles are named ${JSON.stringify(handles)}`,
      );
      const handle = page.getByRole("button", { name: "Drag to reorder: Everyday, 1 of 4", exact: true });
      await handle.focus();
      // Each step waits a moment: the sortable list measures its rows after the pick-up.
      for (const key of ["Space", "ArrowDown", "Space"]) {
        await page.keyboard.press(key);
        await page.waitForTimeout(250);
      }
      await page
        .locator('[id^="DndLiveRegion"]', { hasText: "Everyday, dropped at 2 of 4." })
        .waitFor({ state: "attached", timeout: STEP_TIMEOUT_MS });
      const expected = JSON.stringify(["Rainy day", "Everyday", "Store card *", "Visa *"]);
      await page.waitForFunction(
        (names) =>
          JSON.stringify(
            [...document.querySelectorAll(".balance-current .balance-head-row th")]
              .slice(1)
              .map((th) => th.textContent),
          ) === names,
        expected,
        { timeout: STEP_TIMEOUT_MS },
      );
      await page.reload({ waitUntil: "load" });
      await page.locator(".balance-table").waitFor({ timeout: STEP_TIMEOUT_MS });
      const after = await headerNames(page);
      check(JSON.stringify(after) === expected, `after a reload the columns are ${JSON.stringify(after)}`);
    },
  ],
  [
    "a card's Paid off month is the month the table first shows it at $0.00, and follows an extra payment",
    async ({ page, address, invoke }) => {
      // Three cards (Store on the minimum payment) and a line of credit, paid from Everyday.
      const { Everyday } = await seed(invoke);
      const ids = await seedThreeCards(invoke, Everyday.id);
      await openDashboard(page, address);
      await page.getByRole("button", { name: "10Y" }).click();
      const payoff = await projectedPayoff(invoke, ids.Store);
      check(payoff !== null, "the projection never pays the Store card off");
      const label = await shortMonth(page, payoff);
      const store = tile(page, "Store");
      await store.filter({ hasText: `Paid off ${label}` }).waitFor({ timeout: STEP_TIMEOUT_MS });
      // Today's $45.24 kept up forever would have paid it off well before: the minimum falls as
      // the balance does.
      check(payoff > monthFromNow(30).key, `the projection pays Store off in ${payoff}`);
      check((await forecastCell(page, payoff, "Store")) === "$0.00", "the table shows no $0.00 then");
      const before = await forecastCell(page, monthFromNow(monthsBetween(payoff) - 1).key, "Store");
      check(before.startsWith("-$"), `the month before the table shows ${before}`);
      await checkAccessibility(page, "the Dashboard with three cards and a line of credit");
      if (SHOTS) {
        await atWindowSizes(page, async (width, height) => {
          await page.screenshot({ path: join(SHOTS, `dashboard-tiles-${width}x${height}.png`) });
        });
      }

      // $400 more on the Store card next month: the tile follows the table.
      const bill = await paymentBillOf(invoke, ids.Store);
      await invoke("set_month_override", {
        body: { bill_id: bill.id, effective_month: monthFromNow(1).key, amount: 400 },
      });
      const sooner = await projectedPayoff(invoke, ids.Store);
      check(sooner < payoff, `the extra payment left the payoff at ${sooner}`);
      await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
      await page.getByRole("button", { name: "10Y" }).click();
      await store
        .filter({ hasText: `Paid off ${await shortMonth(page, sooner)}` })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await forecastCell(page, sooner, "Store")) === "$0.00", "the table shows no $0.00 then");
    },
  ],
  [
    "a pay-in-full card whose statement asks more than it owes: its tile quotes what the forecast pays this month",
    async ({ page, address, invoke }) => {
      const { Everyday } = await seed(invoke);
      const card = await addTravelCard(invoke, Everyday.id);
      try {
        // $900 due this month and $100 next month, on a card owing $800.
        await invoke("set_statement_window", {
          accountId: card.id,
          body: { paid_this_month: false, m1_amount: 900, m2_amount: 100 },
        });
        const bill = await paymentBillOf(invoke, card.id);
        const projected = await invoke("project", { req: {} });
        const paid = [0, 1].map((k) => projected.months[monthFromNow(k).key].bills_applied[String(bill.id)]);
        check(paid[0] === 800 && paid[1] === undefined, `the forecast pays ${JSON.stringify(paid)}`);
        await openDashboard(page, address);
        const travel = tile(page, "Travel card");
        const line = travel.locator(".acct-status-line");
        await line
          .filter({ hasText: "Statement · $800.00 this month" })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        const title = await line.getAttribute("title");
        check(
          title.endsWith("It sets $900.00; the forecast pays $800.00 this month."),
          `the line's tool tip reads ${title}`,
        );
        await atWindowSizes(page, async (width, height) => {
          await checkInWindow(page, line, `the Travel card's status line at ${width}x${height}`);
          const cut = await line.evaluate((el) => el.scrollWidth > el.clientWidth + 1);
          check(!cut, `the Travel card's status line is cut at ${width}x${height}`);
          if (SHOTS)
            await page.screenshot({ path: join(SHOTS, `dashboard-statement-tile-${width}x${height}.png`) });
        });
      } finally {
        await dropCard(invoke, card);
      }
    },
  ],
  [
    "at 1366x768 and 900x600, by mouse and by keyboard, a pay-in-full card's stored statement that arrives late is shown and kept: nothing typed meanwhile clears it",
    async ({ page, address, invoke }) => {
      const { Everyday } = await seed(invoke);
      const card = await addTravelCard(invoke, Everyday.id);
      const [next, after] = [monthFromNow(1).long, monthFromNow(2).long];
      try {
        await openDashboard(page, address);
        await atWindowSizes(
          page,
          async (width) => {
            for (const way of ["mouse", "keyboard"]) {
              const at = `at ${width} by ${way}`;
              // $500.00 due this month and $300.00 next.
              await invoke("set_statement_window", {
                accountId: card.id,
                body: { paid_this_month: false, m1_amount: 500, m2_amount: 300 },
              });
              const release = await holdCommand(page, "get_statement_window");
              const travel = tile(page, "Travel card");
              if (way === "mouse") await travel.click();
              else await travel.press("Enter");
              const dialog = page.locator(".quick-update-dialog");
              const due = dialog.getByPlaceholder("Amount due");
              const later = dialog.getByPlaceholder("Not posted yet");
              await due.waitFor({ timeout: STEP_TIMEOUT_MS });
              // Where a field stands in the dialog (which stays centred in the window as it grows).
              const placeOf = async (field) => {
                const [box, around] = [await settledBox(field), await settledBox(dialog)];
                return { x: box.x - around.x, y: box.y - around.y };
              };
              const before = [await placeOf(due), await placeOf(later)];
              const aim = await settledBox(due);
              if (SHOTS)
                await page.screenshot({ path: join(SHOTS, `statement-waiting-${width}-${way}.png`) });
              if (way === "keyboard")
                await checkAccessibility(page, `the balance dialog waiting at ${width}`);

              // At once the user goes for "Amount due" and types 450.
              if (way === "mouse") {
                await page.mouse.click(aim.x + aim.width / 2, aim.y + aim.height / 2);
              } else {
                // Tab on towards it, at most to the dialog's last button.
                const last = dialog.getByRole("button", { name: "Update to $800.00" });
                const on = (control) => control.evaluate((el) => el === document.activeElement);
                while (!(await on(due)) && !(await on(last))) await page.keyboard.press("Tab");
              }
              await page.keyboard.type("450");
              await release();
              await page
                .waitForFunction((input) => input.value === "300", await later.elementHandle(), {
                  timeout: STEP_TIMEOUT_MS,
                })
                .catch(async () => {
                  check(
                    false,
                    `${at}, once the statement arrived "${next} payment" holds "${await later.inputValue()}", not the stored 300`,
                  );
                });
              const shown = await due.inputValue();
              check(
                shown === "500" || shown === "450",
                `${at}, "Amount due" holds "${shown}": neither the stored 500 nor the typed 450`,
              );
              const posted = await dialog.getByRole("textbox", { name: /Posted balance/ }).inputValue();
              check(posted === "800", `${at}, the posted balance reads "${posted}"`);
              const moved = [await placeOf(due), await placeOf(later)];
              for (const [i, name] of ["Amount due", `${next} payment`].entries()) {
                check(
                  Math.abs(moved[i].y - before[i].y) < 1 && Math.abs(moved[i].x - before[i].x) < 1,
                  `${at}, "${name}" moved in the dialog from ${JSON.stringify(before[i])} to ${JSON.stringify(moved[i])} when the statement arrived`,
                );
              }
              if (SHOTS)
                await page.screenshot({ path: join(SHOTS, `statement-arrived-${width}-${way}.png`) });

              // Now 450 this month: $50.00 carries on, and both stored amounts are sent.
              if (way === "mouse") {
                await due.click();
                await page.keyboard.press("Control+A");
              } else {
                await tabTo(page, due, "Amount due");
              }
              await page.keyboard.type("450");
              const line = dialog.locator(".statement-remainder");
              await line
                .filter({ hasText: `→ carries to ${after} $50.00` })
                .waitFor({ timeout: STEP_TIMEOUT_MS })
                .catch(async () =>
                  check(false, `${at} the line reads ${JSON.stringify(await line.allTextContents())}`),
                );
              const save = dialog.getByRole("button", { name: "Update to $800.00" });
              if (way === "mouse") await save.click();
              else {
                await tabTo(page, save, "Update to $800.00");
                await page.keyboard.press("Enter");
              }
              await dialog.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
              const stored = await invoke("get_statement_window", { accountId: card.id });
              check(
                stored.m1_amount === 450 && stored.m2_amount === 300 && !stored.paid_this_month,
                `${at} stored ${JSON.stringify(stored)}`,
              );
            }
          },
          LAPTOP_SIZES,
        );
      } finally {
        await dropCard(invoke, card);
      }
    },
  ],
  [
    "a line of credit's tile refuses a minus balance in words, as a card's does, by mouse and by keyboard at 1366x768 and 900x600",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      const body = equityLine();
      const line = await invoke("create_account", { body });
      try {
        await openDashboard(page, address);
        await page.evaluate(
          (id) => localStorage.setItem("dashboard_status_accounts", JSON.stringify([String(id)])),
          line.id,
        );
        await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
        const dialog = page.locator(".quick-update-dialog");
        const field = dialog.locator("input");
        await byMouseAndKeyboard(page, async ({ width, height, byKeyboard, how }) => {
          if (byKeyboard) {
            await tabTo(page, tile(page, body.name), `the ${body.name} tile ${how}`);
            await page.keyboard.press("Enter");
            await checkFocusedWithRing(page, field, `the balance ${how}`);
          } else {
            await tile(page, body.name).click();
            await field.click();
            await page.keyboard.press("Control+A");
          }
          await page.keyboard.type("-100");
          const said = dialog.locator(".card-credit-note");
          await said
            .waitFor({ timeout: STEP_TIMEOUT_MS })
            .catch(() => check(false, `${how} the dialog says nothing of -100`));
          check(
            (await said.textContent()) === LINE_CREDIT_NOTE,
            `${how} the dialog says ${await said.textContent()}`,
          );
          await checkInWindow(page, said, `the note ${how}`);
          if (SHOTS)
            await page.screenshot({ path: join(SHOTS, `dashboard-line-minus-${width}x${height}.png`) });
          const save = dialog.getByRole("button", { name: "Update to -$100.00" });
          check(await save.isDisabled(), `${how} the update can be pressed with -100`);
          if (byKeyboard) {
            await field.press("Enter");
            await checkAccessibility(page, `the line's quick update refusing -100 ${how}`);
            await page.keyboard.press("Escape");
          } else {
            await save.click({ force: true });
            await dialog.getByRole("button", { name: "Cancel" }).click();
          }
          await dialog.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          check(!commands.includes("update_balance"), `${how} the page sent ${JSON.stringify(commands)}`);
        });
        check((await balanceOf(invoke, body.name)) === body.current_balance, "the line's balance changed");
      } finally {
        await page.evaluate(() => localStorage.removeItem("dashboard_status_accounts"));
        await invoke("update_balance", { accountId: line.id, body: { current_balance: 0 } });
        await invoke("delete_account", { accountId: line.id });
      }
    },
  ],
  [
    "a double click on a tile leaves the keyboard where a click does, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atLaptopSizes(page, async (at) => {
        await openDashboard(page, address);
        await checkDoubleClickKeepsKeyboard(page, {
          control: tile(page, "Everyday"),
          opened: () => quickDialog(page).waitFor({ timeout: STEP_TIMEOUT_MS }),
          text: "3100",
          undo: () => escapeDiscarding(page, quickDialog(page)),
          what: `${at} the Everyday tile`,
        });
      });
    },
  ],
  [
    "a double click on ⚙ Choose table columns leaves its list open, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atLaptopSizes(page, async (at) => {
        await openDashboard(page, address);
        const handles = page.locator(".col-picker-handle");
        await doubleClickWhenMoved(page, page.getByTitle("Choose table columns"), () =>
          handles.first().waitFor({ timeout: STEP_TIMEOUT_MS }),
        );
        check((await handles.count()) > 0, `${at} a double click on ⚙ Choose table columns closed its list`);
        await page.keyboard.press("Escape");
        await handles.first().waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "Enter twice 250 ms apart on a pending charge's remove removes that charge alone, though the keyboard moved on to the next remove, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atLaptopSizes(page, async (at) => {
        await openDashboard(page, address);
        await tile(page, "Visa").click();
        const amounts = quickDialog(page).getByRole("textbox", { name: "Pending amount" });
        for (const [row, amount] of ["10", "20", "30"].entries()) {
          await page.getByRole("button", { name: "+ Add pending charge" }).click();
          await amounts.nth(row).fill(amount);
        }
        await tabTo(page, "Remove pending charge 1");
        await keyTwice(page, "Enter", async () => {
          while ((await amounts.count()) > 2) await new Promise((resolve) => setTimeout(resolve, 20));
        });
        const left = await amounts.evaluateAll((all) => all.map((input) => input.value));
        check(
          JSON.stringify(left) === JSON.stringify(["20", "30"]),
          `${at} Enter twice on Remove pending charge 1 left ${JSON.stringify(left)}`,
        );
        await escapeDiscarding(page, quickDialog(page));
      });
    },
  ],
];
