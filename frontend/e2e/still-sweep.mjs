// A sweep of every screen and its add and edit panels on a real user's plan, each scrolled to its
// top and to its end, at 1366x768 and 900x600: every choice, switch, fold, segmented button and
// month picker shown is pressed, then the panel's save, and an amount is typed where the panel
// previews it while the pointer rests on its save; the screens' own buttons that change the page
// in place are pressed. Then each screen's real work is done as a user does it (`work`): values
// typed and saved, entries added and deleted, delete questions answered once their previews have
// come, a drop-down opened after a line went, each read back from the program. Through the one look at what moved (still.js),
// nothing the user pressed, rests the pointer on or types in may move by more than 2 px without the
// user scrolling. Each press is a double click (two presses 130 ms apart, but a switch whose second
// press would switch it back), whose second press may act only on the control the first acted on
// while it still stands there: anywhere else it must do nothing (still.js, `twice`). The screens
// are swept by two areas side by side (still-overview.mjs, still-items.mjs).

import { STEP_TIMEOUT_MS, check, checkStill, settle, settledBox } from "./harness.mjs";
import {
  LAPTOP_SIZES,
  field,
  keepForOneMonth,
  keyTwice,
  monthFromNow,
  openScreen,
  panel,
} from "./helpers.mjs";
import { NAMES, seedRealPlan } from "./realPlan.mjs";

const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
// A button whose accessible name starts with `text`.
const starts = (text) => new RegExp(`^${escaped(text)}`);
const HELP = [/^\? How this works$/, /^Dismiss help$/];

// Each screen: the buttons pressed on it in turn (each where it is shown), and the panels and
// dialogs its buttons open. A panel's `preview` types `text` in the field `field` (after
// `prepare`, which makes the form complete) and, where the panel asks the program what it would
// do, waits for the answer of the command `waits`.
const SCREENS = [
  {
    label: "Dashboard",
    presses: [...HELP, /^5Y$/, /^1Y$/, /^Total income$/, /^Total income$/, /^Earlier$/, /^Later$/],
    boxes: [{ open: starts(NAMES.checking), box: "dialog" }],
  },
  {
    label: "Cash Flow",
    presses: [
      /^Next month$/,
      /^Previous month$/,
      /^\$$/,
      /^A-Z/,
      starts(`Mark complete: ${NAMES.streaming}`),
    ],
    boxes: [
      {
        open: starts(`Edit ${NAMES.streaming}`),
        preview: { field: `${monthFromNow(0).long} amount`, text: "47", waits: "preview_bill_change" },
      },
      { open: starts(`Edit ${NAMES.seasonal}`) },
      { open: starts(`Edit ${NAMES.envelope}`) },
      { open: starts(`Edit ${NAMES.stream}`) },
      { open: starts(`Edit ${NAMES.transfer}`) },
      { open: starts("Pay a different amount this month for Travel Card") },
      { open: /^Add a one-time expense$/ },
      {
        open: /^Add transfer$/,
        preview: {
          prepare: choosePair,
          field: "Amount",
          text: "75",
          waits: "preview_transfer",
        },
      },
    ],
    work: [spendThenDelete],
  },
  {
    label: "Accounts",
    presses: HELP,
    boxes: [
      { open: /^\+ Add account$/ },
      { open: starts(`Edit ${NAMES.checking}`) },
      { open: starts(`Edit ${NAMES.visa}`) },
      { open: starts(`Update balance of ${NAMES.checking}`) },
      { open: starts(`Change mode of ${NAMES.travel}`) },
    ],
    work: [
      // Nothing may be left on an account to delete it, nor may it pay the bills by default: its
      // balance typed is 0, and it is not made the default account.
      addThenDelete({
        add: /^\+ Add account$/,
        fields: [
          ["Account name", "Sweep account"],
          ["Current balance", "0"],
        ],
        off: "Use as default account for bill pay",
        save: "Save account",
        edit: "Edit Sweep account",
        remove: (page) => panel(page).getByRole("button", { name: "Delete…" }),
        stored: { list: (invoke) => invoke("list_accounts"), name: "name", holds: { current_balance: 0 } },
      }),
      cardThroughWizard,
    ],
  },
  {
    label: "Income",
    heading: /^Income streams/,
    presses: HELP,
    boxes: [
      { open: /^\+ Add stream$/ },
      { open: starts(`Edit ${NAMES.stream}`), preview: { field: "Amount", text: "5300" } },
      { open: starts(`Adjustments for ${NAMES.stream}`) },
    ],
    work: [
      addThenDelete({
        add: /^\+ Add stream$/,
        fields: [
          ["Label", "Sweep stream"],
          ["Amount of one paycheck", "300"],
        ],
        answer: "Not yet",
        save: "Save stream",
        edit: "Edit Sweep stream",
        remove: (page) => panel(page).getByRole("button", { name: "Delete…" }),
        stored: { list: (invoke) => invoke("list_income_streams"), name: "label", holds: { amount: 300 } },
      }),
    ],
  },
  {
    label: "Bills",
    heading: "Regular bills",
    presses: [...HELP, /^Amount/, /^Bill/],
    boxes: [
      { open: /^\+ Add bill$/ },
      { open: starts(`Edit ${NAMES.seasonal}`), preview: { field: "Amount", text: "125" } },
      { open: starts(`Edit ${NAMES.bill}`) },
    ],
    work: [
      addThenDelete({
        add: /^\+ Add bill$/,
        fields: [
          ["Label", "Sweep bill"],
          ["Amount", "42"],
        ],
        answer: "Yes, it is already paid",
        save: "Save bill",
        edit: "Edit Sweep bill",
        remove: (page) => panel(page).getByRole("button", { name: "Delete…" }),
        stored: { list: (invoke) => invoke("list_bills"), name: "label", holds: { default_amount: 42 } },
      }),
      notYetThenStartMonth,
    ],
  },
  {
    label: "Transfers",
    presses: HELP,
    boxes: [
      {
        open: /^\+ Add transfer$/,
        preview: { prepare: choosePair, field: "Amount", text: "60", waits: "preview_transfer" },
      },
      { open: starts(`Edit ${NAMES.transfer}`) },
    ],
    work: [monthlyTransferThenDelete],
  },
  {
    label: "Events",
    heading: "Income events",
    presses: [...HELP, /^▼2027/, /^▶2027/],
    boxes: [
      { open: /^\+ Add income event$/ },
      { open: /^\+ Add expense$/ },
      { open: /^\+ Add milestone$/ },
      { open: starts(`Edit ${NAMES.expense}`) },
    ],
    work: [
      addThenDelete({
        add: /^\+ Add expense$/,
        fields: [
          ["Label", "Sweep expense"],
          ["Amount", "120"],
        ],
        save: "Save expense",
        remove: (page) => page.getByRole("button", { name: "Delete Sweep expense" }),
        stored: {
          list: (invoke) => invoke("list_one_time_expenses", { sandboxId: null }),
          name: "label",
          holds: { amount: 120 },
        },
      }),
    ],
  },
  { label: "Prune", presses: [...HELP, /^Preview$/], boxes: [] },
  {
    label: "Harvest",
    presses: [...HELP, /^5Y$/, /^1Y$/, /^Earlier$/, /^Later$/],
    boxes: [{ open: /^\+ Add to Add new expenses$/ }],
  },
  { label: "Settings", presses: [/^🌺 Night/, /^🌸 Spring/], boxes: [] },
];

// Chooses the first two accounts a transfer may move between.
async function choosePair(box) {
  const selects = box.locator("select");
  await selects.nth(0).selectOption({ index: 1 });
  await selects.nth(1).selectOption({ index: 1 });
}

// The open panel or dialog.
function boxOf(page, kind) {
  return kind === "dialog"
    ? page.locator('[role="dialog"]:not(.slide-panel), [role="alertdialog"]').last()
    : page.locator(".slide-panel");
}

// Runs in the page: the controls of `within` that a sweep presses, each shown in the window with
// nothing drawn over its middle, as {key, x, y}; the key tells one control from another across
// drawings.
function pressables({ within, selector, skip }) {
  const box = document.querySelector(within);
  if (box === null) return [];
  const found = [];
  for (const el of box.querySelectorAll(selector)) {
    const rect = el.getBoundingClientRect();
    if (rect.width < 2 || rect.height < 2) continue;
    const x = Math.min(rect.left + rect.width / 2, rect.left + 24);
    const y = rect.top + rect.height / 2;
    if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) continue;
    const hit = document.elementFromPoint(x, y);
    if (hit === null || !el.contains(hit)) continue;
    if (el.closest("[disabled], .choice-disabled") !== null) continue;
    // Its field's label and its words, without figures (a picker's year changes as it is pressed)
    // or the arrow of a fold (open or closed).
    const label = el.closest(".field")?.querySelector(".field-label")?.textContent ?? "";
    const words = (el.textContent ?? "")
      .replace(/[\d$,.▸▾▼▶]+/g, "")
      .trim()
      .slice(0, 60);
    const key = `${el.tagName.toLowerCase()} ${label}: ${words}`;
    if (!skip.includes(key)) found.push({ key, x, y });
  }
  return found;
}

// What a press inside a panel or dialog reaches: a choice, a switch, a radio, a fold, a
// segmented button, a month picker.
const IN_FORM =
  'label.choice, label.choice-option, label.toggle, label.checkbox-row, button[aria-pressed], button.advanced-toggle, button.month-picker-button, input[type="checkbox"]';

// Runs in every page before its own script: counts the program's commands the page has sent and
// not yet read the answer of, as the page sends them (the browser's tools hear of a request only
// later, on a busy machine after the wait for it has looked).
function countCommands() {
  if (window.tallyroostSweepOpen !== undefined) return;
  window.tallyroostSweepOpen = 0;
  const send = window.fetch;
  const done = () => {
    window.tallyroostSweepOpen -= 1;
  };
  window.fetch = async (input, init) => {
    if (!String(input).includes("/invoke/")) return send(input, init);
    window.tallyroostSweepOpen += 1;
    let response;
    try {
      response = await send(input, init);
    } catch (failure) {
      done();
      throw failure;
    }
    // Counted until the page has read the answer: what it does with it follows at once.
    const text = response.text.bind(response);
    response.text = () => text().finally(done);
    return response;
  };
}

// Runs in the page: waits until no command is waiting for its answer and nothing on the page has
// changed for two frames in a row (a list read again after an answer, a panel closing once it is).
async function quiet(limit) {
  const until = performance.now() + limit;
  let changed = false;
  const observer = new MutationObserver(() => {
    changed = true;
  });
  observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  try {
    for (let calm = 0; calm < 2 && performance.now() < until;) {
      changed = false;
      await frame();
      calm = !changed && (window.tallyroostSweepOpen ?? 0) === 0 ? calm + 1 : 0;
    }
  } finally {
    observer.disconnect();
  }
}

// Answers the wait for what the page asked of the program to be answered and shown: no command
// open, nothing changing and nothing moving.
async function watchCommands(page) {
  await page.addInitScript(countCommands);
  return async () => {
    await page.evaluate(quiet, STEP_TIMEOUT_MS);
    await settle(page);
  };
}

// How long after a press its double click's second press comes.
const SECOND_PRESS_MS = 130;

// A double click at (x, y), through the look at what its second press does (still.js, `twice`):
// the engine counts the second press as a double click's, however late a busy machine sends it.
export async function doubleClickAt(page, at) {
  await page.evaluate(() => globalThis.tallyroostStill.twice());
  await page.mouse.click(at.x, at.y);
  await new Promise((resolve) => setTimeout(resolve, SECOND_PRESS_MS));
  await page.evaluate((point) => globalThis.tallyroostStill.secondComes(point), at);
  await page.mouse.down({ clickCount: 2 });
  await page.mouse.up({ clickCount: 2 });
  await page.evaluate(() => globalThis.tallyroostStill.secondWent());
}

// Enter pressed twice on the focused control, as apart as a double click's presses by their own
// times, through the look at what the second press does.
export async function enterTwice(page) {
  await page.evaluate(() => globalThis.tallyroostStill.twice());
  await keyTwice(page, "Enter", () => page.evaluate(() => globalThis.tallyroostStill.secondComes(null)), {
    apartMs: SECOND_PRESS_MS,
    went: () => page.evaluate(() => globalThis.tallyroostStill.secondWent()),
  });
}

// Presses the control at (x, y) through the look, with a double click unless `once` (a switch
// whose second press would switch it back), and waits for what the presses asked of the program.
async function pressAt(page, answered, at, what, { once = false } = {}) {
  if (process.env.SWEEP_SHOTS) {
    const n = (pressAt.n = (pressAt.n ?? 0) + 1);
    await page.screenshot({ path: `${process.env.SWEEP_SHOTS}/${String(n).padStart(3, "0")}.png` });
    console.log(n, what);
  }
  await checkStill(
    page,
    async () => {
      if (once) await page.mouse.click(at.x, at.y);
      else await doubleClickAt(page, at);
      await answered();
    },
    once ? what : `${what} (a double click)`,
  );
}

// Scrolls the scrolling box of `kind` ("screen" or the open box's body) to its top or its end.
async function scrollTo(page, kind, place) {
  const selector =
    kind === "screen"
      ? ".main-content"
      : kind === "dialog"
        ? '[role="dialog"]:not(.slide-panel)'
        : ".panel-body";
  await page
    .locator(selector)
    .last()
    .evaluate((box, end) => box.scrollTo(0, end ? box.scrollHeight : 0), place === "end");
  await settle(page);
}

// Types `text` into the focused field through the look, the pointer resting on `resting` where it
// is shown; where the form previews what is typed, until the answer of the command `waits` has
// come.
async function typeThroughLook(page, answered, text, resting, waits, what) {
  await checkStill(
    page,
    async () => {
      const answer =
        waits === null
          ? null
          : page.waitForResponse((r) => r.url().endsWith(`/invoke/${waits}`), { timeout: STEP_TIMEOUT_MS });
      await page.keyboard.type(text);
      await answer;
      await answered();
    },
    what,
    { resting: (await inWindow(page, resting)) ? resting : null },
  );
}

// Types the preview's amount with the pointer resting on the box's save; then presses every
// choice, switch, fold, segmented button and month picker's "›" of the open box, each once, where
// they are shown, and the save.
async function sweepBox(page, answered, spec, place, where) {
  const kind = spec.box ?? "panel";
  const within = kind === "dialog" ? '[role="dialog"]:not(.slide-panel)' : ".slide-panel";
  const save = boxOf(page, kind).locator('button[type="submit"], .confirm-actions .btn-primary').last();
  if (spec.preview !== undefined && (await boxOf(page, kind).count()) > 0) {
    const { prepare, field, text, waits } = spec.preview;
    await prepare?.(boxOf(page, kind));
    const input = boxOf(page, kind)
      .locator(".field", { has: page.locator(".field-label", { hasText: new RegExp(`^${escaped(field)}`) }) })
      .locator("input")
      .first();
    await input.scrollIntoViewIfNeeded();
    await input.click();
    await input.selectText();
    await typeThroughLook(page, answered, text, save, waits ?? null, `${where}: ${text} typed in ${field}`);
    await scrollTo(page, kind, place);
  }
  const pressed = [];
  for (let step = 0; step < 16; step += 1) {
    const [next] = await page.evaluate(pressables, { within, selector: IN_FORM, skip: pressed });
    if (next === undefined) break;
    pressed.push(next.key);
    await pressAt(page, answered, next, `${where}: ${next.key}`);
    // A month picker opened: its "›", then Escape closes it.
    const menu = page.locator(".month-picker-menu");
    if ((await menu.count()) > 0) {
      const arrow = menu.getByTitle("Next year");
      if (await arrow.isEnabled()) {
        const box = await arrow.boundingBox();
        await pressAt(
          page,
          answered,
          { x: box.x + box.width / 2, y: box.y + box.height / 2 },
          `${where}: "›"`,
        );
      }
      await page.keyboard.press("Escape");
      await menu.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    }
  }
  if ((await boxOf(page, kind).count()) > 0 && (await inWindow(page, save))) {
    const box = await save.boundingBox();
    await pressAt(page, answered, { x: box.x + box.width / 2, y: box.y + box.height / 2 }, `${where}: save`);
  }
}

// The element of `locator` is shown whole in the window.
async function inWindow(page, locator) {
  if ((await locator.count()) === 0 || !(await locator.isVisible())) return false;
  const box = await locator.boundingBox();
  const { width, height } = page.viewportSize();
  return (
    box !== null && box.y >= 0 && box.x >= 0 && box.y + box.height <= height && box.x + box.width <= width
  );
}

// Closes whatever box is open with the pointer (a key would bring the control the focus goes back
// to into view), dropping what was typed. Each box is looked for once the page has done what it
// was asked (a box closing on a late answer is gone by then), and its button found anew.
async function closeAll(page, answered) {
  for (let i = 0; i < 4; i += 1) {
    await answered();
    const open = page.locator('.slide-panel, [role="dialog"], [role="alertdialog"]');
    if ((await open.count()) === 0) return;
    const discard = page.getByRole("alertdialog", { name: "Discard what you typed?" });
    const close = open
      .last()
      .getByRole("button", { name: /^(Close|Cancel)$/ })
      .first();
    if ((await discard.count()) > 0) await discard.getByRole("button", { name: "Discard" }).click();
    else if ((await close.count()) > 0) await close.click();
    else await page.keyboard.press("Escape");
  }
  await answered();
}

async function fresh(page, address, screen) {
  await page.goto("about:blank");
  await openScreen(page, address, screen.label, screen.heading ?? screen.label);
  await settle(page);
}

// The first button named `name` shown in the window, with nothing drawn over its middle.
async function shownButton(page, name) {
  const buttons = page.getByRole("button", { name });
  for (let i = 0; i < (await buttons.count()); i += 1) {
    const at = await buttons.nth(i).evaluate((el) => {
      const rect = el.getBoundingClientRect();
      const x = rect.left + rect.width / 2;
      const y = rect.top + rect.height / 2;
      if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight || el.disabled) return null;
      const hit = document.elementFromPoint(x, y);
      return hit !== null && el.contains(hit) ? { x, y } : null;
    });
    if (at !== null) return at;
  }
  return null;
}

// The centre of the element of `locator` once it stands still, brought into view first when it
// is not shown (as a user scrolls to it).
async function centreOf(page, locator, what) {
  await locator.waitFor({ timeout: STEP_TIMEOUT_MS });
  if (!(await inWindow(page, locator))) {
    await locator.evaluate((el) => el.scrollIntoView({ block: "center" }));
    await settle(page);
  }
  const box = await settledBox(locator);
  check(box !== null, `${what}: it is not shown`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Presses the element of `locator` through the look, where it stands (see `pressAt`).
async function press(page, answered, locator, what, options = {}) {
  await pressAt(page, answered, await centreOf(page, locator, what), what, options);
}

// Types `text` over what the field labelled `label` of the open panel holds (a field of its own,
// or an amount inside a choice, named by its label), through the look (`typeThroughLook`).
async function typeIn(page, answered, label, text, resting, what, waits = null) {
  const input = field(page, label)
    .locator("input")
    .or(panel(page).getByRole("textbox", { name: label, exact: true }))
    .first();
  await press(page, answered, input, `${what}: ${label}`);
  await input.selectText();
  await typeThroughLook(page, answered, text, resting, waits, `${what}: ${text} typed in ${label}`);
}

// Presses the button of `locator` that asks before deleting, and measures the question while
// its preview comes in: its title and the focused Cancel stay where they first stood. Then
// answers it with its delete button, once that can be pressed.
async function deleteThroughQuestion(page, answered, locator, what) {
  const question = page.getByRole("alertdialog");
  await checkStill(
    page,
    async () => {
      const at = await centreOf(page, locator, what);
      await doubleClickAt(page, at);
      // Once it has popped in.
      await settledBox(question);
      const cancel = question.getByRole("button", { name: "Cancel" });
      // The question as it first stands, while the program works out what the deletion changes.
      const marks = await question.evaluate((box) =>
        [box.querySelector(".delete-title"), box.querySelector(".confirm-actions .btn-ghost")]
          .filter((el) => el !== null)
          .map((el) => {
            const rect = el.getBoundingClientRect();
            return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
          }),
      );
      await page.evaluate((at) => at.forEach((p) => globalThis.tallyroostStill.markAt(p.x, p.y)), marks);
      await answered();
      await cancel.waitFor({ timeout: STEP_TIMEOUT_MS });
    },
    `${what}: the question's preview coming in after a double click`,
  );
  const confirm = question.locator(".confirm-actions .btn-danger, .confirm-actions .btn-primary").last();
  await confirm.and(page.locator(":enabled")).waitFor({ timeout: STEP_TIMEOUT_MS });
  // A question closing on its answer: what it covered stays as the user left it.
  await press(page, answered, confirm, `${what}: the deletion confirmed`);
  await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
}

// The label of the open panel around its control of `role` named `name`: a choice, a switch.
function labelAround(page, role, name) {
  return panel(page).locator("label", { has: page.getByRole(role, { name, exact: true }) });
}

// The choice of the open panel whose radio is named `name`.
function choiceOf(page, name) {
  return labelAround(page, "radio", name);
}

// The items of `stored.list` named `name` (read by its field `stored.name`), as the program holds them.
async function storedNamed(invoke, stored, name) {
  return (await stored.list(invoke)).filter((item) => item[stored.name] === name);
}

// The program holds one item named `name`, with the values of `holds`.
async function checkStored(invoke, stored, name, holds, what) {
  const items = await storedNamed(invoke, stored, name);
  const wrong = Object.entries(holds).filter(([key, value]) => items[0]?.[key] !== value);
  check(
    items.length === 1 && wrong.length === 0,
    `${what}: the program holds ${JSON.stringify(items.map((item) => Object.fromEntries(wrong.map(([key]) => [key, item[key]]))))} for ${name}`,
  );
}

// Adds an item through its panel, values typed and saved, then deletes it through its question;
// what the program holds is read back after each (`stored`: the command listing such items and
// the field naming them, and the values the typed ones are held as). `answer` is the choice
// pressed where the form asks one, `off` a switch left off.
function addThenDelete({ add, fields, answer = null, off = null, save, edit = null, remove, stored }) {
  return async (page, answered, where, { invoke }) => {
    const name = fields[0][1];
    const what = `${where}, ${add}`;
    await press(page, answered, page.getByRole("button", { name: add }).first(), what);
    await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
    await settle(page);
    const saveButton = panel(page).getByRole("button", { name: save });
    for (const [label, text] of fields) await typeIn(page, answered, label, text, saveButton, what);
    if (answer !== null) {
      const choice = choiceOf(page, answer);
      if ((await choice.count()) > 0) await press(page, answered, choice, `${what}: ${answer}`);
    }
    // A switch the form may start on (as the panels swept before left the plan), switched off.
    if (off !== null) {
      const on = panel(page).getByRole("checkbox", { name: off, exact: true });
      if ((await on.count()) > 0 && (await on.isChecked()))
        await press(page, answered, labelAround(page, "checkbox", off), `${what}: ${off} switched off`, {
          once: true,
        });
    }
    // A panel closing on its save: the screen stays as the user left it, and nothing the panel
    // covered is scrolled to.
    await press(page, answered, saveButton, `${what}: ${save}`);
    await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    await settle(page);
    await checkStored(invoke, stored, name, stored.holds, `${what}, saved`);
    if (edit !== null) {
      await press(
        page,
        answered,
        page.getByRole("button", { name: starts(edit) }).first(),
        `${what}: ${edit}`,
      );
      await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
      await settle(page);
    }
    await deleteThroughQuestion(page, answered, remove(page), `${what}, deleted`);
    await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    await settle(page);
    const left = await storedNamed(invoke, stored, name);
    check(left.length === 0, `${what}, deleted: the program still holds ${left.length} named ${name}`);
  };
}

// Cash Flow: an entry typed into the envelope's spending log and added, then deleted by its ×.
async function spendThenDelete(page, answered, where) {
  const what = `${where}, the spending log of ${NAMES.envelope}`;
  await press(
    page,
    answered,
    page.getByRole("button", { name: starts(`Edit ${NAMES.envelope}`) }).first(),
    what,
  );
  await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
  await settle(page);
  const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
  const add = panel(page).getByRole("button", { name: "+ Add" });
  await press(page, answered, amount, `${what}: Amount spent`);
  await checkStill(
    page,
    async () => {
      await page.keyboard.type("45.67");
      await page.keyboard.press("Tab");
      await page.keyboard.type("Market");
      await answered();
    },
    `${what}: 45.67 and Market typed`,
    { resting: (await inWindow(page, add)) ? add : null },
  );
  // An add in the spending log: what comes in above the row the user works in keeps that row
  // where it stood.
  await press(page, answered, add, `${what}: + Add`);
  const entry = panel(page).locator(".spending-entry", { hasText: "Market" }).first();
  await entry.waitFor({ timeout: STEP_TIMEOUT_MS });
  await press(page, answered, entry.getByRole("button").last(), `${what}: the entry's ×`);
  await entry.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
  await closeAll(page, answered);
}

// Bills: a new bill's panel at its end, "Not yet" pressed (its question's line goes), then its
// start month's drop-down opened where the field stands.
async function notYetThenStartMonth(page, answered, where) {
  const what = `${where}, a new bill's start month after "Not yet"`;
  await press(page, answered, page.getByRole("button", { name: /^\+ Add bill$/ }), what);
  await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
  await settle(page);
  await scrollTo(page, "panel", "end");
  const notYet = choiceOf(page, "Not yet");
  check((await notYet.count()) > 0, `${what}: the new bill asks nothing about this month`);
  await press(page, answered, notYet, `${what}: Not yet`);
  // A drop-down opening: it never gives up room above its own field.
  const start = field(page, "Start month").locator("button.month-picker-button").first();
  await press(page, answered, start, `${what}: Start month`);
  await page.keyboard.press("Escape");
  await closeAll(page, answered);
}

// Accounts: a new card set up through its wizard, its name typed, each way of paying pressed in
// turn, its current balance typed and the card added; read back from the program.
async function cardThroughWizard(page, answered, where, { invoke, place }) {
  const what = `${where}, a new card`;
  const name = `Sweep card ${where.replace(/^.*? at /, "")}`;
  await press(page, answered, page.getByRole("button", { name: /^\+ Add account$/ }), what);
  await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
  await settle(page);
  await panel(page).getByRole("combobox", { name: "Type" }).selectOption("credit_card");
  await settle(page);
  const add = panel(page).getByRole("button", { name: "Add card →" });
  await typeIn(page, answered, "Account name", name, add, what);
  // Each way chosen brings in its fields and scrolls them into view on purpose, so that nothing
  // is added unseen: the tiles are pressed outside the look, what is typed after them inside it.
  for (const way of ["Pay it off each month", "Fixed monthly payment", "Minimum payment"]) {
    const at = await centreOf(page, panel(page).getByRole("radio", { name: starts(way) }), `${what}: ${way}`);
    await page.mouse.click(at.x, at.y);
    await answered();
    await settle(page);
  }
  // Typed with the panel at its top and at its end, as the user left it.
  await scrollTo(page, "panel", place);
  await typeIn(page, answered, "Current balance", "1234.56", add, what);
  // A card paid by its minimum needs nothing more: the wizard closes on the add.
  await press(page, answered, add, `${what}: Add card →`);
  await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
  await settle(page);
  const accounts = { list: (invoke) => invoke("list_accounts"), name: "name" };
  await checkStored(
    invoke,
    accounts,
    name,
    { type: "credit_card", current_balance: 1234.56, cc_payment_type: "minimum" },
    `${what}, added`,
  );
}

// Transfers: a monthly transfer between the first two accounts, its amount typed while its preview
// comes in, added; a one-month change of it removed by its ✕; then the transfer deleted through
// its question. Each read back from the program.
async function monthlyTransferThenDelete(page, answered, where, { invoke, reopen }) {
  const what = `${where}, a new monthly transfer`;
  const transfers = () => invoke("list_transfers", { sandboxId: null });
  const before = new Set((await transfers()).map((t) => t.id));
  await press(page, answered, page.getByRole("button", { name: /^\+ Add transfer$/ }), what);
  await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
  await settle(page);
  await press(
    page,
    answered,
    panel(page).getByRole("button", { name: "Every month" }),
    `${what}: Every month`,
  );
  await choosePair(panel(page));
  await settle(page);
  const add = panel(page).getByRole("button", { name: "Add transfer" });
  await typeIn(page, answered, "Amount to move", "300", add, what, "preview_transfer");
  await press(page, answered, add, `${what}: Add transfer`);
  await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
  await settle(page);
  const added = (await transfers()).filter((t) => !before.has(t.id));
  check(
    added.length === 1 && added[0].frequency === "monthly" && added[0].amount === 300,
    `${what}: the program holds ${JSON.stringify(added.map((t) => [t.frequency, t.amount]))}`,
  );
  const [transfer] = added;
  // Changes come from Cash Flow's month editor; two are stored here, one after the other, so that
  // the next ✕ stands right under the one pressed.
  for (const offset of [2, 3]) await keepForOneMonth(invoke, transfer.id, monthFromNow(offset).key);
  await reopen();
  const remove = page.getByRole("button", { name: starts(`Remove this change of ${transfer.label}:`) });
  await remove.nth(1).waitFor({ timeout: STEP_TIMEOUT_MS });
  const first = await remove.first().getAttribute("aria-label");
  await press(page, answered, remove.first(), `${what}: the ✕ of ${first}`);
  await page.getByRole("button", { name: first, exact: true }).waitFor({
    state: "detached",
    timeout: STEP_TIMEOUT_MS,
  });
  const kept = (await transfers()).find((t) => t.id === transfer.id)?.changes ?? [];
  check(kept.length === 1, `${what}: ${kept.length} changes held after one ✕`);
  // The panels swept before may have added transfers of the same name: this one is told by its
  // amount.
  const edit = page.getByRole("button", { name: starts(`Edit ${transfer.label}`) });
  const row = page.locator("tr", { has: edit }).filter({ hasText: "$300.00" });
  await press(page, answered, row.locator(edit), `${what}: Edit`);
  await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
  await settle(page);
  await deleteThroughQuestion(
    page,
    answered,
    panel(page).getByRole("button", { name: "Delete transfer…" }),
    `${what}, deleted`,
  );
  await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
  await settle(page);
  check(
    !(await transfers()).some((t) => t.id === transfer.id),
    `${what}, deleted: the program still holds it`,
  );
}

function sweep(screen) {
  return [
    `${screen.label}: at its top and its end, every press on the screen and in its panels leaves what was pressed in place`,
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      const answered = await watchCommands(page);
      for (const [width, height] of LAPTOP_SIZES) {
        await page.setViewportSize({ width, height });
        await fresh(page, address, screen);
        for (const place of ["top", "end"]) {
          const where = `${screen.label} at ${width}x${height}, at its ${place}`;
          for (const name of screen.presses) {
            await scrollTo(page, "screen", place);
            const at = await shownButton(page, name);
            if (at !== null) await pressAt(page, answered, at, `${where}: ${name}`);
          }
          for (const spec of screen.boxes) {
            await closeAll(page, answered);
            await scrollTo(page, "screen", "top");
            const opener = page.getByRole("button", { name: spec.open }).first();
            check((await opener.count()) > 0, `${where}: nothing opens ${spec.open}`);
            await opener.evaluate((el) => el.scrollIntoView({ block: "center" }));
            await settle(page);
            const at = await shownButton(page, spec.open);
            check(at !== null, `${where}: ${spec.open} is not shown`);
            await pressAt(page, answered, at, `${where}: ${spec.open}`);
            await boxOf(page, spec.box).waitFor({ timeout: STEP_TIMEOUT_MS });
            await settle(page);
            await scrollTo(page, spec.box ?? "panel", place);
            await sweepBox(page, answered, spec, place, `${where}, ${spec.open}`);
          }
          await closeAll(page, answered);
          for (const step of screen.work ?? []) {
            await scrollTo(page, "screen", place);
            await step(page, answered, where, { invoke, place, reopen: () => fresh(page, address, screen) });
            await closeAll(page, answered);
          }
        }
      }
    },
  ];
}

// The sweep's tests of the screens named `labels`, in the order of the sidebar.
export function sweepTests(labels) {
  return SCREENS.filter((screen) => labels.includes(screen.label)).map(sweep);
}
