// Undo and redo in the page's fields against the real program: every way a text comes into a field
// (keys, a key the field drops, an input method's commit, a drag from another field, a paste the
// field cuts to its length) followed by Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and the engine's own undo and
// redo commands; each field steps through its own texts alone, and what is stored is what it shows.

import { STEP_TIMEOUT_MS, check, focusedName, settledBox } from "./harness.mjs";
import {
  composeInto,
  createEnvelope,
  monthFromNow,
  notice,
  openScreen,
  panel,
  pasteInto,
  seedAccounts,
} from "./helpers.mjs";

// Undo and redo by their keys, and undo by the engine's own command as a menu runs it (a key press
// bound to the command, which the page does not take as one of its keys). The engine offers its own
// redo only after its own undo, which the page never lets run.
const UNDO_WAYS = [
  ["Ctrl+Z", (page) => page.keyboard.press("Control+Z")],
  ["the engine's undo", (page) => engineCommand(page, "undo")],
];
const REDO_WAYS = [
  ["Ctrl+Shift+Z", (page) => page.keyboard.press("Control+Shift+Z")],
  ["Ctrl+Y", (page) => page.keyboard.press("Control+Y")],
];

async function engineCommand(page, command) {
  const engine = await page.context().newCDPSession(page);
  for (const type of ["rawKeyDown", "keyUp"])
    await engine.send("Input.dispatchKeyEvent", {
      type,
      key: "F24",
      code: "F24",
      windowsVirtualKeyCode: 135,
      commands: type === "rawKeyDown" ? [command] : [],
    });
  await engine.detach();
}

// Presses each of `steps` ([what, way, the text then shown]) in turn, checking `input` after each.
async function checkSteps(page, input, steps, where) {
  for (const [what, way, expected] of steps) {
    await way(page);
    const shown = await input.inputValue();
    check(
      shown === expected,
      `${where}, ${what}: the field shows ${JSON.stringify(shown)}, not ${JSON.stringify(expected)}`,
    );
  }
}

async function openNewAccount(page, address) {
  await openScreen(page, address, "Accounts");
  await page.getByRole("button", { name: "+ Add account" }).click();
  await panel(page).getByRole("heading", { name: "Add account" }).waitFor({ timeout: STEP_TIMEOUT_MS });
  return {
    name: panel(page).getByRole("textbox", { name: "Account name" }),
    balance: panel(page).getByRole("textbox", { name: "Current balance" }),
    notes: panel(page).getByRole("textbox", { name: "Notes" }),
    save: panel(page).getByRole("button", { name: "Save account" }),
  };
}

async function storedAccount(invoke, name) {
  return (await invoke("list_accounts")).find((a) => a.name === name);
}

// Drags the text of `input` from character `from` to `to` onto the middle of `target`.
async function dragText(page, input, [from, to], target) {
  await input.evaluate(
    (field, [start, end]) => {
      field.focus();
      field.setSelectionRange(start, end);
    },
    [from, to],
  );
  const box = await settledBox(input);
  const charWidth = await input.evaluate((field) => {
    const probe = document.createElement("span");
    probe.style.font = getComputedStyle(field).font;
    probe.textContent = field.value;
    document.body.append(probe);
    const width = probe.getBoundingClientRect().width / field.value.length;
    probe.remove();
    return width;
  });
  const padding = await input.evaluate((field) => parseFloat(getComputedStyle(field).paddingLeft));
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + padding + charWidth * ((from + to) / 2), y);
  await page.mouse.down();
  const aim = await settledBox(target);
  await page.mouse.move(aim.x + 10, aim.y + aim.height / 2, { steps: 8 });
  await page.mouse.move(aim.x + 12, aim.y + aim.height / 2, { steps: 2 });
  await page.mouse.up();
}

export const tests = [
  [
    "an input method's commit the balance rewrites is one step: undo gives the empty field, redo the commit once, and the account holds what it shows",
    async ({ page, address, invoke }) => {
      await seedAccounts(invoke, []);
      for (const [[undoName, undo], [redoName, redo]] of UNDO_WAYS.flatMap((u) =>
        REDO_WAYS.map((r) => [u, r]),
      )) {
        const name = `Composed ${undoName} ${redoName}`;
        const fields = await openNewAccount(page, address);
        await fields.name.fill(name);
        await composeInto(page, fields.balance, " 12 ");
        await checkSteps(
          page,
          fields.balance,
          [
            ["the commit", async () => {}, "12"],
            [undoName, undo, ""],
            [undoName + " again", undo, ""],
            [redoName, redo, "12"],
            [redoName + " again", redo, "12"],
          ],
          name,
        );
        check((await fields.name.inputValue()) === name, `${name}: undo reached the name`);
        await fields.save.click();
        await notice(page, "Account created");
        const saved = (await storedAccount(invoke, name))?.current_balance;
        check(saved === 12, `${name}: the account holds ${saved}`);
      }
    },
  ],
  [
    'a key the balance drops is no step: "12-5" typed shows "125", undone whole and redone once',
    async ({ page, address, invoke }) => {
      await seedAccounts(invoke, []);
      const fields = await openNewAccount(page, address);
      await fields.name.fill("Dropped key");
      await fields.balance.focus();
      await page.keyboard.type("12-5");
      await checkSteps(
        page,
        fields.balance,
        [
          ["typed", async () => {}, "125"],
          ["Ctrl+Z", UNDO_WAYS[0][1], ""],
          ["Ctrl+Z again", UNDO_WAYS[0][1], ""],
          ["Ctrl+Shift+Z", REDO_WAYS[0][1], "125"],
          ["Ctrl+Shift+Z again", REDO_WAYS[0][1], "125"],
        ],
        "the balance",
      );
      await fields.save.click();
      await notice(page, "Account created");
      const saved = (await storedAccount(invoke, "Dropped key"))?.current_balance;
      check(saved === 125, `the account holds ${saved}`);
    },
  ],
  [
    "undo in an empty Notes reaches no other field and keeps the keyboard in Notes",
    async ({ page, address, invoke }) => {
      await seedAccounts(invoke, []);
      const fields = await openNewAccount(page, address);
      await fields.name.fill("Keep");
      await fields.balance.focus();
      await page.keyboard.type("88");
      await fields.notes.click();
      for (const [what, way] of [...UNDO_WAYS, ...UNDO_WAYS]) {
        await way(page);
        const held = [
          await fields.name.inputValue(),
          await fields.balance.inputValue(),
          await fields.notes.inputValue(),
        ];
        check(
          JSON.stringify(held) === JSON.stringify(["Keep", "88", ""]),
          `after ${what} in Notes the fields hold ${JSON.stringify(held)}`,
        );
        check(
          await fields.notes.evaluate((input) => input === document.activeElement),
          `after ${what} the keyboard is on ${await focusedName(page)}`,
        );
      }
    },
  ],
  [
    "a text dragged from Notes into the balance is copied: Notes keeps it, undo and redo change the balance alone, and both are stored as shown",
    async ({ page, address, invoke }) => {
      await seedAccounts(invoke, []);
      const fields = await openNewAccount(page, address);
      await fields.name.fill("Dragged");
      await fields.notes.fill("pay 1,234.56");
      await dragText(page, fields.notes, [4, 12], fields.balance);
      await fields.balance.focus();
      const both = async () => [await fields.balance.inputValue(), await fields.notes.inputValue()];
      const steps = [
        ["the drop", async () => {}, ["1,234.56", "pay 1,234.56"]],
        ["Ctrl+Z", UNDO_WAYS[0][1], ["", "pay 1,234.56"]],
        ["Ctrl+Shift+Z", REDO_WAYS[0][1], ["1,234.56", "pay 1,234.56"]],
        ["Ctrl+Shift+Z again", REDO_WAYS[0][1], ["1,234.56", "pay 1,234.56"]],
      ];
      for (const [what, way, expected] of steps) {
        await way(page);
        const held = await both();
        check(
          JSON.stringify(held) === JSON.stringify(expected),
          `${what}: the balance and Notes hold ${JSON.stringify(held)}`,
        );
      }
      await fields.notes.focus();
      await page.keyboard.press("Control+Z");
      check(
        (await fields.notes.inputValue()) === "",
        `Notes undone holds ${await fields.notes.inputValue()}`,
      );
      await page.keyboard.press("Control+Shift+Z");
      await fields.save.click();
      await notice(page, "Account created");
      const stored = await storedAccount(invoke, "Dragged");
      check(
        stored?.current_balance === 1234.56 && stored?.notes === "pay 1,234.56",
        `the account holds ${JSON.stringify(stored)}`,
      );
    },
  ],
  [
    "after + Add stored an entry and emptied the spending log's fields, undo and redo bring nothing back",
    async ({ page, address, invoke }) => {
      const { ids } = await seedAccounts(invoke, [["Checking", "checking", 3000]]);
      const bill = await createEnvelope(invoke, "Groceries", 400, ids.Checking);
      await openScreen(page, address, "Cash Flow");
      await page.locator(".checklist-item", { hasText: "Groceries" }).locator(".checklist-label").click();
      await page.getByRole("heading", { name: "Spending — Groceries" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
      const note = panel(page).getByRole("textbox", { name: "Note" });
      await amount.fill("23");
      await note.fill("Deli");
      await panel(page).getByRole("button", { name: "+ Add" }).click();
      await panel(page).getByText("Deli", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      for (const input of [amount, note]) {
        await input.focus();
        for (const [, way] of [...UNDO_WAYS, ...UNDO_WAYS, ...REDO_WAYS]) await way(page);
        const held = [await amount.inputValue(), await note.inputValue()];
        check(held.join("") === "", `after undo and redo the fields hold ${JSON.stringify(held)}`);
      }
      const entries = await invoke("list_spending", { billId: bill.id, month: monthFromNow(0).key });
      check(
        entries.length === 1 && entries[0].amount === 23 && entries[0].label === "Deli",
        `the log holds ${JSON.stringify(entries)}`,
      );
    },
  ],
  [
    "a paste the Emoji field cuts to its length is one step of undo and redo after the emoji typed",
    async ({ page, address, invoke }) => {
      await seedAccounts(invoke, []);
      await openScreen(page, address, "Events", "Income events");
      await page.getByRole("button", { name: "+ Add milestone" }).click();
      await page.getByRole("heading", { name: "New milestone" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const emoji = panel(page).getByPlaceholder("Or type any emoji…");
      await emoji.focus();
      await page.keyboard.insertText("🎉");
      await pasteInto(page, emoji, `🎉${"🌴".repeat(12)}`);
      const cut = `🎉${"🌴".repeat(9)}`;
      await checkSteps(
        page,
        emoji,
        [
          ["the paste", async () => {}, cut],
          ["Ctrl+Z", UNDO_WAYS[0][1], "🎉"],
          ["the engine's undo", UNDO_WAYS[1][1], ""],
          ["Ctrl+Y", REDO_WAYS[1][1], "🎉"],
          ["Ctrl+Shift+Z", REDO_WAYS[0][1], cut],
          ["Ctrl+Shift+Z again", REDO_WAYS[0][1], cut],
        ],
        "the Emoji field",
      );
    },
  ],
];
