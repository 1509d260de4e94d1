// The Accounts screen against the real program: adding accounts and cards with their follow-up
// panels, the default for bill pay, balances, payment modes, closing, reopening and deleting, the
// layout at the window's two sizes, the keyboard and axe-core. The tests run in order on one data
// folder, each adding what it needs.

import { join } from "node:path";
import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusKeptIn,
  checkFocusRings,
  checkFocusedWithRing,
  checkInWindow,
  checkWhollyShown,
  focusedName,
  settle,
  settledBox,
} from "./harness.mjs";
import {
  arrowTo,
  askDiscardByKeyboard,
  atWindowSizes,
  byMouseAndKeyboard,
  checkFocused,
  checkPanelFocusRings,
  composeInto,
  checkPasteUndo,
  checkRowButtonsApart,
  checkRowPanelFocus,
  confirmByKeyboard,
  deleteFromPanel,
  discardTyped,
  enterWholeInto,
  equityLine,
  failCommand,
  field,
  LAPTOP_SIZES,
  monthFromNow,
  LINE_CREDIT_NOTE,
  notice,
  pressPastNotice,
  openMoreOptions,
  openScreen,
  panel,
  pasteInto,
  readyProgram,
  refuseEnteredWhole,
  refusePastedAmounts,
  refuseOtherDigits,
  refusePercents,
  rowNames,
  settled,
  tabTo,
  takesPlace,
} from "./helpers.mjs";

// Set TALLYROOST_SHOTS to a folder to keep pictures of the screen at both window sizes.
const SHOTS = process.env.TALLYROOST_SHOTS ?? null;

let prepared = false;
async function prepare(invoke) {
  if (prepared) return;
  await readyProgram(invoke);
  prepared = true;
}

async function openAccounts(page, address, invoke) {
  await prepare(invoke);
  await openScreen(page, address, "Accounts");
}

function row(page, name) {
  return page.locator(".accounts-view .data-table tbody tr", {
    has: page.locator(".accounts-name", { hasText: new RegExp(`^${name}$`) }),
  });
}

async function storedAccount(invoke, name) {
  return (await invoke("list_accounts")).find((a) => a.name === name);
}

async function addAccount(page, name, type) {
  await page.getByRole("button", { name: "+ Add account" }).click();
  await panel(page).getByRole("heading", { name: "Add account" }).waitFor({ timeout: STEP_TIMEOUT_MS });
  await panel(page).getByRole("textbox", { name: "Account name" }).fill(name);
  if (type) await panel(page).getByRole("combobox", { name: "Type" }).selectOption(type);
}

// Boxes of the elements matching `selector` that leave the window, cut off their content or overlap.
async function layoutFaults(page, selector) {
  await settle(page);
  return page.evaluate((sel) => {
    const STICKY = ".sticky-actions, .confirm-actions";
    const faults = [];
    const width = document.documentElement.clientWidth;
    // What shows of a box inside a scrolling panel or dialog: the part within its visible area.
    const shown = (el) => {
      const box = el.getBoundingClientRect();
      const clip = el.parentElement?.closest(".panel-body, .confirm-dialog")?.getBoundingClientRect();
      if (!clip) return box;
      const top = Math.max(box.top, clip.top);
      const bottom = Math.min(box.bottom, clip.bottom);
      return { left: box.left, right: box.right, top, bottom, width: bottom > top ? box.width : 0 };
    };
    const boxes = [...document.querySelectorAll(sel)]
      .map((el) => [el, shown(el)])
      .filter(([, box]) => box.width > 0);
    for (const [el, box] of boxes) {
      if (box.left < 0 || box.right > width + 0.5)
        faults.push(`${el.className || el.tagName} leaves the window (${box.left}-${box.right} of ${width})`);
      if (el.scrollWidth > el.clientWidth + 1)
        faults.push(`${el.className || el.tagName} cuts off its content`);
    }
    for (let i = 0; i < boxes.length; i++) {
      for (let j = i + 1; j < boxes.length; j++) {
        const [a, ab] = boxes[i];
        const [b, bb] = boxes[j];
        if (a.contains(b) || b.contains(a)) continue;
        // A box's actions stay in view over the fields that scroll beneath them, on purpose.
        if (Boolean(a.closest(STICKY)) !== Boolean(b.closest(STICKY))) continue;
        const overlap =
          Math.min(ab.right, bb.right) - Math.max(ab.left, bb.left) > 1 &&
          Math.min(ab.bottom, bb.bottom) - Math.max(ab.top, bb.top) > 1;
        if (overlap) faults.push(`${a.className || a.tagName} overlaps ${b.className || b.tagName}`);
      }
    }
    return faults;
  }, selector);
}

const TABLE_PARTS = [
  ".accounts-header .view-title",
  ".accounts-header .btn",
  ".accounts-view .table-wrap",
  ".accounts-view .data-table th",
  ".accounts-badges .badge",
  ".accounts-view .row-actions .btn",
  ".default-account-btn",
  ".closed-accounts-row .btn",
].join(", ");

const BOX_PARTS = [
  ".slide-panel",
  ".slide-panel .panel-title",
  ".slide-panel .field",
  ".slide-panel .btn",
  ".cc-wizard-tile",
  ".end-close-dialog",
  ".end-close-dialog .btn",
  ".end-close-reasons li",
].join(", ");

async function shot(page, name) {
  if (SHOTS) await page.screenshot({ path: join(SHOTS, `accounts-${name}.png`) });
}

export const tests = [
  [
    "the first checking account, with the default toggle on, becomes ★ Default",
    async ({ page, address, invoke, problems }) => {
      await openAccounts(page, address, invoke);
      await page.getByText("Plant your first seed — add a checking account to begin.").waitFor();
      await addAccount(page, "Main checking");
      const toggle = panel(page).getByRole("checkbox", { name: "Use as default account for bill pay" });
      check(await toggle.isChecked(), "the default toggle starts off while no account is the default");
      await panel(page).getByRole("textbox", { name: "Current balance" }).fill("2500");
      await checkAccessibility(page, "the new account panel");
      await panel(page).getByRole("button", { name: "Save account" }).click();
      await notice(page, "Account created");
      await row(page, "Main checking").getByRole("button", { name: "★ Default" }).waitFor();
      const settings = await invoke("get_settings");
      const main = await storedAccount(invoke, "Main checking");
      check(settings.default_account_id === main.id, `the default account is ${settings.default_account_id}`);
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "when making a new account the default fails after it is saved, the form closes and the account is added once",
    async ({ page, address, invoke, commands }) => {
      await openAccounts(page, address, invoke);
      await addAccount(page, "Nest egg", "savings");
      const toggle = panel(page).getByRole("checkbox", { name: "Use as default account for bill pay" });
      check(!(await toggle.isChecked()), "the toggle starts on while another account is the default");
      await panel(page).getByText("Use as default account for bill pay").click();
      await panel(page).getByRole("textbox", { name: "Current balance" }).fill("900");
      const restore = await failCommand(
        page,
        "update_settings",
        "update_settings: sqlite: database is locked",
      );
      await panel(page).getByRole("button", { name: "Save account" }).dblclick();
      await notice(page, "Account created, but it could not be made the default account");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await settled(page.locator(".notification"));
      if (SHOTS) await page.screenshot({ path: join(SHOTS, "accounts-default-failed.png") });
      await restore();
      await row(page, "Nest egg").waitFor({ timeout: STEP_TIMEOUT_MS });
      const stored = (await invoke("list_accounts")).filter((a) => a.name === "Nest egg");
      check(stored.length === 1, `${stored.length} accounts named Nest egg`);
      check(commands.filter((c) => c === "create_account").length === 1, `sent: ${commands.join(", ")}`);
      const main = await storedAccount(invoke, "Main checking");
      check((await invoke("get_settings")).default_account_id === main.id, "the default account changed");
      await row(page, "Nest egg").getByRole("button", { name: "Set default to Nest egg" }).waitFor();
    },
  ],
  [
    "a balance pasted, entered whole or committed by an input method is taken as meant or kept as it came and refused beside it at once: list_accounts holds only what the field showed",
    async ({ page, address, invoke, commands }) => {
      await openAccounts(page, address, invoke);
      await addAccount(page, "Pasted");
      await refusePastedAmounts(page, "Current balance", "Save account", "accounts-paste-refused");
      check(!commands.includes("create_account"), `a refused paste was sent: ${commands.join(", ")}`);
      check(
        (await storedAccount(invoke, "Pasted")) === undefined,
        "an account was stored from a refused paste",
      );

      // A plain amount with the typographic minus, in a field that takes a minus, and one with a
      // dollar sign and a blank are the amounts they show, however they came in.
      const balance = panel(page).getByRole("textbox", { name: "Current balance" });
      for (const [name, enter, entered, shown, stored] of [
        ["Pasted", pasteInto, "\u22121,234.56", "-1,234.56", -1234.56],
        ["Pasted dollars", pasteInto, "$ 1,234.56", "1,234.56", 1234.56],
        ["Entered whole", enterWholeInto, "\u22121,234.56", "-1,234.56", -1234.56],
        ["Composed", composeInto, "$1,234.56", "1,234.56", 1234.56],
      ]) {
        if (name !== "Pasted") await addAccount(page, name);
        await enter(page, balance, entered);
        const held = await balance.inputValue();
        check(held === shown, `the balance field of ${name} shows ${held} for ${entered}`);
        await balance.press("Enter");
        await notice(page, "Account created");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        const saved = (await storedAccount(invoke, name))?.current_balance;
        check(saved === stored, `${name} holds ${saved} for ${entered}`);
      }

      // A credit limit takes no minus sign: a pasted one is kept and refused in words.
      await addAccount(page, "Pasted line", "line_of_credit");
      await refusePastedAmounts(page, "Credit limit", "Save account", "accounts-paste-minus", [
        ["\u22125,000", "Type the amount without a minus sign.", "-5,000"],
      ]);
      check(
        (await storedAccount(invoke, "Pasted line")) === undefined,
        "the line with a minus limit was stored",
      );
    },
  ],
  [
    "digits of other scripts typed key by key or inserted without keys are kept and refused at once; a paste the balance rewrites is one step of undo and redo, and list_accounts holds what the field shows",
    async ({ page, address, invoke, commands }) => {
      await openAccounts(page, address, invoke);
      await addAccount(page, "Other digits");
      const balance = panel(page).getByRole("textbox", { name: "Current balance" });
      await refuseOtherDigits(page, {
        input: balance,
        said: field(page, "Current balance").locator(".field-error"),
        save: panel(page).getByRole("button", { name: "Save account" }),
      });
      check(
        !commands.includes("create_account"),
        `digits of another script were sent: ${commands.join(", ")}`,
      );
      const held = await checkPasteUndo(page, balance);
      await balance.press("Enter");
      await notice(page, "Account created");
      const saved = (await storedAccount(invoke, "Other digits"))?.current_balance;
      check(held === "12" && saved === 12, `the field showed ${held} and the account holds ${saved}`);
    },
  ],
  [
    "a new fixed card goes on to its payment bill with the suggested $25.00",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      await addAccount(page, "Visa", "credit_card");
      const add = panel(page).getByRole("button", { name: "Add card →" });
      check(await add.isDisabled(), "Add card is enabled before a payment style is chosen");
      await panel(page)
        .getByRole("radio", { name: /Fixed monthly payment/ })
        .click();
      await panel(page).getByRole("textbox", { name: "Current balance" }).fill("800");
      await panel(page).getByRole("textbox", { name: "Interest rate / APR (%)" }).fill("24.99");
      await checkAccessibility(page, "the new card setup");
      await add.click();
      await notice(page, "Account created");
      await panel(page).getByRole("heading", { name: "Set up payment bill" }).waitFor();
      await panel(page)
        .getByText("Suggested: $25.00, about 2% of the balance. Change it to what you will pay.")
        .waitFor();
      const amount = panel(page).getByRole("textbox", { name: "Monthly payment amount" });
      check((await amount.inputValue()) === "25", `the amount starts at ${await amount.inputValue()}`);
      await checkAccessibility(page, "the payment-bill setup");
      await panel(page).getByRole("button", { name: "Create payment bill" }).click();
      await notice(page, "Payment bill updated");
      await panel(page).waitFor({ state: "detached" });
      await row(page, "Visa").getByText("Fixed $25.00").waitFor();
      const visa = await storedAccount(invoke, "Visa");
      check(visa.interest_rate === 0.2499, `the stored rate is ${visa.interest_rate}`);
    },
  ],
  [
    "a card's payment amount pasted, entered whole or committed by an input method is taken as meant or kept and refused at once: the payment bill stored is what the field showed",
    async ({ page, address, invoke, commands }) => {
      await openAccounts(page, address, invoke);
      await addAccount(page, "Store card", "credit_card");
      await panel(page)
        .getByRole("radio", { name: /Fixed monthly payment/ })
        .click();
      await panel(page).getByRole("textbox", { name: "Current balance" }).fill("600");
      await panel(page).getByRole("button", { name: "Add card →" }).click();
      await notice(page, "Account created");
      await panel(page).getByRole("heading", { name: "Set up payment bill" }).waitFor();
      const sent = commands.length;
      const amount = panel(page).getByRole("textbox", { name: "Monthly payment amount" });
      const create = panel(page).getByRole("button", { name: "Create payment bill" });
      await refuseEnteredWhole(page, {
        input: amount,
        said: field(page, "Monthly payment amount").locator(".field-error"),
        save: create,
      });
      check(
        !commands.slice(sent).includes("update_account"),
        `a refused payment was sent: ${commands.slice(sent).join(", ")}`,
      );
      await enterWholeInto(page, amount, "$1,234.56");
      check((await amount.inputValue()) === "1,234.56", `the amount shows ${await amount.inputValue()}`);
      await create.click();
      await notice(page, "Payment bill updated");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      const card = await storedAccount(invoke, "Store card");
      const bills = (await invoke("list_bills")).filter((b) => b.pay_to_account_id === card.id);
      check(
        bills.length === 1 && bills[0].default_amount === 1234.56,
        `the card's payment bills are ${JSON.stringify(bills.map((b) => b.default_amount))}`,
      );
    },
  ],
  [
    "at 1366x768 and 900x600, by mouse and by keyboard, each way of paying a new card brings its first field wholly into view, by keyboard with the focus; a line of credit's first field shows too",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      const styles = [/Pay it off each month/, /Fixed monthly payment/, /Minimum payment/];
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        for (const style of styles) {
          const at = `${how}, ${style.source}`;
          await addAccount(page, "Unseen card", "credit_card");
          const tile = panel(page).getByRole("radio", { name: style });
          if (byKeyboard) {
            await arrowTo(page, tile, `the tile ${style.source}`);
            await page.keyboard.press("Enter");
          } else {
            await tile.click();
          }
          const balance = panel(page).getByRole("textbox", { name: "Current balance", exact: true });
          await checkWhollyShown(
            page,
            panel(page).locator(".field", {
              has: page.getByRole("textbox", { name: "Current balance", exact: true }),
            }),
            `${at}: the Current balance field`,
          );
          if (byKeyboard) await checkFocusedWithRing(page, balance, `${at}: Current balance`);
          await shot(page, `new-card-style-${how.replace(/ /g, "-")}-${styles.indexOf(style)}`);
          await page.keyboard.press("Escape");
          await discardTyped(page);
          await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        }
        // A line of credit's fields start right under the type.
        await addAccount(page, "Unseen line", "line_of_credit");
        const drawn = panel(page).getByRole("textbox", { name: "Current balance drawn" });
        await checkWhollyShown(
          page,
          panel(page).locator(".field", {
            has: page.getByRole("textbox", { name: "Current balance drawn" }),
          }),
          `${how}: Current balance drawn`,
        );
        await page.keyboard.press("Escape");
        await discardTyped(page);
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
      check((await storedAccount(invoke, "Unseen card")) === undefined, "a card was stored");
    },
  ],
  [
    "at 1366x768 and 900x600, a double click on a new card's way of paying chooses that way: the second press, landing where the fields brought into view moved the tiles, chooses nothing",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      const names = ["Pay it off each month", "Fixed monthly payment", "Minimum payment"];
      for (const size of [
        { width: 1366, height: 768 },
        { width: 900, height: 600 },
      ]) {
        await page.setViewportSize(size);
        for (const name of names) {
          const at = `${size.width}x${size.height}, ${name}`;
          await addAccount(page, "Twice card", "credit_card");
          const tile = panel(page).getByRole("radio", { name: new RegExp(`^${name}`) });
          await tile.scrollIntoViewIfNeeded();
          const box = await settledBox(tile);
          const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
          await page.mouse.click(x, y);
          await page.waitForTimeout(150);
          await page.mouse.click(x, y, { clickCount: 2 });
          await settle(page);
          const chosen = await panel(page)
            .getByRole("radio")
            .evaluateAll((tiles) =>
              tiles.filter((t) => t.getAttribute("aria-checked") === "true").map((t) => t.textContent),
            );
          check(
            chosen.length === 1 && chosen[0].includes(name),
            `${at}: a double click left ${chosen.length === 0 ? "no way" : chosen.map((c) => `"${c}"`).join(", ")} chosen`,
          );
          await page.keyboard.press("Escape");
          await discardTyped(page);
          await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        }
      }
      check((await storedAccount(invoke, "Twice card")) === undefined, "a card was stored");
    },
  ],
  [
    "at 1366x768 and 900x600, a new card's ways of paying are one Tab stop, the arrows move through them and choose, and Enter on one gives Current balance the keyboard",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      const names = ["Pay it off each month", "Fixed monthly payment", "Minimum payment"];
      const tile = (name) => panel(page).getByRole("radio", { name: new RegExp(`^${name}`) });
      const balance = panel(page).getByRole("textbox", { name: "Current balance", exact: true });
      const checked = async () =>
        panel(page)
          .getByRole("radio", { checked: true })
          .evaluateAll((tiles) => tiles.map((t) => t.textContent));
      for (const [width, height] of LAPTOP_SIZES) {
        const at = `at ${width}x${height}`;
        await page.setViewportSize({ width, height });
        await addAccount(page, "Keyed card", "credit_card");
        // None chosen: Tab stops at the first way, and the next Tab leaves the group.
        await tabTo(page, tile(names[0]), `${at} the first way`);
        await checkFocusedWithRing(page, tile(names[0]), `${at} the first way, by Tab`);
        check((await checked()).length === 0, `${at} a way was chosen by Tab: ${await checked()}`);
        await page.keyboard.press("Tab");
        await checkFocusedWithRing(page, balance, `${at} Tab from the first way: Current balance`);
        await page.keyboard.press("Shift+Tab");
        await checkFocusedWithRing(page, tile(names[0]), `${at} Shift+Tab back: the first way`);
        // The arrows move and choose, round at either end; the keyboard stays in the group.
        for (const [key, name] of [
          ["ArrowRight", names[1]],
          ["ArrowDown", names[2]],
          ["ArrowRight", names[0]],
          ["ArrowLeft", names[2]],
          ["ArrowUp", names[1]],
        ]) {
          await page.keyboard.press(key);
          await checkFocusedWithRing(page, tile(name), `${at} after ${key}, ${name}`);
          const chosen = await checked();
          check(
            chosen.length === 1 && chosen[0].includes(name),
            `${at} after ${key} the chosen way is ${JSON.stringify(chosen)}`,
          );
          await checkInWindow(page, tile(name), `${at} after ${key}, ${name}`);
        }
        await checkAccessibility(page, `the new card's ways of paying chosen by arrows at ${width}`);
        // Back into the group, Tab stops at the chosen way.
        await page.keyboard.press("Tab");
        await checkFocused(page, balance, `${at} Tab from the chosen way: Current balance`);
        await page.keyboard.press("Shift+Tab");
        await checkFocusedWithRing(page, tile(names[1]), `${at} Shift+Tab back: the chosen way`);
        // Enter on the chosen way: its fields come into view with the keyboard on Current balance.
        await page.keyboard.press("Enter");
        await checkFocusedWithRing(page, balance, `${at} after Enter on ${names[1]}: Current balance`);
        await checkWhollyShown(
          page,
          panel(page).locator(".field", {
            has: page.getByRole("textbox", { name: "Current balance", exact: true }),
          }),
          `${at} after Enter, the Current balance field`,
        );
        await page.keyboard.press("Escape");
        await discardTyped(page);
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      }
      check((await storedAccount(invoke, "Keyed card")) === undefined, "a card was stored");
      await page.setViewportSize({ width: 1280, height: 800 });
    },
  ],
  [
    'at 1366x768 and 900x600, a new fixed card\'s payment bill is created by a click on its button while "Account created" shows: the notice stands clear of the panel',
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      for (const [width, height] of LAPTOP_SIZES) {
        await page.setViewportSize({ width, height });
        const name = `Quick card ${width}`;
        await addAccount(page, name, "credit_card");
        await panel(page)
          .getByRole("radio", { name: /Fixed monthly payment/ })
          .click();
        await panel(page).getByRole("textbox", { name: "Current balance" }).fill("1500");
        await panel(page).getByRole("button", { name: "Add card →" }).click();
        await panel(page).getByRole("heading", { name: "Set up payment bill" }).waitFor();
        const create = panel(page).getByRole("button", { name: "Create payment bill" });
        await settledBox(create);
        await pressPastNotice(page, "mouse", create, `at ${width}x${height}`);
        const card = await storedAccount(invoke, name);
        check(
          card.cc_fixed_amount === 30,
          `at ${width}x${height} the payment stored is ${card.cc_fixed_amount}`,
        );
      }
      await page.setViewportSize({ width: 1280, height: 800 });
    },
  ],
  [
    "Skip for now asks before dropping a typed payment; Escape closes only the question",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      await addAccount(page, "Discover", "credit_card");
      await panel(page)
        .getByRole("radio", { name: /Fixed monthly payment/ })
        .click();
      await panel(page).getByRole("textbox", { name: "Current balance" }).fill("900");
      await panel(page).getByRole("button", { name: "Add card →" }).click();
      await notice(page, "Account created");
      await panel(page).getByRole("heading", { name: "Set up payment bill" }).waitFor();
      await panel(page).getByRole("textbox", { name: "Monthly payment amount" }).fill("640");
      await askDiscardByKeyboard(page, "Skip for now", "the payment bill's setup");
      await page.keyboard.press("Enter");
      await discardTyped(page);
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      const bills = await invoke("list_bills");
      const card = await storedAccount(invoke, "Discover");
      check(
        !bills.some((b) => b.pay_to_account_id === card.id && b.default_amount === 640),
        "the typed payment was stored",
      );
    },
  ],
  [
    "a new pay-in-full card with a balance goes on to its statement setup",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      await addAccount(page, "Amex", "credit_card");
      await panel(page)
        .getByRole("radio", { name: /Pay it off each month/ })
        .click();
      await panel(page).getByRole("textbox", { name: "Current balance" }).fill("300");
      await panel(page)
        .getByRole("combobox", { name: "Autopay from" })
        .selectOption({ label: "Main checking" });
      await panel(page).getByRole("button", { name: "Add card →" }).click();
      await panel(page).getByRole("heading", { name: "Statement setup" }).waitFor();
      await checkAccessibility(page, "the statement setup");
      await panel(page).getByRole("button", { name: "Done" }).click();
      await notice(page, "Statement set up");
      await panel(page).waitFor({ state: "detached" });
      await row(page, "Amex").getByText("Pays in full").waitFor();
    },
  ],
  [
    "Close… on an account a bill uses lists the bill and the fix; OK gives the focus back",
    async ({ page, address, invoke }) => {
      await prepare(invoke);
      const pot = await invoke("create_account", {
        body: { name: "Bills pot", type: "savings", current_balance: 0 },
      });
      await invoke("create_bill", {
        body: {
          label: "Rent",
          default_amount: 900,
          start_month: monthFromNow(0).key,
          pay_from_account_id: pot.id,
        },
      });
      await openAccounts(page, address, invoke);
      const opener = row(page, "Bills pot").getByRole("button", { name: /^Close .*…$/ });
      await opener.click();
      const dialog = page.locator(".end-close-dialog");
      await dialog.getByText("This bill is still paid from Bills pot:").waitFor();
      const text = await dialog.locator(".end-close-reasons").textContent();
      check(
        text ===
          "This bill is still paid from Bills pot: Rent. On the Bills page, choose another account for this bill, or end the bill.",
        `the reasons read ${JSON.stringify(text)}`,
      );
      check((await focusedName(page)) === "OK", `the focus is on ${await focusedName(page)}`);
      await checkAccessibility(page, "the close check");
      await dialog.getByRole("button", { name: "OK" }).click();
      await dialog.waitFor({ state: "detached" });
      check(await opener.evaluate((b) => b === document.activeElement), "the focus did not return to Close…");
    },
  ],
  [
    "Close… on an account transfers use lists them as transfers, with the Transfers page in the fix",
    async ({ page, address, invoke }) => {
      await prepare(invoke);
      const sweep = await invoke("create_account", {
        body: { name: "Sweep", type: "checking", current_balance: 0 },
      });
      const savings = await invoke("create_account", {
        body: { name: "High-Yield Savings", type: "savings", current_balance: 0 },
      });
      const next = monthFromNow(1);
      await invoke("create_transfer", {
        body: {
          label: "To High-Yield Savings",
          from_account_id: sweep.id,
          to_account_id: savings.id,
          frequency: "monthly",
          amount_mode: "fixed",
          amount: 200,
          start_month: monthFromNow(0).key,
        },
      });
      await invoke("create_transfer", {
        body: {
          label: "Tax refund",
          from_account_id: sweep.id,
          to_account_id: savings.id,
          frequency: "once",
          amount: 900,
          start_month: next.key,
        },
      });
      await invoke("create_one_time_expense", {
        body: { label: "Laptop", amount: 1100, planned_month: next.key, pay_from_account_id: savings.id },
      });
      await openAccounts(page, address, invoke);
      const opener = row(page, "High-Yield Savings").getByRole("button", { name: /^Close .*…$/ });
      await opener.click();
      const dialog = page.locator(".end-close-dialog");
      await dialog.getByText("These transfers still use High-Yield Savings:").waitFor();
      const reasons = await dialog.locator(".end-close-reasons li").allTextContents();
      const expected = [
        `This event still uses High-Yield Savings: Laptop, planned for ${next.long}. On the Events page, choose another account for this event, or delete the event.`,
        `These transfers still use High-Yield Savings: To High-Yield Savings, a monthly transfer · Tax refund, a transfer planned for ${next.long}. On the Transfers page, choose another account for each transfer, or end or delete it.`,
      ];
      check(
        JSON.stringify(reasons) === JSON.stringify(expected),
        `the reasons read ${JSON.stringify(reasons)}`,
      );
      await checkAccessibility(page, "the close check with transfers");
      await shot(page, "close-check-transfers");
      await page.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached" });
      check(await opener.evaluate((b) => b === document.activeElement), "the focus did not return to Close…");
    },
  ],
  [
    "an unused empty account closes into Closed accounts, and Reopen brings it back",
    async ({ page, address, invoke }) => {
      await prepare(invoke);
      await invoke("create_account", { body: { name: "Old savings", type: "savings", current_balance: 0 } });
      await openAccounts(page, address, invoke);
      await row(page, "Old savings")
        .getByRole("button", { name: /^Close .*…$/ })
        .click();
      const dialog = page.locator(".end-close-dialog");
      await dialog.getByRole("button", { name: "Close account" }).waitFor();
      await checkAccessibility(page, "the close dialog");
      await dialog.getByRole("button", { name: "Close account" }).click();
      await notice(page, "Old savings is closed. Its history stays.");
      await row(page, "Old savings").waitFor({ state: "detached" });
      const closed = page.locator(".closed-accounts-row", { hasText: "Old savings" });
      await closed.waitFor();
      await closed.getByRole("button", { name: "Reopen" }).click();
      await notice(page, "Old savings is open again. Update its balance on the Dashboard.");
      await row(page, "Old savings").waitFor();
      await closed.waitFor({ state: "detached" });
    },
  ],
  [
    "Delete… in the edit panel shows the preview, and deleting notifies Account deleted",
    async ({ page, address, invoke }) => {
      await prepare(invoke);
      await invoke("create_account", { body: { name: "Spare", type: "checking", current_balance: 0 } });
      await openAccounts(page, address, invoke);
      await row(page, "Spare").click();
      await panel(page).getByRole("heading", { name: "Edit account" }).waitFor();
      await panel(page).getByText("Usually “Close” is what you want.", { exact: false }).waitFor();
      await panel(page).getByRole("button", { name: "Delete…" }).click();
      const dialog = page.getByRole("alertdialog");
      await dialog.getByText('Delete "Spare"?').waitFor();
      await dialog
        .getByText(
          "This cannot be undone. You could add the account again, but its balance history would not come back.",
        )
        .waitFor();
      await checkAccessibility(page, "the account's delete preview");
      await dialog.getByRole("button", { name: "Delete Spare" }).click();
      await notice(page, "Account deleted");
      await dialog.waitFor({ state: "detached" });
      await panel(page).waitFor({ state: "detached" });
      await row(page, "Spare").waitFor({ state: "detached" });
      check((await storedAccount(invoke, "Spare")) === undefined, "Spare is still stored");
    },
  ],
  [
    "Change mode to minimum updates the badge",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      await row(page, "Visa").getByRole("button", { name: "Change mode" }).click();
      await panel(page).getByRole("heading", { name: "Change payment mode" }).waitFor();
      const fixed = panel(page).getByRole("textbox", { name: "Fixed monthly payment" });
      check((await fixed.inputValue()) === "25", `the fixed amount starts at ${await fixed.inputValue()}`);
      await panel(page).getByRole("combobox", { name: "Payment mode" }).selectOption("minimum");
      await checkAccessibility(page, "the payment mode panel");
      await panel(page).getByRole("button", { name: "Change mode" }).click();
      await notice(page, "Payment mode updated");
      await panel(page).waitFor({ state: "detached" });
      await row(page, "Visa").getByText("Minimum", { exact: true }).waitFor();
    },
  ],
  [
    "at 1280x800 and 900x600 each row's buttons name their account, and the panel opened from a row gives the focus back to its Edit, by mouse and by keyboard",
    async ({ page, address, invoke }) => {
      await prepare(invoke);
      const card = { type: "credit_card", current_balance: 300, cc_payment_type: "minimum" };
      for (const [name, body] of [
        ["Alpha checking", { type: "checking", current_balance: 100 }],
        ["Beta savings", { type: "savings", current_balance: 200 }],
        ["Gamma card", card],
        ["Delta card", card],
        ["Shut one", { type: "checking", current_balance: 0 }],
        ["Shut two", { type: "savings", current_balance: 0 }],
      ]) {
        const { id } = await invoke("create_account", { body: { name, ...body } });
        if (name.startsWith("Shut")) await invoke("close_account", { accountId: id });
      }
      await openAccounts(page, address, invoke);
      await atWindowSizes(page, async (width) => {
        const at = `Accounts at ${width}`;
        const names = await checkRowButtonsApart(page.locator(".accounts-view .data-table tbody tr"), at);
        for (const name of [
          "Update balance of Alpha checking",
          "Set default to Beta savings",
          "Change mode of Gamma card",
          "Edit Delta card",
          "Close Beta savings…",
        ]) {
          check(names.includes(name), `${at} no button is named ${name}: ${JSON.stringify(names)}`);
        }
        const reopen = await checkRowButtonsApart(page.locator(".closed-accounts-row"), `${at}, closed`);
        check(reopen.includes("Reopen Shut two"), `${at} the closed accounts' buttons: ${reopen}`);
        await checkAccessibility(page, at);
        await checkRowPanelFocus(page, {
          spot: row(page, "Beta savings").locator(".accounts-name"),
          control: row(page, "Beta savings").getByRole("button", { name: "Edit Beta savings" }),
          close: "Cancel",
          what: `${at}, the edit panel of Beta savings`,
        });
      });
    },
  ],
  [
    "a savings rate typed as 4.25 is stored as 0.0425 and shown as 4.25 again",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      await addAccount(page, "High yield", "savings");
      const toggle = panel(page).getByRole("checkbox", { name: "Use as default account for bill pay" });
      check(!(await toggle.isChecked()), "the default toggle starts on while an account is the default");
      await panel(page)
        .getByRole("button", { name: /^More options: interest rate/ })
        .click();
      await panel(page).getByRole("textbox", { name: "Annual interest rate (%)" }).fill("4.25");
      await panel(page).getByRole("button", { name: "Save account" }).click();
      await notice(page, "Account created");
      const stored = await storedAccount(invoke, "High yield");
      check(stored.interest_rate === 0.0425, `the stored rate is ${stored.interest_rate}`);
      await row(page, "High yield").getByRole("button", { name: "Edit" }).click();
      const rate = panel(page).getByRole("textbox", { name: "Annual interest rate (%)" });
      check((await rate.inputValue()) === "4.25", `the rate field reads ${await rate.inputValue()}`);
      await checkAccessibility(page, "the edit account panel");
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached" });
    },
  ],
  [
    "a rate typed as 4,25, 2,5, 1.234,56 or 1e3 stays as typed and is refused in its field; the stored rate stays",
    async ({ page, address, invoke, commands }) => {
      await prepare(invoke);
      await invoke("create_account", {
        body: { name: "Rainy day", type: "savings", current_balance: 5000, interest_rate: 0.02 },
      });
      await openAccounts(page, address, invoke);
      await row(page, "Rainy day").getByRole("button", { name: "Edit" }).click();
      const rate = panel(page).getByRole("textbox", { name: "Annual interest rate (%)" });
      check((await rate.inputValue()) === "2", `the rate field reads ${await rate.inputValue()}`);
      await refusePercents(page, "Annual interest rate", "Save account", "accounts-rate-refused");
      await checkAccessibility(page, "the edit account panel refusing a rate");
      check(!commands.includes("update_account"), `sent: ${commands.join(", ")}`);
      const stored = await storedAccount(invoke, "Rainy day");
      check(stored.interest_rate === 0.02, `the stored rate is ${stored.interest_rate}`);

      await rate.fill("4.25");
      await panel(page).getByRole("button", { name: "Save account" }).click();
      await notice(page, "Account updated");
      const saved = await storedAccount(invoke, "Rainy day");
      check(saved.interest_rate === 0.0425, `the saved rate is ${saved.interest_rate}`);
    },
  ],
  [
    "at 1280x800 and 900x600 an emptied savings rate or card limit is cleared: stored as none, shown empty, no interest in the forecast",
    async ({ page, address, invoke }) => {
      await prepare(invoke);
      // Added before the screen loads: one savings account at 5 % and one card with a limit for
      // each window size.
      for (const width of [1280, 900]) {
        await invoke("create_account", {
          body: { name: `Nest egg ${width}`, type: "savings", current_balance: 10000, interest_rate: 5 },
        });
        await invoke("create_account", {
          body: {
            name: `Limit card ${width}`,
            type: "credit_card",
            current_balance: 300,
            credit_limit: 5000,
            interest_rate: 0.2,
          },
        });
      }
      await openAccounts(page, address, invoke);
      await atWindowSizes(page, async (width, height) => {
        const size = `${width}x${height}`;
        const nest = `Nest egg ${width}`;
        const card = `Limit card ${width}`;
        const nestId = (await storedAccount(invoke, nest)).id;
        const earned = async () => {
          const { months } = await invoke("project", { req: {} });
          return Object.values(months).reduce((sum, m) => sum + (m.interest_applied?.[nestId] ?? 0), 0);
        };
        check((await earned()) > 0, `at ${size} the forecast credits no interest at 5 %`);

        await row(page, nest).getByRole("button", { name: "Edit" }).click();
        const rate = panel(page).getByRole("textbox", { name: "Annual interest rate (%)" });
        check(
          (await rate.inputValue()) === "5",
          `at ${size} the rate field reads ${await rate.inputValue()}`,
        );
        await rate.fill("");
        await checkAccessibility(page, `the edit panel with an emptied rate at ${size}`);
        await shot(page, `${size}-rate-emptied`);
        await panel(page).getByRole("button", { name: "Save account" }).click();
        await notice(page, "Account updated");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        const saved = await storedAccount(invoke, nest);
        check(saved.interest_rate === null, `at ${size} the stored rate is ${saved.interest_rate}`);
        check((await earned()) === 0, `at ${size} the forecast still credits ${await earned()} of interest`);
        await row(page, nest).getByRole("button", { name: "Edit" }).click();
        await openMoreOptions(page);
        check(
          (await rate.inputValue()) === "",
          `at ${size} the reopened rate reads ${await rate.inputValue()}`,
        );
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });

        await row(page, card).getByRole("button", { name: "Edit" }).click();
        const limit = panel(page).getByRole("textbox", { name: "Credit limit" });
        check(
          (await limit.inputValue()) === "5000",
          `at ${size} the limit reads ${await limit.inputValue()}`,
        );
        await limit.fill("");
        await panel(page).getByRole("button", { name: "Save account" }).click();
        await notice(page, "Account updated");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        const cleared = await storedAccount(invoke, card);
        check(cleared.credit_limit === null, `at ${size} the stored limit is ${cleared.credit_limit}`);
        check(cleared.interest_rate === 0.2, `at ${size} the card's rate became ${cleared.interest_rate}`);
        await row(page, card).getByRole("button", { name: "Edit" }).click();
        check(
          (await limit.inputValue()) === "",
          `at ${size} the reopened limit reads ${await limit.inputValue()}`,
        );
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
      await page.setViewportSize({ width: 1280, height: 800 });
    },
  ],
  [
    "a line of credit's balance refuses a minus sign in words in the new line's form, the edit form and the balance update, by mouse and by keyboard at 1366x768 and 900x600",
    async ({ page, address, invoke, commands }) => {
      await prepare(invoke);
      const payer =
        (await invoke("list_accounts")).find((a) => a.type === "checking") ??
        (await invoke("create_account", {
          body: { name: "Line payer", type: "checking", current_balance: 0 },
        }));
      const line = equityLine(payer.id);
      if ((await storedAccount(invoke, line.name)) === undefined)
        await invoke("create_account", { body: line });
      await openAccounts(page, address, invoke);
      const places = [
        ["the new line's form", "+ Add account", "Current balance drawn", "Save account", "create_account"],
        ["the edit form", "Edit", "Current balance drawn", "Save account", "update_account"],
        ["the balance update", "Update balance", "Current balance", "Update balance", "update_balance"],
      ];
      await byMouseAndKeyboard(page, async ({ width, byKeyboard, how }) => {
        for (const [what, open, label, save, command] of places) {
          const where = `${what} ${how}`;
          const opener =
            open === "+ Add account"
              ? page.getByRole("button", { name: open })
              : row(page, line.name).getByRole("button", { name: open });
          const balance = panel(page).getByRole("textbox", { name: label });
          const button = panel(page).getByRole("button", { name: save });
          if (byKeyboard) {
            await tabTo(page, opener, `${open} of ${where}`);
            await page.keyboard.press("Enter");
          } else {
            await opener.click();
          }
          if (open === "+ Add account") {
            await panel(page).getByRole("textbox", { name: "Account name" }).fill("Cabin line");
            await panel(page).getByRole("combobox", { name: "Type" }).selectOption("line_of_credit");
          }
          if (byKeyboard) {
            await tabTo(page, balance, `${label} of ${where}`);
          } else {
            await balance.click();
          }
          await page.keyboard.press("Control+A");
          await page.keyboard.type("-100");
          const said = panel(page).locator(".card-credit-note");
          await said
            .waitFor({ timeout: STEP_TIMEOUT_MS })
            .catch(() => check(false, `${where} says nothing of -100`));
          check((await said.textContent()) === LINE_CREDIT_NOTE, `${where} says ${await said.textContent()}`);
          await checkInWindow(page, said, `the note of ${where}`);
          if (byKeyboard) await shot(page, `line-minus-${what.split(" ")[1]}-${width}`);
          check(await button.isDisabled(), `${save} of ${where} can be pressed with -100`);
          if (byKeyboard) await balance.press("Enter");
          else await button.click({ force: true });
          check((await balance.inputValue()) === "-100", `${where} holds ${await balance.inputValue()}`);
          await checkAccessibility(page, where);
          await page.keyboard.press("Escape");
          await discardTyped(page);
          await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          check(!commands.includes(command), `${where} sent ${command}`);
        }
      });
      const stored = await storedAccount(invoke, line.name);
      check(stored.current_balance === line.current_balance, `the line holds ${stored.current_balance}`);
      check((await storedAccount(invoke, "Cabin line")) === undefined, "a line owing -100 was added");
    },
  ],
  [
    "an overdrawn account stays negative in the table, the balance update and the edit form",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      await row(page, "Main checking").getByRole("button", { name: "Update balance" }).click();
      await panel(page).getByRole("heading", { name: "Update balance" }).waitFor();
      await checkAccessibility(page, "the balance panel");
      await panel(page).getByRole("textbox", { name: "Current balance" }).fill("-120.50");
      await panel(page).getByRole("button", { name: "Update balance" }).click();
      await notice(page, "Balance updated");
      const cell = row(page, "Main checking").locator(".negative", { hasText: "-$120.50" });
      await cell.waitFor();
      check(
        (await storedAccount(invoke, "Main checking")).current_balance === -120.5,
        "the stored balance lost its sign",
      );

      await row(page, "Main checking").getByRole("button", { name: "Edit" }).click();
      const balance = panel(page).getByRole("textbox", { name: "Current balance" });
      check((await balance.inputValue()) === "-120.5", `the form shows ${await balance.inputValue()}`);
      await panel(page).getByRole("button", { name: "Save account" }).click();
      await notice(page, "Account updated");
      const after = await storedAccount(invoke, "Main checking");
      check(after.current_balance === -120.5, `after the edit the balance is ${after.current_balance}`);
      check((await invoke("get_settings")).default_account_id === after.id, "the edit cleared the default");
    },
  ],
  [
    "a line of credit's interest bill turns off with No on edit and back on with Yes",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      const payer = await storedAccount(invoke, "Main checking");
      const heloc = await invoke("create_account", {
        body: {
          name: "HELOC",
          type: "line_of_credit",
          current_balance: 12000,
          interest_rate: 0.085,
          loc_payment_type: "interest_only",
          cc_payment_account_id: payer.id,
        },
      });
      const cabin = await invoke("create_account", {
        body: { name: "Cabin line", type: "line_of_credit", current_balance: 4000, interest_rate: 0.09 },
      });
      const billInto = async (id) => (await invoke("list_bills")).find((b) => b.pay_to_account_id === id);
      const monthAmount = async (id) => {
        const bill = (await invoke("this_month", {})).bills.find((b) => b.pay_to_account_id === id);
        return bill?.amount ?? bill?.display_amount ?? null;
      };
      check(
        (await monthAmount(heloc.id)) === 85,
        `the interest this month is ${await monthAmount(heloc.id)}`,
      );
      await page.reload({ waitUntil: "load" });
      await page.locator(".nav-item", { hasText: "Accounts" }).click();
      const badge = row(page, "HELOC").getByText("Interest only", { exact: true });
      await badge.waitFor({ timeout: STEP_TIMEOUT_MS });

      await row(page, "HELOC").getByRole("button", { name: "Edit" }).click();
      const choice = panel(page).getByRole("combobox", { name: "Auto-generate interest bill" });
      await choice.selectOption({ label: "No — I'll manage payments via Bills" });
      await panel(page).getByText("Saving stops the interest bill", { exact: false }).waitFor();
      await checkAccessibility(page, "a line of credit turning its interest bill off");
      await shot(page, "loc-interest-off");
      await panel(page).getByRole("button", { name: "Save account" }).click();
      await notice(page, "Account updated");
      await badge.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(
        (await monthAmount(heloc.id)) === 0,
        `the interest bill still takes ${await monthAmount(heloc.id)}`,
      );
      check((await storedAccount(invoke, "HELOC")).loc_payment_type !== "interest_only", "the mode stayed");

      await row(page, "HELOC").getByRole("button", { name: "Edit" }).click();
      check((await choice.inputValue()) === "", "the form does not show the bill as off");
      await choice.selectOption({ label: "Yes — add monthly interest bill automatically" });
      await panel(page)
        .getByRole("combobox", { name: "Pay interest from" })
        .selectOption({ label: "Main checking" });
      await panel(page).getByRole("button", { name: "Save account" }).click();
      await notice(page, "Account updated");
      await badge.waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await monthAmount(heloc.id)) === 85, `the interest came back as ${await monthAmount(heloc.id)}`);

      // A line made without the bill gets one when Yes is chosen later.
      check((await billInto(cabin.id)) === undefined, "the cabin line has a bill from the start");
      await row(page, "Cabin line").getByRole("button", { name: "Edit" }).click();
      await choice.selectOption({ label: "Yes — add monthly interest bill automatically" });
      await panel(page)
        .getByRole("combobox", { name: "Pay interest from" })
        .selectOption({ label: "Main checking" });
      await panel(page).getByRole("button", { name: "Save account" }).click();
      await notice(page, "Account updated");
      await row(page, "Cabin line").getByText("Interest only", { exact: true }).waitFor();
      check(
        (await monthAmount(cabin.id)) === 30,
        `the cabin line's interest is ${await monthAmount(cabin.id)}`,
      );
    },
  ],
  [
    "at 1280x800 and 900x600 the table, the card setup and the dialogs stay whole and in the window",
    async ({ page, address, invoke }) => {
      await prepare(invoke);
      await invoke("create_account", {
        body: { name: "Old savings 2", type: "savings", current_balance: 0 },
      });
      await invoke("close_account", { accountId: (await storedAccount(invoke, "Old savings 2")).id });
      await atWindowSizes(page, async (width, height) => {
        const size = `${width}x${height}`;
        await openAccounts(page, address, invoke);
        await page.locator(".closed-accounts-row").first().waitFor();
        let faults = await layoutFaults(page, TABLE_PARTS);
        check(faults.length === 0, `the table at ${size}: ${faults.join("; ")}`);
        await checkAccessibility(page, `the Accounts screen at ${size}`);
        await shot(page, `${size}-table`);

        await addAccount(page, "Layout card", "credit_card");
        await panel(page)
          .getByRole("radio", { name: /Fixed monthly payment/ })
          .click();
        faults = await layoutFaults(page, BOX_PARTS);
        check(faults.length === 0, `the card setup at ${size}: ${faults.join("; ")}`);
        await checkInWindow(
          page,
          panel(page).getByRole("button", { name: "Add card →" }),
          `Add card at ${size}`,
        );
        await shot(page, `${size}-card-setup`);
        await page.keyboard.press("Escape");
        await discardTyped(page);
        await panel(page).waitFor({ state: "detached" });

        await row(page, "Bills pot")
          .getByRole("button", { name: /^Close .*…$/ })
          .click();
        const dialog = page.locator(".end-close-dialog");
        await dialog.getByRole("button", { name: "OK" }).waitFor();
        faults = await layoutFaults(page, BOX_PARTS);
        check(faults.length === 0, `the close check at ${size}: ${faults.join("; ")}`);
        await checkInWindow(page, dialog, `the close check at ${size}`);
        await shot(page, `${size}-close-check`);
        await page.keyboard.press("Escape");
        await dialog.waitFor({ state: "detached" });

        await row(page, "Visa").getByRole("button", { name: "Update balance" }).click();
        await panel(page).getByRole("button", { name: "+ Add pending charge" }).click();
        faults = await layoutFaults(page, BOX_PARTS);
        check(faults.length === 0, `the card balance panel at ${size}: ${faults.join("; ")}`);
        await shot(page, `${size}-card-balance`);
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached" });
      });
    },
  ],
  [
    "Tab reaches every control with a ring; Escape closes the innermost and the focus returns",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      await checkFocusRings(
        page,
        page.getByRole("button", { name: "+ Add account" }),
        ".accounts-view",
        "the Accounts screen",
      );

      const add = page.getByRole("button", { name: "+ Add account" });
      await add.click();
      await panel(page).getByRole("combobox", { name: "Type" }).selectOption("savings");
      await openMoreOptions(page);
      await checkPanelFocusRings(page, "the new account panel");
      await page.keyboard.press("Escape");
      await discardTyped(page);
      await panel(page).waitFor({ state: "detached" });
      check(
        await add.evaluate((b) => b === document.activeElement),
        "the focus did not return to + Add account",
      );

      await add.click();
      await panel(page).getByRole("combobox", { name: "Type" }).selectOption("credit_card");
      await panel(page)
        .getByRole("radio", { name: /Pay it off each month/ })
        .click();
      await checkPanelFocusRings(page, "the new card setup");
      await page.keyboard.press("Escape");
      await discardTyped(page);
      await panel(page).waitFor({ state: "detached" });

      const edit = row(page, "High yield").getByRole("button", { name: "Edit" });
      await edit.click();
      const remove = panel(page).getByRole("button", { name: "Delete…" });
      await remove.click();
      // Nothing uses High yield, so the check lets the preview through.
      const selector = "[role='alertdialog']";
      await page.locator(selector).getByRole("button", { name: "Delete High yield" }).waitFor();
      await checkFocusKeptIn(page, selector);
      await page.keyboard.press("Escape");
      await page.locator(selector).waitFor({ state: "detached" });
      check((await panel(page).count()) === 1, "Escape closed the edit panel too");
      check(
        await remove.evaluate((b) => b === document.activeElement),
        "the focus did not return to Delete…",
      );
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached" });
      check(await edit.evaluate((b) => b === document.activeElement), "the focus did not return to Edit");

      const close = row(page, "Bills pot").getByRole("button", { name: /^Close .*…$/ });
      await close.click();
      await page.locator(".end-close-dialog").getByRole("button", { name: "OK" }).waitFor();
      await checkFocusKeptIn(page, ".end-close-dialog", 3);
      await page.keyboard.press("Escape");
      await page.locator(".end-close-dialog").waitFor({ state: "detached" });
      check(await close.evaluate((b) => b === document.activeElement), "the focus did not return to Close…");
    },
  ],
  [
    "by keyboard alone, an account deleted, closed or reopened hands the focus to what takes its place",
    async ({ page, address, invoke }) => {
      await prepare(invoke);
      const named = (width) => ["one", "two", "three"].map((n) => `Spare ${n} ${width}`);
      for (const width of [1280, 900]) {
        for (const name of named(width)) {
          await invoke("create_account", { body: { name, type: "checking", current_balance: 0 } });
        }
      }
      await openAccounts(page, address, invoke);
      const rows = page.locator(".accounts-view .data-table tbody tr");
      const closedRows = page.locator(".closed-accounts-row");
      await atWindowSizes(page, async (width) => {
        const [closing, deleting] = named(width);
        let after = takesPlace(await rowNames(rows, ".accounts-name"), deleting);
        await deleteFromPanel(page, row(page, deleting).getByRole("button", { name: "Edit" }), {
          confirm: `Delete ${deleting}`,
        });
        await row(page, deleting).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          row(page, after).getByRole("button", { name: "Edit" }),
          `after deleting ${deleting} at ${width}, the Edit of ${after}`,
        );

        after = takesPlace(await rowNames(rows, ".accounts-name"), closing);
        await row(page, closing)
          .getByRole("button", { name: /^Close .*…$/ })
          .press("Enter");
        await confirmByKeyboard(page, "Close account", page.locator(".end-close-dialog"));
        await row(page, closing).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          row(page, after).getByRole("button", { name: /^Close .*…$/ }),
          `after closing ${closing} at ${width}, the Close… of ${after}`,
        );

        // Reopened, it leaves the closed accounts: the next one's Reopen, or + Add account.
        const closedNames = await rowNames(closedRows, ".closed-accounts-name");
        const next = closedNames.length > 1 ? takesPlace(closedNames, closing) : null;
        await closedRows.filter({ hasText: closing }).getByRole("button", { name: "Reopen" }).press("Enter");
        await row(page, closing).waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          next === null
            ? page.getByRole("button", { name: "+ Add account" })
            : closedRows.filter({ hasText: next }).getByRole("button", { name: "Reopen" }),
          `after reopening ${closing} at ${width}, ${next ?? "+ Add account"}`,
        );
      });
    },
  ],
  [
    "the tests' click opens its panel where Playwright's own check blocked its first press and pressed again at once",
    async ({ page, address, invoke }) => {
      await openAccounts(page, address, invoke);
      const opener = page.getByRole("button", { name: "+ Add account" });
      const box = await settledBox(opener);
      // A cover comes over the opener as the pointer arrives and goes soon after, as a box still
      // moving on a busy machine: Playwright's press finds the cover and is blocked in the page, and
      // the press it sends after it finds the opener.
      await page.evaluate((at) => {
        const cover = document.createElement("div");
        cover.style.cssText = `position:fixed;left:${at.x}px;top:${at.y}px;width:${at.width}px;height:${at.height}px;z-index:9999`;
        const come = () => {
          document.body.append(cover);
          setTimeout(() => cover.remove(), 60);
        };
        window.addEventListener("mousemove", come, { once: true, capture: true });
      }, box);
      await opener.click();
      const presses = await page.evaluate(() => window.__testPresses);
      check(presses.came >= 2, `Playwright pressed ${presses.came} time(s): its press was never blocked`);
      await panel(page).getByRole("heading", { name: "Add account" }).waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
];
