// The Cash Flow screen against the real program: ticking in this month and early in the next,
// locked later months, past months as a record, the summary card, the month picker, deleting a
// one-time expense and the transfer form. The tests run in order on one data folder.

import { join } from "node:path";
import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusedWithRing,
  focusedName,
  settle,
} from "./harness.mjs";
import {
  createEnvelope,
  atWindowSizes,
  LAPTOP_SIZES,
  checkFocused,
  checkRowButtonsApart,
  checkRowPanelFocus,
  forecastCell,
  monthFromNow,
  notice,
  openScreen,
  panel,
  paymentBillOf,
  seedAccounts,
  shot,
  THREE_CARDS,
  pressOnItsOwn,
} from "./helpers.mjs";

// The plan every test uses, made once: {name: id}.
let seeded = null;
async function seed(invoke) {
  if (seeded !== null) return seeded;
  const { ids, scenarioId } = await seedAccounts(invoke, [
    ["Checking", "checking", 3000],
    ["Savings", "savings", 500],
  ]);
  const start = monthFromNow(-3).key;
  for (const [label, amount, frequency] of [
    ["Salary", 2000, "monthly"],
    ["Side gig", 300, "twice_a_month"],
  ]) {
    await invoke("create_income_stream", {
      body: {
        scenario_id: scenarioId,
        label,
        amount,
        frequency,
        start_month: start,
        deposit_account_id: ids.Checking,
      },
    });
  }
  for (const [label, amount] of [
    ["Rent", 1200],
    ["Phone", 50],
  ]) {
    await invoke("create_bill", {
      body: { label, default_amount: amount, start_month: start, pay_from_account_id: ids.Checking },
    });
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
  await invoke("create_transfer", {
    body: {
      label: "Gift to savings",
      from_account_id: ids.Checking,
      to_account_id: ids.Savings,
      frequency: "once",
      amount: 75,
      start_month: monthFromNow(0).key,
    },
  });
  seeded = ids;
  return ids;
}

// "Biweekly pay", every 2 weeks from the 1st of `month` into `accountId`: two or three paydays in
// that month, each with its date.
async function addBiweeklyPay(invoke, accountId, month) {
  const scenarios = await invoke("list_scenarios");
  return invoke("create_income_stream", {
    body: {
      scenario_id: (scenarios.find((s) => s.is_baseline) ?? scenarios[0]).id,
      label: "Biweekly pay",
      amount: 1100,
      frequency: "every_2_weeks",
      pay_anchor_date: month,
      start_month: month,
      deposit_account_id: accountId,
    },
  });
}

async function openCashFlow(page, address) {
  await openScreen(page, address, "Cash Flow");
  await page.locator(".cf-status-strip").waitFor({ timeout: STEP_TIMEOUT_MS });
}

function section(page, title) {
  return page.getByRole("region", { name: title, exact: true });
}

function row(page, text) {
  return page.locator(".checklist-item", { hasText: text });
}

function card(page) {
  return page.locator(".cf-summary-card");
}

async function cardLine(page, label) {
  const line = card(page).locator(".cf-summary-row", { hasText: label }).first();
  return (await line.locator(".cf-summary-amount").textContent()).trim();
}

// "−$1,234.56" or "+$5.00" as a number, with its sign.
function amountOf(text) {
  const value = Number(text.replace(/[^\d.]/g, ""));
  return /^[−-]/.test(text.trim()) ? -value : value;
}

// The summary card's rows as [label, amount]: an amount carries the sign its label gives it ("+ ",
// "− "; a transfer "⇄ " between chosen accounts moves nothing), so the rows add up to the closing.
async function cardRows(page) {
  const rows = [];
  for (const line of await card(page).locator(".cf-summary-row").all()) {
    const label = (await line.locator(".cf-summary-label").textContent()).trim();
    const amount = Math.abs(amountOf(await line.locator(".cf-summary-amount").textContent()));
    const sign = label.startsWith("+ ") ? 1 : label.startsWith("− ") ? -1 : label.startsWith("⇄ ") ? 0 : null;
    rows.push([
      label,
      sign === null ? amountOf(await line.locator(".cf-summary-amount").textContent()) : sign * amount,
    ]);
  }
  return rows;
}

const cents = (n) => Math.round(n * 100) / 100;

// Ticks exactly the accounts `names` in the summary card's account menu and closes it.
async function chooseAccounts(page, names) {
  await card(page).getByTitle("Choose the accounts to add up").click();
  const box = (name) => card(page).getByRole("checkbox", { name, exact: true });
  await box(names[0]).waitFor({ timeout: STEP_TIMEOUT_MS });
  // Ticked first, so that the last chosen account is never the one unticked.
  for (const name of names) if (!(await box(name).isChecked())) await box(name).check();
  for (const other of await card(page).locator(".cf-summary-choice").all()) {
    const name = (await other.textContent()).trim();
    const tick = other.getByRole("checkbox");
    if (!names.includes(name) && (await tick.isChecked())) await tick.uncheck();
  }
  await page.keyboard.press("Escape");
  await box(names[0]).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
  const shown = (await card(page).getByTitle("Choose the accounts to add up").textContent()).replace(
    " ▾",
    "",
  );
  check(
    JSON.stringify(shown.split(", ").sort()) === JSON.stringify([...names].sort()),
    `the card adds up ${shown}, not ${names.join(", ")}`,
  );
}

async function waitForText(locator, text) {
  await locator.getByText(text, { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

async function stripSays(page, text) {
  await page.locator(".cf-status-strip", { hasText: text }).waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Moves the picker by its month nudges from the month `from` months after today; waits for the
// new month's strip.
async function nudgeMonths(page, count, from = 0) {
  const name = count > 0 ? "Next month" : "Previous month";
  for (let i = 0; i < Math.abs(count); i += 1) await page.getByRole("button", { name }).click();
  const month = monthFromNow(from + count);
  const relation = from + count < 0 ? "Historical record for" : from + count > 0 ? "Forecast for" : "";
  if (relation) await stripSays(page, `${relation} ${month.long}`);
  return month;
}

export const tests = [
  [
    "ticking and unticking this month's bill moves the section count and the card",
    async ({ page, address, invoke, problems, commands }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      const bills = section(page, "Bills");
      await waitForText(bills, "2 of 2 pending");
      check((await cardLine(page, "− Regular bills")) === "$1,250.00", "the card's bills are not $1,250.00");
      await bills.getByRole("checkbox", { name: "Mark complete: Rent" }).click();
      await waitForText(bills, "1 of 2 pending");
      check(
        (await row(page, "Rent").getAttribute("class")).includes("checklist-done"),
        "Rent is not shown as done",
      );
      await card(page).getByText("$50.00", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check(commands.includes("mark_complete"), `the page sent ${JSON.stringify(commands)}`);

      await bills.getByRole("checkbox", { name: "Mark incomplete: Rent" }).click();
      await waitForText(bills, "2 of 2 pending");
      await card(page).getByText("$1,250.00", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "the two paychecks of a twice-a-month income are ticked apart",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      const income = section(page, "Income");
      await income.getByRole("checkbox", { name: "Mark complete: Side gig" }).first().waitFor();
      const names = await income.locator(".checklist-label").allTextContents();
      check(
        JSON.stringify(names) ===
          JSON.stringify(["Salary", "Side gig — Paycheck 1 of 2", "Side gig — Paycheck 2 of 2"]),
        `the income rows read ${JSON.stringify(names)}`,
      );
      await row(page, "Paycheck 1 of 2").getByRole("checkbox").click();
      await row(page, "Paycheck 1 of 2")
        .getByRole("checkbox", { name: "Mark incomplete: Side gig" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await row(page, "Paycheck 2 of 2").getByRole("checkbox").getAttribute("aria-checked")) === "false",
        "the second paycheck was ticked too",
      );
      const ticked = await invoke("this_month", { month: monthFromNow(0).key });
      const gig = ticked.income_streams.filter((i) => i.label === "Side gig");
      check(
        JSON.stringify(gig.map((i) => [i.occurrence, i.completed])) ===
          JSON.stringify([
            [1, true],
            [2, false],
          ]),
        `the program holds ${JSON.stringify(gig)}`,
      );
      await row(page, "Paycheck 1 of 2").getByRole("checkbox").click();
      await row(page, "Paycheck 1 of 2")
        .getByRole("checkbox", { name: "Mark complete: Side gig" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "each paycheck's checkbox says which payment it marks: its pay date, or 1 of 2 and 2 of 2",
    async ({ page, address, invoke, problems }) => {
      const ids = await seed(invoke);
      const stream = await addBiweeklyPay(invoke, ids.Checking, monthFromNow(0).key);
      try {
        await atWindowSizes(page, async (width) => {
          await openCashFlow(page, address);
          const income = section(page, "Income");
          await income.locator(".checklist-item", { hasText: "Biweekly pay" }).first().waitFor();
          const rows = await income.locator(".checklist-item").all();
          const names = [];
          for (const each of rows) {
            const label = (await each.locator(".checklist-label").textContent()).trim();
            const name = await each.getByRole("checkbox").getAttribute("aria-label");
            check(name === `Mark complete: ${label}`, `the checkbox of ${label} is named ${name}`);
            names.push(name);
          }
          check(
            names.filter((n) => /^Mark complete: Biweekly pay — \S/.test(n)).length >= 2 &&
              names.includes("Mark complete: Side gig — Paycheck 1 of 2") &&
              names.includes("Mark complete: Side gig — Paycheck 2 of 2"),
            `the income checkboxes are named ${JSON.stringify(names)}`,
          );
          check(
            new Set(names).size === names.length,
            `two checkboxes share a name: ${JSON.stringify(names)}`,
          );
          await checkAccessibility(page, `the income checklist at ${width}`);
          await shot(page, `cashflow-paycheck-names-${width}`);
        });
        check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
      } finally {
        await invoke("delete_income_stream", { streamId: stream.id });
      }
    },
  ],
  [
    "next month asks before an early tick and marks the row Early",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await nudgeMonths(page, 1);
      const phone = row(page, "Phone");
      await phone.getByRole("checkbox", { name: "Mark as already paid: Phone" }).click();
      await phone.getByText('Mark "Phone" as already paid?').waitFor({ timeout: STEP_TIMEOUT_MS });
      await phone.getByRole("button", { name: "Yes" }).click();
      await phone.getByText("Early", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await phone.getAttribute("class")).includes("checklist-early"), "Phone is not dimmed as early");
      await phone.getByRole("checkbox", { name: "Remove early completion: Phone" }).click();
      await phone.getByText('Remove early completion for "Phone"?').waitFor({ timeout: STEP_TIMEOUT_MS });
      await phone.getByRole("button", { name: "Yes" }).click();
      await phone
        .getByText("Early", { exact: true })
        .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "next month, Escape drops the early question and gives the keyboard back to the checkbox, at 1366x768 and 900x600",
    async ({ page, address, invoke, commands }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await nudgeMonths(page, 1);
      const phone = row(page, "Phone");
      const checkbox = phone.getByRole("checkbox", { name: "Mark as already paid: Phone" });
      const question = phone.getByText('Mark "Phone" as already paid?');
      for (const [width, height] of LAPTOP_SIZES) {
        const at = `at ${width}x${height}`;
        await page.setViewportSize({ width, height });
        const sent = commands.length;
        await checkbox.press("Enter");
        await checkFocusedWithRing(
          page,
          phone.getByRole("button", { name: "Yes" }),
          `${at} the question's Yes`,
        );
        await page.keyboard.press("Escape");
        await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(page, checkbox, `${at} after Escape, the checkbox`);
        // A second Enter asks again rather than ticking the row.
        await page.keyboard.press("Enter");
        await question.waitFor({ timeout: STEP_TIMEOUT_MS });
        await page.keyboard.press("Escape");
        await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check(
          (await checkbox.getAttribute("aria-checked")) === "false",
          `${at} the row was ticked: ${commands.slice(sent).join(", ")}`,
        );
      }
      check((await page.locator(".slide-panel").count()) === 0, "Escape closed more than the question");
      await page.setViewportSize({ width: 1280, height: 800 });
    },
  ],
  [
    "next month, every ✎ and the early question name the payment as its checkbox does, and after Yes, by mouse or by keyboard, the focus is on the row's checkbox",
    async ({ page, address, invoke, problems }) => {
      const ids = await seed(invoke);
      const stream = await addBiweeklyPay(invoke, ids.Checking, monthFromNow(1).key);
      // The row whose shown name is exactly `name`, and its checkbox.
      const rowNamed = (name) =>
        page.locator(".checklist-item").filter({ has: page.locator(`.checklist-label:text-is("${name}")`) });
      const checkboxOf = (name) => rowNamed(name).getByRole("checkbox");
      // Waits until the focus is on the checkbox named `wanted`; by keyboard its ring shows too.
      const focusOn = async (wanted, way) => {
        const box = page.getByRole("checkbox", { name: wanted, exact: true });
        if (way === "keyboard") {
          await checkFocusedWithRing(page, box, `after Yes by keyboard, ${wanted}`);
          return;
        }
        await box.waitFor({ timeout: STEP_TIMEOUT_MS });
        await page
          .waitForFunction((name) => document.activeElement?.getAttribute("aria-label") === name, wanted, {
            timeout: STEP_TIMEOUT_MS,
          })
          .catch(async () =>
            check(false, `after Yes by mouse ${await focusedName(page)} has the focus, not ${wanted}`),
          );
      };
      // Opens the row's question by `way`, checks what it asks and answers Yes the same way.
      const answerYes = async (name, question, way) => {
        const row = rowNamed(name);
        if (way === "mouse") await checkboxOf(name).click();
        else {
          await pressOnItsOwn(page, checkboxOf(name), " ");
        }
        await row.getByText(question, { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
        const yes = row.getByRole("button", { name: "Yes", exact: true });
        if (way === "mouse") await yes.click();
        else {
          await checkFocusedWithRing(page, yes, `the question's Yes for ${name}`);
          await page.keyboard.press("Enter");
        }
      };
      try {
        await atWindowSizes(page, async (width) => {
          await openCashFlow(page, address);
          await nudgeMonths(page, 1);
          await rowNamed("Side gig — Paycheck 2 of 2").waitFor({ timeout: STEP_TIMEOUT_MS });
          await page.locator(".checklist-label", { hasText: "Biweekly pay — " }).first().waitFor();

          // Each ✎ is named as its row is, and no two share a name.
          const edits = [];
          for (const each of await page.locator(".checklist-item").all()) {
            const label = (await each.locator(".checklist-label").textContent()).trim();
            const edit = await each.getByRole("button", { name: /^Edit / }).getAttribute("aria-label");
            check(edit === `Edit ${label}`, `the ✎ of ${label} is named ${edit}`);
            edits.push(edit);
          }
          check(new Set(edits).size === edits.length, `two ✎ share a name: ${JSON.stringify(edits)}`);
          check(
            edits.includes("Edit Side gig — Paycheck 1 of 2") &&
              edits.filter((e) => e.startsWith("Edit Biweekly pay — ")).length >= 2,
            `the ✎ buttons are named ${JSON.stringify(edits)}`,
          );

          const biweekly = (
            await page.locator(".checklist-label", { hasText: "Biweekly pay — " }).allTextContents()
          )[1];
          for (const [name, verb, way] of [
            ["Rent", "paid", "mouse"],
            ["Rent", "paid", "keyboard"],
            ["Side gig — Paycheck 2 of 2", "received", "mouse"],
            [biweekly, "received", "keyboard"],
          ]) {
            await answerYes(name, `Mark "${name}" as already ${verb}?`, way);
            await rowNamed(name).getByText("Early", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
            await focusOn(`Remove early completion: ${name}`, way);
            if (name.startsWith("Side gig")) {
              await checkboxOf(name).click();
              await checkAccessibility(page, `the question that removes an early completion at ${width}`);
              await shot(page, `cashflow-early-question-${width}`);
              await rowNamed(name).getByRole("button", { name: "Cancel" }).click();
              await focusOn(`Remove early completion: ${name}`, way);
            }
            await answerYes(name, `Remove early completion for "${name}"?`, way);
            await rowNamed(name)
              .getByText("Early", { exact: true })
              .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
            await focusOn(`Mark as already ${verb}: ${name}`, way);
            if (name === biweekly) await shot(page, `cashflow-early-focus-${width}`);
          }
        });
        check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
      } finally {
        await invoke("delete_income_stream", { streamId: stream.id });
      }
    },
  ],
  [
    "at 1280x800 and 900x600 each row's buttons name their row, a panel opened by a click on a row gives the focus back to its ✎, by mouse and by keyboard, and + Add leaves the focus in the spending log's amount field",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      // Paid from an account of their own, so the other tests' figures stay as they are.
      const pot = await invoke("create_account", {
        body: { name: "Names pot", type: "checking", current_balance: 900 },
      });
      for (const name of ["Gold card", "Blue card"]) {
        await invoke("create_account", {
          body: {
            name,
            type: "credit_card",
            current_balance: 1500,
            interest_rate: 0.2,
            cc_payment_type: "minimum",
            cc_monthly_payment: 25,
            cc_payment_account_id: pot.id,
          },
        });
      }
      await invoke("create_bill", {
        body: {
          label: "Pantry",
          default_amount: 300,
          is_envelope: 1,
          start_month: monthFromNow(0).key,
          pay_from_account_id: pot.id,
        },
      });
      await openCashFlow(page, address);
      await row(page, "Blue card payment").waitFor({ timeout: STEP_TIMEOUT_MS });
      const amount = panel(page).getByRole("textbox", { name: "Amount spent" });
      const add = panel(page).getByRole("button", { name: "+ Add" });
      const entries = panel(page).locator(".spending-entry");
      await atWindowSizes(page, async (width) => {
        const at = `Cash Flow at ${width}`;
        const names = await checkRowButtonsApart(page.locator(".checklist-item"), at, 10);
        for (const name of [
          "Pay a different amount this month for Gold card payment",
          "Pay a different amount this month for Blue card payment",
          "Edit Rent",
        ]) {
          check(names.includes(name), `${at} no button is named ${name}: ${JSON.stringify(names)}`);
        }
        await checkAccessibility(page, at);
        for (const [label, close] of [
          ["Rent", "Cancel"],
          ["Pantry", "Done"],
        ]) {
          await checkRowPanelFocus(page, {
            spot: row(page, label).locator(".checklist-label"),
            control: row(page, label).getByRole("button", { name: `Edit ${label}` }),
            close,
            what: `${at}, the panel of ${label}`,
          });
        }

        await row(page, "Pantry").locator(".checklist-label").click();
        await amount.waitFor({ timeout: STEP_TIMEOUT_MS });
        const before = await entries.count();
        for (const way of ["mouse", "keyboard"]) {
          // The same amount each time: the entries' × are told apart by their place.
          await amount.fill("8");
          if (way === "mouse") await add.click();
          else await add.press("Enter");
          await entries.nth(before + (way === "mouse" ? 0 : 1)).waitFor({ timeout: STEP_TIMEOUT_MS });
          const what = `${at}, after + Add by ${way}, the amount field`;
          if (way === "mouse") await checkFocused(page, amount, what);
          else await checkFocusedWithRing(page, amount, what);
          check((await amount.inputValue()) === "", `${what} holds "${await amount.inputValue()}"`);
        }
        await checkRowButtonsApart(entries, `${at}, the spending log`);
        await panel(page).getByRole("button", { name: "Done" }).click();
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "two months ahead is locked until unlocked, and locks again in another month",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      const month = await nudgeMonths(page, 2);
      const banner = page.locator(".cf-unlock-banner");
      await waitForText(banner, "Checkboxes are locked for months beyond next month.");
      check((await page.getByRole("checkbox").count()) === 0, "a later month has checkboxes while locked");
      check((await page.locator(".check-dot").count()) > 0, "a later month shows no dots");
      await banner.getByRole("button", { name: `Unlock completions for ${month.long}` }).click();
      await waitForText(banner, `Completions unlocked for ${month.long} — checkboxes are active.`);
      check((await page.getByRole("checkbox").count()) > 0, "unlocking gave no checkboxes");
      await nudgeMonths(page, 1, 2);
      await waitForText(banner, "Checkboxes are locked for months beyond next month.");
      check((await page.getByRole("checkbox").count()) === 0, "another month kept the checkboxes");
    },
  ],
  [
    "a past month shows dots and the historical strip",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await nudgeMonths(page, -1);
      await row(page, "Rent").waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await page.getByRole("checkbox").count()) === 0, "a past month has checkboxes");
      check((await page.locator(".check-dot").count()) > 0, "a past month shows no dots");
      check((await page.locator(".cf-unlock-banner").count()) === 0, "a past month offers to unlock");
    },
  ],
  [
    "the picker stops at the forecast's last month, January of the end year, whose card is the forecast's",
    async ({ page, address, invoke, problems }) => {
      const ids = await seed(invoke);
      const year = monthFromNow(0).year;
      const before = (await invoke("get_settings")).projection_end_year;
      await invoke("update_settings", { body: { projection_end_year: year + 1 } });
      try {
        await openCashFlow(page, address);
        // The month is kept where the forecast has it, else it moves back to January.
        await page.getByRole("combobox", { name: "Year" }).selectOption(String(year + 1));
        await stripSays(page, `Forecast for January ${year + 1}`);
        const monthSelect = page.getByRole("combobox", { name: "Month" });
        check((await monthSelect.inputValue()) === "1", "the month select does not show January");
        const offered = await monthSelect.locator("option:not([disabled])").allTextContents();
        check(
          JSON.stringify(offered) === JSON.stringify(["January"]),
          `the last year offers ${JSON.stringify(offered)}`,
        );
        for (const name of ["Next month", "Next year"]) {
          const nudge = page.getByRole("button", { name });
          check(
            (await nudge.getAttribute("aria-disabled")) === "true",
            `${name} is not marked as unavailable`,
          );
          await nudge.click({ force: true });
        }
        await stripSays(page, `Forecast for January ${year + 1}`);
        check((await monthSelect.inputValue()) === "1", "a nudge left the forecast's last month");

        // The card starts from December's projected balance and closes on January's.
        const { months } = await invoke("project", { req: {} });
        const last = `${year + 1}-01-01`;
        const money = (n) =>
          new Intl.NumberFormat("en-US", { style: "currency", currency: "USD" }).format(n).replace("-", "−");
        const opening = money(months[`${year}-12-01`].account_balances[ids.Checking]);
        const closing = money(months[last].account_balances[ids.Checking]);
        check(
          (await cardLine(page, "Starting balance")) === opening,
          `the card starts at ${await cardLine(page, "Starting balance")}, the forecast at ${opening}`,
        );
        check(
          (await cardLine(page, "Projected closing")) === closing,
          `the card closes at ${await cardLine(page, "Projected closing")}, the forecast at ${closing}`,
        );
        await checkAccessibility(page, "Cash Flow in the forecast's last month");
        await atWindowSizes(page, async (width) => {
          await shot(page, `cashflow-last-month-${width}`);
        });
        check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
      } finally {
        await invoke("update_settings", { body: { projection_end_year: before } });
      }
    },
  ],
  [
    "▼ from December goes to January of the next year",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      const year = monthFromNow(0).year;
      const monthSelect = page.getByRole("combobox", { name: "Month" });
      await monthSelect.selectOption({ label: "December" });
      await page.waitForFunction(() => document.querySelector(".picker-month")?.value === "12");
      await row(page, "Rent").waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.getByRole("button", { name: "Next month" }).click();
      await stripSays(page, `Forecast for January ${year + 1}`);
      check((await monthSelect.inputValue()) === "1", "the month select does not show January");
      check(
        (await page.getByRole("combobox", { name: "Year" }).inputValue()) === String(year + 1),
        "the year select did not move on",
      );
    },
  ],
  [
    "a one-time transfer opens the transfer form; ＋ adds a new transfer for the month",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await row(page, "Gift to savings").locator(".checklist-label").click();
      await page.getByRole("heading", { name: "Edit transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByRole("button", { name: "Close" }).click();
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });

      await section(page, "Transfers").getByRole("button", { name: "Add transfer" }).click();
      await page.getByRole("heading", { name: "New transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      for (const [label, account] of [
        ["From", "Checking"],
        ["To", "Savings"],
      ]) {
        await panel(page)
          .locator(".field", { has: page.locator(".field-label", { hasText: new RegExp(`^${label}$`) }) })
          .locator("select")
          .selectOption({ label: account });
      }
      await panel(page)
        .locator(".field", { has: page.locator(".field-label", { hasText: /^Amount$/ }) })
        .locator("input")
        .fill("40");
      await panel(page).getByRole("textbox", { name: "Name" }).fill("Top-up");
      await panel(page).getByRole("button", { name: "Add transfer" }).click();
      await notice(page, "Transfer added");
      await row(page, "Top-up").waitFor({ timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "deleting the one-time expense asks first, then it is gone",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await row(page, "Repair").getByRole("button", { name: "Delete Repair" }).click();
      const dialog = page.getByRole("alertdialog");
      await dialog.getByText('Delete "Repair"?').waitFor({ timeout: STEP_TIMEOUT_MS });
      await dialog.getByText("This cannot be undone.").waitFor({ timeout: STEP_TIMEOUT_MS });
      await dialog.getByRole("button", { name: "Delete Repair" }).click();
      await notice(page, "Deleted");
      await row(page, "Repair").waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check((await page.getByRole("alertdialog").count()) === 0, "the dialog stayed open");
    },
  ],
  [
    "axe-core finds nothing serious on the screen, its account menu, the early-tick question, the panels and the delete dialog",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openCashFlow(page, address);
      await row(page, "Salary").waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "Cash Flow in the current month");
      await card(page).getByRole("button", { name: "Checking ▾" }).click();
      await card(page).getByRole("checkbox", { name: "Savings" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the summary card's account menu");
      await page.keyboard.press("Escape");
      await row(page, "Gift to savings").getByRole("button", { name: "Edit Gift to savings" }).click();
      await page.getByRole("heading", { name: "Edit transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the Edit transfer panel");
      await panel(page).getByRole("button", { name: "Close" }).click();
      await section(page, "Transfers").getByRole("button", { name: "Add transfer" }).click();
      await page.getByRole("heading", { name: "New transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the New transfer panel");
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await row(page, "Gift to savings").getByRole("button", { name: "Delete Gift to savings" }).click();
      await page
        .getByRole("alertdialog")
        .getByText("This cannot be undone.")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the delete dialog");
      await page.keyboard.press("Escape");
      await nudgeMonths(page, 1);
      await row(page, "Phone").getByRole("checkbox", { name: "Mark as already paid: Phone" }).click();
      await row(page, "Phone").getByRole("button", { name: "Yes" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "next month with the early-tick question");
      await nudgeMonths(page, 1, 1);
      await checkAccessibility(page, "a locked later month");
    },
  ],
  [
    "fits the window at 1280×800 and at the 900×600 minimum",
    async ({ page, address, invoke, folder }) => {
      await seed(invoke);
      for (const [width, height] of [
        [1280, 800],
        [900, 600],
      ]) {
        await page.setViewportSize({ width, height });
        await openCashFlow(page, address);
        await row(page, "Salary").waitFor({ timeout: STEP_TIMEOUT_MS });
        await settle(page);
        const layout = await page.evaluate(() => {
          const main = document.querySelector(".main-content");
          const inView = (selector) => {
            const box = document.querySelector(selector)?.getBoundingClientRect();
            return (
              box !== undefined &&
              box.top >= 0 &&
              box.bottom <= window.innerHeight &&
              box.right <= window.innerWidth
            );
          };
          return {
            sideways: main.scrollWidth > main.clientWidth,
            card: inView(".cf-summary-card .cf-summary-head"),
            firstRow: inView(".checklist-item"),
            header: inView(".cf-header"),
          };
        });
        check(!layout.sideways, `at ${width}×${height} the screen scrolls sideways`);
        check(layout.header && layout.card, `at ${width}×${height} the header or card is out of view`);
        check(layout.firstRow, `at ${width}×${height} the first row is out of view`);
        await page.screenshot({
          path: join(process.env.TALLYROOST_SHOTS ?? folder, `cashflow-${width}.png`),
        });
      }
    },
  ],
  [
    "works by keyboard alone: Tab reaches the controls, Escape closes the panel and focus returns",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await page.setViewportSize({ width: 1280, height: 800 });
      await openCashFlow(page, address);
      await row(page, "Salary").waitFor({ timeout: STEP_TIMEOUT_MS });
      // Tabs on until `wanted` has the focus; every control passed on the way is noted.
      const reached = [];
      const tabTo = async (wanted) => {
        for (let i = 0; i < 80; i += 1) {
          await page.keyboard.press("Tab");
          const name = await page.evaluate(() => {
            const el = document.activeElement;
            return el ? (el.getAttribute("aria-label") ?? el.getAttribute("title") ?? el.textContent) : "";
          });
          reached.push(name);
          if (name === wanted) return;
        }
        check(false, `Tab never reached ${wanted}: ${JSON.stringify(reached)}`);
      };
      await tabTo("Edit Gift to savings");
      for (const wanted of [
        "Month",
        "Year",
        "Next month",
        "Today",
        "Sort by amount",
        "One-time only",
        "Choose the accounts to add up",
        "Change this month",
        "Mark complete: Salary",
      ]) {
        check(reached.includes(wanted), `Tab never reached ${wanted}: ${JSON.stringify(reached)}`);
      }
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "Edit transfer" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      const focused = await page.evaluate(() => document.activeElement?.getAttribute("aria-label"));
      check(focused === "Edit Gift to savings", `the focus went to ${JSON.stringify(focused)}`);
      await tabTo("Mark complete: Rent");
      const ring = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
      check(ring !== "none", "the focused checkbox shows no focus ring");
    },
  ],
  [
    "a card's last payment shows in its payoff month with the forecast's amount and can be ticked; the card's rows add up to the forecast's closing",
    async ({ page, address, invoke, problems }) => {
      const ids = await seed(invoke);
      // The Travel card paid $120 a month from checking, and a bill paid from savings, which the
      // card showing checking alone leaves out.
      const travel = THREE_CARDS.find((c) => c.name === "Travel");
      const cardId = (
        await invoke("create_account", {
          body: {
            name: "Travel Card",
            type: "credit_card",
            current_balance: travel.current_balance,
            interest_rate: travel.interest_rate,
            cc_payment_type: "fixed",
            cc_fixed_amount: travel.payment,
            cc_monthly_payment: travel.payment,
            cc_payment_account_id: ids.Checking,
          },
        })
      ).id;
      await invoke("create_bill", {
        body: {
          label: "Gym",
          default_amount: 40,
          start_month: monthFromNow(-3).key,
          pay_from_account_id: ids.Savings,
        },
      });
      const payment = await paymentBillOf(invoke, cardId);
      const { months } = await invoke("project", { req: {} });
      const keys = Object.keys(months).sort();
      const at = keys.findIndex((k, i) => i > 0 && months[k].account_balances[cardId] >= 0);
      check(at > 1, `the forecast never pays the card off: ${JSON.stringify(keys.length)}`);
      const [before, payoff] = [keys[at - 1], keys[at]];
      const last = months[payoff].bills_applied[payment.id];
      check(last > 0 && last < travel.payment, `the forecast's last payment is ${last}`);

      await openCashFlow(page, address);
      const year = payoff.slice(0, 4);
      const name = new Date(`${payoff}T12:00:00`).toLocaleString("en-US", { month: "long" });
      await page.getByRole("combobox", { name: "Year" }).selectOption(year);
      await page.getByRole("combobox", { name: "Month" }).selectOption({ label: name });
      await stripSays(page, `Forecast for ${name} ${year}`);
      const paid = row(page, payment.label);
      const money = (n) => new Intl.NumberFormat("en-US", { style: "currency", currency: "USD" }).format(n);
      await paid
        .locator(".checklist-amount", { hasText: `−${money(last)}` })
        .waitFor({ timeout: STEP_TIMEOUT_MS });

      // The card's rows add up to its closing, which is the forecast's, from the forecast's start.
      const rows = await cardRows(page);
      const value = (label) => rows.find(([l]) => l === label)?.[1];
      // The payment counts with the month's bills; the gym, paid from savings, does not.
      const outgoing = cents((value("− Regular bills") ?? 0) + (value("− Credit card payments") ?? 0));
      check(outgoing === -cents(1250 + last), `the card's bills read ${JSON.stringify(rows)}`);
      check(
        value("Starting balance") === months[before].account_balances[ids.Checking],
        `the card starts at ${value("Starting balance")}, the forecast at ${months[before].account_balances[ids.Checking]}`,
      );
      const closing = value("Projected closing");
      check(
        closing === months[payoff].account_balances[ids.Checking],
        `the card closes at ${closing}, the forecast at ${months[payoff].account_balances[ids.Checking]}`,
      );
      const sum = cents(rows.filter(([l]) => l !== "Projected closing").reduce((t, [, n]) => t + n, 0));
      check(sum === closing, `the rows ${JSON.stringify(rows)} add up to ${sum}, not ${closing}`);
      await checkAccessibility(page, "Cash Flow in a card's payoff month");
      await shot(page, "cashflow-payoff-month");

      // Ticked early, after unlocking the month.
      await page
        .locator(".cf-unlock-banner")
        .getByRole("button", { name: /^Unlock completions for / })
        .click();
      await paid.getByRole("checkbox", { name: `Mark as already paid: ${payment.label}` }).click();
      await paid.getByRole("button", { name: "Yes" }).click();
      await paid.getByText("Early", { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await paid.getByRole("checkbox", { name: `Remove early completion: ${payment.label}` }).click();
      await paid.getByRole("button", { name: "Yes" }).click();
      await paid.getByText("Early", { exact: true }).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });

      // The month after the payoff has no payment left to make.
      await page.getByRole("button", { name: "Next month" }).click();
      await row(page, "Rent").waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await row(page, payment.label).count()) === 0,
        "the month after the payoff still lists a payment",
      );
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "last month shows its recorded rows, and no starting or closing balance, only since when balances are forecast",
    async ({ page, address, invoke, problems }) => {
      const ids = await seed(invoke);
      await invoke("create_one_time_expense", {
        body: {
          label: "Dentist",
          amount: 200,
          planned_month: monthFromNow(-1).key,
          pay_from_account_id: ids.Checking,
        },
      });
      await openCashFlow(page, address);
      await nudgeMonths(page, -1);
      await row(page, "Dentist").waitFor({ timeout: STEP_TIMEOUT_MS });
      await card(page)
        .getByText(`Balances are forecast from ${monthFromNow(0).long} on.`, { exact: true })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      for (const label of ["Starting balance", "Projected closing"])
        check((await card(page).getByText(label).count()) === 0, `last month's card shows ${label}`);
      check((await cardLine(page, "− One-time expenses")) === "$200.00", "the card lost the month's expense");
      check((await cardLine(page, "− Regular bills")) === "$1,250.00", "the card lost the month's bills");
      await checkAccessibility(page, "Cash Flow last month");
      await atWindowSizes(page, async (width) => {
        await shot(page, `cashflow-past-month-${width}`);
      });
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "an overspent envelope says by how much, in the warning colour, and its row reads $0.00 unsigned",
    async ({ page, address, invoke, problems }) => {
      const ids = await seed(invoke);
      const dining = await createEnvelope(invoke, "Dining", 450, ids.Checking);
      for (const amount of [300, 220])
        await invoke("create_spending", {
          billId: dining.id,
          body: { month: monthFromNow(0).key, amount, label: null },
        });
      await openCashFlow(page, address);
      const over = "$70.00 over the $450.00 budget";
      const dined = row(page, "Dining");
      await dined.getByText(over, { exact: true }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const amount = dined.locator(".checklist-amount");
      check((await amount.textContent()) === "$0.00", `the row reads ${await amount.textContent()}`);
      check(!(await amount.getAttribute("class")).includes("negative"), "$0.00 is in the debt colour");
      await dined.locator(".checklist-label").click();
      await page.getByRole("heading", { name: "Spending — Dining" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const figure = panel(page).getByText(over, { exact: true });
      await figure.waitFor({ timeout: STEP_TIMEOUT_MS });
      const colour = await figure.evaluate((el) => getComputedStyle(el).color);
      check(colour === "rgb(217, 119, 6)", `the overspent figure is in ${colour}`);
      await checkAccessibility(page, "an overspent envelope's spending log");
      await shot(page, "cashflow-overspent-envelope");
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "the summary card adds up to the forecast's closing for checking and savings, savings alone, and checking with a line of credit, this month and next",
    async ({ page, address, invoke, problems }) => {
      await seed(invoke);
      // Pay every two weeks into Everyday, which pays the bills and the credit line's interest and
      // sweeps everything above $1,500 into Nest egg at 4.25 %, which pays a $40 bill.
      const account = async (body) => (await invoke("create_account", { body })).id;
      const everyday = await account({ name: "Everyday", type: "checking", current_balance: 3200 });
      const nest = await account({
        name: "Nest egg",
        type: "savings",
        current_balance: 8000,
        interest_rate: 0.0425,
      });
      const line = await account({
        name: "Credit line",
        type: "line_of_credit",
        current_balance: 5000,
        interest_rate: 0.085,
        loc_payment_type: "interest_only",
        cc_payment_account_id: everyday,
      });
      const { id: scenarioId } = (await invoke("list_scenarios")).find((s) => s.is_baseline);
      const now = monthFromNow(0);
      await invoke("create_income_stream", {
        body: {
          scenario_id: scenarioId,
          label: "Pay",
          amount: 2150,
          frequency: "every_2_weeks",
          pay_anchor_date: now.key.replace(/01$/, "05"),
          start_month: now.key,
          deposit_account_id: everyday,
        },
      });
      for (const [label, amount, from] of [
        ["Utilities", 621.23, everyday],
        ["Gym", 40, nest],
      ]) {
        await invoke("create_bill", {
          body: { label, default_amount: amount, start_month: now.key, pay_from_account_id: from },
        });
      }
      await invoke("create_transfer", {
        body: {
          label: "Sweep",
          from_account_id: everyday,
          to_account_id: nest,
          frequency: "monthly",
          amount_mode: "above",
          keep_at_least: 1500,
          start_month: now.key,
        },
      });
      const { months } = await invoke("project", { req: {} });
      const ids = { Everyday: everyday, "Nest egg": nest, "Credit line": line };
      const today = { Everyday: 3200, "Nest egg": 8000, "Credit line": -5000 };
      const forecast = (month, names) =>
        cents(names.reduce((t, n) => t + months[month].account_balances[ids[n]], 0));
      const interest = (month, names) => names.map((n) => months[month].interest_applied[ids[n]] ?? 0);

      await openCashFlow(page, address);
      const choices = [["Everyday", "Nest egg"], ["Nest egg"], ["Everyday", "Credit line"]];
      for (const [offset, month] of [0, 1].map((i) => [i, monthFromNow(i)])) {
        if (offset > 0) await nudgeMonths(page, offset, offset - 1);
        await row(page, "Utilities").waitFor({ timeout: STEP_TIMEOUT_MS });
        for (const names of choices) {
          await chooseAccounts(page, names);
          const rows = await cardRows(page);
          const value = (label) => rows.find(([l]) => l === label)?.[1];
          const where = `${month.long}, ${names.join(" and ")}: ${JSON.stringify(rows)}`;
          const start =
            offset === 0
              ? cents(names.reduce((t, n) => t + today[n], 0))
              : forecast(monthFromNow(offset - 1).key, names);
          check(value("Starting balance") === start, `${where} does not start at ${start}`);
          const closing = forecast(month.key, names);
          check(
            value("Projected closing") === closing,
            `${where} does not close at the forecast's ${closing}`,
          );
          const sum = cents(rows.filter(([l]) => l !== "Projected closing").reduce((t, [, n]) => t + n, 0));
          check(sum === closing, `${where} adds up to ${sum}`);
          // The interest is the forecast's: credited to savings, charged to the line of credit.
          const total = (amounts) => cents(amounts.reduce((t, x) => t + x, 0));
          const earned = total(interest(month.key, names).filter((x) => x > 0));
          const charged = total(interest(month.key, names).filter((x) => x < 0));
          check((value("+ Interest earned") ?? 0) === earned, `${where} earns other than ${earned}`);
          check((value("− Interest charged") ?? 0) === charged, `${where} is charged other than ${charged}`);
          check(names.includes("Nest egg") === earned > 0, `${where} earns ${earned}`);
          check(names.includes("Credit line") === charged < 0, `${where} is charged ${charged}`);
          await shot(page, `cashflow-summary-${offset}-${names.join("-").replace(/ /g, "")}`);
        }
        await checkAccessibility(page, `the summary card for Everyday and the credit line in ${month.long}`);
        await atWindowSizes(page, async (width) => {
          await card(page).scrollIntoViewIfNeeded();
          await shot(page, `cashflow-summary-line-${offset}-${width}`);
          const box = await card(page).boundingBox();
          check(box.x >= 0 && box.x + box.width <= width, `at ${width} the card leaves the window`);
        });
      }
      await chooseAccounts(page, ["Checking"]);

      // The Dashboard's table shows the same forecast balances: this month's closing above the
      // forecast's rows.
      await openScreen(page, address, "Dashboard");
      const closingCell = async (name) => {
        const heads = await page.locator(".balance-current .balance-head-row th").allTextContents();
        return page
          .locator(".balance-current tr.balance-projected td")
          .nth(heads.indexOf(name))
          .textContent();
      };
      for (const [offset, month] of [0, 1].map((i) => [i, monthFromNow(i)])) {
        for (const [name, id] of Object.entries(ids)) {
          const cell = (
            offset === 0 ? await closingCell(name) : await forecastCell(page, month.key, name)
          ).trim();
          const want = months[month.key].account_balances[id];
          check(
            amountOf(cell) === want,
            `the Dashboard shows ${name} in ${month.long} at ${cell}, not ${want}`,
          );
        }
      }
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
];
