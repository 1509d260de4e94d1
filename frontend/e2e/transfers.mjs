// The Transfers screen against the real program: adding, previewing, editing and deleting
// transfers, and removing a one-month change. The tests run in order on one data folder.

import { readFileSync } from "node:fs";
import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusRings,
  checkFocusedWithRing,
  checkInWindow,
  focusedName,
  settledBox,
} from "./harness.mjs";
import {
  atLaptopSizes,
  atWindowSizes,
  brokenWords,
  byMouseAndKeyboard,
  checkRowButtonsApart,
  checkRowPanelFocus,
  checkForecastMonths,
  confirmByKeyboard,
  deleteFromPanel,
  discardQuestion,
  discardTyped,
  checkDoubleClickKeepsKeyboard,
  escapeDiscarding,
  enterWholeInto,
  field,
  keepForOneMonth,
  keyTwice,
  LAPTOP_SIZES,
  layoutFaults,
  monthFromNow,
  pickMonth,
  pressOnItsOwn,
  pressTwiceInPlace,
  refuseEnteredWhole,
  rowNames,
  settled,
  shot,
  tabTo,
  takesPlace,
} from "./helpers.mjs";

const UNBLOCK_WAIT_MS = 180_000;

// The look at the bar stuck to a side panel's bottom (stuck-bar.js).
const STUCK_BAR = readFileSync(new URL("./stuck-bar.js", import.meta.url), "utf8");

// Other copies of the program on this machine (other test runs) block the start-up of this one
// until they have ended; the program looks again on every retry. None of them is ever closed.
async function unblocked(invoke) {
  const until = Date.now() + UNBLOCK_WAIT_MS;
  let state = await invoke("startup_state");
  while (state?.blocked) {
    check(Date.now() < until, "another copy of the program kept running: start-up stayed blocked");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    state = await invoke("startup_retry");
  }
}

// The accounts every test uses, made once: {name: id}.
let accountIds = null;
async function accounts(invoke) {
  if (accountIds !== null) return accountIds;
  await unblocked(invoke);
  accountIds = {};
  for (const [name, type, balance] of [
    ["Checking", "checking", 1000],
    ["Savings", "savings", 500],
    ["Wallet", "checking", 300],
  ]) {
    const account = await invoke("create_account", { body: { name, type, current_balance: balance } });
    accountIds[name] = account.id;
  }
  // Answered once, so the question about update checks does not cover the screen.
  await invoke("set_update_check", { enabled: false });
  return accountIds;
}

async function openTransfers(page, address) {
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-item", { hasText: "Transfers" }).click({ timeout: STEP_TIMEOUT_MS });
  await page.getByRole("heading", { name: "Transfers", level: 1 }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

// The table that follows the section heading `title`.
function group(page, title) {
  return page.locator(".transfer-group", { has: page.getByRole("heading", { name: title, exact: true }) });
}

function panel(page) {
  return page.locator(".slide-panel");
}

async function choose(page, label, account) {
  await panel(page)
    .locator(".field", { has: page.locator(".field-label", { hasText: new RegExp(`^${label}$`) }) })
    .locator("select")
    .selectOption({ label: account });
}

// A transfer of `amount` from Checking to Savings every month from this month.
function monthlyTransfer(invoke, ids, label, amount = 40) {
  return invoke("create_transfer", {
    body: {
      label,
      from_account_id: ids.Checking,
      to_account_id: ids.Savings,
      frequency: "monthly",
      amount_mode: "fixed",
      amount,
      start_month: monthFromNow(0).key,
    },
  });
}

async function notice(page, text) {
  await page.locator(".notification", { hasText: text }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Opens a new monthly transfer from Checking to Savings.
async function newMonthlyTransfer(page, address, invoke) {
  await accounts(invoke);
  await openTransfers(page, address);
  await page.getByRole("button", { name: "+ Add transfer" }).click();
  await panel(page).getByRole("button", { name: "Every month" }).click();
  await choose(page, "From", "Checking");
  await choose(page, "To", "Savings");
}

export const tests = [
  [
    "at 1280x800 and 900x600 by keyboard, Keep editing gives the focus back to More options, where Escape asked, not to the empty Name passed through",
    async ({ page, address, invoke }) => {
      await accounts(invoke);
      await openTransfers(page, address);
      await atWindowSizes(page, async (width) => {
        const at = `at ${width}`;
        await pressOnItsOwn(page, page.getByRole("button", { name: "+ Add transfer" }));
        const from = field(page, "From").locator("select");
        await checkFocusedWithRing(page, from, `${at} From, as the panel opens,`);
        await page.keyboard.press("ArrowDown");
        await page.keyboard.press("Tab");
        await page.keyboard.press("ArrowDown");
        await page.keyboard.press("ArrowDown");
        await page.keyboard.press("Tab");
        await page.keyboard.type("125");
        // The month, the Name left empty, then More options.
        for (let press = 0; press < 3; press += 1) await page.keyboard.press("Tab");
        const more = panel(page).getByRole("button", { name: /^More options/ });
        await checkFocusedWithRing(page, more, `${at} More options, after three Tabs from the amount,`);
        const chosen = [await from.inputValue(), await field(page, "To").locator("select").inputValue()];
        check(
          chosen[0] !== "" && chosen[1] !== "" && chosen[0] !== chosen[1],
          `${at} the accounts chosen by keyboard are ${JSON.stringify(chosen)}`,
        );
        await page.keyboard.press("Escape");
        await discardQuestion(page).waitFor({ timeout: STEP_TIMEOUT_MS });
        check(
          (await focusedName(page)) === "Keep editing",
          `${at} the question focused ${await focusedName(page)}`,
        );
        await page.keyboard.press("Enter");
        await discardQuestion(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(page, more, `${at} after Keep editing, More options`);
        check(
          (await field(page, "Amount").locator("input").inputValue()) === "125",
          `${at} Keep editing lost the amount`,
        );
        await page.keyboard.press("Escape");
        await confirmByKeyboard(page, "Discard", discardQuestion(page));
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "an amount typed under Everything above stays in sight as Keep at least, and what is saved is what was seen",
    async ({ page, address, invoke }) => {
      await accounts(invoke);
      const pot = await invoke("create_account", {
        body: { name: "Rent pot", type: "checking", current_balance: 1000 },
      });
      const fund = await invoke("create_account", {
        body: { name: "House fund", type: "savings", current_balance: 0 },
      });
      const transfer = await invoke("create_transfer", {
        body: {
          label: "House savings",
          from_account_id: pot.id,
          to_account_id: fund.id,
          frequency: "monthly",
          amount_mode: "fixed",
          amount: 300,
          start_month: monthFromNow(0).key,
        },
      });
      await openTransfers(page, address);
      await group(page, "Every month").locator("tr", { hasText: "House savings" }).click();
      await page.getByRole("heading", { name: "Edit transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByRole("radio", { name: "Everything above" }).check();
      await panel(page).getByRole("textbox", { name: "Amount that stays" }).fill("6000");
      await panel(page).getByRole("radio", { name: "A set amount" }).check();
      await panel(page).getByRole("textbox", { name: "Amount to move" }).fill("300");
      const keep = panel(page).getByRole("textbox", { name: "Keep at least" });
      check((await keep.count()) === 1 && (await keep.isVisible()), "the 6000 to keep is not shown");
      check((await keep.inputValue()) === "6000", `Keep at least reads ${await keep.inputValue()}`);

      await keep.fill("");
      await panel(page).getByRole("button", { name: "Save" }).click();
      await notice(page, "Transfer updated");
      const stored = (await invoke("list_transfers", { sandboxId: null })).find((t) => t.id === transfer.id);
      check(
        stored?.amount_mode === "fixed" && stored.amount === 300 && stored.keep_at_least === null,
        `the stored transfer is ${JSON.stringify(stored)}`,
      );

      await page.locator(".nav-item", { hasText: "Dashboard" }).click();
      const heads = page.locator(".balance-current .balance-head-row th");
      await heads.first().waitFor({ timeout: STEP_TIMEOUT_MS });
      const column = (await heads.allTextContents()).indexOf("House fund");
      check(column > 0, `the table has no House fund column: ${await heads.allTextContents()}`);
      const cell = page.locator("tr.balance-projected td").nth(column);
      const moved = await cell.textContent();
      check(moved === "$300.00", `House fund closes this month at ${moved}`);
    },
  ],
  [
    "Escape in the month picker closes only the picker and keeps what was typed; a press outside closes it",
    async ({ page, address, invoke }) => {
      await accounts(invoke);
      await openTransfers(page, address);
      await page.getByRole("button", { name: "+ Add transfer" }).click();
      const amount = panel(page)
        .locator(".field", { has: page.locator(".field-label", { hasText: /^Amount$/ }) })
        .locator("input");
      await amount.fill("123");
      const month = panel(page).locator(".month-picker-button");
      const menu = page.locator(".month-picker-menu");
      await month.click();
      await menu.waitFor({ timeout: STEP_TIMEOUT_MS });
      await menu.getByRole("button", { name: "Jun" }).focus();
      // The arrows moved the month itself; this month again.
      await menu.getByRole("button", { name: "This month" }).click();
      await menu.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check((await amount.inputValue()) === "123", `the amount reads ${await amount.inputValue()}`);
      check(await month.evaluate((button) => button === document.activeElement), "the focus left the picker");

      await month.click();
      await menu.waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).locator(".panel-title").click();
      await menu.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await page.keyboard.press("Escape");
      await discardTyped(page);
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "at 900x600 the transfer panel keeps its preview and Save in view, and the month picker stays clear of them",
    async ({ page, address, invoke }) => {
      await accounts(invoke);
      await page.setViewportSize({ width: 900, height: 600 });
      await openTransfers(page, address);
      await page.getByRole("button", { name: "+ Add transfer" }).click();
      await panel(page).getByRole("button", { name: "Every month" }).click();
      await choose(page, "From", "Wallet");
      await choose(page, "To", "Savings");
      await panel(page).getByRole("textbox", { name: "Amount to move" }).fill("250");
      await panel(page).getByRole("radio", { name: "After sending a total of" }).check();
      await panel(page).getByRole("textbox", { name: "Total to send" }).fill("1000");
      await panel(page)
        .getByRole("button", { name: /^More options/ })
        .click();
      const notes = panel(page).getByRole("textbox", { name: "Notes" });
      await notes.fill("For the holidays");
      await panel(page).locator(".transfer-note").first().waitFor({ timeout: STEP_TIMEOUT_MS });
      const body = panel(page).locator(".panel-body");
      check(
        await body.evaluate((box) => box.scrollHeight > box.clientHeight),
        "the panel's body does not need to scroll at 900x600; the test shows nothing",
      );
      await checkInWindow(page, panel(page).locator(".transfer-note").first(), "the preview");
      const save = panel(page).getByRole("button", { name: "Add transfer" });
      await checkInWindow(page, save, "the Add transfer button while typing the notes");

      const month = panel(page).locator(".month-picker-button").first();
      await month.scrollIntoViewIfNeeded();
      await month.click();
      const menu = await checkInWindow(page, page.locator(".month-picker-menu"), "the month picker");
      const foot = await settledBox(panel(page).locator(".transfer-form-foot"));
      check(
        menu.y + menu.height <= foot.y || menu.y >= foot.y + foot.height,
        `the month picker (${Math.round(menu.y)} to ${Math.round(menu.y + menu.height)}) covers the buttons (from ${Math.round(foot.y)})`,
      );
      await page.keyboard.press("Escape");
      await page.keyboard.press("Escape");
      await discardTyped(page);
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "Tab reaches every control of the transfer panel, each with a ring in the accent colour",
    async ({ page, address, invoke }) => {
      await accounts(invoke);
      await openTransfers(page, address);
      await page.getByRole("button", { name: "+ Add transfer" }).click();
      await panel(page).getByRole("button", { name: "Every month" }).click();
      await panel(page)
        .getByRole("button", { name: /^More options/ })
        .click();
      await checkFocusRings(
        page,
        panel(page).getByRole("button", { name: "Close" }),
        ".slide-panel",
        "the transfer panel",
      );
      await panel(page).getByRole("button", { name: "Cancel" }).click();
    },
  ],
  [
    "an amount's refusal stands under its own field as it is typed, and Add transfer gives that field the focus, by mouse and by keyboard at 1366x768 and 900x600",
    async ({ page, address, invoke, commands }) => {
      const cases = [
        ["Keep at least", "12.345", "", "Type cents with at most two digits after the point."],
        ["Amount to move", "1,2", "200", "Type the amount with a point before the cents, such as 1234.56."],
        ["Total to send", "-100", "1,200", "Type the amount without a minus sign."],
      ];
      // The refusal under an input: its own row's inside a choice, else its field's.
      const errorOf = (input) =>
        input
          .locator(
            "xpath=ancestor::*[contains(concat(' ', @class, ' '), ' field-row ') or contains(concat(' ', @class, ' '), ' field ')][1]",
          )
          .locator(".field-error");
      await byMouseAndKeyboard(page, async ({ width, byKeyboard, how }) => {
        await newMonthlyTransfer(page, address, invoke);
        await panel(page).getByRole("textbox", { name: "Amount to move" }).fill("200");
        await panel(page).getByRole("radio", { name: "After sending a total of" }).check();
        await panel(page).getByRole("textbox", { name: "Total to send" }).fill("1,200");
        await panel(page)
          .getByRole("button", { name: /^More options/ })
          .click();
        const add = panel(page).getByRole("button", { name: "Add transfer" });
        for (const [label, typed, kept, sentence] of cases) {
          const where = `${label} typed as ${typed} ${how}`;
          const input = panel(page).getByRole("textbox", { name: label });
          if (byKeyboard) await tabTo(page, input, `${label} ${how}`);
          else await input.click();
          await page.keyboard.press("Control+A");
          await page.keyboard.type(typed);
          const said = errorOf(input);
          await said
            .filter({ hasText: sentence })
            .waitFor({ timeout: STEP_TIMEOUT_MS })
            .catch(async () => check(false, `${where} says ${JSON.stringify(await said.allTextContents())}`));
          if (byKeyboard) {
            await tabTo(page, add, `Add transfer ${how}`);
            await page.keyboard.press("Enter");
            await checkFocusedWithRing(page, input, `${where}, after Add transfer,`);
          } else {
            await add.click();
            await page.waitForFunction((el) => el === document.activeElement, await input.elementHandle(), {
              timeout: STEP_TIMEOUT_MS,
            });
          }
          await checkInWindow(page, said, `the refusal of ${where}`);
          check(
            (await panel(page).locator(".form-error").count()) === 0,
            `${where} also shows ${await panel(page).locator(".form-error").allTextContents()}`,
          );
          await shot(page, `transfers-refused-${label.replace(/ /g, "-").toLowerCase()}-${width}`);
          await checkAccessibility(page, `the transfer panel refusing ${where}`);
          await input.fill(kept);
          await said.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        }
        check(!commands.includes("create_transfer"), `a refused transfer was sent ${how}`);
        await page.keyboard.press("Escape");
        await discardTyped(page);
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "at 1366x768 and 900x600, the preview of a monthly transfer grows the bar stuck to the panel's bottom over a field: its drawn top edge and solid background tell it from the form, and every field scrolls into sight above it",
    async ({ page, address, invoke }) => {
      for (const [width, height] of LAPTOP_SIZES) {
        await page.setViewportSize({ width, height });
        const how = `at ${width}x${height}`;
        await newMonthlyTransfer(page, address, invoke);
        const amount = panel(page).getByRole("textbox", { name: "Amount to move" });
        await amount.click();
        await page.keyboard.type("300");
        await panel(page).locator(".transfer-note").first().waitFor({ timeout: STEP_TIMEOUT_MS });
        if (!(await page.evaluate(() => typeof globalThis.tallyroostStuckBar === "object")))
          await page.evaluate(STUCK_BAR);
        // The Name field's label just above the bar, its box under it.
        await page.evaluate(() => globalThis.tallyroostStuckBar.peekAbove("Name"));
        await settledBox(panel(page).locator(".transfer-form-foot"));
        const seen = await page.evaluate(() => globalThis.tallyroostStuckBar.edge());
        check(
          seen.covered.length > 0,
          `${how}, the bar covers no field as the preview comes: the test shows nothing`,
        );
        check(
          seen.drawn,
          `${how}, the bar over ${seen.covered.join(", ")} draws no top edge: what it shows reads as the field's value`,
        );
        check(seen.solid, `${how}, the form shows through the bar over ${seen.covered.join(", ")}`);
        const hidden = await page.evaluate(() => globalThis.tallyroostStuckBar.fieldsUnder());
        check(hidden.length === 0, `${how}, scrolled to its end, ${hidden.join(", ")} stay under the bar`);
        await page.keyboard.press("Escape");
        await discardTyped(page);
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      }
      await page.setViewportSize({ width: 1280, height: 800 });
    },
  ],
  [
    "a monthly everything-above transfer needs the amount that stays, then is listed every month",
    async ({ page, address, invoke, problems }) => {
      await newMonthlyTransfer(page, address, invoke);
      await panel(page).getByRole("radio", { name: "Everything above" }).check();
      await panel(page).getByRole("button", { name: "Add transfer" }).click();
      const refusal = panel(page).getByText("Type the amount that stays in Checking.");
      await refusal.waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the new monthly transfer panel with its refusal");

      await panel(page).getByRole("textbox", { name: "Amount that stays" }).fill("800");
      await panel(page).getByRole("button", { name: "Add transfer" }).click();
      await notice(page, "Transfer added");
      check((await panel(page).count()) === 0, "the panel stayed open after the save");
      const row = group(page, "Every month").locator("tr", { hasText: "To Savings" });
      await row.waitFor({ timeout: STEP_TIMEOUT_MS });
      const text = await row.textContent();
      check(text.includes("Everything above $800.00"), `the row reads ${JSON.stringify(text)}`);
      check(text.includes("Checking → Savings"), `the row reads ${JSON.stringify(text)}`);
      await checkAccessibility(page, "the Transfers screen");
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "a one-time transfer that takes its account below $0 is previewed with its months and lowest balance",
    async ({ page, address, invoke, commands }) => {
      await accounts(invoke);
      await openTransfers(page, address);
      await page.getByRole("button", { name: "+ Add transfer" }).click();
      await choose(page, "From", "Wallet");
      await choose(page, "To", "Savings");
      await panel(page)
        .locator(".field", { has: page.locator(".field-label", { hasText: /^Amount$/ }) })
        .locator("input")
        .fill("500");
      const first = monthFromNow(0).long;
      const last = monthFromNow(3).long;
      const expected =
        `After moving $500.00, Wallet is below $0 from ${first} to ${last}. ` +
        `The lowest is -$200.00, in ${first}.`;
      const line = panel(page).locator(".transfer-note");
      await line.first().waitFor({ timeout: STEP_TIMEOUT_MS });
      const text = (await line.allTextContents()).join(" | ");
      check(text === expected, `the preview reads ${JSON.stringify(text)}`);
      check(
        (await line.locator(".negative").textContent()) === "-$200.00",
        "the lowest balance is not drawn as negative",
      );
      check(commands.includes("preview_transfer"), `the page sent ${JSON.stringify(commands)}`);
      await checkAccessibility(page, "the new one-time transfer panel with its preview");
      await panel(page).getByRole("button", { name: "Cancel" }).click();
    },
  ],
  [
    "a once transfer's tip is only ever the answer for the amount shown: 500, then 5000, then back to 500, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await accounts(invoke);
      await openTransfers(page, address);
      const notes = panel(page).locator(".transfer-note");
      const tip = async () => (await notes.allTextContents()).join(" | ");
      // Each answer comes late, so that a line of the amount before would stand long enough to see.
      let slow = false;
      await page.route("**/invoke/preview_transfer", async (route) => {
        if (slow) await new Promise((resolve) => setTimeout(resolve, 800));
        await route.continue();
      });
      // Records the amount and the tip together at every change of the panel and every frame.
      const record = () =>
        page.evaluate(() => {
          const seen = [];
          const look = () => {
            const input = [...document.querySelectorAll(".slide-panel .field")]
              .find((field) =>
                /^Amount$/.test(field.querySelector(".field-label")?.textContent?.trim() ?? ""),
              )
              ?.querySelector("input");
            const notes = [...document.querySelectorAll(".slide-panel .transfer-note")];
            seen.push({ amount: input?.value ?? null, tip: notes.map((n) => n.textContent).join(" | ") });
          };
          const watcher = new MutationObserver(look);
          watcher.observe(document.body, {
            subtree: true,
            childList: true,
            characterData: true,
            attributes: true,
          });
          let frames = true;
          const frame = () => {
            look();
            if (frames) requestAnimationFrame(frame);
          };
          requestAnimationFrame(frame);
          window.__tipsSeen = () => {
            frames = false;
            watcher.disconnect();
            return seen;
          };
        });
      const seenBeside = async (amount, old) =>
        (await page.evaluate(() => window.__tipsSeen())).filter((s) => s.amount === amount && s.tip === old)
          .length;
      // Presses `key` in the amount with the recorder on; waits for a tip other than `old`.
      const pressForNewTip = async (key, old) => {
        await record();
        await page.keyboard.press(key);
        await page.waitForFunction(
          (before) => {
            const shown = [...document.querySelectorAll(".slide-panel .transfer-note")];
            return shown.length > 0 && shown.map((n) => n.textContent).join(" | ") !== before;
          },
          old,
          { timeout: STEP_TIMEOUT_MS },
        );
        return tip();
      };
      try {
        for (const [width, height] of LAPTOP_SIZES) {
          const at = `at ${width}x${height}`;
          await page.setViewportSize({ width, height });
          slow = false;
          await page.getByRole("button", { name: "+ Add transfer" }).click();
          await choose(page, "From", "Checking");
          await choose(page, "To", "Savings");
          const amount = field(page, "Amount").locator("input");
          await amount.fill("500");
          await notes.first().waitFor({ timeout: STEP_TIMEOUT_MS });
          const five = await tip();
          check(five.includes("Checking"), `${at} the tip for 500 reads ${JSON.stringify(five)}`);

          slow = true;
          await amount.press("End");
          const fifty = await pressForNewTip("0", five);
          check(
            (await amount.inputValue()) === "5000",
            `${at} the amount reads ${await amount.inputValue()}`,
          );
          const stale = await seenBeside("5000", five);
          check(stale === 0, `${at} the tip for 500 stood beside 5000 (${stale} times seen): ${five}`);

          await pressForNewTip("Backspace", fifty);
          const back = await seenBeside("500", fifty);
          check(back === 0, `${at} the line for 5000 stood beside 500 (${back} times seen): ${fifty}`);
          check((await tip()) === five, `${at} back at 500 the tip reads ${await tip()}`);
          await panel(page).getByRole("button", { name: "Cancel" }).click();
          await discardTyped(page);
          await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        }
      } finally {
        await page.unroute("**/invoke/preview_transfer");
        await page.setViewportSize({ width: 1280, height: 800 });
      }
    },
  ],
  [
    "a once transfer's Amount pasted, entered whole or committed by an input method is taken as meant or kept and refused at once: list_transfers holds only what the field showed",
    async ({ page, address, invoke, commands }) => {
      await accounts(invoke);
      await openTransfers(page, address);
      await page.getByRole("button", { name: "+ Add transfer" }).click();
      await choose(page, "From", "Checking");
      await choose(page, "To", "Savings");
      await panel(page).getByPlaceholder("To Savings").fill("Rainy day");
      const amount = panel(page).locator(".field", {
        has: page.locator(".field-label", { hasText: /^Amount$/ }),
      });
      const add = panel(page).getByRole("button", { name: "Add transfer" });
      await refuseEnteredWhole(page, {
        input: amount.locator("input"),
        said: amount.locator(".field-error"),
        save: add,
      });
      check(!commands.includes("create_transfer"), `a refused amount was sent: ${commands.join(", ")}`);
      const named = async () =>
        (await invoke("list_transfers", { sandboxId: null })).filter((t) => t.label === "Rainy day");
      check((await named()).length === 0, "a transfer was stored from a refused amount");
      await enterWholeInto(page, amount.locator("input"), "$234.56");
      check(
        (await amount.locator("input").inputValue()) === "234.56",
        `the Amount shows ${await amount.locator("input").inputValue()}`,
      );
      await add.click();
      await notice(page, "Transfer added");
      const stored = await named();
      check(
        stored.length === 1 && stored[0].amount === 234.56,
        `stored: ${JSON.stringify(stored.map((t) => t.amount))}`,
      );
      // The screens the later tests measure hold the transfers they expect.
      await invoke("delete_transfer", { itemId: stored[0].id });
    },
  ],
  [
    "a transfer saved without a name is named after its To account",
    async ({ page, address, invoke }) => {
      await accounts(invoke);
      await openTransfers(page, address);
      await page.getByRole("button", { name: "+ Add transfer" }).click();
      await choose(page, "From", "Checking");
      await choose(page, "To", "Wallet");
      const name = panel(page).getByPlaceholder("To Wallet");
      check((await name.count()) === 1, "the Name field does not offer To Wallet");
      await panel(page)
        .locator(".field", { has: page.locator(".field-label", { hasText: /^Amount$/ }) })
        .locator("input")
        .fill("50");
      await panel(page).getByRole("button", { name: "Add transfer" }).click();
      await notice(page, "Transfer added");
      await group(page, "Once").locator("tr", { hasText: "To Wallet" }).waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "a stop-after-total transfer with everything moved is done",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      await invoke("create_transfer", {
        body: {
          label: "Car fund",
          from_account_id: ids.Checking,
          to_account_id: ids.Savings,
          frequency: "monthly",
          amount_mode: "fixed",
          amount: 100,
          start_month: monthFromNow(0).key,
          stop_after_total: 300,
        },
      });
      await openTransfers(page, address);
      const row = group(page, "Every month").locator("tr", { hasText: "Car fund" });
      await row.waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await row.textContent()).includes("$0.00 of $300.00 moved"),
        "the row does not count $0.00 of $300.00",
      );
      await row.getByRole("button", { name: "Edit" }).click();
      await page.getByRole("heading", { name: "Edit transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the edit transfer panel");
      await panel(page)
        .locator(".field", { has: page.locator(".field-label", { hasText: /^Moved so far$/ }) })
        .locator("input")
        .fill("300");
      await panel(page).getByRole("button", { name: "Save" }).click();
      await notice(page, "Transfer updated");
      await row.getByText("Done: $300.00 moved").waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "a one-month change is removed with ✕ without a notice",
    async ({ page, address, invoke, commands }) => {
      const ids = await accounts(invoke);
      const transfer = await monthlyTransfer(invoke, ids, "Holiday");
      const month = monthFromNow(2);
      await keepForOneMonth(invoke, transfer.id, month.key);
      await openTransfers(page, address);
      const row = group(page, "Every month").locator("tr", { hasText: "Holiday" });
      const change = row.locator(".transfer-change", {
        hasText: `${month.long} only: keep at least $250.00`,
      });
      await change.waitFor({ timeout: STEP_TIMEOUT_MS });
      await change.getByRole("button", { name: "Remove this change" }).click();
      await change.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(commands.includes("delete_transfer_change"), `the page sent ${JSON.stringify(commands)}`);
      check((await page.locator(".notification").count()) === 0, "a notice was shown");
      check((await panel(page).count()) === 0, "the row click opened the editor");
      const listed = await invoke("list_transfers", { sandboxId: null });
      const holiday = listed.find((t) => t.id === transfer.id);
      check(
        holiday?.changes?.length === 0,
        `the change is still stored: ${JSON.stringify(holiday?.changes)}`,
      );
    },
  ],
  [
    "a double click on a one-month change's ✕ removes that change alone, the next one kept, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      const transfer = await monthlyTransfer(invoke, ids, "Yearly");
      // June's and July's lines differ by a letter or two: the next ✕ moves up into the place of the
      // one removed.
      let june = 1;
      while (!monthFromNow(june).long.startsWith("June")) june += 1;
      const changes = async () =>
        (await invoke("list_transfers", { sandboxId: null })).find((t) => t.id === transfer.id).changes ?? [];
      try {
        const row = group(page, "Every month").locator("tr", { hasText: "Yearly" });
        for (const [width, height] of LAPTOP_SIZES) {
          await page.setViewportSize({ width, height });
          for (const change of await changes()) await invoke("delete_transfer_change", { itemId: change.id });
          for (const offset of [june, june + 1]) {
            await keepForOneMonth(invoke, transfer.id, monthFromNow(offset).key);
          }
          // Loaded afresh with the changes just stored.
          await page.goto("about:blank");
          await openTransfers(page, address);
          await row.locator(".transfer-change").nth(1).waitFor({ timeout: STEP_TIMEOUT_MS });
          const name = await pressTwiceInPlace(
            page,
            page,
            row
              .locator(".transfer-change")
              .first()
              .getByRole("button", { name: /^Remove this change/ }),
          );
          const left = await changes();
          check(
            left.length === 1,
            `at ${width}x${height} two presses on "${name}" left ${left.length} changes stored`,
          );
          check(
            (await panel(page).count()) === 0,
            `at ${width}x${height} the second press opened the editor`,
          );
        }
      } finally {
        await invoke("delete_transfer", { itemId: transfer.id });
        await page.setViewportSize({ width: 1280, height: 800 });
      }
    },
  ],
  [
    "at 1280x800 and 900x600 each transfer's and each change's buttons name their row, and the panel opened from a row gives the focus back to its Edit, by mouse and by keyboard",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      for (const label of ["North move", "South move"]) {
        const transfer = await monthlyTransfer(invoke, ids, label, 20);
        // The same changes on both: only the transfer's name tells their ✕ apart.
        for (const offset of [2, 3]) {
          await keepForOneMonth(invoke, transfer.id, monthFromNow(offset).key, 100);
        }
      }
      await openTransfers(page, address);
      const mine = group(page, "Every month")
        .locator("tbody tr")
        .filter({ has: page.locator(".transfer-label", { hasText: /^(North|South) move$/ }) });
      const row = (label) => mine.filter({ hasText: label });
      await atWindowSizes(page, async (width) => {
        const at = `Transfers at ${width}`;
        const names = await checkRowButtonsApart(mine, at);
        const change = `Remove this change of South move: ${monthFromNow(3).long} only: keep at least $100.00`;
        for (const name of ["Edit North move", change]) {
          check(names.includes(name), `${at} no button is named ${name}: ${JSON.stringify(names)}`);
        }
        await checkAccessibility(page, at);
        await checkRowPanelFocus(page, {
          spot: row("South move").locator(".transfer-label"),
          control: row("South move").getByRole("button", { name: "Edit South move" }),
          close: "Cancel",
          what: `${at}, the edit panel of South move`,
        });
      });
    },
  ],
  [
    "a row shows the amount in force this month and the month a later change moves another",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      const transfer = await invoke("create_transfer", {
        body: {
          label: "Allowance",
          from_account_id: ids.Checking,
          to_account_id: ids.Wallet,
          frequency: "monthly",
          amount_mode: "fixed",
          amount: 250,
          start_month: monthFromNow(0).key,
        },
      });
      const later = monthFromNow(2);
      await invoke("set_transfer_change", {
        body: {
          transfer_id: transfer.id,
          effective_month: later.key,
          kind: "amount",
          value: 300,
          one_month: false,
        },
      });
      await openTransfers(page, address);
      const row = group(page, "Every month").locator("tr", { hasText: "Allowance" });
      const amount = row.locator(".transfer-amount");
      await amount.waitFor({ timeout: STEP_TIMEOUT_MS });
      const now = await amount.locator(".mono").textContent();
      const next = await amount.locator(".transfer-amount-later").textContent();
      check(now === "$250.00", `the row moves ${now} this month`);
      check(next === `From ${later.long}: $300.00`, `the row's later amount reads ${next}`);
      await atWindowSizes(page, async (width, height) => {
        await amount.scrollIntoViewIfNeeded();
        await checkInWindow(
          page,
          amount.locator(".transfer-amount-later"),
          `at ${width}x${height} the later amount`,
        );
        await shot(page, `transfers-row-later-${width}`);
      });
      await page.setViewportSize({ width: 1280, height: 800 });
      await checkAccessibility(page, "the transfers with a later amount");
      await row
        .locator(".transfer-change", { hasText: `From ${later.long}: move $300.00` })
        .getByRole("button", { name: "Remove this change" })
        .click();
      await amount.locator(".transfer-amount-later").waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await invoke("delete_transfer", { itemId: transfer.id });
    },
  ],
  [
    "editing an amount a lasting change overrides names that change, then replaces it or keeps it, never saving an unused amount",
    async ({ page, address, invoke, problems }) => {
      await accounts(invoke);
      // Accounts of its own, so that the later tests' previews of the shared ones do not change.
      const pot = await invoke("create_account", {
        body: { name: "Egg pot", type: "checking", current_balance: 1000 },
      });
      const nest = await invoke("create_account", {
        body: { name: "Nest", type: "savings", current_balance: 0 },
      });
      const month = monthFromNow(0);
      const transfer = await invoke("create_transfer", {
        body: {
          label: "Nest egg",
          from_account_id: pot.id,
          to_account_id: nest.id,
          frequency: "monthly",
          amount_mode: "fixed",
          amount: 5,
          start_month: month.key,
        },
      });
      // What "Move $6.00 in {month} and every month after it" on Cash Flow stores.
      const lasting = (value) =>
        invoke("set_transfer_change", {
          body: {
            transfer_id: transfer.id,
            effective_month: month.key,
            kind: "amount",
            value,
            one_month: false,
          },
        });
      await lasting(6);
      const stored = async () =>
        (await invoke("list_transfers", { sandboxId: null })).find((t) => t.id === transfer.id);
      const edit = async () => {
        await group(page, "Every month").locator("tr", { hasText: "Nest egg" }).click();
        await page.getByRole("heading", { name: "Edit transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      };
      const note = `Your change from ${month.long} moves $6.00 in that month and every month after it.`;

      await openTransfers(page, address);
      await edit();
      await panel(page).getByRole("textbox", { name: "Amount to move" }).fill("7");
      await panel(page).getByText(note, { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByRole("button", { name: "Save" }).click();
      await panel(page)
        .getByText(`Choose whether to replace your change from ${month.long} or keep it.`)
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await stored()).amount === 5, "the amount was saved before a choice was made");
      await checkAccessibility(page, "the transfer panel with a lasting change to replace or keep");
      await checkFocusRings(
        page,
        panel(page).getByRole("button", { name: "Close" }),
        ".slide-panel",
        "the transfer panel with a lasting change",
      );
      await atWindowSizes(page, async (width, height) => {
        await panel(page).locator(".lasting-change").scrollIntoViewIfNeeded();
        const faults = await layoutFaults(page, ".slide-panel .lasting-change, .slide-panel .field");
        check(faults.length === 0, `at ${width}×${height}: ${faults.join("; ")}`);
        await shot(page, `transfer-lasting-change-${width}`);
      });

      await panel(page)
        .getByRole("radio", { name: /^Replace it with \$7\.00/ })
        .check();
      await panel(page).getByRole("button", { name: "Save" }).click();
      await notice(page, "Transfer updated");
      const replaced = await stored();
      check(
        replaced.amount === 7 && replaced.changes.length === 0,
        `after replacing, the transfer is ${JSON.stringify(replaced)}`,
      );
      const row = group(page, "Every month").locator("tr", { hasText: "Nest egg" });
      await row.getByText("$7.00").waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await row.locator(".transfer-change").count()) === 0, "the replaced change is still listed");
      const projected = await invoke("project", { req: {} });
      const moved = projected.months[month.key].transfers.find((t) => t.id === transfer.id)?.moved;
      check(moved === 7, `this month the forecast moves ${moved}`);

      // Keeping the change: the typed amount is not stored, and no success is reported.
      await lasting(6);
      await page.reload({ waitUntil: "load" });
      await page.locator(".nav-item", { hasText: "Transfers" }).click({ timeout: STEP_TIMEOUT_MS });
      await edit();
      await panel(page).getByRole("textbox", { name: "Amount to move" }).fill("8");
      const keep = panel(page).getByRole("radio", { name: /^Keep it/ });
      await keep.check();
      await panel(page)
        .getByText("Every month still moves $6.00, and $8.00 is not saved")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByRole("button", { name: "Save" }).click();
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(
        (await page.locator(".notification").count()) === 0,
        "a notice reported a change that was not made",
      );
      const kept = await stored();
      check(
        kept.amount === 7 && kept.changes.length === 1 && kept.changes[0].value === 6,
        `after keeping, the transfer is ${JSON.stringify(kept)}`,
      );
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "the panel and the delete preview keep Tab inside; Escape closes the innermost and gives the focus back",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      await invoke("create_transfer", {
        body: {
          label: "Focus",
          from_account_id: ids.Wallet,
          to_account_id: ids.Savings,
          frequency: "once",
          amount: 5,
          start_month: monthFromNow(2).key,
        },
      });
      await openTransfers(page, address);
      const inside = (selector) =>
        page.evaluate((s) => document.querySelector(s)?.contains(document.activeElement), selector);
      const tabAround = async (selector) => {
        for (let i = 0; i < 14; i += 1) {
          await page.keyboard.press(i < 10 ? "Tab" : "Shift+Tab");
          check(await inside(selector), `the focus left ${selector}`);
        }
      };

      await page.getByRole("button", { name: "+ Add transfer" }).click();
      await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
      await tabAround(".slide-panel");
      await page.keyboard.press("Escape");
      check((await panel(page).count()) === 0, "Escape did not close the panel");
      let focused = await page.evaluate(() => document.activeElement?.textContent);
      check(focused === "+ Add transfer", `after the panel the focus is on ${JSON.stringify(focused)}`);

      await group(page, "Once").locator("tr", { hasText: "Focus" }).click();
      await panel(page).getByRole("button", { name: "Delete transfer…" }).click();
      const dialog = page.getByRole("alertdialog");
      await dialog.getByText("Your plan now:").waitFor({ timeout: STEP_TIMEOUT_MS });
      await tabAround('[role="alertdialog"]');
      await page.keyboard.press("Escape");
      check((await dialog.count()) === 0, "Escape did not close the dialog");
      check((await panel(page).count()) === 1, "Escape closed the panel too");
      focused = await page.evaluate(() => document.activeElement?.textContent);
      check(focused === "Delete transfer…", `after the dialog the focus is on ${JSON.stringify(focused)}`);
      await page.keyboard.press("Escape");
      check((await panel(page).count()) === 0, "the second Escape did not close the panel");
      await invoke("delete_transfer", {
        itemId: (await invoke("list_transfers")).find((t) => t.label === "Focus").id,
      });
    },
  ],
  [
    "deleting a transfer shows what changes, with Cancel focused, and removes it",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      const month = monthFromNow(1);
      await invoke("create_transfer", {
        body: {
          label: "Gift",
          from_account_id: ids.Wallet,
          to_account_id: ids.Savings,
          frequency: "once",
          amount: 75,
          start_month: month.key,
        },
      });
      await openTransfers(page, address);
      await group(page, "Once").locator("tr", { hasText: "Gift" }).click();
      await panel(page).getByRole("button", { name: "Delete transfer…" }).click();
      const dialog = page.getByRole("alertdialog");
      await dialog.getByText('Delete "Gift"?').waitFor({ timeout: STEP_TIMEOUT_MS });
      const focused = await page.evaluate(() => document.activeElement?.textContent);
      check(focused === "Cancel", `the focus is on ${JSON.stringify(focused)}`);
      await dialog.getByText("Your plan now:").waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the delete preview");
      const sentences = await dialog.locator(".delete-text").allTextContents();
      const expected = [
        `Move $75.00 from Wallet to Savings in ${month.long}.`,
        `No Gift transfer in ${month.long}.`,
        "This cannot be undone.",
      ];
      check(
        JSON.stringify(sentences) === JSON.stringify(expected),
        `the dialog reads ${JSON.stringify(sentences)}`,
      );
      const money = await dialog.locator(".delete-money-line").allTextContents();
      check(
        money.some((line) =>
          new RegExp(
            `^Wallet at the end of ${month.long}: \\$[\\d,.]+ instead of \\$[\\d,.]+ \\(\\$75\\.00 more\\)\\.$`,
          ).test(line),
        ),
        `the money lines read ${JSON.stringify(money)}`,
      );

      await dialog.getByRole("button", { name: "Delete Gift" }).click();
      await notice(page, "Transfer deleted");
      check((await page.getByRole("alertdialog").count()) === 0, "the dialog stayed open");
      check(
        (await group(page, "Once").locator("tr", { hasText: "Gift" }).count()) === 0,
        "Gift is still listed",
      );
    },
  ],
  [
    "a transfer's month is picked from this month to the forecast's last; one stored outside says the forecast does not count it",
    async ({ page, address, invoke, commands }) => {
      const ids = await accounts(invoke);
      await openTransfers(page, address);
      await page.getByRole("button", { name: "+ Add transfer" }).click();
      await choose(page, "From", "Wallet");
      await choose(page, "To", "Savings");
      await field(page, "Amount").locator("input").fill("500");
      await panel(page).getByRole("textbox", { name: /^Name/ }).fill("Back then");

      // Once: last month cannot be picked, however it is tried.
      const picker = field(page, "Month");
      const menu = picker.locator(".month-picker-menu");
      await picker.locator(".month-picker-button").click();
      await menu.waitFor({ timeout: STEP_TIMEOUT_MS });
      const now = monthFromNow(0);
      const before = monthFromNow(-1);
      if (before.year === now.year) {
        await menu.getByRole("button", { name: before.name.slice(0, 3), exact: true }).click({ force: true });
      }
      await checkAccessibility(page, "the transfer's month picker with months it does not offer");
      const end = Number((await invoke("get_settings")).projection_end_year);
      await checkForecastMonths(menu, end);
      // The arrows moved the month itself; this month again.
      await menu.getByRole("button", { name: "This month" }).click();
      await menu.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });

      // Every month: its start has the same bounds.
      await panel(page).getByRole("button", { name: "Every month" }).click();
      await field(page, "Starting").locator(".month-picker-button").click();
      const startMenu = field(page, "Starting").locator(".month-picker-menu");
      await startMenu.waitFor({ timeout: STEP_TIMEOUT_MS });
      check(await startMenu.getByTitle("Previous year").isDisabled(), "a monthly start can go back a year");
      await page.keyboard.press("Escape");
      await page.keyboard.press("Escape");
      await discardTyped(page);
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      const listed = await invoke("list_transfers", { sandboxId: null });
      check(!listed.some((t) => t.label === "Back then"), "the transfer was stored");
      check(
        !listed.some((t) => t.start_month < now.key && t.frequency === "once"),
        `a one-time transfer was stored before ${now.long}`,
      );

      // Stored in months the forecast does not count.
      const sentBefore = commands.length;
      for (const [label, month, note] of [
        ["Old move", "2023-05-01", `May 2023 has passed, so the forecast does not count this item.`],
        ["Far move", "2226-05-01", `The forecast ends in January ${end}, so it does not count this item.`],
      ]) {
        const stored = await invoke("create_transfer", {
          body: {
            label,
            from_account_id: ids.Wallet,
            to_account_id: ids.Savings,
            frequency: "once",
            amount: 500,
            start_month: month,
          },
        });
        // Stored behind the screen's back: the screen loads its list anew.
        await page.reload({ waitUntil: "load" });
        await openTransfers(page, address);
        await group(page, "Once").locator("tr", { hasText: label }).click();
        await page.getByRole("heading", { name: "Edit transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await settled(panel(page));
        const said = panel(page).locator(".transfer-month-note");
        check((await said.textContent()).includes(note), `beside ${month}: ${await said.textContent()}`);
        await checkAccessibility(page, `the transfer stored for ${month}`);
        await atWindowSizes(page, async (width, height) => {
          await said.scrollIntoViewIfNeeded();
          await checkInWindow(page, said, `at ${width}x${height} the note beside ${month}`);
          const faults = await layoutFaults(page, ".slide-panel .field, .slide-panel .transfer-month-note");
          check(faults.length === 0, `at ${width}x${height}: ${faults.join("; ")}`);
          await shot(page, `transfer-uncounted-${month.slice(0, 4)}-${width}`);
        });
        await page.setViewportSize({ width: 1280, height: 800 });
        // Nothing is previewed for a month no forecast shows.
        check((await panel(page).locator(".transfer-note").count()) === 0, "a preview is shown");
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await invoke("delete_transfer", { itemId: stored.id });
      }
      const sent = commands.slice(sentBefore);
      check(!sent.includes("preview_transfer"), `the page sent ${JSON.stringify(sent)}`);
    },
  ],
  [
    "a refusal of the program reads as a plain sentence: a monthly transfer that ends before it starts",
    async ({ page, address, invoke, commands }) => {
      await newMonthlyTransfer(page, address, invoke);
      await panel(page).getByRole("textbox", { name: "Amount to move" }).fill("50");
      await pickMonth(page, "Starting", monthFromNow(2).long);
      await panel(page).getByRole("radio", { name: "Until a month you choose" }).check();
      await panel(page).locator(".choice-body .month-picker-button").click();
      await page.locator(".month-picker-menu").getByRole("button", { name: "This month" }).click();
      await panel(page).getByRole("button", { name: "Add transfer" }).click();
      const refusal = panel(page).locator(".form-error");
      await refusal.waitFor({ timeout: STEP_TIMEOUT_MS });
      const text = await refusal.textContent();
      check(
        text === "The end month can't be before the start month.",
        `the refusal reads ${JSON.stringify(text)}`,
      );
      check(commands.includes("create_transfer"), `the page sent ${JSON.stringify(commands)}`);
      await atWindowSizes(page, async (width, height) => {
        await checkInWindow(page, refusal, `at ${width}x${height} the refusal`);
        await shot(page, `transfer-refusal-${width}`);
      });
      await page.setViewportSize({ width: 1280, height: 800 });
      await page.keyboard.press("Escape");
      await discardTyped(page);
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "by keyboard alone, a deleted transfer or a removed change hands the focus to what takes its place",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      const monthly = (label) =>
        invoke("create_transfer", {
          body: {
            label,
            from_account_id: ids.Checking,
            to_account_id: ids.Savings,
            frequency: "monthly",
            amount_mode: "fixed",
            amount: 10,
            start_month: monthFromNow(0).key,
          },
        });
      const named = (width) => ["one", "two", "three"].map((n) => `Moving ${n} ${width}`);
      for (const width of [1280, 900]) {
        for (const label of named(width)) await monthly(label);
        const changed = await monthly(`Changed ${width}`);
        for (const offset of [2, 3]) {
          await invoke("set_transfer_change", {
            body: {
              transfer_id: changed.id,
              effective_month: monthFromNow(offset).key,
              kind: "keep",
              value: 100 * offset,
              one_month: true,
            },
          });
        }
      }
      await openTransfers(page, address);
      const rows = group(page, "Every month").locator("tbody tr");
      const row = (label) => rows.filter({ hasText: label });
      await atWindowSizes(page, async (width) => {
        for (const gone of named(width).slice(0, 2)) {
          const after = takesPlace(await rowNames(rows, ".transfer-label"), gone);
          await deleteFromPanel(page, row(gone).getByRole("button", { name: "Edit" }), {
            remove: "Delete transfer…",
            confirm: `Delete ${gone}`,
          });
          await row(gone).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          await checkFocusedWithRing(
            page,
            row(after).getByRole("button", { name: "Edit" }),
            `after deleting ${gone} at ${width}, the Edit of ${after}`,
          );
        }
        // A removed change: the next change's ✕, then, with none left, the row's Edit.
        const changed = row(`Changed ${width}`);
        const removes = changed.getByRole("button", { name: "Remove this change" });
        await pressOnItsOwn(page, removes.first());
        await changed
          .locator(".transfer-change")
          .nth(1)
          .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(page, removes.first(), `after a change removed at ${width}, the next ✕`);
        await pressOnItsOwn(page, removes.first());
        await removes.first().waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          changed.getByRole("button", { name: "Edit" }),
          `after the last change removed at ${width}, the row's Edit`,
        );
        await shot(page, `transfers-focus-after-delete-${width}`);
      });
    },
  ],
  [
    "a From → To cell wraps between words beside a Name cut with …: Savings → Emergency Fund at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      const fund = await invoke("create_account", {
        body: { name: "Emergency Fund", type: "savings", current_balance: 2000 },
      });
      await invoke("create_transfer", {
        body: {
          label: "Top up the emergency fund from savings every month until it holds six months of spending",
          from_account_id: ids.Savings,
          to_account_id: fund.id,
          frequency: "monthly",
          amount_mode: "fixed",
          amount: 100,
          start_month: monthFromNow(0).key,
        },
      });
      await openTransfers(page, address);
      await atWindowSizes(page, async (width, height) => {
        const cell = group(page, "Every month").locator("td", { hasText: "Emergency Fund" }).first();
        await cell.waitFor({ timeout: STEP_TIMEOUT_MS });
        const faults = await brokenWords(page, ".transfer-group td");
        await shot(page, `transfers-from-to-${width}`);
        check(faults.length === 0, `at ${width}x${height}: ${faults.join("; ")}`);
      });
    },
  ],
  [
    "Enter or Space pressed twice 250 ms apart on a one-month change's ✕ removes that change alone, though the keyboard moved on to the next ✕, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      const transfer = await monthlyTransfer(invoke, ids, "Quarterly");
      const changes = async () =>
        (await invoke("list_transfers", { sandboxId: null })).find((t) => t.id === transfer.id).changes ?? [];
      try {
        const row = group(page, "Every month").locator("tr", { hasText: "Quarterly" });
        for (const [width, height] of LAPTOP_SIZES) {
          await page.setViewportSize({ width, height });
          for (const key of ["Enter", " "]) {
            for (const change of await changes())
              await invoke("delete_transfer_change", { itemId: change.id });
            for (const offset of [2, 3, 4, 5]) {
              await keepForOneMonth(invoke, transfer.id, monthFromNow(offset).key);
            }
            await page.goto("about:blank");
            await openTransfers(page, address);
            await row.locator(".transfer-change").nth(3).waitFor({ timeout: STEP_TIMEOUT_MS });
            const remove = row
              .locator(".transfer-change")
              .first()
              .getByRole("button", { name: /^Remove this change/ });
            const name = await remove.getAttribute("aria-label");
            await tabTo(page, remove, name);
            await keyTwice(page, key, () =>
              page.getByRole("button", { name }).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS }),
            );
            const left = await changes();
            check(
              left.length === 3,
              `at ${width}x${height} "${key}" pressed twice on "${name}" left ${left.length} changes stored`,
            );
            check(
              (await row.locator(".transfer-change").count()) === 3,
              `at ${width}x${height} "${key}" pressed twice: the screen shows ${await row.locator(".transfer-change").count()} changes`,
            );
          }
        }
      } finally {
        await invoke("delete_transfer", { itemId: transfer.id });
        await page.setViewportSize({ width: 1280, height: 800 });
      }
    },
  ],
  [
    "a double click on a once transfer's Month, the panel at its top, opens its months, chooses none and leaves the keyboard where a click does, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await accounts(invoke);
      await atLaptopSizes(page, async (at) => {
        await openTransfers(page, address);
        await page.getByRole("button", { name: "+ Add transfer" }).click();
        await panel(page).getByRole("button", { name: "Once", exact: true }).click();
        await panel(page)
          .locator(".field", { has: page.locator(".field-label", { hasText: /^Amount$/ }) })
          .locator("input")
          .fill("500");
        await pickMonth(page, "Month", monthFromNow(3).long);
        const month = panel(page)
          .locator(".field", { has: page.locator(".field-label", { hasText: /^Month$/ }) })
          .locator(".month-picker-button");
        const menu = page.locator(".month-picker-menu");
        await checkDoubleClickKeepsKeyboard(page, {
          control: month,
          fromLeft: 65,
          prepare: () =>
            panel(page).evaluate((box) => {
              for (const el of [box, ...box.querySelectorAll("*")]) if (el.scrollTop > 0) el.scrollTop = 0;
            }),
          opened: () => menu.waitFor({ timeout: STEP_TIMEOUT_MS }),
          text: "",
          undo: async () => {
            await page.keyboard.press("Escape");
            await menu.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          },
          what: `${at} Month, the panel at its top`,
          state: async () => `the field shows ${await month.textContent()}, ${await menu.count()} menu open`,
        });
        await escapeDiscarding(page, panel(page));
      });
    },
  ],
];
