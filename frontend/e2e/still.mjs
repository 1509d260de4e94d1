// On a real user's plan, what the user acts on stays under the pointer while the page answers: a
// line that goes from a form, a year picked in a month picker that takes a question away, a
// banner that comes in above a button, a preview's lines that come after typing stops. Each by
// mouse and by keyboard, at 1366x768 and 900x600, through the one look at what moved (still.js).
// The tests run in order on one data folder.

import { readFileSync } from "node:fs";
import { STEP_TIMEOUT_MS, check, checkStill, focusedName, settle, settledBox } from "./harness.mjs";
import {
  byMouseAndKeyboard,
  checkFocusBack,
  checkStaysInPlace,
  field,
  holdCommand,
  monthFromNow,
  notice,
  openScreen,
  panel,
  pressBy,
  settled,
} from "./helpers.mjs";
import { NAMES, seedRealPlan } from "./realPlan.mjs";

// The look at a side panel's stuck bar, shared with the window tests.
const STUCK_BAR = readFileSync(new URL("./stuck-bar.js", import.meta.url), "utf8");

const ANSWER_NOTE = "Answer whether this month's payment has come out to save.";

// Loads the page afresh (no notice of an earlier round left over) and opens a screen.
async function freshScreen(page, address, label, heading = label) {
  await page.goto("about:blank");
  await openScreen(page, address, label, heading);
}

// The centre of the element of `locator`, once it stands still.
async function centreOf(locator) {
  const box = await settledBox(locator);
  check(box !== null, "the control is not shown");
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Bills → "+ Add bill", its body scrolled to its end: a new bill that starts this month, so the
// form asks whether this month's payment has come out.
async function newBillAtEnd(page, address) {
  await freshScreen(page, address, "Bills", "Regular bills");
  await page.getByRole("button", { name: "+ Add bill" }).click();
  await settled(panel(page));
  await panel(page).getByText(ANSWER_NOTE).waitFor({ timeout: STEP_TIMEOUT_MS });
  const body = panel(page).locator(".panel-body");
  await body.evaluate((box) => box.scrollTo(0, box.scrollHeight));
  await settle(page);
  check(
    await body.evaluate((box) => box.scrollTop > 0),
    "the new bill's panel does not scroll: the test shows nothing",
  );
  return body;
}

// Presses the radio `name` of the open panel: a click, or Space on it.
async function choose(way, page, name) {
  const radio = panel(page).getByRole("radio", { name, exact: true });
  if (way === "mouse")
    await panel(page)
      .locator("label.choice", { has: page.getByRole("radio", { name, exact: true }) })
      .click();
  else {
    await radio.focus();
    await page.keyboard.press("Space");
  }
}

// Types `text` into the focused field through the look (by mouse the pointer resting on `button`
// meanwhile) until `shown` has come; then, after `between`, presses `button` where it stands: a
// click there, or Enter on it. Waits until the panel has closed.
async function typeThenPress(page, { text, shown, button, byKeyboard, how, between }) {
  await checkStill(
    page,
    async () => {
      await page.keyboard.type(text);
      await shown.waitFor({ timeout: STEP_TIMEOUT_MS });
    },
    `${text} typed ${how}`,
    { resting: byKeyboard ? null : button },
  );
  await between?.();
  if (byKeyboard) {
    await button.focus();
    await page.keyboard.press("Enter");
  } else {
    const { x, y } = await centreOf(button);
    await page.mouse.click(x, y);
  }
  await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
}

// Prune, its plan previewed.
async function previewedPrune(page, address, way) {
  await freshScreen(page, address, "Prune", "Prune");
  await pressBy(way, page.getByRole("button", { name: "Preview" }));
  await page.getByRole("heading", { name: "Payoff timeline" }).waitFor({ timeout: STEP_TIMEOUT_MS });
  await settle(page);
}

// Presses "Apply strategy" or "Re-apply strategy" and waits until the strategy is stored and the
// button can be pressed again (a question about payments it replaces is confirmed the same way).
async function apply(page, way) {
  const button = page.getByRole("button", { name: /^(Re-a|A)pply strategy$/ });
  const applied = page.waitForResponse((r) => r.url().endsWith("/invoke/strategy_apply"), {
    timeout: STEP_TIMEOUT_MS,
  });
  await pressBy(way, button);
  const asked = page.getByRole("alertdialog");
  const answered = await Promise.race([applied.then(() => "applied"), asked.waitFor().then(() => "asked")]);
  if (answered === "asked") await pressBy(way, asked.getByRole("button", { name: "Confirm" }));
  await applied;
  await page
    .getByRole("button", { name: "Re-apply strategy" })
    .and(page.locator(":enabled"))
    .waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Fails unless the element of `locator` has the focus now that the page stands still (not only
// once something later hands it back), after the keyboard with its ring.
async function checkFocusNow(page, way, locator, what) {
  await settle(page);
  const has = await locator.evaluate((el) => el === document.activeElement);
  check(has, `${what}, ${await focusedName(page)} has the focus`);
  await checkFocusBack(page, way, locator, what);
}

function mainScroll(page) {
  return page.locator(".main-content").evaluate((main) => main.scrollTop);
}

export const tests = [
  [
    'a new bill\'s panel scrolled to its end keeps its place when "Not yet" takes the unanswered line away: the next click lands where it was aimed',
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        const way = byKeyboard ? "keyboard" : "mouse";
        await newBillAtEnd(page, address);
        const seasonal = panel(page).getByRole("checkbox", { name: /^Seasonal bill/ });
        const aimed = await centreOf(
          panel(page).locator(".toggle", { has: page.getByRole("checkbox", { name: /^Seasonal bill/ }) }),
        );
        await checkStill(
          page,
          async () => {
            await choose(way, page, "Not yet");
            await panel(page).getByText(ANSWER_NOTE).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          },
          `"Not yet" ${how}`,
        );
        // A click aimed at the switch before the line went reaches it.
        await page.mouse.click(aimed.x, aimed.y);
        check(
          await seasonal.isChecked(),
          `${how}, a click aimed at "Seasonal bill" reached ${await focusedName(page)}`,
        );
      });
    },
  ],
  [
    "a new bill's month picker keeps its place when a later start takes this month's question away: a second press lands on the same arrow",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        const way = byKeyboard ? "keyboard" : "mouse";
        await newBillAtEnd(page, address);
        const start = field(page, "Start month").locator(".month-picker-button");
        await pressBy(way, start);
        const menu = page.locator(".month-picker-menu");
        await settled(menu);
        const next = menu.getByTitle("Next year");
        const year = Number(await menu.locator(".month-picker-year").textContent());
        const aimed = await centreOf(next);
        await checkStill(
          page,
          async () => {
            await pressBy(way, next);
            await panel(page)
              .getByRole("radiogroup", { name: /this month's payment/i })
              .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          },
          `"›" ${how}`,
        );
        if (byKeyboard) await page.keyboard.press("Enter");
        else await page.mouse.click(aimed.x, aimed.y);
        await menu
          .locator(".month-picker-year", { hasText: String(year + 2) })
          .waitFor({ timeout: STEP_TIMEOUT_MS })
          .catch(async () =>
            check(false, `${how}, the second press on "›" reached ${await focusedName(page)}`),
          );
      });
    },
  ],
  [
    "a drop-down opening keeps its field where it stands: a new bill's start month, the panel at its end after \"Not yet\" (a double click leaves it open), and a once transfer's month with a month chosen in it",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await byMouseAndKeyboard(page, async ({ width, byKeyboard, how }) => {
        const way = byKeyboard ? "keyboard" : "mouse";
        await newBillAtEnd(page, address);
        await choose(way, page, "Not yet");
        await panel(page).getByText(ANSWER_NOTE).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await settle(page);
        const start = field(page, "Start month").locator(".month-picker-button");
        const menu = page.locator(".month-picker-menu");
        await checkStill(
          page,
          async () => {
            if (byKeyboard) await start.press("Enter");
            // Where the drop-down fits without scrolling its box (at 1366x768), a double click.
            else if (width > 900) await start.dblclick({ delay: 60 });
            else await start.click();
            await menu
              .waitFor({ timeout: STEP_TIMEOUT_MS })
              .catch(async () =>
                check(
                  false,
                  `${how}, the start month's drop-down is not open: ${await focusedName(page)} has the focus`,
                ),
              );
            await settled(menu);
          },
          `"Start month" ${byKeyboard ? "by Enter" : "pressed"} ${how}`,
        );
        check(
          (await menu.count()) === 1,
          `${how}, the start month's drop-down closed again: ${await focusedName(page)} has the focus`,
        );
        await page.keyboard.press("Escape");

        // Next year's January chosen in a new transfer's month, its box scrolled to show the drop-down.
        await freshScreen(page, address, "Transfers", "Transfers");
        await page.getByRole("button", { name: "+ Add transfer" }).click();
        await settled(panel(page));
        const month = field(page, "Month").locator(".month-picker-button");
        await pressBy(way, month);
        await settled(menu);
        await pressBy(way, menu.getByTitle("Next year"));
        await checkStill(
          page,
          async () => {
            await pressBy(way, menu.getByRole("button", { name: "Jan", exact: true }));
            await menu.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          },
          `"Jan" chosen ${how}`,
        );
        check(
          (await month.textContent()).includes("Jan"),
          `${how}, the month shows ${await month.textContent()}`,
        );
      });
    },
  ],
  [
    "Prune keeps Apply strategy under the pointer while the banner and the note come in above it, never scrolls to the control the focus goes on to after a click, and leaves the focus on the button pressed",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        const way = byKeyboard ? "keyboard" : "mouse";
        await previewedPrune(page, address, way);
        const preview = page.getByRole("button", { name: "Preview" });
        check(
          (await focusedName(page)) === "Preview",
          `${how}, after Preview ${await focusedName(page)} has the focus`,
        );
        await page.locator(".main-content").evaluate((main) => main.scrollTo(0, main.scrollHeight));
        await settle(page);
        check((await mainScroll(page)) > 0, `${how}, Prune does not scroll: the test shows nothing`);
        await checkStill(
          page,
          async () => {
            await apply(page, way);
            await page.locator(".strategy-banner").waitFor({ timeout: STEP_TIMEOUT_MS });
            await notice(page, "Strategy applied — charts updated");
          },
          `Apply strategy ${how}`,
        );
        const reapply = page.getByRole("button", { name: "Re-apply strategy" });
        await checkFocusNow(page, way, reapply, `${how}, after Apply strategy`);

        // Preview and Re-apply, pressed again, keep the focus: pressed from another control, then
        // pressed again while they have it.
        for (const round of [1, 2]) {
          await checkStill(
            page,
            async () => {
              await pressBy(way, preview);
              await preview.and(page.locator(":enabled")).waitFor({ timeout: STEP_TIMEOUT_MS });
            },
            `Preview ${how} (${round})`,
          );
          await checkFocusNow(page, way, preview, `${how}, after Preview (${round})`);
        }
        for (const round of [1, 2, 3]) {
          await checkStill(page, () => apply(page, way), `Re-apply strategy ${how} (${round})`);
          await checkFocusNow(page, way, reapply, `${how}, after Re-apply strategy (${round})`);
        }

        // Cleared from the top of the page: the focus goes on to Preview, which a click does not
        // scroll to.
        await page.locator(".main-content").evaluate((main) => main.scrollTo(0, 0));
        await settle(page);
        const clear = page.getByRole("button", { name: "Clear strategy" });
        await pressBy(way, clear);
        await clear.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await notice(page, "Strategy cleared");
        await checkFocusNow(page, way, preview, `${how}, after Clear strategy`);
        if (!byKeyboard) {
          await settle(page);
          const top = await mainScroll(page);
          check(top === 0, `${how}, after Clear strategy the page scrolled to ${top}`);
        }
      });
    },
  ],
  [
    "Prune: Preview pressed with a refused budget stays under the pointer, the page not scrolled, the focus given to the budget",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        await freshScreen(page, address, "Prune", "Prune");
        const budget = page.getByRole("textbox", { name: "Monthly debt budget" });
        await budget.fill("12.345");
        const preview = page.getByRole("button", { name: "Preview" });
        // The page at its end: the budget stands in view above Preview.
        await page.locator(".main-content").evaluate((main) => main.scrollTo(0, main.scrollHeight));
        await settle(page);
        if (byKeyboard) await preview.focus();
        await checkStaysInPlace(
          page,
          preview,
          async () => {
            await pressBy(byKeyboard ? "keyboard" : "mouse", preview);
            await settle(page);
          },
          `Preview pressed at the page's end ${how}`,
        );
        check(
          await budget.evaluate((el) => el === document.activeElement),
          `${how}, ${await focusedName(page)} has the focus after the refusal`,
        );
      });
    },
  ],
  [
    "a question whose answer comes after it opens keeps its place from the start: its title and the focused Cancel stay where they stood while the answer comes in",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await invoke("create_account", { body: { name: "Old savings", type: "savings", current_balance: 0 } });
      const QUESTIONS = [
        {
          what: "a bill's delete question",
          screen: ["Bills", "Regular bills"],
          command: "preview_delete",
          open: async (way) => {
            const edit = page.getByRole("button", { name: new RegExp(`^Edit ${NAMES.streaming}`) }).first();
            await pressBy(way, edit);
            await settled(panel(page));
            await pressBy(way, panel(page).getByRole("button", { name: "Delete…" }));
          },
          box: page.getByRole("alertdialog"),
          title: ".delete-title",
          waiting: "Working out what changes in your forecast…",
          answered: "If you delete it:",
        },
        {
          what: "an account's close question",
          screen: ["Accounts", "Accounts"],
          command: "close_account_check",
          open: (way) => pressBy(way, page.getByRole("button", { name: "Close Old savings…" })),
          box: page.locator(".end-close-dialog"),
          title: ".end-close-title",
          waiting: "Checking what still uses this account…",
          answered: /^Tallyroost stops showing this account/,
        },
      ];
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        const way = byKeyboard ? "keyboard" : "mouse";
        for (const question of QUESTIONS) {
          const where = `${question.what} ${how}`;
          await freshScreen(page, address, ...question.screen);
          // The answer is held back, as from a slow disk, until the question stands still.
          const release = await holdCommand(page, question.command);
          await question.open(way);
          const cancel = question.box.getByRole("button", { name: "Cancel" });
          await settled(question.box);
          await question.box.getByText(question.waiting).waitFor({ timeout: STEP_TIMEOUT_MS });
          check((await focusedName(page)) === "Cancel", `${where}, ${await focusedName(page)} has the focus`);
          // The title and the focused Cancel, where the eye and the keyboard are, and by mouse the
          // pointer resting on Cancel.
          const marks = [await centreOf(question.box.locator(question.title)), await centreOf(cancel)];
          await checkStill(
            page,
            async () => {
              await page.evaluate(
                (at) => at.forEach((p) => globalThis.tallyroostStill.markAt(p.x, p.y)),
                marks,
              );
              await release();
              await question.box.getByText(question.answered).waitFor({ timeout: STEP_TIMEOUT_MS });
            },
            `the answer coming in to ${where}`,
            { resting: byKeyboard ? null : cancel },
          );
          await pressBy(way, cancel);
          await question.box.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        }
      });
    },
  ],
  [
    "a one-time transfer's preview comes in a place kept for it: Add transfer and the typed amount stay where they are, and a click on Add transfer adds it",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      let amount = 500;
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        await freshScreen(page, address, "Transfers", "Transfers");
        await page.getByRole("button", { name: "+ Add transfer" }).click();
        await settled(panel(page));
        await field(page, "From").locator("select").selectOption({ label: NAMES.checking });
        await field(page, "To").locator("select").selectOption({ label: NAMES.emergency });
        const input = field(page, "Amount").locator("input");
        const add = panel(page).getByRole("button", { name: "Add transfer" });
        if (byKeyboard) await input.focus();
        else await input.click();
        amount += 1;
        const before = (await invoke("list_transfers", { sandboxId: null })).length;
        await typeThenPress(page, {
          text: String(amount),
          shown: panel(page).locator(".transfer-note").first(),
          button: add,
          byKeyboard,
          how,
        });
        const after = await invoke("list_transfers", { sandboxId: null });
        check(after.length === before + 1, `${how}, ${after.length - before} transfers were added`);
      });
    },
  ],
  [
    "a monthly transfer's preview keeps its room in the flow: the bar stuck to the panel's bottom holds no empty room over a field, every field scrolls into sight above it, and typing the amount moves nothing",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      let amount = 300;
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        const way = byKeyboard ? "keyboard" : "mouse";
        await freshScreen(page, address, "Transfers", "Transfers");
        await page.getByRole("button", { name: "+ Add transfer" }).click();
        await settled(panel(page));
        await pressBy(way, panel(page).getByRole("button", { name: "Every month" }));
        // The kept place holds no room beyond what it shows, and the fields scroll above the bar.
        const checkBar = async (when) => {
          await settle(page);
          if (!(await page.evaluate(() => typeof globalThis.tallyroostStuckBar === "object")))
            await page.evaluate(STUCK_BAR);
          const empty = await page.evaluate(() => globalThis.tallyroostStuckBar.emptyRoom());
          // A line's own margins aside.
          check(
            empty <= 16,
            `${how}, ${when}: the bar stuck to the panel's bottom holds ${Math.round(empty)} px of empty room`,
          );
          const hidden = await page.evaluate(() => globalThis.tallyroostStuckBar.fieldsUnder());
          check(
            hidden.length === 0,
            `${how}, ${when}: scrolled to its end, ${hidden.join(", ")} stay under the bar`,
          );
        };
        await checkBar("as it opens");
        await field(page, "From").locator("select").selectOption({ label: NAMES.checking });
        await field(page, "To").locator("select").selectOption({ label: NAMES.emergency });
        await checkBar("before the amount");
        const input = panel(page).getByRole("textbox", { name: "Amount to move" });
        if (byKeyboard) await input.focus();
        else await input.click();
        amount += 1;
        await checkStill(
          page,
          async () => {
            await page.keyboard.type(String(amount));
            await panel(page).locator(".transfer-note").first().waitFor({ timeout: STEP_TIMEOUT_MS });
          },
          `${amount} typed ${how}`,
          { resting: byKeyboard ? null : panel(page).getByRole("button", { name: "Add transfer" }) },
        );
        await checkBar("with the preview");
      });
    },
  ],
  [
    "a Cash Flow bill's choices come in a place kept for them: Save and the typed amount stay where they are",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      let amount = 220;
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        await freshScreen(page, address, "Cash Flow");
        await page.locator(".cf-status-strip").waitFor({ timeout: STEP_TIMEOUT_MS });
        const edit = page.getByRole("button", { name: new RegExp(`^Edit ${NAMES.streaming}`) }).first();
        await pressBy(byKeyboard ? "keyboard" : "mouse", edit);
        await settled(panel(page));
        const input = field(page, `${monthFromNow(0).long} amount`).locator("input");
        const save = panel(page).getByRole("button", { name: /^(Save|Choose one above)$/ });
        if (byKeyboard) await input.focus();
        else await input.click();
        await input.selectText();
        amount += 1;
        await typeThenPress(page, {
          text: String(amount),
          shown: panel(page).getByRole("radio").first(),
          button: save,
          byKeyboard,
          how,
          // A choice first: Save asks for one.
          between: () =>
            choose(byKeyboard ? "keyboard" : "mouse", page, new RegExp(`^Use \\$${amount}\\.00 for`)),
        });
        await notice(page, "Changes saved");
      });
    },
  ],
];
