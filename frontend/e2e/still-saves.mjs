// Where the control pressed goes away, what the user sees stays where it was: a save that closes
// its panel, a form gone with its button, and an entry added above the row the user works in.
// Each by mouse and by keyboard, at 1366x768 and 900x600, the screen at its top, through the one
// look at what moved (still.js), which goes on from what stands under the pointer once the control
// pressed has gone and from the screen's scroll at the press. The tests run in order on one data
// folder: a household's first plan.

import { STEP_TIMEOUT_MS, check, checkStill, focusedName, settle, settledBox } from "./harness.mjs";
import {
  byMouseAndKeyboard,
  createEnvelope,
  field,
  holdCommand,
  monthFromNow,
  openScreen,
  panel,
  pickMonth,
  pressOnItsOwn,
  seedAccounts,
  settled,
} from "./helpers.mjs";
import { doubleClickAt, enterTwice } from "./still-sweep.mjs";

let seeded = null;

// One account, a spending envelope paid from it, two planned expenses and a few milestones: on
// Events the milestones stand below the planned expenses, where a save's pointer rests.
function seed(invoke) {
  seeded ??= (async () => {
    const { ids } = await seedAccounts(invoke, [["Checking", "checking", 3000]]);
    const envelope = await createEnvelope(invoke, "Groceries", 600, ids.Checking);
    for (const [label, offset] of [
      ["New tyres", 3],
      ["Holiday", 6],
    ])
      await invoke("create_one_time_expense", {
        body: {
          label,
          amount: 700,
          planned_month: monthFromNow(offset).key,
          pay_from_account_id: ids.Checking,
        },
      });
    for (const [label, offset] of [
      ["Move house", 5],
      ["Graduation", 8],
      ["Wedding", 12],
      ["Retire", 30],
    ])
      await invoke("create_milestone", {
        body: { label, emoji: "🎉", planned_month: monthFromNow(offset).key },
      });
    return { envelope };
  })();
  return seeded;
}

async function freshScreen(page, address, label, heading = label) {
  await page.goto("about:blank");
  await openScreen(page, address, label, heading);
  await settle(page);
  check(
    (await page.locator(".main-content").evaluate((main) => main.scrollTop)) === 0,
    `${label} does not open at its top`,
  );
}

// Every what-if of the plan deleted, so that the next one made is the one shown.
async function deleteWhatIfs(invoke) {
  for (const sandbox of await invoke("list_sandboxes"))
    await invoke("delete_sandbox", { sandboxId: sandbox.id });
}

// The centre of the element of `locator`, once it stands still.
async function centreOf(locator) {
  const box = await settledBox(locator);
  check(box !== null, "the control is not shown");
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Presses the control of `locator` where it stands, without scrolling anything to it: a click at
// its centre, or Enter on it once it has the focus. `twice`, inside a look: a double click, or
// Enter pressed twice, whose second press may act only where the first did.
async function pressWhereShown(page, byKeyboard, locator, { twice = false } = {}) {
  if (byKeyboard) {
    // A press on its own comes well after the last, as a user's next deliberate one does.
    if (!twice) await pressOnItsOwn(page, locator);
    else {
      await locator.focus();
      await enterTwice(page);
    }
  } else {
    const at = await centreOf(locator);
    if (twice) await doubleClickAt(page, at);
    else await page.mouse.click(at.x, at.y);
  }
}

// Opens the side panel through `opener` (in view), fills it with `fill` and presses `save` inside
// the look; the panel must close and `then` (what the reloaded screen shows) come.
async function saveClosingPanel(page, { opener, fill, save, then, byKeyboard, what }) {
  await pressWhereShown(page, byKeyboard, opener);
  await settled(panel(page));
  await fill();
  // Its save shown, as the user scrolls the panel to it; reached by keyboard, it has the focus
  // (and stands in sight with its ring) before the look.
  await panel(page).getByRole("button", { name: save, exact: true }).scrollIntoViewIfNeeded();
  if (byKeyboard) await panel(page).getByRole("button", { name: save, exact: true }).focus();
  await settle(page);
  await checkStill(
    page,
    async () => {
      await pressWhereShown(page, byKeyboard, panel(page).getByRole("button", { name: save, exact: true }), {
        twice: true,
      });
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await then.waitFor({ timeout: STEP_TIMEOUT_MS });
    },
    what,
  );
}

export const tests = [
  [
    'Events: "Save expense" closes its panel and leaves the screen as the user left it while the list is read again, twice',
    async ({ page, address, invoke }) => {
      await seed(invoke);
      let n = 0;
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        // The expenses saved before are gone: the first save brings in this year's group above
        // the rows already listed, the second a row at its end.
        for (const expense of await invoke("list_one_time_expenses", { sandboxId: null }))
          if (expense.label.startsWith("Dentist"))
            await invoke("delete_one_time_expense", { itemId: expense.id });
        await freshScreen(page, address, "Events", "Income events");
        for (const time of ["first", "second"]) {
          n += 1;
          const label = `Dentist ${n}`;
          await saveClosingPanel(page, {
            opener: page.getByRole("button", { name: "+ Add expense" }),
            fill: async () => {
              await field(page, "Label").locator("input").fill(label);
              await field(page, "Amount").locator("input").fill("120");
            },
            save: "Save expense",
            then: page.locator("[data-focus-list='events-expenses'] tr", { hasText: label }),
            byKeyboard,
            what: `the ${time} "Save expense" ${how}`,
          });
        }
      });
    },
  ],
  [
    'Harvest: "Add stream" closes its panel and leaves the screen as the user left it while the scenario is read again',
    async ({ page, address, invoke }) => {
      await seed(invoke);
      let n = 0;
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        // A what-if of its own each time, listed first and so shown.
        await deleteWhatIfs(invoke);
        n += 1;
        await invoke("create_sandbox", { body: { label: `Retire early ${n}` } });
        await freshScreen(page, address, "Harvest");
        await page
          .locator(".harvest-name", { hasText: `Retire early ${n}` })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        // The section's "+ Add" brought into view by the wheel, as a user scrolls to it.
        const opener = page.getByRole("button", { name: /^\+ Add\b.*Add new income/ });
        const { y } = await centreOf(opener);
        const height = page.viewportSize().height;
        if (y > height - 60) {
          await page.mouse.move(600, height / 2);
          await page.mouse.wheel(0, y - height / 2);
          await page.waitForFunction(() => document.querySelector(".main-content").scrollTop > 0, null, {
            timeout: STEP_TIMEOUT_MS,
          });
        }
        await settle(page);
        await saveClosingPanel(page, {
          opener,
          fill: async () => {
            await field(page, "Label").locator("input").fill(`Pension ${n}`);
            await field(page, "Amount").locator("input").fill("500");
            await pickMonth(page, "Start month", monthFromNow(2).long);
          },
          save: "Add stream",
          then: page.locator(".harvest-main", { hasText: `Pension ${n}` }),
          byKeyboard,
          what: `"Add stream" ${how}`,
        });
      });
    },
  ],
  [
    'Harvest: "Create" for a first what-if closes its form and leaves the screen as the user left it while the chart is drawn',
    async ({ page, address, invoke }) => {
      await seed(invoke);
      let n = 0;
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        // No what-if yet: the chart stands empty until the first one is projected.
        await deleteWhatIfs(invoke);
        n += 1;
        await freshScreen(page, address, "Harvest");
        // The list's "+ New" and then "Create" shown, as the user scrolls to them.
        const opener = page.getByRole("button", { name: "+ New" });
        await opener.scrollIntoViewIfNeeded();
        await settle(page);
        await pressWhereShown(page, byKeyboard, opener);
        const name = page.getByRole("textbox", { name: "Scenario name" });
        await name.waitFor({ timeout: STEP_TIMEOUT_MS });
        await name.fill(`Retire early ${n}`);
        await page.getByRole("button", { name: "Create", exact: true }).scrollIntoViewIfNeeded();
        if (byKeyboard) await page.getByRole("button", { name: "Create", exact: true }).focus();
        await settle(page);
        await checkStill(
          page,
          async () => {
            await pressWhereShown(
              page,
              byKeyboard,
              page.getByRole("button", { name: "Create", exact: true }),
              {
                twice: true,
              },
            );
            await page.locator(".harvest-chart .chart-svg").waitFor({ timeout: STEP_TIMEOUT_MS });
            await page
              .locator(".harvest-name", { hasText: `Retire early ${n}` })
              .waitFor({ timeout: STEP_TIMEOUT_MS });
          },
          `"Create" ${how}`,
        );
      });
    },
  ],
  [
    "Cash Flow: an entry added to a spending log comes in above its add row without moving it, however late its answer comes: a click at the note's place and the note typed there are stored",
    async ({ page, address, invoke }) => {
      const { envelope } = await seed(invoke);
      const month = monthFromNow(0).key;
      let cents = 4567;
      // The entry's answer at once, or held back (as on a busy machine) until the page has settled
      // with the add under way: the entry stored, or the log read again.
      for (const late of [null, "create_spending", "list_spending"])
        await byMouseAndKeyboard(page, async ({ byKeyboard, how: way }) => {
          const how = late === null ? way : `${way}, ${late} answered late`;
          await freshScreen(page, address, "Cash Flow");
          await page.locator(".cf-status-strip").waitFor({ timeout: STEP_TIMEOUT_MS });
          const edit = page.getByRole("button", { name: /^Edit Groceries/ }).first();
          await edit.scrollIntoViewIfNeeded();
          await pressWhereShown(page, byKeyboard, edit);
          await settled(panel(page));
          const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
          const note = panel(page).getByRole("textbox", { name: "Note" });
          const add = panel(page).getByRole("button", { name: "+ Add" });
          await amount.waitFor({ timeout: STEP_TIMEOUT_MS });
          cents += 1;
          await amount.fill((cents / 100).toFixed(2));
          await note.fill("Market");
          await settle(page);
          const before = (await invoke("list_spending", { billId: envelope.id, month })).length;
          const notePlace = await centreOf(note);
          const release = late === null ? null : await holdCommand(page, late);
          await checkStill(
            page,
            async () => {
              if (byKeyboard) {
                await note.focus();
                await enterTwice(page);
              } else await pressWhereShown(page, false, add, { twice: true });
              if (release !== null) {
                await settle(page);
                await release();
              }
              await panel(page).locator(".spending-entry").nth(before).waitFor({ timeout: STEP_TIMEOUT_MS });
              await amount
                .and(page.locator(":focus"))
                .waitFor({ timeout: STEP_TIMEOUT_MS })
                .catch(async () => check(false, `${how}, the keyboard is on ${await focusedName(page)}`));
            },
            `"+ Add" ${how}`,
          );
          // The next entry: its amount typed, then a click where the note stood and "Bakery".
          await page.keyboard.type("2.50");
          if (byKeyboard) await page.keyboard.press("Tab");
          else await page.mouse.click(notePlace.x, notePlace.y);
          check(
            await note.evaluate((el) => el === document.activeElement),
            `${how}, after the entry came in a click at the note's place reached ${await focusedName(page)}`,
          );
          await page.keyboard.type(`Bakery ${cents}`);
          await page.keyboard.press("Enter");
          await panel(page)
            .locator(".spending-entry")
            .nth(before + 1)
            .waitFor({ timeout: STEP_TIMEOUT_MS });
          const stored = await invoke("list_spending", { billId: envelope.id, month });
          const notes = stored.map((entry) => entry.label);
          check(notes.includes(`Bakery ${cents}`), `${how}, the notes stored are ${JSON.stringify(notes)}`);
          await panel(page).getByRole("button", { name: "Done" }).click();
          await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        });
    },
  ],
];
