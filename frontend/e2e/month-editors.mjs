// The Cash Flow month editors against the real program: a bill's new amount and its reach, a
// seasonal bill's default, a card payment paid differently, the question before a Prune plan is
// undone, a paused transfer month, an envelope's spending log, one-time income added from an
// income stream, and a one-time item edited and deleted; every panel at 1280x800 and 900x600, by
// keyboard alone and under axe-core. The tests run in order on one data folder.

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
  createEnvelope,
  atWindowSizes,
  byMouseAndKeyboard,
  checkDoubleClickKeepsKeyboard,
  checkFocused,
  checkFocusBack,
  checkFocusedAndSelected,
  checkPasteUndo,
  insertEachCharacter,
  AMOUNT_DIGITS_REFUSAL,
  pressEachKey,
  checkStaysInPlace,
  clickBesidePanel,
  clickWhereShown,
  confirmByKeyboard,
  askDiscardByKeyboard,
  discardQuestion,
  doubleClickWhenMoved,
  enterWholeInto,
  holdCommand,
  LAPTOP_SIZES,
  layoutFaults,
  monthFromNow,
  notice,
  openScreen,
  panel,
  pressBy,
  pressOnItsOwn,
  pressTwiceInPlace,
  readyProgram,
  refuseEnteredWhole,
  rowNames,
  shot,
  tabTo,
  takesPlace,
} from "./helpers.mjs";

// Screenshots go here for a person to look at; nothing compares them.
const SHOTS = process.env.TALLYROOST_SHOTS ?? null;

let seeded = null;
async function seed(invoke) {
  if (seeded !== null) return seeded;
  await readyProgram(invoke);
  const ids = {};
  for (const [name, type, balance] of [
    ["Checking", "checking", 6000],
    ["Savings", "savings", 500],
  ]) {
    ids[name] = (await invoke("create_account", { body: { name, type, current_balance: balance } })).id;
  }
  // Two cards paid by their minimum, with payment bills the program makes: one is paid
  // differently this month, the other gets a Prune plan.
  for (const name of ["Visa", "Amex"]) {
    ids[name] = (
      await invoke("create_account", {
        body: {
          name,
          type: "credit_card",
          current_balance: 2000,
          interest_rate: 0.2,
          cc_payment_type: "minimum",
          cc_monthly_payment: 25,
          cc_payment_account_id: ids.Checking,
        },
      })
    ).id;
  }
  const scenarios = await invoke("list_scenarios");
  const baseline = scenarios.find((s) => s.is_baseline) ?? scenarios[0];
  const start = monthFromNow(-3).key;
  await invoke("create_income_stream", {
    body: {
      scenario_id: baseline.id,
      label: "Salary",
      amount: 3000,
      frequency: "monthly",
      start_month: start,
      deposit_account_id: ids.Checking,
    },
  });
  for (const body of [
    { label: "Rent", default_amount: 1200 },
    { label: "Heating", default_amount: 100, is_seasonal: 1 },
    { label: "Groceries", default_amount: 400, is_envelope: 1 },
  ]) {
    await invoke("create_bill", { body: { ...body, start_month: start, pay_from_account_id: ids.Checking } });
  }
  await invoke("create_one_time_expense", {
    body: {
      label: "Repair",
      amount: 250,
      planned_month: monthFromNow(0).key,
      pay_from_account_id: ids.Checking,
    },
  });
  await invoke("create_transfer", {
    body: {
      label: "Rainy day",
      from_account_id: ids.Checking,
      to_account_id: ids.Savings,
      frequency: "monthly",
      amount_mode: "fixed",
      amount: 100,
      start_month: start,
    },
  });
  seeded = ids;
  return ids;
}

async function openCashFlow(page, address) {
  await openScreen(page, address, "Cash Flow");
  await page.locator(".cf-status-strip").waitFor({ timeout: STEP_TIMEOUT_MS });
  await row(page, "Salary").waitFor({ timeout: STEP_TIMEOUT_MS });
}

// The row whose label is `text` (an income row's label may go on with its pay date).
function row(page, text) {
  const escaped = text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  return page
    .locator(".checklist-item")
    .filter({ has: page.locator(".checklist-label", { hasText: new RegExp(`^${escaped}( — .*)?$`) }) });
}

// Moves the picker `count` months on from this month; waits for that month's strip.
async function monthsOn(page, count) {
  for (let i = 0; i < count; i += 1) await page.getByRole("button", { name: "Next month" }).click();
  const month = monthFromNow(count);
  await page
    .locator(".cf-status-strip", { hasText: `Forecast for ${month.long}` })
    .waitFor({ timeout: STEP_TIMEOUT_MS });
  await row(page, "Rent").waitFor({ timeout: STEP_TIMEOUT_MS });
  return month;
}

// Opens the spending log of the envelope `label` by a click on its ✎ or by Enter on it.
async function openSpendingLog(page, label, way) {
  const opener = row(page, label).getByRole("button", { name: `Edit ${label}` });
  if (way === "mouse") await opener.click();
  else await opener.press("Enter");
  await page.getByRole("heading", { name: `Spending — ${label}` }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

async function openEditor(page, label, title) {
  await row(page, label)
    .getByRole("button", { name: `Edit ${label}` })
    .click();
  await page.getByRole("heading", { name: title }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Escape closes the panel; with something typed it asks first, and `typed` answers Discard.
async function closePanel(page, { typed = false } = {}) {
  await page.keyboard.press("Escape");
  if (typed) await discardQuestion(page).getByRole("button", { name: "Discard" }).click();
  await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
}

function field(page, label) {
  return panel(page).getByRole("textbox", { name: label, exact: true });
}

async function payDifferently(page, card) {
  await row(page, `${card} payment`)
    .getByRole("button", { name: "Pay a different amount this month" })
    .click();
  await page
    .getByRole("heading", { name: `Pay different amount — ${card} payment` })
    .waitFor({ timeout: STEP_TIMEOUT_MS });
}

async function chooseBillAmount(page, month, amount) {
  await field(page, `${month.long} amount`).fill(amount);
  await panel(page).getByRole("radiogroup").waitFor({ timeout: STEP_TIMEOUT_MS });
}

// A coming month that is not February: an item paid every 14 days from its 1st pays on the 1st,
// 15th and 29th there, and twice in the month after. `offset` counts months from this one.
function threePaymentMonth() {
  const offset = monthFromNow(1).name === "February" ? 2 : 1;
  return { offset, three: monthFromNow(offset) };
}

// Cash Flow at the month `offset` months on, whose three rows of `label` it answers.
async function threeRows(page, address, offset, label) {
  await openCashFlow(page, address);
  const month = await monthsOn(page, offset);
  const rows = row(page, label);
  check((await rows.count()) === 3, `${month.long} lists ${await rows.count()} rows of ${label}`);
  return rows;
}

// What is wrong with the open side panel's layout: it scrolls sideways, a control sticks out of
// it, or its buttons are below the window.
async function panelFaults(page) {
  await settle(page);
  return page.evaluate(() => {
    const found = [];
    const body = document.querySelector(".slide-panel .panel-body");
    if (body.scrollWidth > body.clientWidth + 1) found.push("the panel scrolls sideways");
    const width = document.querySelector(".slide-panel").getBoundingClientRect().right;
    for (const el of body.querySelectorAll("button, input, select, .choice, .cf-editor-hint")) {
      const r = el.getBoundingClientRect();
      if (r.width > 0 && r.right > width + 0.5) found.push(`${el.textContent || el.className} sticks out`);
    }
    // The actions stay in view at the bottom while the fields scroll.
    const actions = body.querySelector(".cf-editor-actions");
    if (actions) {
      const r = actions.getBoundingClientRect();
      if (r.bottom > window.innerHeight + 0.5) found.push("the buttons are below the window");
    }
    return found;
  });
}

// The title and detail of each choice the open panel offers.
async function choiceTexts(page) {
  return panel(page)
    .locator("label.choice")
    .evaluateAll((labels) =>
      labels.map((label) => [
        label.querySelector(".choice-title")?.textContent?.trim() ?? "",
        label.querySelector(".choice-detail")?.textContent?.trim() ?? "",
      ]),
    );
}

export const tests = [
  [
    "next month's bill: both choices, the month-only one saves and the row shows Your override",
    async ({ page, address, invoke, commands, problems }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      const next = await monthsOn(page, 1);
      await openEditor(page, "Rent", "Edit bill");
      await chooseBillAmount(page, next, "1300");
      const group = panel(page).getByRole("radiogroup");
      const only = group.getByRole("radio", { name: new RegExp(`^Use \\$1,300\\.00 for ${next.long} only`) });
      const onward = group.getByRole("radio", {
        name: new RegExp(`^Set \\$1,300\\.00 as the new monthly amount, starting ${next.long}`),
      });
      await only.waitFor({ timeout: STEP_TIMEOUT_MS });
      await onward.waitFor({ timeout: STEP_TIMEOUT_MS });
      check(!(await only.isChecked()) && !(await onward.isChecked()), "a choice was made for the user");
      check(
        await panel(page).getByRole("button", { name: "Choose one above" }).isDisabled(),
        "Save is not held back without a choice",
      );
      await only.check();
      await panel(page).getByRole("button", { name: "Save", exact: true }).click();
      await notice(page, "Changes saved");
      const rent = row(page, "Rent");
      await rent.getByText("Your override", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await rent.getByText("−$1,300.00", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check(commands.includes("preview_bill_change"), `the page sent ${JSON.stringify(commands)}`);
      check(commands.includes("set_month_override"), `the page sent ${JSON.stringify(commands)}`);
      const later = await invoke("this_month", { month: monthFromNow(2).key });
      const laterRent = later.bills.find((b) => b.label === "Rent");
      check(laterRent.display_amount === 1200, `the month after is ${laterRent.display_amount}`);
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "a bill paid every 2 weeks, in a month of three payments, is typed, offered and charged one payment at a time",
    async ({ page, address, invoke, commands, problems }) => {
      const ids = await seed(invoke);
      // $412.50 every 14 days: three payments in that month, two in the month after.
      const { offset, three } = threePaymentMonth();
      const [next, after] = [monthFromNow(offset + 1), monthFromNow(offset + 2)];
      await atWindowSizes(page, async (width) => {
        const daycare = await invoke("create_bill", {
          body: {
            label: "Daycare",
            default_amount: 412.5,
            frequency: "every_2_weeks",
            pay_anchor_date: three.key,
            start_month: monthFromNow(0).key,
            pay_from_account_id: ids.Checking,
          },
        });
        try {
          const payments = await threeRows(page, address, offset, "Daycare");
          // By keyboard: Enter on the first payment's ✎. The editor asks for its first preview a
          // moment after it opens, which may be before its title is seen.
          await payments.first().getByRole("button", { name: "Edit Daycare" }).focus();
          const sent = commands.length;
          await page.keyboard.press("Enter");
          await page.getByRole("heading", { name: "Edit bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
          const amount = field(page, `${three.long} amount per payment`);
          const answered = async () => {
            const until = Date.now() + STEP_TIMEOUT_MS;
            while (!commands.slice(sent).includes("preview_bill_change")) {
              check(Date.now() < until, `at ${width} the editor asked for no preview`);
              await page.waitForTimeout(50);
            }
            await page.waitForTimeout(300);
          };
          await answered();
          // The forecast's $1,237.50 of the month is three payments: the field holds one.
          const start = await amount.inputValue();
          check(start === "412.50", `the field starts at ${start} at ${width}`);
          await panel(page)
            .getByText("This bill is paid every 2 weeks: enter one payment, not the month's total.", {
              exact: true,
            })
            .waitFor({ timeout: STEP_TIMEOUT_MS });

          await amount.focus();
          await page.keyboard.press("Control+A");
          await page.keyboard.type("100");
          const group = panel(page).getByRole("radiogroup");
          await group.waitFor({ timeout: STEP_TIMEOUT_MS });
          const read = await choiceTexts(page);
          const expected = [
            [
              `Use $100.00 a payment for ${three.long} only`,
              `${three.long}: 3 payments, $300.00. After that, ${next.long} is $412.50 a payment again`,
            ],
            [
              `Set $100.00 as the new amount per payment, starting ${three.long}`,
              `${three.long}: 3 payments, $300.00. Next: ${next.long} $100.00 a payment · ${after.long} $100.00 a payment`,
            ],
          ];
          check(
            JSON.stringify(read) === JSON.stringify(expected),
            `at ${width} the choices read ${JSON.stringify(read)}`,
          );
          await checkInWindow(page, group, `the choices at ${width}`);
          const faults = await panelFaults(page);
          check(faults.length === 0, `the bill editor at ${width}: ${faults.join("; ")}`);
          await checkFocusRings(page, field(page, "Label"), ".slide-panel", `the Daycare editor at ${width}`);
          await checkAccessibility(page, `the Daycare editor with its choices at ${width}`);
          await shot(page, `month-editors-biweekly-bill-${width}`);

          // The month-only choice and Save, by keyboard.
          const only = group.getByRole("radio", {
            name: new RegExp(`^Use \\$100\\.00 a payment for ${three.long} only`),
          });
          await only.focus();
          await page.keyboard.press("Space");
          check(await only.isChecked(), "Space did not choose the month-only amount");
          await panel(page).getByRole("button", { name: "Save", exact: true }).focus();
          await page.keyboard.press("Enter");
          await notice(page, "Changes saved");
          await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          // The month is drawn anew after the save; the focus comes back to the payment's ✎ then.
          await checkFocused(
            page,
            payments.first().getByRole("button", { name: "Edit Daycare" }),
            `after saving at ${width}, the first payment's ✎`,
          );

          // The forecast charges three payments of $100.00, and the month after is two of $412.50.
          const projected = await invoke("project", { req: {} });
          const paid = [three, next].map((m) => projected.months[m.key].bills_applied[String(daycare.id)]);
          check(paid[0] === 300 && paid[1] === 825, `the forecast charges ${JSON.stringify(paid)}`);
          await payments.nth(2).waitFor({ timeout: STEP_TIMEOUT_MS });
          const shown = await payments.locator(".checklist-amount").allTextContents();
          check(
            shown.filter((text) => text.includes("−$100.00")).length === 3,
            `the rows of ${three.long} show ${JSON.stringify(shown)}`,
          );
          check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
        } finally {
          await invoke("delete_bill", { billId: daycare.id });
        }
      });
    },
  ],
  [
    "a seasonal bill three months ahead starts with the usual amount chosen",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      const month = await monthsOn(page, 3);
      await openEditor(page, "Heating", "Edit bill");
      await panel(page)
        .getByText("Heating is seasonal: each month of the year has its own usual amount.", { exact: false })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await chooseBillAmount(page, month, "150");
      const usual = panel(page).getByRole("radio", {
        name: new RegExp(`^Use \\$150\\.00 as the estimate for every ${month.name}`),
      });
      await usual.waitFor({ timeout: STEP_TIMEOUT_MS });
      check(await usual.isChecked(), "the usual amount is not chosen");
      await closePanel(page, { typed: true });
    },
  ],
  [
    "a seasonal bill's month editor names Configure bill… with its own … alone, opened by mouse and by keyboard, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      for (const [width, height] of [
        [1366, 768],
        [900, 600],
      ]) {
        await page.setViewportSize({ width, height });
        for (const how of ["mouse", "keyboard"]) {
          const where = `at ${width}x${height}, opened by ${how}`;
          await openCashFlow(page, address);
          const edit = row(page, "Heating").getByRole("button", { name: "Edit Heating" });
          if (how === "mouse") await edit.click();
          else {
            await tabTo(page, edit, "Edit Heating");
            await page.keyboard.press("Enter");
          }
          await page.getByRole("heading", { name: "Edit bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
          const note = panel(page).locator(".cf-editor-note");
          const text = await note.textContent();
          check(
            text ===
              "Heating is seasonal: each month of the year has its own usual amount. (All twelve are under Configure bill…)",
            `${where} the note reads "${text}"`,
          );
          await checkWhollyShown(page, note, `${where} the note`);
          check(
            (await panel(page).getByRole("button", { name: "Configure bill…", exact: true }).count()) === 1,
            `${where} no button reads as the note names it`,
          );
          await shot(page, `month-editors-seasonal-note-${width}-${how}`);
          await closePanel(page);
        }
      }
    },
  ],
  [
    "a minimum-mode card's ⇕ pays a different amount this month",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await payDifferently(page, "Visa");
      check(
        (await panel(page).getByRole("button", { name: "Switch to minimum going forward" }).count()) === 0,
        "a card paid by its minimum is offered the minimum",
      );
      await field(page, "Amount this month").fill("300");
      await panel(page).getByRole("button", { name: "Just this month" }).click();
      await notice(page, "Payment updated");
      await row(page, "Visa payment")
        .getByText("−$300.00", { exact: true })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "with a Prune plan applied, a fixed amount going forward asks first; Cancel keeps the mode, Confirm changes it",
    async ({ page, address, invoke, commands }) => {
      const ids = await seed(invoke);
      await invoke("strategy_apply", { body: { attack_order: [ids.Amex], monthly_budget: 400 } });
      await openCashFlow(page, address);
      await payDifferently(page, "Amex");
      await field(page, "Amount this month").fill("250");
      const fixed = panel(page).getByRole("button", { name: "Fixed amount going forward" });
      const question = page.getByRole("alertdialog");
      await fixed.click();
      await question
        .getByText(
          "Switching away from your applied Prune plan deletes its future scheduled amounts. Continue?",
        )
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await question.getByRole("button", { name: "Cancel" }).click();
      await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      const cardMode = async () =>
        (await invoke("list_accounts")).find((a) => a.id === ids.Amex).cc_payment_type;
      check((await cardMode()) === "minimum", "Cancel changed the card's mode");
      check(commands.filter((c) => c === "cc_set_mode").length === 1, "Cancel sent the change again");

      await fixed.click();
      await question.getByRole("button", { name: "Confirm" }).click();
      await notice(page, "Payment updated");
      check((await cardMode()) === "fixed", "Confirm did not change the card's mode");
      check(
        commands.filter((c) => c === "cc_set_mode").length === 3,
        `the page sent ${JSON.stringify(commands)}`,
      );
    },
  ],
  [
    "pausing this month's transfer, then using the usual amount again",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      const month = monthFromNow(0);
      await openEditor(page, "Rainy day", "Change this month");
      await panel(page)
        .getByRole("button", { name: `Don't move anything in ${month.long}` })
        .click();
      await notice(page, "Transfer updated");
      const rainy = row(page, "Rainy day");
      await rainy
        .getByText(`Paused for ${month.long}.`, { exact: true })
        .waitFor({ timeout: STEP_TIMEOUT_MS });

      await openEditor(page, "Rainy day", "Change this month");
      await panel(page).getByText(`${month.long} is paused.`).waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await panel(page)
          .getByRole("button", { name: `Don't move anything in ${month.long}` })
          .count()) === 0,
        "a paused month offers to pause again",
      );
      await panel(page).getByRole("button", { name: "Use the usual amount again" }).click();
      await notice(page, "Transfer updated");
      await rainy
        .getByText(`Paused for ${month.long}.`, { exact: true })
        .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "a transfer's month editor offers no choices while its amount is refused, and the mended amount's choices",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      const month = monthFromNow(0);
      await atWindowSizes(page, async (width) => {
        await openCashFlow(page, address);
        await openEditor(page, "Rainy day", "Change this month");
        const amount = field(page, "Amount");
        const sent = commands.length;
        for (const [text, refusal] of [
          ["4,25", "Type the amount with a point before the cents, such as 1234.56."],
          ["1.234,56", "Type cents with at most two digits after the point."],
          ["12.345", "Type cents with at most two digits after the point."],
          ["-200", "Type the amount without a minus sign."],
          ["abc", "Type the amount in digits, such as 1234.56."],
        ]) {
          await amount.fill(text);
          const shown = panel(page).getByText(refusal, { exact: true });
          await shown.waitFor({ timeout: STEP_TIMEOUT_MS });
          await checkInWindow(page, shown, `the refusal of "${text}" at ${width}`);
          const offered = await panel(page).getByRole("radio").count();
          const named = await panel(page)
            .getByText(/^(Move|Keep) /)
            .allTextContents();
          check(
            offered === 0 && named.length === 0,
            `"${text}" offers ${offered} choices: ${JSON.stringify(named)}`,
          );
          if (text === "4,25") {
            await checkAccessibility(page, `the transfer month editor refusing "4,25" at ${width}`);
            await shot(page, `transfer-month-refused-${width}`);
          }
          await panel(page).getByRole("button", { name: "Save" }).click();
        }
        await page.waitForTimeout(500);
        const wrote = commands
          .slice(sent)
          .filter((c) => c === "set_transfer_change" || c === "preview_transfer");
        check(wrote.length === 0, `a refused amount sent ${JSON.stringify(wrote)}`);

        // Mended, the choices come back with the amount typed.
        await amount.fill("425");
        await panel(page)
          .getByRole("radio", { name: `Move $425.00 in ${month.long} only` })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        await panel(page)
          .getByRole("radio", { name: `Move $425.00 in ${month.long} and every month after it` })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        await shot(page, `transfer-month-mended-${width}`);
        await closePanel(page, { typed: true });
      });
    },
  ],
  [
    "a transfer's month set to $0.00 is offered as the pause and saved so, by keyboard; $0.00 from the month on is refused in place",
    async ({ page, address, invoke, commands }) => {
      const ids = await seed(invoke);
      const [month, next] = [monthFromNow(0), monthFromNow(1)];
      const savings = await invoke("create_transfer", {
        body: {
          label: "Monthly savings",
          from_account_id: ids.Checking,
          to_account_id: ids.Savings,
          frequency: "monthly",
          amount_mode: "fixed",
          amount: 200,
          start_month: monthFromNow(-2).key,
        },
      });
      const pauseTitle = `Don't move anything in ${month.long}`;
      const movedIn = async (key) =>
        (await invoke("project", { req: {} })).months[key].transfers.find((t) => t.id === savings.id)?.moved;
      try {
        await atWindowSizes(page, async (width) => {
          await openCashFlow(page, address);
          const opener = row(page, "Monthly savings").getByRole("button", { name: "Edit Monthly savings" });
          await opener.focus();
          await page.keyboard.press("Enter");
          await page
            .getByRole("heading", { name: "Change this month" })
            .waitFor({ timeout: STEP_TIMEOUT_MS });
          const amount = field(page, "Amount");
          await amount.focus();
          await page.keyboard.press("Control+A");
          await page.keyboard.type("0");
          const choice = (name) => panel(page).locator("label.choice", { hasText: name });
          const pause = panel(page).getByRole("radio", { name: pauseTitle });
          await pause.waitFor({ timeout: STEP_TIMEOUT_MS });
          const only = (await choice(pauseTitle).locator(".choice-detail").textContent()).trim();
          check(only === `After that, ${next.long} is $200.00 again`, `the pause choice says ${only}`);
          const onward = panel(page).getByRole("radio", {
            name: new RegExp(`^Move \\$0\\.00 in ${month.long} and every month after it`),
          });
          check(await onward.isDisabled(), "moving $0.00 from this month on can be chosen");
          const instead = choice("every month after it").locator(".choice-detail");
          const insteadText = (await instead.textContent()).trim();
          check(
            insteadText ===
              `To move nothing from ${month.long} on, end the transfer: choose Change the whole transfer… below and set when it stops.`,
            `the refused choice says ${insteadText}`,
          );
          check(
            (await panel(page)
              .getByRole("radio", { name: /^Move \$0\.00 in .* only/ })
              .count()) === 0 && (await panel(page).getByRole("button", { name: pauseTitle }).count()) === 0,
            "$0.00 for one month is offered as something besides the pause choice",
          );
          for (const [what, locator] of [
            ["the pause choice", choice(pauseTitle)],
            ["the refused choice's sentence", instead],
          ]) {
            await locator.scrollIntoViewIfNeeded();
            await checkInWindow(page, locator, `${what} at ${width}`);
          }
          const faults = await layoutFaults(
            page,
            ".slide-panel .choice, .slide-panel .field, .slide-panel button",
          );
          check(faults.length === 0, `at ${width}: ${faults.join("; ")}`);
          await checkAccessibility(page, `the transfer month editor at $0.00 at ${width}`);
          await checkFocusRings(
            page,
            amount,
            ".slide-panel",
            `the transfer month editor at $0.00 at ${width}`,
          );
          await shot(page, `transfer-month-zero-${width}`);

          // Save without a choice names the one there is; nothing is sent.
          const sent = commands.length;
          const save = panel(page).getByRole("button", { name: "Save", exact: true });
          await save.focus();
          await page.keyboard.press("Enter");
          await panel(page)
            .getByText(`Choose "${pauseTitle}" above.`, { exact: true })
            .waitFor({ timeout: STEP_TIMEOUT_MS });
          check(!commands.slice(sent).includes("set_transfer_change"), "Save sent a change without a choice");

          // The pause, chosen and saved by keyboard, is what the month stores and the forecast moves.
          await amount.focus();
          await page.keyboard.press("Tab");
          check(
            await pause.evaluate((el) => el === document.activeElement),
            "Tab did not reach the pause choice",
          );
          await page.keyboard.press("Space");
          check(await pause.isChecked(), "Space did not choose the pause");
          await save.focus();
          await page.keyboard.press("Enter");
          await notice(page, "Transfer updated");
          await row(page, "Monthly savings")
            .getByText(`Paused for ${month.long}.`, { exact: true })
            .waitFor({ timeout: STEP_TIMEOUT_MS });
          const stored = (await invoke("list_transfers", { sandboxId: null }))
            .find((t) => t.id === savings.id)
            .changes.map((c) => [c.effective_month, c.kind, c.value, c.one_month]);
          check(
            JSON.stringify(stored) === JSON.stringify([[month.key, "pause", null, 1]]),
            `the transfer's changes are ${JSON.stringify(stored)}`,
          );
          const [now, after] = [await movedIn(month.key), await movedIn(next.key)];
          check(
            now === 0 && after === 200,
            `the forecast moves ${now} in ${month.long} and ${after} in ${next.long}`,
          );
          await invoke("clear_transfer_month", { transferId: savings.id, month: month.key });
        });
      } finally {
        await invoke("delete_transfer", { itemId: savings.id });
      }
    },
  ],
  [
    "a transfer's month editor says that a paused next month moves nothing",
    async ({ page, address, invoke }) => {
      const ids = await seed(invoke);
      const [month, next] = [monthFromNow(0), monthFromNow(1)];
      const transfer = await invoke("create_transfer", {
        body: {
          label: "Holiday fund",
          from_account_id: ids.Checking,
          to_account_id: ids.Savings,
          frequency: "monthly",
          amount_mode: "fixed",
          amount: 50,
          start_month: month.key,
        },
      });
      try {
        await invoke("set_transfer_change", {
          body: { transfer_id: transfer.id, effective_month: next.key, kind: "pause", one_month: true },
        });
        await openCashFlow(page, address);
        await openEditor(page, "Holiday fund", "Change this month");
        const choice = (name) => panel(page).locator("label.choice", { hasText: name });
        const detail = async (name) => (await choice(name).locator(".choice-detail").textContent()).trim();
        const only = await detail(`in ${month.long} only`);
        check(only === `After that, ${next.long} is paused`, `the month-only choice says ${only}`);
        const onward = await detail("and every month after it");
        check(
          onward === `Every later month too, except ${next.long} (paused)`,
          `the lasting choice says ${onward}`,
        );
        await panel(page).getByText(`${next.long} is paused too.`).waitFor({ timeout: STEP_TIMEOUT_MS });
        check(
          (await panel(page)
            .getByText(/moves money again|again$/)
            .count()) === 0,
          "a sentence says the paused month moves money again",
        );
        await checkAccessibility(page, "the transfer month editor before a paused month");
        await atWindowSizes(page, async (width) => {
          if (SHOTS) await page.screenshot({ path: join(SHOTS, `transfer-month-paused-next-${width}.png`) });
        });
        await closePanel(page);
      } finally {
        await invoke("delete_transfer", { itemId: transfer.id });
      }
    },
  ],
  [
    "a transfer's month sentences count its stop-after total, and its rule names a later lasting change",
    async ({ page, address, invoke }) => {
      const ids = await seed(invoke);
      const [month, next] = [monthFromNow(0), monthFromNow(1)];
      const monthly = (label, more) =>
        invoke("create_transfer", {
          body: {
            label,
            from_account_id: ids.Checking,
            to_account_id: ids.Savings,
            frequency: "monthly",
            amount_mode: "fixed",
            amount: 250,
            start_month: month.key,
            ...more,
          },
        });
      // $250 a month until $350 is sent: next month sends the last $100.
      const trip = await monthly("Trip fund", { stop_after_total: 350 });
      const nest = await monthly("Nest egg", {});
      try {
        await invoke("set_transfer_change", {
          body: {
            transfer_id: nest.id,
            effective_month: next.key,
            kind: "amount",
            value: 300,
            one_month: false,
          },
        });
        const projected = await invoke("project", { req: {} });
        const moved = projected.months[next.key].transfers.find((t) => t.id === trip.id)?.moved;
        check(moved === 100, `the forecast moves ${moved} next month`);

        await openCashFlow(page, address);
        await openEditor(page, "Trip fund", "Change this month");
        const choice = (name) => panel(page).locator("label.choice", { hasText: name });
        const detail = async (name) => (await choice(name).locator(".choice-detail").textContent()).trim();
        const only = await detail(`in ${month.long} only`);
        check(
          only === `After that, ${next.long} is $100.00, the last of its $350.00 total`,
          `the month-only choice says ${only}`,
        );
        const onward = await detail("and every month after it");
        check(
          onward === "Every later month too until its $350.00 total is sent",
          `the lasting choice says ${onward}`,
        );
        if (SHOTS) await page.screenshot({ path: join(SHOTS, "transfer-month-total.png") });
        await closePanel(page);

        const rule = `Moves $250.00 from Checking to Savings a month, $300.00 from ${next.long}.`;
        await row(page, "Nest egg").getByText(rule, { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await monthsOn(page, 1);
        await row(page, "Nest egg")
          .getByText("Moves $300.00 from Checking to Savings every month.", { exact: true })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        check(
          (await row(page, "Nest egg").getByText("Moves $250.00", { exact: false }).count()) === 0,
          "next month's row still says $250.00",
        );
      } finally {
        await invoke("delete_transfer", { itemId: trip.id });
        await invoke("delete_transfer", { itemId: nest.id });
      }
    },
  ],
  [
    "an entry in the spending log lowers what remains of the envelope",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await row(page, "Groceries").locator(".checklist-label").click();
      await page.getByRole("heading", { name: "Spending — Groceries" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByText("$400.00 remaining of $400.00").waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByRole("textbox", { name: "Amount spent" }).fill("25");
      await panel(page).getByRole("textbox", { name: "Note" }).fill("Market");
      await page.keyboard.press("Enter");
      await panel(page).getByText("$375.00 remaining of $400.00").waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByText("Market", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByRole("button", { name: "Done" }).click();
      await row(page, "Groceries")
        .getByText("$375.00 of $400.00 remaining")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "the spending log refuses a minus sign in words and asks before dropping a typed entry",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width) => {
        await openCashFlow(page, address);
        await openEditor(page, "Groceries", "Spending — Groceries");
        const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
        await amount.fill("-25");
        await panel(page).getByRole("textbox", { name: "Note" }).fill("Refund");
        const refusal = panel(page).getByText("Type the amount without a minus sign.");
        await refusal.waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkInWindow(page, refusal, `the refusal at ${width}`);
        const sent = commands.length;
        await panel(page).getByRole("button", { name: "+ Add" }).click();
        await page.keyboard.press("Enter");
        await page.waitForTimeout(300);
        check(!commands.slice(sent).includes("create_spending"), "an entry with a minus sign was sent");
        check(
          await amount.evaluate((input) => document.activeElement === input),
          "the refused amount does not have the focus",
        );
        await checkAccessibility(page, `the spending log refusing a minus sign at ${width}`);
        await shot(page, `spending-minus-sign-${width}`);

        // The typed entry is not lost by a click beside the panel or by Done.
        await clickBesidePanel(page);
        const question = discardQuestion(page);
        await question.waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkInWindow(page, question, `the question at ${width}`);
        await checkAccessibility(page, `the discard question over the spending log at ${width}`);
        await shot(page, `spending-discard-question-${width}`);
        await question.getByRole("button", { name: "Keep editing" }).click();
        await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check((await amount.inputValue()) === "-25", "Keep editing lost the amount");
        await panel(page).getByRole("button", { name: "Done" }).click();
        await question.waitFor({ timeout: STEP_TIMEOUT_MS });
        await question.getByRole("button", { name: "Discard" }).click();
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        const focused = await focusedName(page);
        check(focused === "Edit Groceries", `the focus went to ${focused}`);
      });
    },
  ],
  [
    "the spending log refuses cents past two digits in place and adds the mended amount",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width) => {
        await openCashFlow(page, address);
        await openEditor(page, "Groceries", "Spending — Groceries");
        const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
        await amount.fill("1.234,56");
        const sent = commands.length;
        await panel(page).getByRole("button", { name: "+ Add" }).click();
        const refusal = panel(page).locator(".spending-add .field-error", {
          hasText: "Type cents with at most two digits after the point.",
        });
        await refusal.waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkInWindow(page, refusal, `the refusal at ${width}`);
        await page.waitForTimeout(300);
        check(!commands.slice(sent).includes("create_spending"), '"1.234,56" was sent');
        check(
          await amount.evaluate((input) => document.activeElement === input),
          "the refused amount does not have the focus",
        );
        check((await amount.inputValue()) === "1.234,56", "the typed amount was changed");
        await checkAccessibility(page, `the spending log refusing cents at ${width}`);
        await shot(page, `spending-cents-${width}`);

        // Mended, it is added with Enter: the sentence goes and the field is emptied for the next.
        await amount.fill("12.56");
        await page.keyboard.press("Enter");
        await refusal.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await page.waitForFunction((input) => input.value === "", await amount.elementHandle(), {
          timeout: STEP_TIMEOUT_MS,
        });
        check(commands.slice(sent).includes("create_spending"), "the mended amount was not sent");
        await panel(page).getByRole("button", { name: "Done" }).click();
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "a purchase pasted, entered whole or committed by an input method in the spending log is taken as meant or kept and refused at once: list_spending holds only what the field showed",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await openEditor(page, "Groceries", "Spending — Groceries");
      const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
      const billId = (await invoke("list_bills")).find((b) => b.label === "Groceries").id;
      const logged = async () =>
        (await invoke("list_spending", { billId, month: monthFromNow(0).key })).filter(
          (e) => !held.has(e.id),
        );
      const held = new Set();
      for (const entry of await logged()) held.add(entry.id);
      const sent = commands.length;
      await refuseEnteredWhole(page, {
        input: amount,
        said: panel(page).locator(".spending-add .field-error"),
        save: panel(page).getByRole("button", { name: "+ Add" }),
      });
      check(!commands.slice(sent).includes("create_spending"), "a refused purchase was sent");
      check((await logged()).length === 0, "a purchase was stored from a refused amount");
      await enterWholeInto(page, amount, "$12.56");
      check((await amount.inputValue()) === "12.56", `the amount shows ${await amount.inputValue()}`);
      await page.keyboard.press("Enter");
      await page.waitForFunction((input) => input.value === "", await amount.elementHandle(), {
        timeout: STEP_TIMEOUT_MS,
      });
      const entries = await logged();
      check(
        JSON.stringify(entries.map((e) => e.amount)) === JSON.stringify([12.56]),
        `stored: ${JSON.stringify(entries.map((e) => e.amount))}`,
      );
      for (const entry of entries) await invoke("delete_spending", { billId, entryId: entry.id });
      await panel(page).getByRole("button", { name: "Done" }).click();
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "＋ Add one-time income from the income editor opens Extra – Salary and adds it",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      const month = monthFromNow(0);
      await openEditor(page, "Salary", "Edit income stream");
      await panel(page)
        .getByRole("button", { name: `＋ Add one-time income for ${month.long}` })
        .click();
      await page.getByRole("heading", { name: "Add income event" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await field(page, "Label*").inputValue()) === "Extra – Salary", "the label is not pre-filled");
      check(
        (await panel(page)
          .getByRole("combobox", { name: "Deposit into" })
          .locator("option:checked")
          .textContent()) === "Checking",
        "the stream's deposit account is not chosen",
      );
      await field(page, "Amount*").fill("120");
      await panel(page).getByRole("button", { name: "Add event" }).click();
      await notice(page, "Event added");
      await row(page, "Extra – Salary").getByText("+$120.00").waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "a paycheck of a stream paid every 2 weeks shows that paycheck, and the month's total with its paydays as the forecast pays it",
    async ({ page, address, invoke }) => {
      const ids = await seed(invoke);
      // Every 14 days: paydays 1, 15 and 29.
      const { offset, three } = threePaymentMonth();
      const scenarios = await invoke("list_scenarios");
      const stream = await invoke("create_income_stream", {
        body: {
          scenario_id: (scenarios.find((s) => s.is_baseline) ?? scenarios[0]).id,
          label: "Paycheck",
          amount: 2150,
          frequency: "every_2_weeks",
          pay_anchor_date: three.key,
          start_month: monthFromNow(0).key,
          deposit_account_id: ids.Checking,
        },
      });
      try {
        const paychecks = await threeRows(page, address, offset, "Paycheck");
        const name = await paychecks.nth(1).locator(".checklist-label").textContent();
        const day = name.replace(/^Paycheck — /, "");
        await paychecks.nth(1).getByRole("button", { name: "Edit Paycheck" }).click();
        await page.getByRole("heading", { name: "Edit income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        const amount = field(page, `This paycheck, ${day}`);
        check(
          (await amount.inputValue()) === "$2,150.00",
          `this paycheck reads ${await amount.inputValue()}`,
        );
        check(
          (await panel(page)
            .getByText(/^Amount in /)
            .count()) === 0,
          "the editor names one paycheck as the month's amount",
        );
        const projected = await invoke("project", { req: {} });
        const paid = projected.months[three.key].income_applied[String(stream.id)];
        const total = `$${paid.toLocaleString("en-US", { minimumFractionDigits: 2 })}`;
        const hint = await panel(page).locator(".field-hint").first().textContent();
        check(
          hint === `${three.long}: 3 payments, ${total}.`,
          `the editor reads ${hint}; the forecast pays ${total} in ${three.long}`,
        );
        await shot(page, "income-month-editor-paycheck");
        await checkAccessibility(page, "the month editor of a paycheck");
        await closePanel(page);
      } finally {
        await invoke("delete_income_stream", { streamId: stream.id });
      }
    },
  ],
  [
    "a button that opens another form asks before dropping what was typed; Escape closes only the question",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      const month = monthFromNow(0);
      const stored = async () => ({
        bills: (await invoke("list_bills")).map((b) => b.label),
        streams: (await invoke("list_income_streams")).map((s) => s.label),
      });
      const before = await stored();
      for (const [label, title, input, typed, button, next] of [
        ["Rent", "Edit bill", () => field(page, "Label"), "Rent and parking", "Configure bill…", "Edit bill"],
        [
          "Salary",
          "Edit income stream",
          () => field(page, "Label"),
          "Wages",
          `＋ Add one-time income for ${month.long}`,
          "Add income event",
        ],
        [
          "Rainy day",
          "Change this month",
          () => panel(page).locator(".cf-editor input").first(),
          "640",
          "Change the whole transfer…",
          "Edit transfer",
        ],
      ]) {
        await openEditor(page, label, title);
        await input().fill(typed);
        await askDiscardByKeyboard(
          page,
          button,
          `${title}'s ${button}`,
          `switch-question-${label.replace(/ /g, "-")}`,
        );
        check((await input().inputValue()) === typed, `${title} lost what was typed`);

        const question = discardQuestion(page);
        await page.keyboard.press("Enter");
        await question.waitFor({ timeout: STEP_TIMEOUT_MS });
        await page.keyboard.press("Tab");
        await page.keyboard.press("Enter");
        await page.getByRole("heading", { name: next }).waitFor({ timeout: STEP_TIMEOUT_MS });
        check((await question.count()) === 0, "the question stayed");
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        // Configuring the bill went on to the Bills screen.
        if (label === "Rent") await openCashFlow(page, address);
      }
      const after = await stored();
      check(JSON.stringify(after) === JSON.stringify(before), `stored: ${JSON.stringify(after)}`);
    },
  ],
  [
    "a one-time expense edited, then deleted",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await row(page, "Repair").locator(".checklist-label").click();
      await page.getByRole("heading", { name: "Edit expense" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Label").fill("Car repair");
      await field(page, "Amount").fill("300");
      await panel(page).getByRole("button", { name: "Save changes" }).click();
      await notice(page, "Changes saved");
      await row(page, "Car repair").getByText("−$300.00").waitFor({ timeout: STEP_TIMEOUT_MS });

      await openEditor(page, "Car repair", "Edit expense");
      await panel(page).getByRole("button", { name: "Delete", exact: true }).click();
      const dialog = page.getByRole("alertdialog");
      await dialog.getByText('Delete "Car repair"?').waitFor({ timeout: STEP_TIMEOUT_MS });
      await dialog.getByRole("button", { name: "Delete Car repair" }).click();
      await notice(page, "Deleted");
      await row(page, "Car repair").waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "a past month is a record: no ⇕, lock switch or delete in its rows, and no month-only amount stored there",
    async ({ page, address, invoke, commands }) => {
      const ids = await seed(invoke);
      const last = monthFromNow(-1);
      const visa = (await invoke("list_bills")).find((b) => b.pay_to_account_id === ids.Visa);
      await invoke("update_bill", { billId: visa.id, body: { start_month: monthFromNow(-2).key } });
      await invoke("create_one_time_expense", {
        body: { label: "Old repair", amount: 80, planned_month: last.key, pay_from_account_id: ids.Checking },
      });
      await openCashFlow(page, address);
      const pay = () =>
        row(page, "Visa payment").getByRole("button", { name: "Pay a different amount this month" });
      await pay().waitFor({ timeout: STEP_TIMEOUT_MS });

      await page.getByRole("button", { name: "Previous month" }).click();
      await page
        .locator(".cf-status-strip", { hasText: `Historical record for ${last.long}` })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await row(page, "Visa payment").waitFor({ timeout: STEP_TIMEOUT_MS });
      await row(page, "Old repair").waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await pay().count()) === 0, "a past card payment offers ⇕");
      check(
        (await page.locator(".checklist-item button.checklist-lock").count()) === 0,
        "a past row has a lock switch",
      );
      check((await page.getByRole("button", { name: /^Delete / }).count()) === 0, "a past row offers Delete");
      if (SHOTS) await page.screenshot({ path: join(SHOTS, "month-editors-past-month.png") });
      await checkAccessibility(page, "a past month");

      // The row still opens its editor, which says what a past month allows.
      await openEditor(page, "Visa payment", "Edit bill");
      await panel(page).getByText("Past months can't be changed here", { exact: false }).waitFor();
      await closePanel(page);

      const sent = commands.length;
      let refusal = "";
      try {
        await invoke("set_month_override", {
          body: { bill_id: visa.id, effective_month: last.key, amount: 10 },
        });
      } catch (e) {
        refusal = e.message;
      }
      check(refusal.includes("past months can't be changed"), `a past month-only amount answered ${refusal}`);
      check(!commands.slice(sent).includes("set_month_override"), "the page wrote into a past month");
    },
  ],
  [
    "axe-core finds nothing serious in any editor, the card question or the delete dialog",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      for (const [label, title] of [
        ["Rent", "Edit bill"],
        ["Salary", "Edit income stream"],
        ["Rainy day", "Change this month"],
        ["Extra – Salary", "Edit income event"],
      ]) {
        await openEditor(page, label, title);
        await page.waitForTimeout(400);
        await checkAccessibility(page, `the ${title} panel of ${label}`);
        if (label === "Salary") {
          await panel(page).getByRole("button", { name: "Delete", exact: true }).click();
          await page
            .getByRole("alertdialog")
            .getByText("This cannot be undone.", { exact: false })
            .first()
            .waitFor();
          await checkAccessibility(page, "the income delete dialog");
          await page.keyboard.press("Escape");
        }
        await closePanel(page);
      }
      await row(page, "Groceries").locator(".checklist-label").click();
      await panel(page).getByText("Market", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the spending log");
      await closePanel(page);
      await page.getByRole("button", { name: "Add a one-time expense" }).click();
      await page.getByRole("heading", { name: "Add expense" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the Add expense panel");
      await closePanel(page);

      const next = await monthsOn(page, 1);
      await openEditor(page, "Rent", "Edit bill");
      await chooseBillAmount(page, next, "1400");
      await checkAccessibility(page, "the bill editor with its choices");
      await closePanel(page, { typed: true });
      await payDifferently(page, "Visa");
      await checkAccessibility(page, "the card payment panel");
      await closePanel(page);
    },
  ],
  [
    "every panel fits the window at 1280×800 and at the 900×600 minimum",
    async ({ page, address, invoke, folder }) => {
      await seed(invoke);
      for (const [width, height] of [
        [1280, 800],
        [900, 600],
      ]) {
        await page.setViewportSize({ width, height });
        await openCashFlow(page, address);
        const shots = [
          ["income", async () => openEditor(page, "Salary", "Edit income stream")],
          ["transfer", async () => openEditor(page, "Rainy day", "Change this month")],
          [
            "spending",
            async () => {
              await row(page, "Groceries").locator(".checklist-label").click();
              await panel(page).getByText("Market", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
            },
          ],
          ["card", async () => payDifferently(page, "Visa")],
          [
            "bill",
            async () => {
              const next = await monthsOn(page, 1);
              await openEditor(page, "Rent", "Edit bill");
              await chooseBillAmount(page, next, "1400");
              await panel(page).getByRole("radio").first().check();
            },
          ],
        ];
        for (const [name, open] of shots) {
          await open();
          const box = panel(page);
          await checkInWindow(page, box, `the ${name} panel at ${width}×${height}`);
          const faults = await panelFaults(page);
          check(faults.length === 0, `the ${name} panel at ${width}×${height}: ${faults.join("; ")}`);
          const path = join(SHOTS ?? folder, `month-editors-${name}-${width}.png`);
          await page.screenshot({ path });
          await closePanel(page, { typed: name === "bill" });
        }
      }
    },
  ],
  [
    "by keyboard alone: ✎ opens the editor, Tab reaches every control with a ring, Escape closes the question, then the panel, and the focus returns",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await page.setViewportSize({ width: 1280, height: 800 });
      await openCashFlow(page, address);
      const next = await monthsOn(page, 1);
      const edit = row(page, "Rent").getByRole("button", { name: "Edit Rent" });
      await edit.focus();
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "Edit bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.keyboard.type("");
      await field(page, `${next.long} amount`).focus();
      await page.keyboard.press("Control+A");
      await page.keyboard.type("1500");
      await panel(page).getByRole("radiogroup").waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkFocusKeptIn(page, ".slide-panel");
      await checkFocusRings(page, field(page, "Label"), ".slide-panel", "the bill editor");
      // The typed amount is not dropped unasked: Escape brings the question, whose Discard is
      // reached with Tab.
      await page.keyboard.press("Escape");
      await discardQuestion(page).waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await focusedName(page)) === "Keep editing", `the question focused ${await focusedName(page)}`);
      await page.keyboard.press("Tab");
      await page.keyboard.press("Enter");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check((await focusedName(page)) === "Edit Rent", `the focus went to ${await focusedName(page)}`);

      // Every other editor of this month the same way.
      await page.getByRole("button", { name: "Today" }).click();
      await row(page, "Amex payment").waitFor({ timeout: STEP_TIMEOUT_MS });
      for (const [label, title] of [
        ["Salary", "Edit income stream"],
        ["Rainy day", "Change this month"],
        ["Groceries", "Spending — Groceries"],
        ["Extra – Salary", "Edit income event"],
      ]) {
        const opener = row(page, label).getByRole("button", { name: `Edit ${label}` });
        await opener.focus();
        await page.keyboard.press("Enter");
        await page.getByRole("heading", { name: title }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await panel(page).locator(".cf-editor input").first().waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkFocusRings(
          page,
          panel(page).locator("input").first(),
          ".slide-panel",
          `the ${title} panel`,
        );
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check(
          (await focusedName(page)) === `Edit ${label}`,
          `after ${title} the focus went to ${await focusedName(page)}`,
        );
      }

      // The card question is the innermost thing: Escape closes it alone.
      const ids = await seed(invoke);
      await invoke("cc_set_mode", { accountId: ids.Amex, body: { mode: "minimum" } });
      await invoke("strategy_apply", { body: { attack_order: [ids.Amex], monthly_budget: 400 } });
      await page.reload({ waitUntil: "load" });
      await page.locator(".nav-item", { hasText: "Cash Flow" }).click();
      const pay = row(page, "Amex payment").getByRole("button", {
        name: "Pay a different amount this month",
      });
      await pay.focus();
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "Pay different amount — Amex payment" }).waitFor();
      await checkFocusRings(page, field(page, "Amount this month"), ".slide-panel", "the card payment panel");
      await panel(page).getByRole("button", { name: "Fixed amount going forward" }).focus();
      await page.keyboard.press("Enter");
      const question = page.getByRole("alertdialog");
      await question.waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the Prune plan question");
      await page.keyboard.press("Escape");
      await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check((await panel(page).count()) === 1, "Escape closed the panel with the question");
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(
        (await focusedName(page)) === "Pay a different amount this month for Amex payment",
        `the focus went to ${await focusedName(page)}`,
      );
    },
  ],
  [
    "at 1280x800 and 900x600 by keyboard, a paycheck's editor whose stream arrives after it opens gives Label the focus with its text selected once it shows, and typing replaces it",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await atWindowSizes(page, async (width) => {
        const at = `at ${width}`;
        const opener = row(page, "Salary").getByRole("button", { name: "Edit Salary" });
        const release = await holdCommand(page, "list_income_streams");
        await pressOnItsOwn(page, opener);
        await page.getByRole("heading", { name: "Edit income stream" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await panel(page).getByRole("status", { name: "Loading" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await release();
        const label = field(page, "Label");
        await label.waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkFocusedAndSelected(page, label, "Salary", `${at} Label, once the paycheck shows,`);
        await page.keyboard.type("Wages");
        check(
          (await label.inputValue()) === "Wages",
          `${at} typing Wages left "${await label.inputValue()}"`,
        );
        await page.keyboard.press("Escape");
        await confirmByKeyboard(page, "Discard", discardQuestion(page));
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check(
          (await focusedName(page)) === "Edit Salary",
          `${at} the focus went to ${await focusedName(page)}`,
        );
      });
      const streams = (await invoke("list_income_streams")).map((s) => s.label);
      check(streams.includes("Salary") && !streams.includes("Wages"), `the streams are ${streams}`);
    },
  ],
  [
    "by keyboard alone, an item deleted from its row or its editor hands the focus to what takes its place, a spending entry deleted to the log's amount field; a save gives it back to the row",
    async ({ page, address, invoke }) => {
      const ids = await seed(invoke);
      const month = monthFromNow(0).key;
      const fixes = (width) => ["one", "two", "three"].map((n) => `Fix ${n} ${width}`);
      const snacks = await createEnvelope(invoke, "Snacks", 100, ids.Checking);
      for (const width of [1280, 900]) {
        for (const label of fixes(width)) {
          await invoke("create_one_time_expense", {
            body: { label, amount: 5, planned_month: month, pay_from_account_id: ids.Checking },
          });
        }
        for (const amount of [3, 4]) {
          await invoke("create_spending", {
            billId: snacks.id,
            body: { month, amount, label: `Chips ${width}` },
          });
        }
      }
      await openCashFlow(page, address);
      const placeOf = async (label) => {
        const rows = page.locator(".checklist-section", { has: row(page, label) }).locator(".checklist-item");
        const names = (await rowNames(rows, ".checklist-label")).map((n) => n.split(" — ")[0]);
        return takesPlace(names, label);
      };
      await atWindowSizes(page, async (width) => {
        const [fromRow, fromEditor] = fixes(width);
        let after = await placeOf(fromRow);
        await pressOnItsOwn(page, row(page, fromRow).getByRole("button", { name: `Delete ${fromRow}` }));
        await confirmByKeyboard(page, `Delete ${fromRow}`);
        await row(page, fromRow).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          row(page, after).getByRole("button", { name: `Delete ${after}` }),
          `after deleting ${fromRow} from its row at ${width}, the Delete of ${after}`,
        );

        after = await placeOf(fromEditor);
        await pressOnItsOwn(page, row(page, fromEditor).getByRole("button", { name: `Edit ${fromEditor}` }));
        await panel(page).getByRole("button", { name: "Delete", exact: true }).press("Enter");
        await confirmByKeyboard(page, `Delete ${fromEditor}`);
        await row(page, fromEditor).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          row(page, after).getByRole("button", { name: `Edit ${after}` }),
          `after deleting ${fromEditor} from its editor at ${width}, the Edit of ${after}`,
        );

        // A saved change: the month is drawn anew, and the focus goes back to the row's ✎.
        const kept = fixes(width)[2];
        await pressOnItsOwn(page, row(page, kept).getByRole("button", { name: `Edit ${kept}` }));
        await field(page, "Amount").fill("6");
        await panel(page).getByRole("button", { name: "Save changes" }).press("Enter");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await row(page, kept).getByText("−$6.00").waitFor({ timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          row(page, kept).getByRole("button", { name: `Edit ${kept}` }),
          `after saving ${kept} at ${width}, its Edit`,
        );

        // A spending entry: the log's amount field, where a second Enter deletes nothing.
        await row(page, "Snacks").getByRole("button", { name: "Edit Snacks" }).press("Enter");
        await panel(page)
          .locator(".spending-entry", { hasText: `Chips ${width}` })
          .nth(1)
          .waitFor({
            timeout: STEP_TIMEOUT_MS,
          });
        const deletes = panel(page)
          .locator(".spending-entry")
          .getByRole("button", { name: /^Delete / });
        const names = await deletes.evaluateAll((buttons) =>
          buttons.map((b) => b.getAttribute("aria-label")),
        );
        const gone = names.find((name) => name.includes(`Chips ${width}`));
        await panel(page).getByRole("button", { name: gone }).press("Enter");
        await panel(page)
          .getByRole("button", { name: gone })
          .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          panel(page).getByRole("textbox", { name: "Amount spent" }),
          `after the entry ${gone} deleted at ${width}, the amount`,
        );
        await shot(page, `spending-focus-after-delete-${width}`);
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
      // The last entries deleted: the amount field of the log.
      await pressOnItsOwn(page, row(page, "Snacks").getByRole("button", { name: "Edit Snacks" }));
      const entries = panel(page).locator(".spending-entry");
      await entries.first().waitFor({ timeout: STEP_TIMEOUT_MS });
      for (let left = await entries.count(); left > 0; left -= 1) {
        await pressOnItsOwn(page, entries.first().getByRole("button", { name: /^Delete / }));
        await entries.nth(left - 1).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      }
      await checkFocusedWithRing(
        page,
        panel(page).getByRole("textbox", { name: "Amount spent" }),
        "after the last spending entry deleted, the amount",
      );
    },
  ],
  [
    "at 1366x768 and 900x600, by mouse and by keyboard, the ✎ of a monthly transfer and of a bill gives the month's amount the focus with its text selected: typing replaces it, and a bill's label stays",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      // The row, its editor's title, the month's amount and the label that must keep its text.
      const cases = [
        ["Rainy day", "Change this month", "Amount", null],
        ["Heating", "Edit bill", `${monthFromNow(0).long} amount`, "Heating"],
      ];
      const opens = [
        ["a click on ✎", (r, name) => r.getByRole("button", { name: `Edit ${name}` }).click()],
        ["a click on the row", (r) => r.locator(".checklist-label").click()],
        ["Enter on ✎", (r, name) => r.getByRole("button", { name: `Edit ${name}` }).press("Enter")],
      ];
      await atWindowSizes(
        page,
        async (width) => {
          for (const [name, title, amountLabel, label] of cases) {
            for (const [way, open] of opens) {
              const at = `at ${width}, ${name} opened by ${way},`;
              await open(row(page, name), name);
              await page.getByRole("heading", { name: title }).waitFor({ timeout: STEP_TIMEOUT_MS });
              const amount = field(page, amountLabel);
              await amount.waitFor({ timeout: STEP_TIMEOUT_MS });
              // A bill's own figure for the month may replace the first text once it is in.
              await settle(page);
              const stored = await amount.inputValue();
              check(stored !== "", `${at} the amount is empty`);
              await checkFocusedAndSelected(page, amount, stored, `${at} the month's amount`);
              await page.keyboard.type("245");
              check(
                (await amount.inputValue()) === "245",
                `${at} typing 245 left "${await amount.inputValue()}" in the amount`,
              );
              if (label !== null) {
                const shown = await field(page, "Label").inputValue();
                check(shown === label, `${at} typing 245 made the label "${shown}"`);
              }
              await closePanel(page, { typed: true });
            }
          }
        },
        LAPTOP_SIZES,
      );
      check(
        (await invoke("list_bills")).some((b) => b.label === "Heating"),
        "the bill Heating was renamed",
      );
    },
  ],
  [
    "✎ Heating with its amount selected: a digit of another script typed or put in without a key stays in the field and is refused, never empties it; a paste the amount rewrites undoes and redoes as one step",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      for (const [way, enter] of [
        ["inserted without a key", insertEachCharacter],
        ["typed as a key", pressEachKey],
      ]) {
        await openEditor(page, "Heating", "Edit bill");
        const amount = field(page, `${monthFromNow(0).long} amount`);
        await amount.fill("245.50");
        await enter(page, amount, "\u0661");
        const held = await amount.inputValue();
        check(held === "\u0661", `"\u0661" ${way} over the selected 245.50 left ${JSON.stringify(held)}`);
        await panel(page)
          .locator(".field-error", { hasText: AMOUNT_DIGITS_REFUSAL })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        await closePanel(page, { typed: true });
      }
      await openEditor(page, "Heating", "Edit bill");
      await checkPasteUndo(page, field(page, `${monthFromNow(0).long} amount`));
      await closePanel(page, { typed: true });
    },
  ],
  [
    "at 1366x768 and 900x600, by mouse and by keyboard, an entry's × in the spending log hands the focus to the amount field, so a second Enter deletes nothing more",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const month = monthFromNow(0).key;
      const groceries = (await invoke("list_bills")).find((b) => b.label === "Groceries");
      const entries = () => invoke("list_spending", { billId: groceries.id, month });
      await openCashFlow(page, address);
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        const way = byKeyboard ? "keyboard" : "mouse";
        const labels = ["first", "second", "third"].map((n) => `Market ${n} ${how}`);
        for (const [i, label] of labels.entries()) {
          await invoke("create_spending", { billId: groceries.id, body: { month, amount: 10 + i, label } });
        }
        await openSpendingLog(page, "Groceries", way);
        const entry = (label) => panel(page).locator(".spending-entry", { hasText: label });
        await entry(labels[2]).waitFor({ timeout: STEP_TIMEOUT_MS });
        const remove = entry(labels[0]).getByRole("button", { name: /^Delete / });
        if (byKeyboard) await remove.press("Enter");
        else await clickWhereShown(page, remove);
        await entry(labels[0]).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
        await checkFocusedWithRing(page, amount, `${how}, after an entry's ×, the amount`);
        await page.keyboard.press("Enter");
        await settle(page);
        const left = (await entries()).map((e) => e.label);
        check(
          labels.slice(1).every((label) => left.includes(label)),
          `${how}, Enter after the × left ${JSON.stringify(left)}`,
        );
        await closePanel(page);
        for (const e of await entries()) {
          if (labels.includes(e.label))
            await invoke("delete_spending", { billId: groceries.id, entryId: e.id });
        }
      });
    },
  ],
  [
    "at 1366x768 and 900x600, by mouse and by keyboard, the spending log says why an amount of $0 adds nothing, beside the amount, and adds the mended one",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      const refusal = "Type an amount above $0.";
      await atWindowSizes(
        page,
        async (width) => {
          for (const [way, text] of [
            ["mouse", "0"],
            ["keyboard", "0.00"],
          ]) {
            const at = `at ${width} by ${way}, "${text}"`;
            await openSpendingLog(page, "Groceries", way);
            const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
            await amount.waitFor({ timeout: STEP_TIMEOUT_MS });
            const sent = commands.length;
            if (way === "mouse") {
              await amount.click();
              await page.keyboard.type(text);
              await panel(page).getByRole("button", { name: "+ Add" }).click();
            } else {
              await checkFocused(page, amount, `${at}: the amount`);
              await page.keyboard.type(text);
              await page.keyboard.press("Enter");
            }
            const said = panel(page).locator(".spending-add .field-error", { hasText: refusal });
            await said.waitFor({ timeout: STEP_TIMEOUT_MS }).catch(async () => {
              const shown = await panel(page).locator(".spending-add .field-error").allTextContents();
              check(false, `${at} says ${JSON.stringify(shown)}, not "${refusal}"`);
            });
            await checkInWindow(page, said, `${at}: the refusal`);
            check(
              (await amount.getAttribute("aria-invalid")) === "true",
              `${at}: the amount is not marked as refused`,
            );
            await checkFocused(page, amount, `${at}: the refused amount`);
            check(!commands.slice(sent).includes("create_spending"), `${at} was sent`);
            if (way === "keyboard") {
              await checkAccessibility(page, `the spending log refusing $0 at ${width}`);
              await shot(page, `spending-zero-${width}`);
            }

            // Mended, it is added and the sentence goes.
            await amount.fill("2");
            if (way === "mouse") await panel(page).getByRole("button", { name: "+ Add" }).click();
            else await page.keyboard.press("Enter");
            await said.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
            await page.waitForFunction((input) => input.value === "", await amount.elementHandle(), {
              timeout: STEP_TIMEOUT_MS,
            });
            check(commands.slice(sent).includes("create_spending"), `${at}: the mended 2 was not sent`);
            await closePanel(page);
          }
        },
        LAPTOP_SIZES,
      );
      const entries = await invoke("list_spending", {
        billId: (await invoke("list_bills")).find((b) => b.label === "Groceries").id,
        month: monthFromNow(0).key,
      });
      for (const entry of entries.filter((e) => e.amount === 2)) {
        await invoke("delete_spending", { billId: entry.bill_id, entryId: entry.id });
      }
    },
  ],
  [
    "at 1366x768 and 900x600, by mouse and by keyboard, a spending log whose entries arrive late shows no totals until they are in, and its fields do not move",
    async ({ page, address, invoke }) => {
      const ids = await seed(invoke);
      const month = monthFromNow(0).key;
      const dining = await createEnvelope(invoke, "Dining", 600, ids.Checking);
      try {
        await invoke("create_spending", { billId: dining.id, body: { month, amount: 45, label: "Bistro" } });
        await openCashFlow(page, address);
        await atWindowSizes(
          page,
          async (width) => {
            for (const way of ["mouse", "keyboard"]) {
              const at = `at ${width} by ${way}`;
              const release = await holdCommand(page, "list_spending");
              await openSpendingLog(page, "Dining", way);
              const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
              const figures = panel(page).locator(".envelope-figures");
              // While the entries are on their way: no sums worked out without them, and where the
              // amount field stands, if it is drawn.
              await settle(page);
              const early = (await figures.count()) > 0 ? await figures.innerText() : null;
              const before = (await amount.count()) > 0 ? await settledBox(amount) : null;
              await release();
              await panel(page).getByText("$45.00 spent").waitFor({ timeout: STEP_TIMEOUT_MS });
              await panel(page)
                .getByText("$555.00 remaining of $600.00")
                .waitFor({ timeout: STEP_TIMEOUT_MS });
              check(
                early === null,
                `${at}, while the entries were on their way the log read ${JSON.stringify(early)}`,
              );
              const after = await settledBox(amount);
              check(
                before === null || (before.x === after.x && before.y === after.y),
                `${at} the amount field moved from ${JSON.stringify(before)} to ${JSON.stringify(after)}`,
              );
              await checkFocusedWithRing(page, amount, `${at}, once the entries are in, the amount`);
              await closePanel(page);
            }
          },
          LAPTOP_SIZES,
        );
      } finally {
        await invoke("delete_bill", { billId: dining.id });
      }
    },
  ],
  [
    "a save reads the month again in place: the rows stay while it is read, the page stays where the user left it and the ✎ under the pointer keeps the focus, by mouse and by keyboard, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      const ids = await seed(invoke);
      const month = monthFromNow(0);
      // Enough rows that the screen scrolls, and a one-time expense of its own.
      for (const [label, amount] of [
        ["Electric", 180],
        ["Water", 45],
        ["Internet", 70],
        ["Phone", 50],
        ["Insurance", 90],
      ]) {
        await invoke("create_bill", {
          body: { label, default_amount: amount, start_month: month.key, pay_from_account_id: ids.Checking },
        });
      }
      await invoke("create_one_time_expense", {
        body: { label: "Gutters", amount: 400, planned_month: month.key, pay_from_account_id: ids.Checking },
      });
      // Each save a new amount: the bill's for this month only, the one-time item's in its editor.
      let amount = 200;
      const saves = [
        {
          label: "Electric",
          fill: async (typed) => {
            await field(page, `${month.long} amount`).fill(typed);
            return panel(page).getByRole("radio", {
              name: new RegExp(`^Use \\$${typed}\\.00 for ${month.long} only`),
            });
          },
          save: "Save",
        },
        {
          label: "Gutters",
          fill: async (typed) => {
            await field(page, "Amount").fill(typed);
            return null;
          },
          save: "Save changes",
        },
      ];
      for (const [width, height] of LAPTOP_SIZES) {
        await page.setViewportSize({ width, height });
        await openCashFlow(page, address);
        for (const way of ["mouse", "keyboard"]) {
          for (const { label, fill, save } of saves) {
            const how = `${label} saved by ${way} at ${width}x${height}`;
            const edit = row(page, label).getByRole("button", { name: `Edit ${label}` });
            await edit.evaluate((el) => el.scrollIntoView({ block: "center" }));
            await settle(page);
            const top = await page.locator(".main-content").evaluate((m) => m.scrollTop);
            check(top > 0, `${how}: the screen does not scroll down to the row`);
            amount += 1;
            const typed = String(amount);
            let spinner = 0;
            await checkStaysInPlace(
              page,
              edit,
              async () => {
                await pressBy(way, edit);
                await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
                const choice = await fill(typed);
                if (choice !== null) {
                  if (way === "mouse") await choice.check();
                  else {
                    await choice.focus();
                    await page.keyboard.press("Space");
                  }
                }
                const button = panel(page).getByRole("button", { name: save, exact: true });
                // The month is held back while it is read again: the rows stay meanwhile.
                const release = await holdCommand(page, "this_month");
                await pressBy(way, button);
                await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
                spinner = await page.locator(".cf-loading").count();
                await release();
                await notice(page, "Changes saved");
                await row(page, label).getByText(`−$${typed}.00`).waitFor({ timeout: STEP_TIMEOUT_MS });
              },
              `${how}, the screen scrolled to ${top}`,
            );
            check(spinner === 0, `${how}: the rows gave way to the spinner while the month was read`);
            await checkFocusBack(page, way, edit, `after ${how}, its ✎`);
          }
        }
      }
    },
  ],
  [
    "a double click on a spending entry's × deletes that entry alone and leaves the keyboard in Amount spent, by mouse at 1366x768 and 900x600; Enter on each × in turn deletes one each",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const month = monthFromNow(0).key;
      const billId = (await invoke("list_bills")).find((b) => b.label === "Groceries").id;
      const stored = async () =>
        (await invoke("list_spending", { billId, month })).map((entry) => entry.amount).sort((a, b) => a - b);
      const clear = async () => {
        for (const entry of await invoke("list_spending", { billId, month }))
          await invoke("delete_spending", { billId, entryId: entry.id });
      };
      const fill = async () => {
        await clear();
        for (const amount of [23.1, 12.34, 8.5])
          await invoke("create_spending", { billId, body: { month, amount, label: "Purchase" } });
      };
      const entries = () => panel(page).locator(".spending-entry");
      try {
        await openCashFlow(page, address);
        for (const [width, height] of LAPTOP_SIZES) {
          await page.setViewportSize({ width, height });
          await fill();
          await openSpendingLog(page, "Groceries", "mouse");
          await entries().nth(2).waitFor({ timeout: STEP_TIMEOUT_MS });
          const shown = await entries().locator(".spending-entry-amount").allTextContents();
          await pressTwiceInPlace(
            page,
            panel(page),
            entries()
              .first()
              .getByRole("button", { name: /^Delete / }),
          );
          const left = await stored();
          check(
            left.length === 2,
            `at ${width}x${height} two presses on the × of ${shown[0]} (of ${shown.join(", ")}) left ${left.join(", ")} stored`,
          );
          // The log shows what is stored.
          await entries().nth(2).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          await entries().nth(1).waitFor({ timeout: STEP_TIMEOUT_MS });
          // The second press took the keyboard nowhere: what is typed next is the next entry.
          const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
          await checkFocused(page, amount, `at ${width}x${height} after the double click, Amount spent`);
          await page.keyboard.type("5.00");
          const typed = await amount.inputValue();
          check(
            typed === "5.00",
            `at ${width}x${height} "5.00" typed after the double click shows "${typed}"`,
          );
          await amount.fill("");
          await page.keyboard.press("Escape");
          await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        }
        // By keyboard each press is meant: Enter on the first ×, then at once on the next one.
        await fill();
        await openSpendingLog(page, "Groceries", "keyboard");
        await entries().nth(2).waitFor({ timeout: STEP_TIMEOUT_MS });
        for (const count of [2, 1]) {
          const first = entries()
            .first()
            .getByRole("button", { name: /^Delete / });
          const name = await first.getAttribute("aria-label");
          await pressOnItsOwn(page, first);
          await panel(page)
            .getByRole("button", { name })
            .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          const left = await stored();
          check(left.length === count, `after Enter on ${name}, ${left.join(", ")} stored`);
        }
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      } finally {
        await clear();
        await page.setViewportSize({ width: 1280, height: 800 });
      }
    },
  ],
  [
    "a double click on ✎ Rent at the screen's end, and on the spending log's + Add, leaves the keyboard where a click does, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      const month = monthFromNow(0).key;
      const billId = (await invoke("list_bills")).find((b) => b.label === "Groceries").id;
      const clear = async () => {
        for (const entry of await invoke("list_spending", { billId, month }))
          await invoke("delete_spending", { billId, entryId: entry.id });
      };
      try {
        await openCashFlow(page, address);
        for (const [width, height] of LAPTOP_SIZES) {
          await page.setViewportSize({ width, height });
          const at = `at ${width}x${height}`;
          const edit = row(page, "Rent").getByRole("button", { name: "Edit Rent" });
          await edit.evaluate((el) => {
            for (let box = el.parentElement; box !== null; box = box.parentElement)
              box.scrollTop = box.scrollHeight;
          });
          await checkDoubleClickKeepsKeyboard(page, {
            control: edit,
            opened: () =>
              page.getByRole("heading", { name: "Edit bill" }).waitFor({ timeout: STEP_TIMEOUT_MS }),
            text: "1525",
            undo: () => closePanel(page, { typed: true }),
            what: `${at} ✎ Rent at the screen's end`,
          });

          await clear();
          await openSpendingLog(page, "Groceries", "mouse");
          const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
          await amount.fill("4.00");
          await doubleClickWhenMoved(page, panel(page).getByRole("button", { name: "+ Add" }), () =>
            panel(page).locator(".spending-entry").first().waitFor({ timeout: STEP_TIMEOUT_MS }),
          );
          await checkFocused(page, amount, `${at} after a double click on + Add, Amount spent`);
          await page.keyboard.type("7.25");
          const typed = await amount.inputValue();
          check(typed === "7.25", `${at} "7.25" typed after a double click on + Add shows "${typed}"`);
          const stored = (await invoke("list_spending", { billId, month })).map((entry) => entry.amount);
          check(
            stored.length === 1 && stored[0] === 4,
            `${at} a double click on + Add stored ${stored.join(", ")}`,
          );
          await amount.fill("");
          await closePanel(page);
        }
      } finally {
        await clear();
        await page.setViewportSize({ width: 1280, height: 800 });
      }
    },
  ],
];
