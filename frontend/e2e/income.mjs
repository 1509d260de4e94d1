// The Income screen against the real program: adding streams with this month's answer, the missing
// payday, dated changes with their durations, an extra sent to Cash Flow, ending and deleting a
// stream, the keyboard, the small window and axe-core. The tests run in order on one data folder.

import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusKeptIn,
  checkFocusRings,
  checkFocusedWithRing,
  checkInWindow,
  focusedName,
} from "./harness.mjs";
import {
  atWindowSizes,
  checkPanelFocusRings,
  checkRowButtonsApart,
  checkRowPanelFocus,
  confirmByKeyboard,
  deleteFromPanel,
  discardQuestion,
  discardTyped,
  enterWholeInto,
  field,
  layoutFaults,
  monthFromNow,
  notice,
  openScreen,
  panel,
  PERCENT_REFUSAL,
  pickMonth,
  refuseEnteredWhole,
  refusePercents,
  rowNames,
  seedAccounts,
  settled,
  shot,
  takesPlace,
  pressOnItsOwn,
} from "./helpers.mjs";

// The accounts and the baseline scenario every test uses, made once.
let seeded = null;
async function seed(invoke) {
  if (seeded !== null) return seeded;
  seeded = await seedAccounts(invoke, [
    ["Checking", "checking", 2000],
    ["Savings", "savings", 500],
  ]);
  return seeded;
}

async function addStream(invoke, body) {
  const { ids, scenarioId } = await seed(invoke);
  return invoke("create_income_stream", {
    body: {
      scenario_id: scenarioId,
      frequency: "monthly",
      start_month: monthFromNow(-3).key,
      deposit_account_id: ids.Checking,
      ...body,
    },
  });
}

async function openIncome(page, address) {
  await openScreen(page, address, "Income", /^Income streams — /);
}

function streamRow(page, label) {
  return page.locator(".income-view tbody tr", { hasText: label });
}

// Fills the new stream form's label and amount; the schedule stays "Once a month".
async function newStream(page, label, amount) {
  await page.getByRole("button", { name: "+ Add stream" }).click();
  await page.getByRole("heading", { name: "New income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
  await panel(page).getByPlaceholder("Union salary").fill(label);
  await field(page, "Amount of one paycheck").locator("input").fill(String(amount));
}

async function openAdjustments(page, label) {
  await streamRow(page, label).getByRole("button", { name: "Adjustments" }).click();
  await page.getByRole("heading", { name: `Adjustments — ${label}` }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

// A paycheck `label` of `amount` every 14 days from the 1st of a coming month that is not
// February (`three`: three paydays in that month, two in the `next`) into "{label} pay", which
// starts with $1,500; "{label} sweep" moves all above $1,500 to Savings, so it changes with
// every paycheck.
async function sweptPaycheck(invoke, label, amount) {
  const offset = monthFromNow(1).name === "February" ? 2 : 1;
  const three = monthFromNow(offset);
  const next = monthFromNow(offset + 1);
  const { ids } = await seed(invoke);
  const pay = await invoke("create_account", {
    body: { name: `${label} pay`, type: "checking", current_balance: 1500 },
  });
  const stream = await addStream(invoke, {
    label,
    amount,
    frequency: "every_2_weeks",
    pay_anchor_date: three.key,
    start_month: three.key,
    deposit_account_id: pay.id,
  });
  await invoke("create_transfer", {
    body: {
      label: `${label} sweep`,
      from_account_id: pay.id,
      to_account_id: ids.Savings,
      frequency: "monthly",
      amount_mode: "above",
      keep_at_least: 1500,
      start_month: three.key,
    },
  });
  return { three, next, pay, stream };
}

const CHANGING = "the amount changes over time";

// The delete preview's bullets at both window sizes, the dialog in the window and free of
// overlaps.
async function readDeletePreview(page, dialog, expected, what) {
  await atWindowSizes(page, async (width, height) => {
    const read = await dialog.locator("li.delete-text").allTextContents();
    check(
      JSON.stringify(read) === JSON.stringify(expected),
      `at ${width}×${height} ${what} reads ${JSON.stringify(read)}`,
    );
    const faults = await layoutFaults(page, ".delete-confirm, .delete-confirm li, .delete-confirm button");
    check(faults.length === 0, `at ${width}×${height} ${what}: ${faults.join("; ")}`);
    await checkInWindow(page, dialog, `at ${width}×${height} ${what}`);
    await shot(page, `income-delete-preview-varies-${what.replace(/\W+/g, "-")}${width}`);
  });
  await checkAccessibility(page, what);
}

async function newChange(page, label, text) {
  await panel(page).getByRole("button", { name: "+ Add adjustment" }).click();
  await page.getByRole("heading", { name: `New change — ${label}` }).waitFor({ timeout: STEP_TIMEOUT_MS });
  await panel(page).getByPlaceholder("e.g. 5500 or 2%").fill(text);
}

function durations(page) {
  return panel(page).getByRole("radiogroup", { name: "How long should this change last?" });
}

async function thisMonthIncome(invoke, label) {
  const view = await invoke("this_month", { month: monthFromNow(0).key });
  return view.income_streams.filter((i) => i.label === label).map((i) => [i.occurrence, i.completed]);
}

export const tests = [
  [
    "a monthly stream starting now that has already arrived is listed and ticked in Cash Flow",
    async ({ page, address, invoke, problems, commands }) => {
      await seed(invoke);
      await openIncome(page, address);
      await newStream(page, "Tutoring", 300);
      const question = panel(page).getByRole("radiogroup", {
        name: "Has this month's paycheck already arrived in your account?",
      });
      await question.getByRole("radio", { name: "Yes, it is already in my account" }).check();
      await checkAccessibility(page, "the new income stream panel");
      await panel(page).getByRole("button", { name: "Save stream" }).click();
      await notice(page, "Income stream added");
      check((await panel(page).count()) === 0, "the panel stayed open after the save");
      const row = streamRow(page, "Tutoring");
      await row.waitFor({ timeout: STEP_TIMEOUT_MS });
      const cells = await row.locator("td").allTextContents();
      check(
        JSON.stringify(cells.slice(0, 6)) ===
          JSON.stringify(["Tutoring", "$300.00", "Monthly", "Checking", monthFromNow(0).long, "Ongoing"]),
        `the row reads ${JSON.stringify(cells)}`,
      );
      check(commands.includes("mark_complete"), `the page sent ${JSON.stringify(commands)}`);
      const held = await thisMonthIncome(invoke, "Tutoring");
      check(held.length === 1 && held[0][1] === true, `the program holds ${JSON.stringify(held)}`);
      await checkAccessibility(page, "the Income screen");

      await page.locator(".nav-item", { hasText: "Cash Flow" }).click();
      await page
        .getByRole("checkbox", { name: "Mark incomplete: Tutoring" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "a paycheck pasted, entered whole or committed by an input method is taken as meant or kept and refused at once: list_income_streams holds only what the field showed",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openIncome(page, address);
      await newStream(page, "Consulting", "");
      await panel(page).getByRole("radio", { name: "Not yet" }).check();
      const amount = field(page, "Amount of one paycheck").locator("input");
      await refuseEnteredWhole(page, {
        input: amount,
        said: field(page, "Amount of one paycheck").locator(".field-error"),
        save: panel(page).getByRole("button", { name: "Save stream" }),
      });
      check(
        !commands.includes("create_income_stream"),
        `a refused paycheck was sent: ${commands.join(", ")}`,
      );
      const named = async () => (await invoke("list_income_streams")).filter((s) => s.label === "Consulting");
      check((await named()).length === 0, "a stream was stored from a refused paycheck");
      await enterWholeInto(page, amount, "$1,234.56");
      check((await amount.inputValue()) === "1,234.56", `the paycheck shows ${await amount.inputValue()}`);
      await panel(page).getByRole("button", { name: "Save stream" }).click();
      await notice(page, "Income stream added");
      const stored = await named();
      check(
        stored.length === 1 && stored[0].amount === 1234.56,
        `stored: ${JSON.stringify(stored.map((s) => s.amount))}`,
      );
      // The screens the later tests measure hold the streams they expect.
      await invoke("delete_income_stream", { streamId: stored[0].id });
    },
  ],
  [
    "a twice-a-month stream answered Yes, both have arrived ticks both paychecks",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openIncome(page, address);
      await newStream(page, "Contract", 900);
      await panel(page)
        .getByRole("radio", { name: /^Twice a month, on the same 2 dates/ })
        .check();
      const question = panel(page).getByRole("radiogroup", {
        name: "Have this month's paychecks already arrived in your account?",
      });
      const answers = await question
        .getByRole("radio")
        .evaluateAll((radios) =>
          radios.map((radio) => radio.closest("label").querySelector(".choice-title").textContent),
        );
      check(
        JSON.stringify(answers) ===
          JSON.stringify(["Not yet", "Yes, the first one has arrived", "Yes, both have arrived"]),
        `the answers read ${JSON.stringify(answers)}`,
      );
      // By its words: scrolled into view, its radio would stand where "Twice a month"'s was just
      // pressed, and a press there at once is the second of a double click.
      await question.getByText("Yes, both have arrived", { exact: true }).click();
      const both = question.getByRole("radio", { name: "Yes, both have arrived" });
      check(await both.isChecked(), "Yes, both have arrived is not chosen");
      await panel(page).getByRole("button", { name: "Save stream" }).click();
      await notice(page, "Income stream added");
      await streamRow(page, "Contract").waitFor({ timeout: STEP_TIMEOUT_MS });
      const held = await thisMonthIncome(invoke, "Contract");
      check(
        JSON.stringify(held) ===
          JSON.stringify([
            [1, true],
            [2, true],
          ]),
        `the program holds ${JSON.stringify(held)}`,
      );
    },
  ],
  [
    "an every-2-weeks stream without its next payday is refused beside the buttons and on the focused date",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openIncome(page, address);
      await newStream(page, "Shifts", 450);
      await panel(page)
        .getByRole("radio", { name: /^Every 2 weeks/ })
        .check();
      check(
        (await panel(page)
          .getByRole("radiogroup", { name: /already arrived/ })
          .count()) === 0,
        "a two-weekly stream is asked about this month",
      );
      await panel(page).getByRole("button", { name: "Save stream" }).click();
      const text = "Pick your next payday to save.";
      await panel(page).locator(".adj-actions .form-missing", { hasText: text }).waitFor({
        timeout: STEP_TIMEOUT_MS,
      });
      const marked = panel(page).locator(".field-missing");
      check(
        (await marked.getAttribute("data-missing")) === text,
        `the marked field says ${await marked.getAttribute("data-missing")}`,
      );
      await page.waitForFunction(
        () =>
          document.activeElement?.closest(".field-missing")?.querySelector(".date-field-input") ===
          document.activeElement,
      );
      await checkInWindow(page, marked.locator("input"), "the Next payday field");
      check(
        !(await invoke("list_scenario_income_streams", { scenarioId: seeded.scenarioId })).some(
          (s) => s.label === "Shifts",
        ),
        "the stream was saved",
      );
      await checkAccessibility(page, "the stream form refusing without a payday");
      await page.keyboard.press("Escape");
      await discardTyped(page);
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "a 2% change offers both durations, and Save change lists it as +2%",
    async ({ page, address, invoke, commands }) => {
      await addStream(invoke, { label: "Salary", amount: 4000 });
      await openIncome(page, address);
      await openAdjustments(page, "Salary");
      await panel(page)
        .getByText("No adjustments yet. Add COLA increases, raises, or any change to this income stream.")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await newChange(page, "Salary", "2%");
      const month = monthFromNow(0);
      const after = monthFromNow(1);
      await durations(page).waitFor({ timeout: STEP_TIMEOUT_MS });
      const titles = await durations(page).locator(".choice-title").allTextContents();
      const details = await durations(page).locator(".choice-detail").allTextContents();
      check(
        JSON.stringify(titles) ===
          JSON.stringify([`$4,080.00 a month, starting ${month.long}`, `$4,080.00 for ${month.long} only`]),
        `the durations read ${JSON.stringify(titles)}`,
      );
      check(
        JSON.stringify(details) ===
          JSON.stringify(["The same every month after that", `After that, ${after.long} is $4,000.00 again`]),
        `the details read ${JSON.stringify(details)}`,
      );
      check(commands.includes("preview_income_change"), `the page sent ${JSON.stringify(commands)}`);
      const save = panel(page).getByRole("button", { name: "Choose one above" });
      check(await save.isDisabled(), "the button can save without a duration");
      await durations(page).getByRole("radio").first().check();
      await checkAccessibility(page, "the new change panel with its durations");
      await panel(page).getByRole("button", { name: "Save change" }).click();
      await notice(page, "Change saved");
      await page.getByRole("heading", { name: "Adjustments — Salary" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const line = panel(page).locator(".income-adjustment-line");
      check(
        (await line.textContent()) === `${month.long} on → +2%`,
        `the change reads ${await line.textContent()}`,
      );
      await checkAccessibility(page, "the adjustments panel");
    },
  ],
  [
    "a yearly raise and a change typed as 4,25, 2,5, 1.234,56 or 1e3 are refused in place before any choice; nothing is stored",
    async ({ page, address, invoke, commands }) => {
      const { scenarioId } = await seed(invoke);
      const stream = await addStream(invoke, { label: "Scholarship", amount: 2000 });
      await openIncome(page, address);
      await streamRow(page, "Scholarship").getByRole("button", { name: "Edit" }).click();
      await page.getByRole("heading", { name: "Edit income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await refusePercents(page, "Yearly raise", "Save stream", "income-yearly-raise-refused");
      await checkAccessibility(page, "the edit stream panel refusing a yearly raise");
      await page.keyboard.press("Escape");
      await discardTyped(page);
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });

      await openAdjustments(page, "Scholarship");
      await newChange(page, "Scholarship", "");
      const text = panel(page).getByPlaceholder("e.g. 5500 or 2%");
      const refusal = panel(page).locator(".adj-reading-error");
      await atWindowSizes(page, async (width, height) => {
        for (const [typed, sentence] of [
          ["4,25", "Type the amount with a point before the cents, such as 1234.56."],
          ["2,5", "Type the amount with a point before the cents, such as 1234.56."],
          ["4,25%", PERCENT_REFUSAL],
          ["1.234,56", "Type cents with at most two digits after the point."],
          ["12.345", "Type cents with at most two digits after the point."],
          ["1e3", "Type the amount in digits, such as 1234.56."],
          ["1e3%", PERCENT_REFUSAL],
        ]) {
          await text.fill(typed);
          await refusal.filter({ hasText: sentence }).waitFor({ timeout: STEP_TIMEOUT_MS });
          // Past the preview's wait, still no choice is offered and nothing can be saved.
          await page.waitForTimeout(400);
          const question = panel(page).getByRole("radiogroup", {
            name: "Did you mean a percent or an amount?",
          });
          check((await question.count()) === 0, `${typed} is offered as a percent or an amount`);
          check((await durations(page).count()) === 0, `${typed} is offered durations`);
          check(
            await panel(page).getByRole("button", { name: "Choose one above" }).isDisabled(),
            `${typed} can be saved`,
          );
          await checkInWindow(page, refusal, `the refusal of ${typed} at ${width}x${height}`);
        }
        await shot(page, `income-change-refused-${width}`);
      });
      await checkAccessibility(page, "the new change panel refusing a change");
      check(
        !commands.includes("preview_income_change") &&
          !commands.includes("create_income_adjustment") &&
          !commands.includes("update_income_stream"),
        `the page sent ${JSON.stringify(commands)}`,
      );
      const changes = await invoke("list_adjustments", { streamId: stream.id });
      check(changes.length === 0, `the program holds ${JSON.stringify(changes)}`);
      const streams = await invoke("list_scenario_income_streams", { scenarioId });
      const stored = streams.find((s) => s.id === stream.id);
      check(stored?.escalation_rate === null, `the stored stream is ${JSON.stringify(stored)}`);

      // "0" is a change the user may mean either way.
      await text.fill("0");
      await panel(page)
        .getByRole("radiogroup", { name: "Did you mean a percent or an amount?" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.keyboard.press("Escape");
      await discardTyped(page);
    },
  ],
  [
    "a duration that already has a change turns the button into Edit that change, which updates it",
    async ({ page, address, invoke }) => {
      await openIncome(page, address);
      await openAdjustments(page, "Salary");
      await newChange(page, "Salary", "3%");
      await durations(page).waitFor({ timeout: STEP_TIMEOUT_MS });
      const month = monthFromNow(0);
      await durations(page).getByRole("radio").first().check();
      await panel(page)
        .getByText(
          `${month.long} already has a change (+2%). Saving will change that one. It will not add a second change.`,
        )
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByRole("button", { name: "Edit that change" }).click();
      await notice(page, "Change saved");
      const lines = panel(page).locator(".income-adjustment-line");
      await lines.first().waitFor({ timeout: STEP_TIMEOUT_MS });
      const texts = await lines.allTextContents();
      check(
        JSON.stringify(texts) === JSON.stringify([`${month.long} on → +3%`]),
        `the changes read ${JSON.stringify(texts)}`,
      );
    },
  ],
  [
    "an extra of +500 cannot be saved as a change and opens Cash Flow at the change month",
    async ({ page, address }) => {
      await openIncome(page, address);
      await openAdjustments(page, "Salary");
      await newChange(page, "Salary", "+500");
      const month = monthFromNow(0);
      await panel(page)
        .getByText(
          "An extra $500.00 is one-time income, not a new pay rate: it shows as its own entry under the paycheck and is checked off on its own.",
        )
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        await panel(page).getByRole("button", { name: "Choose one above" }).isDisabled(),
        "the extra can be saved as a change",
      );
      await panel(page)
        .getByRole("button", { name: `Add $500.00 as one-time income in ${month.long} →` })
        .click();
      await page.getByRole("heading", { name: "Cash Flow", level: 1 }).waitFor({ timeout: STEP_TIMEOUT_MS });
      // Cash Flow opens its add dialog filled in with the extra.
      const add = panel(page);
      await add.getByRole("heading", { name: "Add income event" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const label = await add.getByRole("textbox", { name: /^Label/ }).inputValue();
      const amount = await add.getByRole("textbox", { name: /^Amount/ }).inputValue();
      const account = await add
        .getByRole("combobox", { name: "Deposit into" })
        .locator("option:checked")
        .textContent();
      check(label === "Extra – Salary", `the label reads "${label}"`);
      check(Number(amount) === 500, `the amount reads "${amount}"`);
      check(account.includes("Checking"), `the account reads "${account}"`);
    },
  ],
  [
    "an extra in a month after the forecast's end is not sent to Cash Flow, and the form says why",
    async ({ page, address, invoke }) => {
      const settings = await invoke("get_settings");
      const year = new Date().getFullYear() + 1;
      await invoke("update_settings", { body: { projection_end_year: year } });
      try {
        await openIncome(page, address);
        await openAdjustments(page, "Salary");
        await newChange(page, "Salary", "+500");
        await pickMonth(page, "Starting month", `May ${year}`);
        await panel(page)
          .getByText(
            `The forecast ends in January ${year}, so it does not count this item. Pick a month up to then to count it.`,
            { exact: false },
          )
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        check(
          (await panel(page)
            .getByRole("button", { name: /^Add \$500\.00 as one-time income/ })
            .count()) === 0,
          `an extra in May ${year} is offered to Cash Flow`,
        );
        await pickMonth(page, "Starting month", `January ${year}`);
        await panel(page)
          .getByRole("button", { name: `Add $500.00 as one-time income in January ${year} →` })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
      } finally {
        await invoke("update_settings", { body: { projection_end_year: settings.projection_end_year } });
      }
    },
  ],
  [
    "End… with No end (keep it going) keeps the stream going",
    async ({ page, address, invoke }) => {
      const end = monthFromNow(14);
      const stream = await addStream(invoke, { label: "Stipend", amount: 700, end_month: end.key });
      await openIncome(page, address);
      const row = streamRow(page, "Stipend");
      await row.getByText(end.long).waitFor({ timeout: STEP_TIMEOUT_MS });
      await row.getByRole("button", { name: /^End .*…$/ }).click();
      const dialog = page.getByRole("dialog");
      await dialog.getByText('Change the end of "Stipend"').waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the end dialog");
      await dialog.getByRole("radio", { name: "No end (keep it going)" }).check();
      await dialog.getByRole("button", { name: "Keep it going" }).click();
      await notice(page, "Stipend keeps going");
      await row.getByText("Ongoing").waitFor({ timeout: STEP_TIMEOUT_MS });
      const stored = (await invoke("list_scenario_income_streams", { scenarioId: seeded.scenarioId })).find(
        (s) => s.id === stream.id,
      );
      check(stored.end_month === null, `the stored end is ${stored.end_month}`);
      check((await focusedName(page)) === "End Stipend…", `the focus went to ${await focusedName(page)}`);
    },
  ],
  [
    "deleting a stream from its edit panel shows what changes and removes it",
    async ({ page, address, invoke }) => {
      await addStream(invoke, { label: "Old job", amount: 250 });
      await openIncome(page, address);
      await streamRow(page, "Old job").locator("td").first().click();
      await page.getByRole("heading", { name: "Edit income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByText("Usually “End” is what you want.").waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the edit income stream panel");
      await panel(page).getByRole("button", { name: "Delete…" }).click();
      const dialog = page.getByRole("alertdialog");
      await dialog.getByText('Delete "Old job"?').waitFor({ timeout: STEP_TIMEOUT_MS });
      await dialog.getByText("Your plan now:").waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the stream's delete dialog");
      await dialog.getByRole("button", { name: "Delete Old job" }).click();
      await notice(page, "Stream deleted");
      check((await page.getByRole("alertdialog").count()) === 0, "the dialog stayed open");
      check((await panel(page).count()) === 0, "the panel stayed open");
      check((await streamRow(page, "Old job").count()) === 0, "Old job is still listed");
    },
  ],
  [
    "deleting a change asks with its month and value",
    async ({ page, address }) => {
      await openIncome(page, address);
      await openAdjustments(page, "Salary");
      await panel(page).getByRole("button", { name: "Delete" }).click();
      const dialog = page.getByRole("alertdialog");
      await dialog
        .getByText(`Delete the change in ${monthFromNow(0).long} (+3%)?`)
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the change's delete dialog");
      await dialog.getByRole("button", { name: "Delete this change" }).click();
      await notice(page, "Adjustment deleted");
      await panel(page)
        .getByText("No adjustments yet. Add COLA increases, raises, or any change to this income stream.")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await focusedName(page)) === "+ Add adjustment",
        `after the deletion the focus is on ${await focusedName(page)}`,
      );
    },
  ],
  [
    "at 1280x800 and 900x600 each stream's and each change's buttons name their row, and the panel opened from a row gives the focus back to its Edit, by mouse and by keyboard",
    async ({ page, address, invoke }) => {
      const wages = await addStream(invoke, { label: "Wages", amount: 3000 });
      await addStream(invoke, { label: "Tips", amount: 200 });
      // Two changes without a label, of the same kind.
      for (const [offset, amount] of [
        [2, 3100],
        [5, 3300],
      ]) {
        await invoke("create_income_adjustment", {
          body: { income_stream_id: wages.id, effective_month: monthFromNow(offset).key, new_amount: amount },
        });
      }
      await openIncome(page, address);
      const mine = page
        .locator(".income-view tbody tr")
        .filter({ has: page.locator(".income-label", { hasText: /^(Wages|Tips)$/ }) });
      await atWindowSizes(page, async (width) => {
        const at = `Income at ${width}`;
        const names = await checkRowButtonsApart(mine, at);
        for (const name of ["Edit Wages", "Adjustments for Wages", "End Tips…"]) {
          check(names.includes(name), `${at} no button is named ${name}: ${JSON.stringify(names)}`);
        }
        await checkAccessibility(page, at);
        await checkRowPanelFocus(page, {
          spot: streamRow(page, "Tips").locator(".income-label"),
          control: streamRow(page, "Tips").getByRole("button", { name: "Edit Tips" }),
          close: "Cancel",
          what: `${at}, the edit panel of Tips`,
        });

        await openAdjustments(page, "Wages");
        const changes = await checkRowButtonsApart(
          panel(page).locator(".income-adjustment"),
          `${at}, Adjustments`,
        );
        check(
          changes.includes(`Edit Adjustment — ${monthFromNow(2).long} on → $3,100.00/mo`),
          `${at} the changes' buttons are named ${JSON.stringify(changes)}`,
        );
        await checkAccessibility(page, `${at}, Adjustments`);
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "by keyboard: rings on every control, arrows in the radio groups, Escape steps back and returns the focus",
    async ({ page, address, invoke }) => {
      const salary = (await invoke("list_scenario_income_streams", { scenarioId: seeded.scenarioId })).find(
        (s) => s.label === "Salary",
      );
      await invoke("create_income_adjustment", {
        body: {
          income_stream_id: salary.id,
          effective_month: monthFromNow(2).key,
          new_amount: 4200,
          one_month: true,
          label: "Bonus month",
        },
      });
      await openIncome(page, address);
      await checkFocusRings(
        page,
        page.getByRole("button", { name: "+ Add stream" }),
        ".income-view",
        "the screen",
      );

      await page.getByRole("button", { name: "+ Add stream" }).focus();
      await page.keyboard.press("Enter");
      await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkFocusKeptIn(page, ".slide-panel", 40);
      await checkPanelFocusRings(page, "the stream panel");
      const monthly = panel(page).getByRole("radio", { name: /^Once a month/ });
      await monthly.focus();
      await page.keyboard.press("ArrowDown");
      await panel(page)
        .getByRole("radio", { name: /^Something else/ })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        await panel(page)
          .getByRole("radio", { name: /^Something else/ })
          .isChecked(),
        "ArrowDown did not move to Something else",
      );
      await field(page, "How often\\?").waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.keyboard.press("ArrowUp");
      check(await monthly.isChecked(), "ArrowUp did not move back to Once a month");
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check((await focusedName(page)) === "+ Add stream", `the focus went to ${await focusedName(page)}`);

      const opener = streamRow(page, "Salary").getByRole("button", { name: "Adjustments" });
      await opener.focus();
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "Adjustments — Salary" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByRole("button", { name: "+ Add adjustment" }).focus();
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "New change — Salary" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.keyboard.type("4%");
      await durations(page).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkPanelFocusRings(page, "the change panel");
      const first = durations(page).getByRole("radio").first();
      await first.focus();
      await page.keyboard.press("Space");
      await page.keyboard.press("ArrowDown");
      check(
        await durations(page).getByRole("radio").nth(1).isChecked(),
        "ArrowDown did not move the duration",
      );
      // The typed change is not dropped unasked; Discard is reached with Tab.
      await page.keyboard.press("Escape");
      await discardQuestion(page).waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.keyboard.press("Tab");
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "Adjustments — Salary" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await focusedName(page)) === "+ Add adjustment", `the focus went to ${await focusedName(page)}`);
      await checkPanelFocusRings(page, "the adjustments panel");
      await panel(page).getByRole("button", { name: "Edit" }).focus();
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "Edit change — Salary" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.keyboard.press("Escape");
      await page.getByRole("heading", { name: "Adjustments — Salary" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await focusedName(page)).startsWith("Edit "), `the focus went to ${await focusedName(page)}`);
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(
        await opener.evaluate((button) => button === document.activeElement),
        `the focus went to ${await focusedName(page)}`,
      );

      await streamRow(page, "Salary").getByRole("button", { name: "Edit" }).focus();
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "Edit income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkPanelFocusRings(page, "the edit stream panel");
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check((await focusedName(page)) === "Edit Salary", `the focus went to ${await focusedName(page)}`);

      await streamRow(page, "Salary")
        .getByRole("button", { name: /^End .*…$/ })
        .focus();
      await page.keyboard.press("Enter");
      await page.getByRole("dialog").waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkFocusKeptIn(page, '[role="dialog"]');
      await checkFocusRings(
        page,
        page.getByRole("dialog").getByRole("button", { name: "Cancel" }),
        '[role="dialog"]',
        "the end dialog",
      );
      await page.keyboard.press("Escape");
      await page.getByRole("dialog").waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check((await focusedName(page)) === "End Salary…", `the focus went to ${await focusedName(page)}`);
    },
  ],
  [
    "a raise of a stream paid every 2 weeks is spoken of per payment, a month's total with its paydays",
    async ({ page, address, invoke }) => {
      // Paid every other Friday... here every 14 days from the 1st of a coming month that is not
      // February, so that month has three paydays (1, 15, 29) and the next one two. The stream
      // ends after the month that follows.
      const offset = monthFromNow(1).name === "February" ? 2 : 1;
      const three = monthFromNow(offset);
      const next = monthFromNow(offset + 1);
      await addStream(invoke, {
        label: "Paycheck",
        amount: 2150,
        frequency: "every_2_weeks",
        pay_anchor_date: three.key,
        start_month: monthFromNow(0).key,
        end_month: next.key,
      });
      await openIncome(page, address);
      await openAdjustments(page, "Paycheck");
      await newChange(page, "Paycheck", "3");
      await pickMonth(page, "Starting month", three.long);
      const reading = panel(page).getByRole("radiogroup", { name: "Did you mean a percent or an amount?" });
      await reading.getByText("A 3% raise → $2,214.50 a payment").waitFor({ timeout: STEP_TIMEOUT_MS });
      const readings = await reading.locator(".choice-title").allTextContents();
      check(
        JSON.stringify(readings) ===
          JSON.stringify(["A 3% raise → $2,214.50 a payment", "Set to $3.00 a payment"]),
        `the readings are ${JSON.stringify(readings)}`,
      );
      await reading.getByRole("radio", { name: /^A 3% raise/ }).check();
      await durations(page).waitFor({ timeout: STEP_TIMEOUT_MS });
      const titles = await durations(page).locator(".choice-title").allTextContents();
      const details = await durations(page).locator(".choice-detail").allTextContents();
      check(
        JSON.stringify(titles) ===
          JSON.stringify([
            `$2,214.50 a payment, starting ${three.long}`,
            `$2,214.50 a payment for ${three.long} only`,
          ]),
        `the durations read ${JSON.stringify(titles)}`,
      );
      check(
        JSON.stringify(details) ===
          JSON.stringify([
            `${three.long}: 3 payments, $6,643.50. The same every payment until the income ends after ${next.long}`,
            `${three.long}: 3 payments, $6,643.50. After that, ${next.long} is $2,150.00 a payment again`,
          ]),
        `the details read ${JSON.stringify(details)}`,
      );
      await shot(page, "income-change-per-payment");
      await durations(page).getByRole("radio").first().check();
      await checkAccessibility(page, "the change of a stream paid every 2 weeks");
      await panel(page).getByRole("button", { name: "Save change" }).click();
      await notice(page, "Change saved");
      const line = panel(page).locator(".income-adjustment-line");
      check(
        (await line.textContent()) === `${three.long} on → +3%`,
        `the change reads ${await line.textContent()}`,
      );
      // The forecast agrees: three raised paychecks that month, two the next.
      const projected = await invoke("project", { req: {} });
      const streams = await invoke("list_income_streams");
      const id = streams.find((s) => s.label === "Paycheck").id;
      const paid = [three.key, next.key].map((m) => projected.months[m]?.income_applied?.[id]);
      check(
        JSON.stringify(paid) === JSON.stringify([6643.5, 4429]),
        `the forecast pays ${JSON.stringify(paid)}`,
      );
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "at 1280x800 and 900x600 the table, the panels and their buttons stay inside the window",
    async ({ page, address }) => {
      await atWindowSizes(page, async (width, height) => {
        await openIncome(page, address);
        const size = `${width}x${height}`;
        const table = page.locator(".income-view .table-wrap");
        await table.waitFor({ timeout: STEP_TIMEOUT_MS });
        check(
          await table.evaluate((box) => box.scrollWidth <= box.clientWidth),
          `at ${size} the table is wider than its box`,
        );
        for (const button of await streamRow(page, "Salary").getByRole("button").all())
          await checkInWindow(page, button, `at ${size} the row's ${await button.textContent()}`);
        await checkInWindow(
          page,
          page.getByRole("button", { name: "+ Add stream" }),
          `at ${size} + Add stream`,
        );

        await page.getByRole("button", { name: "+ Add stream" }).click();
        const save = panel(page).getByRole("button", { name: "Save stream" });
        await save.scrollIntoViewIfNeeded();
        await checkInWindow(page, save, `at ${size} Save stream`);
        await checkInWindow(page, await settled(panel(page)), `at ${size} the stream panel`);
        await page.keyboard.press("Escape");

        await openAdjustments(page, "Salary");
        await checkInWindow(page, await settled(panel(page)), `at ${size} the adjustments panel`);
        await newChange(page, "Salary", "5%");
        await durations(page).waitFor({ timeout: STEP_TIMEOUT_MS });
        const submit = panel(page).getByRole("button", { name: "Choose one above" });
        await submit.scrollIntoViewIfNeeded();
        await checkInWindow(page, submit, `at ${size} the change's submit button`);
        await page.keyboard.press("Escape");
        await discardTyped(page);
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "editing an amount a lasting change decides from the first month names that change; Replace pays the new amount",
    async ({ page, address, invoke, problems }) => {
      const month = monthFromNow(0);
      const stream = await addStream(invoke, {
        label: "Weekend tutoring",
        amount: 100,
        start_month: month.key,
      });
      // What "from this month on" of a $150 change stores.
      await invoke("create_income_adjustment", {
        body: {
          income_stream_id: stream.id,
          effective_month: month.key,
          new_amount: 150,
          one_month: false,
          sandbox_session_id: null,
        },
      });
      const stored = async () =>
        (await invoke("list_scenario_income_streams", { scenarioId: seeded.scenarioId })).find(
          (s) => s.id === stream.id,
        );
      await openIncome(page, address);
      await streamRow(page, "Weekend tutoring").locator("td").first().click();
      await page.getByRole("heading", { name: "Edit income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Amount of one paycheck").locator("input").fill("200");
      await panel(page)
        .getByText(`Your change from ${month.long} pays $150.00 in that month and every month after it.`, {
          exact: true,
        })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByRole("button", { name: "Save stream" }).click();
      await panel(page)
        .getByText(`Choose whether to replace your change from ${month.long} or keep it.`)
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await stored()).amount === 100, "the amount was saved before a choice was made");
      await checkAccessibility(page, "the income stream panel with a lasting change to replace or keep");
      await checkPanelFocusRings(page, "the income stream panel with a lasting change");
      await atWindowSizes(page, async (width, height) => {
        await panel(page).locator(".lasting-change").scrollIntoViewIfNeeded();
        const faults = await layoutFaults(page, ".slide-panel .lasting-change, .slide-panel .field");
        check(faults.length === 0, `at ${width}×${height}: ${faults.join("; ")}`);
        await shot(page, `income-lasting-change-${width}`);
      });

      await panel(page)
        .getByRole("radio", { name: /^Replace it with \$200\.00/ })
        .check();
      await panel(page).getByRole("button", { name: "Save stream" }).click();
      await notice(page, "Income stream updated");
      check((await stored()).amount === 200, `the stored amount is ${(await stored()).amount}`);
      const left = await invoke("list_adjustments", { streamId: stream.id });
      check(left.length === 0, `the change is still stored: ${JSON.stringify(left)}`);
      const projected = await invoke("project", { req: {} });
      const paid = projected.months[month.key].income_applied[String(stream.id)];
      check(paid === 200, `this month the forecast pays ${paid}`);
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "by keyboard alone, a deleted stream or change hands the focus to what takes its place, the last change to + Add adjustment",
    async ({ page, address, invoke }) => {
      const named = (width) => ["one", "two", "three"].map((n) => `Side ${n} ${width}`);
      for (const width of [1280, 900]) {
        for (const label of named(width)) await addStream(invoke, { label, amount: 100 });
        const raised = await addStream(invoke, { label: `Raised ${width}`, amount: 1000 });
        for (const offset of [2, 4]) {
          await invoke("create_income_adjustment", {
            body: {
              income_stream_id: raised.id,
              effective_month: monthFromNow(offset).key,
              new_amount: 1000 + offset,
            },
          });
        }
      }
      await openIncome(page, address);
      const rows = page.locator(".income-view tbody tr");
      await atWindowSizes(page, async (width) => {
        const gone = named(width)[1];
        const after = takesPlace(await rowNames(rows, ".income-label"), gone);
        await deleteFromPanel(page, streamRow(page, gone).getByRole("button", { name: "Edit" }), {
          confirm: `Delete ${gone}`,
        });
        await streamRow(page, gone).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          streamRow(page, after).getByRole("button", { name: "Edit" }),
          `after deleting ${gone} at ${width}, the Edit of ${after}`,
        );

        await streamRow(page, `Raised ${width}`).getByRole("button", { name: "Adjustments" }).press("Enter");
        const changes = panel(page).locator(".income-adjustment");
        await changes.nth(1).waitFor({ timeout: STEP_TIMEOUT_MS });
        for (const [left, expected] of [
          [1, changes.first().getByRole("button", { name: "Delete" })],
          [0, panel(page).getByRole("button", { name: "+ Add adjustment" })],
        ]) {
          await pressOnItsOwn(page, changes.first().getByRole("button", { name: "Delete" }));
          await confirmByKeyboard(page, "Delete this change");
          await changes.nth(left).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          await checkFocusedWithRing(
            page,
            expected,
            `at ${width} with ${left} change left, ${await expected.textContent()}`,
          );
        }
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "a delete preview of a paycheck whose months differ names the month of the amount it quotes",
    async ({ page, address, invoke }) => {
      // A raise to $2,300 a payment from the month after the one with three paydays on.
      const { three, next, stream } = await sweptPaycheck(invoke, "Day job", 2150);
      await invoke("create_income_adjustment", {
        body: { income_stream_id: stream.id, effective_month: next.key, new_amount: 2300 },
      });

      await openIncome(page, address);
      await openAdjustments(page, "Day job");
      await panel(page).getByRole("button", { name: "Delete" }).click();
      const question = page.getByRole("alertdialog");
      await question.locator("li.delete-text").first().waitFor({ timeout: STEP_TIMEOUT_MS });
      await readDeletePreview(
        page,
        question,
        [
          `Every month, starting ${next.long}: Day job income $4,300.00 instead of $4,600.00 in ${next.long} (${CHANGING}).`,
          `Every month, starting ${next.long}: Day job sweep transfer $4,300.00 instead of $4,600.00 in ${next.long} (${CHANGING}).`,
        ],
        "the raise's delete preview",
      );
      await confirmByKeyboard(page, "Delete this change");
      await notice(page, "Adjustment deleted");
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });

      await streamRow(page, "Day job").getByRole("button", { name: "Edit" }).click();
      await panel(page).getByRole("button", { name: "Delete…" }).click();
      await question.locator("li.delete-text").first().waitFor({ timeout: STEP_TIMEOUT_MS });
      await readDeletePreview(
        page,
        question,
        [
          `Every month, starting ${three.long}: no Day job income ($6,450.00 in ${three.long}; ${CHANGING}).`,
          `Every month, starting ${three.long}: no Day job sweep transfer ($6,450.00 in ${three.long}; ${CHANGING}).`,
        ],
        "the paycheck's delete preview",
      );
      await confirmByKeyboard(page, "Delete Day job");
      await notice(page, "Stream deleted");
    },
  ],
  [
    "a delete preview calls an item new only where it had no amount before in every month it covers",
    async ({ page, address, invoke }) => {
      // Rent comes out of the pay account, so a month without pay leaves the next month less to
      // sweep.
      const { three, next, pay, stream } = await sweptPaycheck(invoke, "Stint", 2300);
      await invoke("create_bill", {
        body: {
          label: "Stint rent",
          default_amount: 1000,
          frequency: "monthly",
          start_month: three.key,
          pay_from_account_id: pay.id,
        },
      });
      const question = page.getByRole("alertdialog");
      const previewOfDeleting = async (change, expected) => {
        await invoke("create_income_adjustment", {
          body: { income_stream_id: stream.id, new_amount: 0, ...change },
        });
        await openIncome(page, address);
        await openAdjustments(page, "Stint");
        await panel(page).getByRole("button", { name: "Delete" }).click();
        await question.locator("li.delete-text").first().waitFor({ timeout: STEP_TIMEOUT_MS });
        await readDeletePreview(page, question, expected, `deleting ${change.label}`);
        await confirmByKeyboard(page, "Delete this change");
        await notice(page, "Adjustment deleted");
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      };

      // Paid again from the next month on: nothing was paid or swept in any of those months, and
      // the months differ after the deletion (two paydays or three).
      await previewOfDeleting({ label: "Stop work", effective_month: next.key }, [
        `Every month, starting ${next.long}: a new Stint income of $4,600.00 in ${next.long} (${CHANGING}).`,
        `Every month, starting ${next.long}: a new Stint sweep transfer of $3,600.00 in ${next.long} (${CHANGING}).`,
      ]);
      // Paid again in the first month only: its sweep moved nothing then, but it moved less the
      // month after, so it is not new.
      await previewOfDeleting({ label: "Sabbatical", effective_month: three.key, one_month: true }, [
        `In ${three.long}: a new Stint income of $6,900.00.`,
        `Every month, ${three.long} through ${next.long}: Stint sweep transfer $5,900.00 instead of $0.00 in ${three.long} (${CHANGING}).`,
      ]);
    },
  ],
  [
    "a payment set to $0.00 is described as $0.00 in its month, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      // $2,300.00 every 14 days from the 8th of a coming month: two paydays that month and the next.
      const zero = monthFromNow(2);
      const next = monthFromNow(3);
      // One stream for each window size, all made before the screen loads its list.
      const streams = {};
      for (const width of [1280, 900]) {
        streams[width] = await addStream(invoke, {
          label: `Wages ${width}`,
          amount: 2300,
          frequency: "every_2_weeks",
          pay_anchor_date: `${zero.key.slice(0, 8)}08`,
          start_month: monthFromNow(0).key,
        });
      }
      await openIncome(page, address);
      await atWindowSizes(page, async (width, height) => {
        const size = `${width}x${height}`;
        const label = `Wages ${width}`;
        const stream = streams[width];
        await openAdjustments(page, label);
        const reading = panel(page).getByRole("radiogroup", { name: "Did you mean a percent or an amount?" });
        // The durations offered for a payment typed as `text` and read as the amount `payment`, in
        // a month of two paydays that add up to `total`.
        const checkDurations = async (text, payment, total) => {
          await panel(page).getByPlaceholder("e.g. 5500 or 2%").fill(text);
          await reading.getByRole("radio", { name: `Set to ${payment} a payment` }).check();
          await durations(page).getByText(`${payment} a payment for ${zero.long} only`).waitFor({
            timeout: STEP_TIMEOUT_MS,
          });
          const titles = await durations(page).locator(".choice-title").allTextContents();
          const details = await durations(page).locator(".choice-detail").allTextContents();
          const read = [...titles, ...details];
          const expected = [
            `${payment} a payment, starting ${zero.long}`,
            `${payment} a payment for ${zero.long} only`,
            `${zero.long}: 2 payments, ${total}. The same every payment after that`,
            `${zero.long}: 2 payments, ${total}. After that, ${next.long} is $2,300.00 a payment again`,
          ];
          check(
            JSON.stringify(read) === JSON.stringify(expected),
            `at ${size} "${text}" reads ${JSON.stringify(read)}`,
          );
        };
        await newChange(page, label, "10");
        await pickMonth(page, "Starting month", zero.long);
        await checkDurations("10", "$10.00", "$20.00");
        await checkDurations("0", "$0.00", "$0.00");
        const faults = await layoutFaults(page, ".slide-panel .choice-title, .slide-panel .choice-detail");
        check(faults.length === 0, `at ${size} the durations: ${faults.join("; ")}`);
        await checkInWindow(page, await settled(panel(page)), `at ${size} the change panel`);
        await durations(page)
          .getByRole("radio", { name: new RegExp(`for ${zero.long} only`) })
          .check();
        const save = panel(page).getByRole("button", { name: "Save change" });
        await save.scrollIntoViewIfNeeded();
        await checkInWindow(page, save, `at ${size} Save change`);
        await shot(page, `income-change-set-to-zero-${width}`);
        await checkAccessibility(page, `at ${size} the change set to $0.00`);
        await save.click();
        await notice(page, "Change saved");
        const line = panel(page).locator(".income-adjustment-line");
        check(
          (await line.textContent()) === `${zero.long} only → $0.00/payment`,
          `at ${size} the change reads ${await line.textContent()}`,
        );
        // What was saved pays nothing that month and the usual two paychecks the next.
        const projected = await invoke("project", { req: {} });
        const paid = [zero.key, next.key].map(
          (m) => projected.months[m]?.income_applied?.[stream.id] ?? null,
        );
        check(
          JSON.stringify(paid) === JSON.stringify([null, 4600]),
          `at ${size} the forecast pays ${JSON.stringify(paid)}`,
        );
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "a next payday typed key by key as digits, or picked from the calendar by keyboard, is the one saved, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      const { scenarioId } = await seed(invoke);
      const year = monthFromNow(0).year + 1;
      const stored = async (label) =>
        (await invoke("list_scenario_income_streams", { scenarioId })).find((s) => s.label === label);
      await openIncome(page, address);
      await atWindowSizes(page, async (width, height) => {
        const size = `${width}x${height}`;
        const startPayday = async (label) => {
          await newStream(page, label, 900);
          await panel(page)
            .getByRole("radio", { name: /^Every 2 weeks/ })
            .check();
          const date = field(page, "Next payday").locator("input");
          await date.focus();
          return date;
        };

        // Eight digits, as the keys are pressed: month, day and year with nothing between.
        const typed = `Typed ${width}`;
        const date = await startPayday(typed);
        await page.keyboard.type(`0305${year}`);
        await checkFocusedWithRing(page, date, `at ${size} the Next payday field`);
        await panel(page).getByRole("button", { name: "Save stream" }).click();
        await notice(page, "Income stream added");
        check(
          (await stored(typed))?.pay_anchor_date === `${year}-03-05`,
          `at ${size} the typed payday was stored as ${JSON.stringify(await stored(typed))}`,
        );

        // From the field, Tab to the calendar's button and Enter; the typed day has the focus; the
        // arrows move a week and a day; Enter picks.
        const picked = `Picked ${width}`;
        const field2 = await startPayday(picked);
        await page.keyboard.type(`03/05/${year}`);
        await page.keyboard.press("Tab");
        const opener = field(page, "Next payday").getByRole("button", { name: "Calendar" });
        check(
          await opener.evaluate((el) => el === document.activeElement),
          `at ${size} Tab from the field went to ${await focusedName(page)}`,
        );
        await page.keyboard.press("Enter");
        const calendar = page.getByRole("group", { name: "Calendar" });
        await checkInWindow(page, calendar, `at ${size} the open calendar`);
        check(
          (await calendar
            .getByRole("button", { pressed: true })
            .evaluate((el) => el === document.activeElement)) &&
            (await focusedName(page)).includes(`March 5, ${year}`),
          `at ${size} the calendar opened on ${await focusedName(page)}`,
        );
        await checkAccessibility(page, `at ${size} the open calendar`);
        await shot(page, `income-payday-calendar-${width}`);
        await page.keyboard.press("ArrowDown");
        await page.keyboard.press("ArrowRight");
        await page.keyboard.press("Enter");
        await calendar.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check(
          await opener.evaluate((el) => el === document.activeElement),
          `at ${size} after the pick the focus is on ${await focusedName(page)}`,
        );
        check(
          (await field2.inputValue()) === `03/13/${year}`,
          `at ${size} the field shows ${await field2.inputValue()}`,
        );
        await panel(page).getByRole("button", { name: "Save stream" }).click();
        await notice(page, "Income stream added");
        check(
          (await stored(picked))?.pay_anchor_date === `${year}-03-13`,
          `at ${size} the picked payday was stored as ${JSON.stringify(await stored(picked))}`,
        );
        for (const label of [typed, picked]) {
          await invoke("delete_income_stream", { streamId: (await stored(label)).id });
        }
      });
    },
  ],
];
