// Where the keyboard's focus stands, against the real program: a control reached by keyboard lies
// wholly in sight with its ring (above a side panel's action bar, inside the window), also after
// a keyboard drop in a sortable list; Escape during a drag ends the drag alone; a screen chosen in
// the sidebar opens at its top; opening and closing the help box, and a new card's payment bill,
// leave the focus on a control. Everything by keyboard, at the window's usual and minimum sizes.
// The tests run in order on one data folder: the last one adds cards.

import {
  STEP_TIMEOUT_MS,
  check,
  checkFocusedWithRing,
  checkFocusedWithoutRing,
  checkInWindow,
  checkWhollyShown,
  settledBox,
} from "./harness.mjs";
import {
  field,
  LAPTOP_SIZES,
  liveRegionSays,
  monthFromNow,
  notice,
  panel,
  readyProgram,
  arrowTo,
  tabTo,
  pressOnItsOwn,
} from "./helpers.mjs";

const USUAL = [
  [1280, 800],
  [900, 600],
];

// Enough bills that the Bills and Cash Flow screens scroll at both sizes.
const BILLS = [
  ["Rent", 1200],
  ["Power", 80],
  ["Water", 40],
  ["Internet", 60],
  ["Phone", 45],
  ["Car insurance", 110],
  ["Gym", 35],
  ["Streaming", 16],
  ["Groceries", 400],
  ["Fuel", 120],
  ["Daycare", 650],
  ["Music lessons", 90],
  ["Pet food", 55],
  ["Cloud storage", 10],
];

let ids = null;
async function seed(invoke) {
  if (ids !== null) return ids;
  await readyProgram(invoke);
  const account = async (body) => (await invoke("create_account", { body })).id;
  const Checking = await account({ name: "Checking", type: "checking", current_balance: 4000 });
  await account({ name: "Savings", type: "savings", current_balance: 9000 });
  // Two cards alike, so that the suggested order is the one Prune starts with: a card moved is
  // then no longer in it, and "↺ Reset to recommended order" shows above the list.
  for (const name of ["Store card", "Visa"]) {
    await account({
      name,
      type: "credit_card",
      current_balance: 1200,
      interest_rate: 0.1999,
      cc_payment_type: "fixed",
      cc_fixed_amount: 60,
      cc_monthly_payment: 60,
      cc_payment_account_id: Checking,
    });
  }
  const bill = (body) =>
    invoke("create_bill", {
      body: {
        frequency: "monthly",
        start_month: monthFromNow(0).key,
        pay_from_account_id: Checking,
        ...body,
      },
    });
  for (const [label, default_amount] of BILLS) await bill({ label, default_amount });
  await bill({ label: "Heating", default_amount: 90, is_seasonal: 1 });
  ids = { Checking };
  return ids;
}

// Loads the page and shows the screen of the sidebar entry `label` at the window size given.
async function showScreen(page, address, label, [width, height]) {
  await page.setViewportSize({ width, height });
  // An address that differs only in its hash would not load the page again.
  if (page.url() === address) await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  else await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-item", { hasText: label }).click({ timeout: STEP_TIMEOUT_MS });
  await page.locator(".nav-active", { hasText: label }).waitFor({ timeout: STEP_TIMEOUT_MS });
  await page.locator(".main-content h1").first().waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Enter on the control of `locator`, put the focus on first.
async function enterOn(locator) {
  await pressOnItsOwn(locator.page(), locator);
}

// Accounts: "+ Add account", a card named `name` on a fixed monthly payment, by keyboard.
async function openCardSetup(page, name) {
  await enterOn(page.getByRole("button", { name: "+ Add account" }));
  await page.keyboard.type(name);
  await page.keyboard.press("Tab");
  await panel(page).getByRole("combobox", { name: "Type" }).selectOption("credit_card");
  const fixed = panel(page).getByRole("radio", { name: /Fixed monthly payment/ });
  await arrowTo(page, fixed, "Fixed monthly payment");
  await page.keyboard.press("Space");
}

// The steps that open a side panel by keyboard, and the control Tab is to reach in it.
const PANEL_CASES = [
  {
    what: "a new card's Current balance",
    screen: "Accounts",
    sizes: USUAL,
    open: (page) => openCardSetup(page, "Travel card"),
    target: (page) => panel(page).getByRole("textbox", { name: "Current balance" }),
  },
  {
    what: "a monthly transfer's More options",
    screen: "Transfers",
    sizes: USUAL,
    open: async (page) => {
      await enterOn(page.getByRole("button", { name: "+ Add transfer" }));
      await enterOn(panel(page).getByRole("button", { name: "Every month" }));
    },
    target: (page) => panel(page).getByRole("button", { name: /^More options/ }),
  },
  {
    // With the accounts and the amount given, what the transfer would do shows above its buttons.
    what: "a monthly transfer's Name",
    screen: "Transfers",
    sizes: [...USUAL, [1366, 768]],
    open: async (page) => {
      await enterOn(page.getByRole("button", { name: "+ Add transfer" }));
      await enterOn(panel(page).getByRole("button", { name: "Every month" }));
      for (const [label, account] of [
        ["From", "Checking"],
        ["To", "Savings"],
      ]) {
        await panel(page)
          .getByRole("combobox", { name: label, exact: true })
          .selectOption({ label: account });
      }
      await panel(page).getByRole("textbox", { name: "Amount to move" }).focus();
      await page.keyboard.type("125");
      await panel(page).locator(".transfer-note").first().waitFor({ timeout: STEP_TIMEOUT_MS });
    },
    target: (page) => panel(page).getByRole("textbox", { name: "Name" }),
  },
  {
    what: "December of Heating's seasonal amounts",
    screen: "Bills",
    sizes: USUAL,
    open: async (page) => {
      await enterOn(page.getByRole("button", { name: "Seasonal amounts of Heating" }));
      await panel(page).locator(".override-row").first().waitFor({ timeout: STEP_TIMEOUT_MS });
    },
    target: (page) => panel(page).locator(".override-row", { hasText: "December" }).locator("input"),
  },
];

function pruneList(page) {
  return page.locator(".strategy-order");
}

// Prune's handle of the card `name` at `place` of 2.
function pruneHandle(page, name, place) {
  return page.getByRole("button", { name: `Drag to reorder: ${name}, ${place} of 2`, exact: true });
}

async function showPrune(page, address, size) {
  await showScreen(page, address, "Prune", size);
  await page.getByRole("heading", { name: "Recommended attack order" }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Presses each key, letting the sortable list `list` measure and move its rows between them.
async function pressSettled(page, list, keys) {
  for (const key of keys) {
    await settledBox(list);
    await page.keyboard.press(key);
  }
}

function columnHeads(page) {
  return page
    .locator(".balance-current .balance-head-row th")
    .evaluateAll((all) => all.slice(1).map((th) => th.textContent));
}

function mainScroll(page) {
  return page.locator(".main-content").evaluate((main) => ({
    top: main.scrollTop,
    room: main.scrollHeight - main.clientHeight,
  }));
}

// The screen of the sidebar entry `label` is shown with its own content (not only its heading).
const SHOWN = {
  Dashboard: (page) => page.locator(".balance-table"),
  Settings: (page) => page.locator(".settings-section").last(),
  "Cash Flow": (page) => page.locator(".checklist-item").first(),
  Bills: (page) => page.locator(".data-table tbody tr").first(),
};

// Selects of the side panels, clicked and picked with the pointer or reached by Tab: the screen,
// the button that opens the panel, what else is clicked there first, the select's label and the
// option picked.
const SELECT_CASES = [
  {
    what: "a new account's Type",
    screen: "Accounts",
    opener: "+ Add account",
    name: "Type",
    pick: "Savings",
  },
  {
    what: "a new expense's Pay from",
    screen: "Events",
    opener: "+ Add expense",
    name: "Pay from",
    pick: "Savings",
  },
  {
    what: "a new bill's How often?",
    screen: "Bills",
    opener: "+ Add bill",
    first: (page) => panel(page).getByRole("radio", { name: /^Something else/ }),
    name: "How often",
    pick: "Every 2 months",
  },
];

export const tests = [
  [
    "after a press of the pointer no control but a text field shows the ring, after the keyboard every one does: selects clicked, a panel opened by a click",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const size of LAPTOP_SIZES) {
        for (const { what, screen, opener, first, name, pick } of SELECT_CASES) {
          for (const how of ["mouse", "keyboard"]) {
            const where = `${what} at ${size.join("x")} by ${how}`;
            await showScreen(page, address, screen, size);
            await page.getByRole("button", { name: opener, exact: true }).click();
            await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
            if (first) await first(page).click();
            const select = field(page, name).locator("select");
            if (how === "mouse") {
              await select.click();
              await select.selectOption({ label: pick });
              await checkFocusedWithoutRing(page, select, `${where}, clicked and picked`);
            } else {
              await tabTo(page, select, where);
              await checkFocusedWithRing(page, select, `${where}, reached by Tab`);
            }
          }
        }
        // The panel gives its first field the focus: a select, ringed only when a key opened it.
        for (const how of ["mouse", "keyboard"]) {
          const where = `a new transfer opened by ${how} at ${size.join("x")}`;
          await showScreen(page, address, "Transfers", size);
          const add = page.getByRole("button", { name: "+ Add transfer", exact: true });
          if (how === "mouse") await add.click();
          else {
            await tabTo(page, add, "+ Add transfer");
            await page.keyboard.press("Enter");
          }
          const from = field(page, "From").locator("select");
          if (how === "mouse") await checkFocusedWithoutRing(page, from, `${where}, From`);
          else await checkFocusedWithRing(page, from, `${where}, From`);
        }
      }
    },
  ],
  [
    "Tab puts the control it reaches in a side panel wholly in sight, above the panel's action bar",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      // Every case is tried; the message names each that fails.
      const faults = [];
      for (const { what, screen, sizes, open, target } of PANEL_CASES) {
        for (const size of sizes) {
          const where = `${what} at ${size.join("x")}`;
          await showScreen(page, address, screen, size);
          await open(page);
          await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
          await tabTo(page, target(page), where);
          await checkFocusedWithRing(page, target(page), where);
          await checkWhollyShown(page, target(page), where).catch((fault) => faults.push(fault.message));
        }
      }
      check(faults.length === 0, faults.join("\n  "));
    },
  ],
  [
    "an arrow key that moves a new bill's or income's schedule to the next option shows that option whole, at 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const faults = [];
      for (const [screen, opener, group] of [
        ["Bills", "+ Add bill", "How often do you pay it?"],
        ["Income", "+ Add stream", "When do your paychecks come?"],
      ]) {
        const where = `${screen}, ${opener}, "${group}" at 900x600`;
        await showScreen(page, address, screen, [900, 600]);
        await enterOn(page.getByRole("button", { name: opener }));
        await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
        const radios = panel(page).getByRole("radiogroup", { name: group }).getByRole("radio");
        // "Once a month" is chosen: Up chooses the option before it.
        await tabTo(page, radios.and(page.locator(":checked")), `${where}, the chosen option`);
        await page.keyboard.press("ArrowUp");
        const option = (name) => panel(page).locator(".choice", { hasText: name });
        const onceAMonth = option("Once a month");
        const before = panel(page).locator(".choice", { has: page.locator("input:focus:checked") });
        await settledBox(before);
        // The user scrolls the panel until that option stands at the window's bottom, the next below.
        await before.evaluate((choice) => {
          let box = choice.parentElement;
          while (
            box !== null &&
            !(box.scrollHeight > box.clientHeight && /auto|scroll/.test(getComputedStyle(box).overflowY))
          )
            box = box.parentElement;
          box.scrollTop += choice.getBoundingClientRect().bottom - (window.innerHeight - 12);
        });
        await settledBox(before);
        await page.keyboard.press("ArrowDown");
        await page.waitForFunction(
          (choice) => choice.querySelector("input")?.matches(":focus:checked"),
          await onceAMonth.elementHandle(),
        );
        await checkWhollyShown(page, onceAMonth, `${where}, after Down the option`).catch((fault) =>
          faults.push(fault.message),
        );
      }
      check(faults.length === 0, faults.join("\n  "));
    },
  ],
  [
    "a card dropped by keyboard in Prune's order keeps its handle, with the focus, wholly in sight",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const size of USUAL) {
        const where = `at ${size.join("x")}`;
        await showPrune(page, address, size);
        await page.getByRole("textbox", { name: "Monthly debt budget" }).focus();
        await tabTo(page, pruneHandle(page, "Store card", 1), `${where} the handle of Store card`);
        await pressSettled(page, pruneList(page), ["Space", "ArrowDown", "Space"]);
        await liveRegionSays(page, "Store card, dropped at 2 of 2.", where);
        await page
          .getByRole("button", { name: "↺ Reset to recommended order" })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        const handle = pruneHandle(page, "Store card", 2);
        await checkFocusedWithRing(page, handle, `${where} after the drop, the handle`);
        await checkWhollyShown(page, handle, `${where} after the drop, the handle`);
      }
    },
  ],
  [
    "Escape during a keyboard drag ends the drag alone, in Prune's order and in the Dashboard's column picker",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const size of USUAL) {
        const where = `at ${size.join("x")}`;

        // Prune: the card stays where it was, its handle keeps the focus and picks it up again.
        await showPrune(page, address, size);
        const order = () => page.locator(".strategy-order .strategy-order-name").allTextContents();
        const before = await order();
        await page.getByRole("textbox", { name: "Monthly debt budget" }).focus();
        await tabTo(page, pruneHandle(page, "Store card", 1), `${where} the handle of Store card`);
        await pressSettled(page, pruneList(page), ["Space", "ArrowDown", "Escape"]);
        await liveRegionSays(page, "Move cancelled; Store card stays at 1 of 2.", `${where} in Prune`);
        check(
          JSON.stringify(await order()) === JSON.stringify(before),
          `${where} after Escape Prune's order is ${JSON.stringify(await order())}`,
        );
        await checkFocusedWithRing(
          page,
          pruneHandle(page, "Store card", 1),
          `${where} in Prune after Escape, the handle`,
        );
        await pressSettled(page, pruneList(page), ["Space"]);
        await liveRegionSays(page, "Picked up Store card, 1 of 2.", `${where} in Prune, Space again`);
        await pressSettled(page, pruneList(page), ["Escape"]);
        await liveRegionSays(
          page,
          "Move cancelled; Store card stays at 1 of 2.",
          `${where} in Prune, Escape again`,
        );

        // The column picker: the list stays open with the focus on the handle; a second Escape
        // closes it, giving the focus to ⚙, whose next Return opens it.
        await showScreen(page, address, "Dashboard", size);
        await page.locator(".balance-table").waitFor({ timeout: STEP_TIMEOUT_MS });
        const heads = await columnHeads(page);
        const gear = page.getByRole("button", { name: "Choose table columns" });
        await enterOn(gear);
        const list = page.locator(".col-picker-menu");
        await list.waitFor({ timeout: STEP_TIMEOUT_MS });
        const handle = page.getByRole("button", { name: "Drag to reorder: Checking, 1 of 4", exact: true });
        await tabTo(page, handle, `${where} the column picker's handle of Checking`);
        await pressSettled(page, list, ["Space", "ArrowDown", "Escape"]);
        await liveRegionSays(
          page,
          "Move cancelled; Checking stays at 1 of 4.",
          `${where} in the column picker`,
        );
        check((await list.count()) === 1, `${where} Escape during the drag closed the column picker`);
        await checkFocusedWithRing(page, handle, `${where} in the column picker after Escape, the handle`);
        check(
          JSON.stringify(await columnHeads(page)) === JSON.stringify(heads),
          `${where} after Escape the columns are ${JSON.stringify(await columnHeads(page))}`,
        );
        await page.keyboard.press("Escape");
        await list.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(page, gear, `${where} after the second Escape, ⚙`);
        await page.keyboard.press("Enter");
        await list.waitFor({ timeout: STEP_TIMEOUT_MS }).catch(() => {
          check(false, `${where} Return on ⚙ after the picker closed did not open it`);
        });
        await page.keyboard.press("Escape");
        await list.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      }
    },
  ],
  [
    "a screen chosen in the sidebar opens at its top, and the version badge still shows Settings' versions",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const pairs = [
        ["Settings", "Dashboard"],
        ["Dashboard", "Settings"],
        ["Cash Flow", "Bills"],
      ];
      // Each screen is chosen by keyboard in the sidebar of one loaded page.
      const choose = async (label) => {
        await enterOn(page.locator(".nav-item", { hasText: label }));
        await page.locator(".nav-active", { hasText: label }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await SHOWN[label](page).waitFor({ timeout: STEP_TIMEOUT_MS });
      };
      for (const size of USUAL) {
        await showScreen(page, address, "Dashboard", size);
        for (const [from, to] of pairs) {
          const where = `${from} scrolled to its end, then ${to}, at ${size.join("x")}:`;
          await choose(from);
          await settledBox(page.locator(".main-content h1").first());
          await page.locator(".main-content").evaluate((main) => main.scrollTo(0, main.scrollHeight));
          check((await mainScroll(page)).top > 0, `${where} ${from} does not scroll`);
          await choose(to);
          await checkInWindow(page, page.locator(".main-content h1").first(), `${where} ${to}'s heading`);
          const { top, room } = await mainScroll(page);
          check(room > 0, `${where} ${to} does not scroll, so the test shows nothing`);
          check(top === 0, `${where} ${to} opens scrolled down by ${top} px`);
        }
        await choose("Dashboard");
        await enterOn(page.locator(".sidebar-version"));
        await page.locator(".nav-active", { hasText: "Settings" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await settledBox(page.getByRole("heading", { name: "New versions" }));
        check(
          (await mainScroll(page)).top > 0,
          `at ${size.join("x")} the version badge shows Settings at its top`,
        );
        await checkInWindow(
          page,
          page.getByRole("heading", { name: "New versions" }),
          `at ${size.join("x")} after the version badge, the New versions heading`,
        );
      }
    },
  ],
  [
    "opening the help box puts the focus on its ✕, closing it gives the focus back to ? How this works",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const size of USUAL) {
        for (const screen of ["Accounts", "Bills"]) {
          const where = `${screen} at ${size.join("x")}`;
          await showScreen(page, address, screen, size);
          const show = page.getByRole("button", { name: "? How this works" });
          const dismiss = page.getByRole("button", { name: "Dismiss help" });
          await enterOn(show);
          await checkFocusedWithRing(page, dismiss, `${where} with the help open, Dismiss help`);
          await pressOnItsOwn(page, dismiss);
          await checkFocusedWithRing(page, show, `${where} with the help closed, ? How this works`);
        }
      }
    },
  ],
  [
    "after a new card's payment bill is made by keyboard, the focus is on + Add account",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const size of USUAL) {
        const where = `at ${size.join("x")}`;
        await showScreen(page, address, "Accounts", size);
        await openCardSetup(page, `Travel card ${size[0]}`);
        await tabTo(page, panel(page).getByRole("button", { name: "Add card →" }), `${where} Add card`);
        await page.keyboard.press("Enter");
        await panel(page)
          .getByRole("heading", { name: "Set up payment bill" })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          panel(page).getByRole("textbox", { name: "Monthly payment amount" }),
          `${where} the payment's amount`,
        );
        await page.keyboard.type("300");
        await page.keyboard.press("Enter");
        await notice(page, "Payment bill updated");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          page.getByRole("button", { name: "+ Add account" }),
          `${where} after the payment bill is made, + Add account`,
        );
      }
    },
  ],
];
