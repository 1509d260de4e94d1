// Browser tests on the large test plan (150 bills, 20 accounts): a row's edit panel, opened and
// saved, leaves the screen behind it where the user left it, by mouse and by keyboard, at
// 1366x768 and 900x600. On a long table, a table fitting its names again while the panel opens or
// after the save must not move the rows.

import { join } from "node:path";
import { STEP_TIMEOUT_MS, check, checkFocusedWithRing, settle, settledBox } from "./harness.mjs";
import {
  byMouseAndKeyboard,
  checkFocused,
  checkStaysInPlace,
  openScreen,
  panel,
  readyProgram,
} from "./helpers.mjs";
import { writeLargePlan } from "./large-plan.mjs";

// The program opens the large plan, written for it by tr_write_large_plan.
export function programEnv(folder) {
  writeLargePlan(process.env.TALLYROOST_BIN, join(folder, "tallyroost.db"));
  return {};
}

// Where the row is brought before its Edit is pressed: the middle of the window, as a user who
// scrolled down to it would have it.
const ROW_AT = 353;

// Scrolls the screen so that the top of the row of `edit` stands at ROW_AT.
async function bringRowTo(page, edit) {
  await edit.evaluate((button, at) => {
    const row = button.closest("tr");
    const main = button.closest(".main-content");
    main.scrollTop += row.getBoundingClientRect().top - at;
  }, ROW_AT);
  const box = await settledBox(edit);
  check(box !== null, "the row's Edit is not shown");
}

export const tests = [
  [
    "a row's edit panel on a long table, opened and saved by mouse and by keyboard, leaves the rows where they were, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await readyProgram(invoke);
      const screens = [
        { nav: "Bills", heading: "Regular bills", row: "Bill 72", save: "Save bill" },
        { nav: "Accounts", row: "Account 7", save: "Save account" },
      ];
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        for (const screen of screens) {
          await openScreen(page, address, screen.nav, screen.heading);
          const edit = page
            .locator(".main-content")
            .getByRole("button", { name: `Edit ${screen.row}`, exact: true });
          await edit.waitFor({ timeout: STEP_TIMEOUT_MS });
          await settle(page);
          await bringRowTo(page, edit);
          const where = `${screen.nav}, "${screen.row}" ${how}`;
          await checkStaysInPlace(
            page,
            edit,
            async () => {
              if (byKeyboard) await edit.press("Enter");
              else await edit.click();
              await panel(page).getByRole("button", { name: screen.save, exact: true }).waitFor({
                timeout: STEP_TIMEOUT_MS,
              });
              await settle(page);
            },
            `${where}: its edit panel opens`,
          );
          const save = panel(page).getByRole("button", { name: screen.save, exact: true });
          await checkStaysInPlace(
            page,
            edit,
            async () => {
              if (byKeyboard) await save.press("Enter");
              else await save.click();
              await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
              await page.waitForLoadState("networkidle", { timeout: STEP_TIMEOUT_MS });
              await settle(page);
            },
            `${where}: "${screen.save}"`,
          );
          if (byKeyboard) await checkFocusedWithRing(page, edit, `after ${where}, the Edit`);
          else await checkFocused(page, edit, `after ${where}, the Edit`);
        }
      });
    },
  ],
];
