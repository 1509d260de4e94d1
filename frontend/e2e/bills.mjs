// The Bills screen against the real program: adding a bill paid this month, a card's payment bill,
// seasonal amounts, scheduled changes, opening a bill from Cash Flow, a loan kept through an edit,
// ending a bill, and the screen's layout, keyboard and accessibility. The tests run in order on one
// data folder.

import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusKeptIn,
  checkFocusRings,
  checkFocusedWithRing,
  checkInWindow,
  focusedName,
  settledBox,
} from "./harness.mjs";
import {
  atWindowSizes,
  checkFocusedAndSelected,
  checkKeepEditing,
  checkPanelFocusRings,
  checkRowButtonsApart,
  checkRowPanelFocus,
  clickBesidePanel,
  composeInto,
  confirmByKeyboard,
  deleteFromPanel,
  discardQuestion,
  failCommand,
  field,
  holdCommand,
  layoutFaults,
  monthFromNow,
  notice,
  openMoreOptions,
  openScreen,
  panel,
  pasteInto,
  pickMonth,
  refuseEnteredWhole,
  refuseOtherDigits,
  checkPasteUndo,
  refuseMinusSign,
  refusePercents,
  refuseShown,
  refuseTyped,
  rowNames,
  settled,
  shot,
  tabTo,
  takesPlace,
  unblocked,
  doubleClickWhenMoved,
  pressOnItsOwn,
  LAPTOP_SIZES,
} from "./helpers.mjs";

let accountIds = null;
async function accounts(invoke) {
  if (accountIds !== null) return accountIds;
  await unblocked(invoke);
  accountIds = {};
  for (const [name, type, balance] of [
    ["Checking", "checking", 3000],
    ["Visa", "credit_card", 800],
  ]) {
    const account = await invoke("create_account", { body: { name, type, current_balance: balance } });
    accountIds[name] = account.id;
  }
  await invoke("set_update_check", { enabled: false });
  return accountIds;
}

const openBills = (page, address) => openScreen(page, address, "Bills", "Regular bills");

function row(page, label) {
  return page.locator(".bill-view tbody tr", { hasText: label });
}

async function billNamed(invoke, label) {
  return (await invoke("list_bills")).find((b) => b.label === label);
}

async function createBill(invoke, body) {
  const ids = await accounts(invoke);
  return invoke("create_bill", {
    body: {
      frequency: "monthly",
      start_month: monthFromNow(0).key,
      pay_from_account_id: ids.Checking,
      ...body,
    },
  });
}

export const tests = [
  [
    "a monthly bill from this month answered as already paid is ticked in Cash Flow",
    async ({ page, address, invoke, problems }) => {
      await accounts(invoke);
      await openBills(page, address);
      await page.getByRole("button", { name: "+ Add bill" }).click();
      await page.getByRole("heading", { name: "New bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Label").locator("input").fill("Phone");
      await field(page, "Amount").locator("input").fill("55");
      await panel(page).getByRole("button", { name: "Save bill" }).click();
      // The question about this month must be answered first.
      await panel(page)
        .locator(".pay-schedule-this-month.field-missing")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the new bill panel with its question");
      await panel(page).getByText("Yes, it is already paid").click();
      await panel(page).getByRole("button", { name: "Save bill" }).click();
      await notice(page, "Bill added");
      check((await panel(page).count()) === 0, "the panel stayed open after the save");
      const text = await row(page, "Phone").textContent();
      check(
        text.includes("$55.00") && text.includes("Checking") && text.includes("Ongoing"),
        `the row reads ${text}`,
      );

      await page.locator(".nav-item", { hasText: "Cash Flow" }).click();
      const item = page.locator(".checklist-item", { hasText: "Phone" });
      await item.waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await item.getAttribute("class")).includes("checklist-done"),
        "the bill is not ticked in Cash Flow",
      );
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "a blank label and amounts that mean nothing are refused in their fields; nothing is sent until they are mended",
    async ({ page, address, invoke, commands }) => {
      await accounts(invoke);
      await openBills(page, address);
      await page.getByRole("button", { name: "+ Add bill" }).click();
      await page.getByRole("heading", { name: "New bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByText("Not yet", { exact: true }).click();
      await field(page, "Amount").locator("input").fill("40");
      check(
        (await field(page, "Amount").locator(".field-error").count()) === 0,
        "a new form opens with a refusal",
      );
      await refuseTyped(page, "Label", "   ", "Type a short name in the Label field.", "Save bill");
      await field(page, "Label").locator("input").fill("Water");
      for (const [typed, sentence] of [
        ["", "Type an amount."],
        ["abc", "Type the amount in digits, such as 1234.56."],
        ["1.234,56", "Type cents with at most two digits after the point."],
        ["12.345", "Type cents with at most two digits after the point."],
      ]) {
        const amount = await refuseTyped(page, "Amount", typed, sentence, "Save bill");
        const shown = await amount.locator("input").inputValue();
        check(shown === typed, `the Amount field shows ${shown} for ${typed}`);
      }
      await checkInWindow(page, field(page, "Amount").locator(".field-error"), "the refusal under Amount");
      await checkAccessibility(page, "the new bill panel refusing cents");
      await shot(page, "bills-typed-values");
      check(!commands.includes("create_bill"), `sent: ${commands.join(", ")}`);

      await field(page, "Amount").locator("input").fill("12.34");
      await panel(page).getByRole("button", { name: "Save bill" }).click();
      await notice(page, "Bill added");
      const stored = await billNamed(invoke, "Water");
      check(stored?.default_amount === 12.34, `stored: ${JSON.stringify(stored)}`);
      const blank = (await invoke("list_bills")).filter((b) => String(b.label).trim() === "");
      check(blank.length === 0, `nameless bills: ${JSON.stringify(blank)}`);
    },
  ],
  [
    "a yearly increase typed as 4,25, 2,5, 1.234,56 or 1e3 and an end month before the start are refused in their fields; nothing is stored",
    async ({ page, address, invoke, commands }) => {
      await accounts(invoke);
      const before = (await invoke("list_bills")).length;
      await openBills(page, address);
      await page.getByRole("button", { name: "+ Add bill" }).click();
      await page.getByRole("heading", { name: "New bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Label").locator("input").fill("Storage unit");
      await field(page, "Amount").locator("input").fill("80");
      await panel(page).getByText("Not yet", { exact: true }).click();
      await openMoreOptions(page);
      await refusePercents(page, "Yearly increase", "Save bill", "bills-yearly-increase-refused");
      await checkAccessibility(page, "the new bill panel refusing a yearly increase");
      await field(page, "Yearly increase").locator("input").fill("2.5");

      // Starting in two years and ending next month, it would be paid in no month.
      await pickMonth(page, "Start month", monthFromNow(24).long);
      await pickMonth(page, "End month", monthFromNow(1).long);
      const end = await refuseShown(
        page,
        "End month",
        "The end month can't be before the start month.",
        "Save bill",
      );
      await shot(page, "bills-end-before-start");
      check(!commands.includes("create_bill"), `sent: ${commands.join(", ")}`);
      const stored = await invoke("list_bills");
      check(stored.length === before, `the program holds ${JSON.stringify(stored.map((b) => b.label))}`);

      await pickMonth(page, "End month", monthFromNow(36).long);
      check(
        (await end.locator(".field-error").count()) === 0,
        "the refusal stayed after the end month moved",
      );
      await panel(page).getByRole("button", { name: "Save bill" }).click();
      await notice(page, "Bill added");
      const saved = await billNamed(invoke, "Storage unit");
      check(
        saved?.escalation_rate === 0.025 &&
          saved.start_month === monthFromNow(24).key &&
          saved.end_month === monthFromNow(36).key,
        `stored: ${JSON.stringify(saved)}`,
      );
    },
  ],
  [
    "a minus sign is refused in the Amount field; when this month's tick fails after the save, the form closes and the bill is stored once",
    async ({ page, address, invoke, commands }) => {
      await accounts(invoke);
      await openBills(page, address);
      await page.getByRole("button", { name: "+ Add bill" }).click();
      await page.getByRole("heading", { name: "New bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Label").locator("input").fill("Music");
      await panel(page).getByText("Yes, it is already paid").click();
      // The refused field comes back into view with the focus in it.
      const amount = await refuseMinusSign(page, "Amount", "-16", "Save bill");
      await checkInWindow(page, amount.locator(".field-error"), "the refusal under Amount");
      await checkAccessibility(page, "the new bill panel refusing a minus sign");
      await shot(page, "bills-minus-sign");
      check(!commands.includes("create_bill"), "a bill with a minus sign was sent");
      check((await panel(page).count()) === 1, "the panel closed on a refused amount");

      await amount.locator("input").fill("16");
      check((await amount.locator(".field-error").count()) === 0, "the refusal stayed after the sign went");
      // The bill is stored, then this month's tick fails: the form must not stay open to add it again.
      const restore = await failCommand(page, "mark_complete", "mark_complete: sqlite: database is locked");
      await panel(page).getByRole("button", { name: "Save bill" }).dblclick();
      await notice(page, "Bill added, but this month's payment could not be checked off");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await settled(page.locator(".notification"));
      await shot(page, "bills-follow-up-failed");
      await restore();
      const text = await page.locator(".notification").textContent();
      check(!text.includes("mark_complete"), `the notice names the command: ${text}`);
      await row(page, "Music").waitFor({ timeout: STEP_TIMEOUT_MS });
      const stored = (await invoke("list_bills")).filter((b) => b.label === "Music");
      check(
        stored.length === 1 && stored[0].default_amount === 16,
        `the stored bills are ${JSON.stringify(stored)}`,
      );
      check(commands.filter((c) => c === "create_bill").length === 1, `sent: ${commands.join(", ")}`);
    },
  ],
  [
    "a refusal of the program reads as its own sentence, without the command's name",
    async ({ page, address, invoke, commands }) => {
      await accounts(invoke);
      await openBills(page, address);
      await page.getByRole("button", { name: "+ Add bill" }).click();
      await page.getByRole("heading", { name: "New bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Label").locator("input").fill("Groceries");
      await field(page, "Amount").locator("input").fill("400");
      await panel(page)
        .getByRole("radio", { name: /^Every 2 weeks/ })
        .check();
      const next = monthFromNow(1).key;
      await field(page, "Next payment date")
        .locator(".date-field-input")
        .fill(`${next.slice(5, 7)}/05/${next.slice(0, 4)}`);
      await panel(page)
        .getByText("Spending envelope — track individual purchases throughout the month")
        .click();
      await panel(page).getByRole("button", { name: "Save bill" }).click();
      const sentence = "A spending envelope is a monthly budget. It can't be set to every 2 weeks.";
      const line = panel(page).locator(".form-error");
      await line.waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await line.textContent()) === sentence, `the error line reads ${await line.textContent()}`);
      check(commands.includes("create_bill"), "the bill was never sent");
      await checkAccessibility(page, "the bill form with the program's refusal");
      await shot(page, "bills-refusal");
      await page.keyboard.press("Escape");
      await discardQuestion(page).getByRole("button", { name: "Discard" }).click();
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(!(await billNamed(invoke, "Groceries")), "the refused bill was stored");
    },
  ],
  [
    "a bill paying a card shows for the card, offers no End…, and its delete strip points to the account",
    async ({ page, address, invoke }) => {
      await accounts(invoke);
      await openBills(page, address);
      const visa = row(page, "Visa payment");
      await visa.waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await visa.locator(".bill-owner-tag").textContent()) === "for Visa", "no owner tag for Visa");
      check(
        (await visa.getByRole("button", { name: /^End .*…$/ }).count()) === 0,
        "the card's bill offers End…",
      );
      check(
        (await row(page, "Phone")
          .getByRole("button", { name: /^End .*…$/ })
          .count()) === 1,
        "Phone has no End…",
      );
      await visa.getByRole("button", { name: "Edit" }).click();
      await page.getByRole("heading", { name: "Edit bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page)
        .getByText("This payment belongs to its account: to stop it, close the account on the Accounts page.")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the edit panel of a card's bill");
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "seasonal months: typed ones are marked, closing asks first, one Save stores them, a minus sign is refused",
    async ({ page, address, invoke, commands }) => {
      const year = monthFromNow(0).year + 1;
      const bill = await createBill(invoke, {
        label: "Heating",
        default_amount: 90,
        frequency: "quarterly",
        start_month: `${year}-02-01`,
        is_seasonal: 1,
      });
      await openBills(page, address);
      const opener = row(page, "Heating").getByRole("button", { name: "Seasonal amounts" });
      await opener.click();
      await page
        .getByRole("heading", { name: "Seasonal amounts — Heating" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByText("Only the months this bill is paid are shown.").waitFor();
      const months = await panel(page).locator(".override-month").allTextContents();
      check(
        JSON.stringify(months) === JSON.stringify(["February", "May", "August", "November"]),
        `the months are ${months}`,
      );
      const month = (name) => panel(page).locator(".override-row", { hasText: name });
      const save = panel(page).getByRole("button", { name: "Save changes" });
      check(await save.isDisabled(), "Save is offered with nothing typed");
      await month("May").locator("input").fill("120");
      await month("November").locator("input").fill("140");
      for (const name of ["May", "November"])
        await month(name).getByText("Not saved").waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await month("August").getByText("Not saved").count()) === 0, "an untouched month is marked");

      // Escape asks; Escape again answers the question alone and keeps what was typed.
      await page.keyboard.press("Escape");
      const question = page.getByRole("alertdialog");
      await question
        .getByText("May and November have amounts you have not saved.")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await shot(page, "bills-seasonal-question");
      await checkAccessibility(page, "the unsaved seasonal months question");
      check((await focusedName(page)) === "Keep editing", `the question focused ${await focusedName(page)}`);
      await checkFocusKeptIn(page, "[role='alertdialog']");
      await page.keyboard.press("Escape");
      await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check((await month("May").locator("input").inputValue()) === "120", "Escape on the question lost May");
      check(!commands.includes("upsert_bill_override"), "something was saved before Save");

      await panel(page).getByRole("button", { name: "Close" }).click();
      await question.getByRole("button", { name: "Save and close" }).click();
      await notice(page, "Seasonal amounts saved for May and November");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(
        (await focusedName(page)) === "Seasonal amounts of Heating",
        `after the save the focus went to ${await focusedName(page)}`,
      );
      let stored = await invoke("list_overrides", { billId: bill.id });
      check(
        JSON.stringify(stored.map((r) => [r.month_number, r.amount])) ===
          JSON.stringify([
            [5, 120],
            [11, 140],
          ]),
        JSON.stringify(stored),
      );
      check(commands.includes("list_bills"), "the forecast was not reloaded after the save");

      await opener.click();
      await month("May").getByText("Saved").waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkPanelFocusRings(page, "the seasonal amounts panel");
      await month("August").locator("input").fill("-40");
      await month("August")
        .getByText("Type the amount without a minus sign.")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "a refused seasonal month");
      await shot(page, "bills-seasonal-refused");
      const sent = commands.length;
      await save.click();
      check(commands.length === sent, `a refused month sent ${commands.slice(sent)}`);
      check((await focusedName(page)) === "August amount", `the focus went to ${await focusedName(page)}`);
      await month("August").locator("input").fill("");
      await month("May").locator("input").fill("");
      await save.click();
      await notice(page, "May override removed");
      stored = await invoke("list_overrides", { billId: bill.id });
      check(
        JSON.stringify(stored.map((r) => r.month_number)) === JSON.stringify([11]),
        `the cleared month is still stored: ${JSON.stringify(stored)}`,
      );
    },
  ],
  [
    "a bill's Amount and a seasonal month pasted, entered whole or committed by an input method are taken as meant or kept and refused at once: list_bills and list_overrides hold only what the fields showed",
    async ({ page, address, invoke, commands }) => {
      const year = monthFromNow(0).year + 1;
      const bill = await createBill(invoke, {
        label: "Water rates",
        default_amount: 60,
        frequency: "quarterly",
        start_month: `${year}-02-01`,
        is_seasonal: 1,
      });
      await openBills(page, address);
      await page.getByRole("button", { name: "+ Add bill" }).click();
      await page.getByRole("heading", { name: "New bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Label").locator("input").fill("Pet insurance");
      await panel(page).getByText("Not yet", { exact: true }).click();
      const amount = field(page, "Amount").locator("input");
      await refuseEnteredWhole(page, {
        input: amount,
        said: field(page, "Amount").locator(".field-error"),
        save: panel(page).getByRole("button", { name: "Save bill" }),
      });
      // Digits of another script typed key by key are kept and refused as well.
      await refuseOtherDigits(page, {
        input: amount,
        said: field(page, "Amount").locator(".field-error"),
        save: panel(page).getByRole("button", { name: "Save bill" }),
      });
      check(!commands.includes("create_bill"), `a refused amount was sent: ${commands.join(", ")}`);
      await checkPasteUndo(page, amount);
      check(
        (await billNamed(invoke, "Pet insurance")) === undefined,
        "a bill was stored from a refused amount",
      );
      await composeInto(page, amount, "$1,234.56");
      check((await amount.inputValue()) === "1,234.56", `the Amount shows ${await amount.inputValue()}`);
      await panel(page).getByRole("button", { name: "Save bill" }).click();
      await notice(page, "Bill added");
      const stored = await billNamed(invoke, "Pet insurance");
      check(stored?.default_amount === 1234.56, `stored: ${JSON.stringify(stored)}`);

      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await row(page, "Water rates").getByRole("button", { name: "Seasonal amounts" }).click();
      await page
        .getByRole("heading", { name: "Seasonal amounts — Water rates" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      const may = panel(page).locator(".override-row", { hasText: "May" });
      const save = panel(page).getByRole("button", { name: "Save changes" });
      await refuseEnteredWhole(page, {
        input: may.locator("input"),
        said: may.locator(".override-error"),
        save,
      });
      check(!commands.includes("upsert_bill_override"), "a refused month was sent");
      await pasteInto(page, may.locator("input"), " $ 1,234.56\n");
      await save.click();
      await notice(page, "May override saved");
      const months = await invoke("list_overrides", { billId: bill.id });
      check(
        JSON.stringify(months.map((r) => [r.month_number, r.amount])) === JSON.stringify([[5, 1234.56]]),
        `stored: ${JSON.stringify(months)}`,
      );
      // The screens the later tests measure hold the bills they expect.
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      for (const id of [stored.id, bill.id]) await invoke("delete_bill", { billId: id });
    },
  ],
  [
    "at 1280x800 and 900x600 by keyboard, 300 typed once the stored $260.00 of January shows replaces it (letters typed first change nothing): stored and forecast pay $300.00",
    async ({ page, address, invoke }) => {
      const bill = await createBill(invoke, { label: "Gas heat", default_amount: 90, is_seasonal: 1 });
      let offset = 0;
      while (monthFromNow(offset).key.slice(5, 7) !== "01") offset += 1;
      const january = monthFromNow(offset).key;
      const storeJanuary = (amount) =>
        invoke("upsert_bill_override", {
          billId: bill.id,
          monthNumber: 1,
          body: { month_number: 1, amount },
        });
      await openBills(page, address);
      await atWindowSizes(page, async (width) => {
        const at = `at ${width}`;
        await storeJanuary(260);
        await page.getByRole("button", { name: "+ Add bill" }).focus();
        await tabTo(page, "Seasonal amounts of Gas heat");
        // The stored amounts arrive after the panel has opened.
        const release = await holdCommand(page, "list_overrides");
        await page.keyboard.press("Enter");
        await page
          .getByRole("heading", { name: "Seasonal amounts — Gas heat" })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        const januaryField = panel(page).getByRole("textbox", { name: "January amount" });
        await januaryField.waitFor({ timeout: STEP_TIMEOUT_MS });
        check(
          (await januaryField.inputValue()) === "",
          `${at} January shows ${await januaryField.inputValue()} before its answer`,
        );
        await release();
        await panel(page).locator(".override-row", { hasText: "January" }).getByText("Saved").waitFor({
          timeout: STEP_TIMEOUT_MS,
        });
        await checkFocusedAndSelected(page, januaryField, "260", `${at} January, once its amount shows,`);
        // Letters are not typed at all: the stored amount stays, still selected.
        await page.keyboard.type("abc");
        await checkFocusedAndSelected(page, januaryField, "260", `${at} January, after letters,`);
        await page.keyboard.type("300");
        await tabTo(page, "Save changes");
        await page.keyboard.press("Enter");
        await notice(page, "January override saved");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        const stored = await invoke("list_overrides", { billId: bill.id });
        check(
          JSON.stringify(stored.map((r) => [r.month_number, r.amount])) === JSON.stringify([[1, 300]]),
          `${at} stored ${JSON.stringify(stored)}`,
        );
        const projected = await invoke("project", { req: {} });
        const paid = projected.months[january].bills_applied[String(bill.id)];
        check(paid === 300, `${at} the forecast pays ${paid} in January`);
      });
    },
  ],
  [
    "Pay from offers no card; a bill stored with a card shows it and says the default account pays",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      await createBill(invoke, { label: "Streaming", default_amount: 15.99, pay_from_account_id: ids.Visa });
      await openBills(page, address);
      await page.getByRole("button", { name: "+ Add bill" }).click();
      const payFrom = field(page, "Pay from account").locator("select");
      const options = await payFrom.locator("option").allTextContents();
      check(!options.includes("Visa"), `a new bill may be paid from ${options}`);
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });

      await row(page, "Streaming").getByRole("button", { name: "Edit" }).click();
      await page.getByRole("heading", { name: "Edit bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await payFrom.locator("option:checked").textContent()) === "Visa",
        "the stored card is not shown",
      );
      const line =
        "Bills can't be paid from a card: this bill's payments come out of Checking, your default account.";
      await field(page, "Pay from account").getByText(line).waitFor({ timeout: STEP_TIMEOUT_MS });
      await shot(page, "bills-paid-from-card");
      await checkAccessibility(page, "a bill stored with a card to pay from");
      await payFrom.selectOption({ label: "Checking" });
      check(
        (await field(page, "Pay from account").getByText(line).count()) === 0,
        "the line stays for Checking",
      );
      await panel(page).getByRole("button", { name: "Save bill" }).click();
      await notice(page, "Bill updated");
      check(
        (await billNamed(invoke, "Streaming")).pay_from_account_id === ids.Checking,
        "Checking was not saved",
      );
      // The later tests see the plan they were written for.
      await invoke("delete_bill", { billId: (await billNamed(invoke, "Streaming")).id });
    },
  ],
  [
    "an extra card payment, once saved, is not offered back to none and says how to stop it",
    async ({ page, address, invoke }) => {
      const ids = await accounts(invoke);
      await openBills(page, address);
      await page.getByRole("button", { name: "+ Add bill" }).click();
      await field(page, "Label").locator("input").fill("Snowball");
      await field(page, "Amount").locator("input").fill("50");
      await openMoreOptions(page);
      const extra = field(page, "Extra payment to one of your cards").locator("select");
      check(
        (await extra.locator("option").first().textContent()) === "— None —",
        "a new bill has no way to pay no card",
      );
      await extra.selectOption({ label: "Visa" });
      await panel(page).getByText("Not yet", { exact: true }).click();
      await panel(page).getByRole("button", { name: "Save bill" }).click();
      await notice(page, "Bill added");
      check((await billNamed(invoke, "Snowball")).pay_to_account_id === ids.Visa, "the card was not stored");

      await row(page, "Snowball").click();
      await page.getByRole("heading", { name: "Edit bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const options = await extra.locator("option").allTextContents();
      check(!options.includes("— None —"), `the stored card can be set to ${options}`);
      await field(page, "Extra payment to one of your cards")
        .getByText("Once a bill pays a card, it can be moved to another card but not back to none.", {
          exact: false,
        })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Notes").locator("input").fill("");
      await field(page, "Category").locator("input").fill("Debt");
      await shot(page, "bills-extra-card-kept");
      await checkAccessibility(page, "a bill with a stored extra card payment");
      await page.keyboard.press("Escape");
      await discardQuestion(page).getByRole("button", { name: "Discard" }).click();
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await invoke("delete_bill", { billId: (await billNamed(invoke, "Snowball")).id });
    },
  ],
  [
    "a scheduled change shows ↑ scheduled, and Remove takes it away after its preview",
    async ({ page, address, invoke }) => {
      const bill = await createBill(invoke, { label: "Internet", default_amount: 60 });
      const month = monthFromNow(2);
      await invoke("create_bill_schedule", {
        body: { bill_id: bill.id, effective_month: month.key, amount: 75, label: "Price rise" },
      });
      await openBills(page, address);
      const badge = row(page, "Internet").getByRole("button", { name: /^Scheduled changes of / });
      await badge.click();
      await page
        .getByRole("heading", { name: "Scheduled payment changes — Internet" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      const entry = panel(page).locator(".schedule-row");
      const text = await entry.textContent();
      check(text.includes(`Starting ${month.long} →`) && text.includes("$75.00"), `the entry reads ${text}`);
      check(text.includes("Price rise") && text.includes("Your override"), `the entry reads ${text}`);
      await checkAccessibility(page, "the scheduled changes panel");
      await entry.getByRole("button", { name: "Remove" }).click();
      await page.getByText(`Remove the Internet change starting ${month.long} ($75.00)?`).waitFor();
      await checkAccessibility(page, "the removal preview");
      await page.getByRole("button", { name: "Remove this change" }).click();
      await notice(page, "Scheduled change removed");
      await panel(page).getByText("No scheduled changes.").waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.keyboard.press("Escape");
      await badge.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "with the forecast ending next January, a scheduled change's month opens in Cash Flow only where Cash Flow shows it",
    async ({ page, address, invoke }) => {
      const settings = await invoke("get_settings");
      const year = new Date().getFullYear() + 1;
      const last = { key: `${year}-01-01`, long: `January ${year}` };
      const beyond = { key: `${year}-05-01`, long: `May ${year}` };
      const bill = await createBill(invoke, { label: "Sewer", default_amount: 45 });
      try {
        await invoke("update_settings", { body: { projection_end_year: year } });
        for (const [month, amount] of [
          [last, 50],
          [beyond, 55],
        ]) {
          await invoke("create_bill_schedule", {
            body: { bill_id: bill.id, effective_month: month.key, amount },
          });
        }
        await openBills(page, address);
        await row(page, "Sewer")
          .getByRole("button", { name: /^Scheduled changes of / })
          .click();
        await page
          .getByRole("heading", { name: "Scheduled payment changes — Sewer" })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        const rows = panel(page).locator(".schedule-row");
        const after = rows.filter({ hasText: `Starting ${beyond.long}` });
        check(
          (await after.getByRole("button", { name: new RegExp(`^Starting ${beyond.long}`) }).count()) === 0,
          `${beyond.long}, after the forecast's end, is offered as a link into Cash Flow`,
        );
        const note = await after.locator(".schedule-note").textContent();
        check(
          note === `Cash Flow shows months up to ${last.long}, where the forecast ends.`,
          `the change in ${beyond.long} reads ${note}`,
        );
        await checkAccessibility(page, "the scheduled changes with a month after the forecast's end");
        await atWindowSizes(page, async (width, height) => {
          await checkInWindow(page, after.locator(".schedule-note"), `the note at ${width}x${height}`);
          const faults = await layoutFaults(page, ".schedule-row > *");
          check(faults.length === 0, `at ${width}x${height}: ${faults.join("; ")}`);
          await shot(page, `bills-schedule-beyond-${width}`);
        });
        await rows
          .filter({ hasText: `Starting ${last.long}` })
          .getByRole("button", { name: `Starting ${last.long} →` })
          .click();
        await page
          .locator(".cf-status-strip", { hasText: `Forecast for ${last.long}` })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        check(
          (await page.getByText("No data for this period").count()) === 0,
          `Cash Flow shows no data for ${last.long}`,
        );
      } finally {
        await invoke("update_settings", { body: { projection_end_year: settings.projection_end_year } });
        await invoke("delete_bill", { billId: bill.id });
      }
    },
  ],
  [
    "a bill sent from Cash Flow opens its edit panel once; an edit keeps a loan rate of 0.06125",
    async ({ page, address, invoke }) => {
      const bill = await createBill(invoke, {
        label: "Car loan",
        default_amount: 310,
        loan_is_amortized: 1,
        loan_original_principal: 16000,
        loan_annual_rate: 0.06125,
        loan_term_months: 60,
        loan_origination_date: "2025-03-01",
      });
      await openScreen(page, address, "Cash Flow");
      await page.evaluate((id) => window.__navigateTo("bills", { editBillId: id }), bill.id);
      await page.getByRole("heading", { name: "Edit bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await field(page, "Label").locator("input").inputValue()) === "Car loan", "another bill opened");
      await field(page, "Amount").locator("input").fill("315");
      await panel(page).getByRole("button", { name: "Save bill" }).click();
      await notice(page, "Bill updated");
      // The store's refresh after the save must not open the bill again.
      await page.waitForTimeout(500);
      check((await panel(page).count()) === 0, "the bill opened a second time");
      const stored = await billNamed(invoke, "Car loan");
      check(
        stored.default_amount === 315 &&
          stored.loan_annual_rate === 0.06125 &&
          stored.loan_term_months === 60,
        `the stored bill is ${JSON.stringify(stored)}`,
      );
    },
  ],
  [
    "End… ends a bill after the chosen month",
    async ({ page, address, invoke }) => {
      await createBill(invoke, { label: "Gym", default_amount: 30 });
      await openBills(page, address);
      const opener = row(page, "Gym").getByRole("button", { name: /^End .*…$/ });
      await opener.click();
      const last = monthFromNow(3);
      const dialog = page.getByRole("dialog").or(page.getByRole("alertdialog"));
      await dialog.getByRole("combobox").selectOption({ label: last.long });
      await checkAccessibility(page, "the end dialog");
      await dialog.getByRole("button", { name: `End after ${last.long}` }).click();
      await notice(page, `Gym ends after ${last.long}`);
      const stored = await billNamed(invoke, "Gym");
      check(stored.end_month === last.key, `the stored end is ${stored.end_month}`);
      check((await row(page, "Gym").textContent()).includes(last.long), "the table does not show the end");
    },
  ],
  [
    "the sort headings cycle and are remembered",
    async ({ page, address }) => {
      await openBills(page, address);
      const labels = () => page.locator(".bill-view tbody tr .bill-label").allTextContents();
      const sorted = await labels();
      check(
        JSON.stringify(sorted) === JSON.stringify([...sorted].sort((a, b) => a.localeCompare(b))),
        `${sorted}`,
      );
      const amount = page.getByRole("button", { name: /^Amount/ });
      await amount.click();
      check((await amount.locator(".sort-indicator").textContent()) === "↑", "Amount is not ascending");
      await amount.click();
      check((await amount.locator(".sort-indicator").textContent()) === "↓", "Amount is not descending");
      check((await labels())[0] === "Car loan", `the first bill is ${(await labels())[0]}`);
      await page.reload();
      await page.locator(".nav-item", { hasText: "Bills" }).click();
      await page.getByRole("heading", { name: "Regular bills" }).waitFor();
      check(
        (await page
          .getByRole("button", { name: /^Amount/ })
          .locator(".sort-indicator")
          .textContent()) === "↓",
        "the order was not remembered",
      );
      await checkAccessibility(page, "the Bills screen");
    },
  ],
  [
    "by keyboard: Tab reaches the headings and row buttons, Escape closes the panel and gives the focus back",
    async ({ page, address }) => {
      await openBills(page, address);
      await checkFocusRings(
        page,
        page.getByRole("button", { name: "+ Add bill" }),
        ".bill-view",
        "the Bills screen",
      );
      const edit = row(page, "Phone").getByRole("button", { name: "Edit" });
      await edit.focus();
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "Edit bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await openMoreOptions(page);
      await checkPanelFocusRings(page, "the bill panel");
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      const focused = await focusedName(page);
      check(focused.includes("Edit"), `the focus went to ${focused}`);
    },
  ],
  [
    "a panel with typed values asks before a click beside it, Escape or Cancel drops them",
    async ({ page, address, invoke, commands }) => {
      await accounts(invoke);
      await atWindowSizes(page, async (width) => {
        await openBills(page, address);
        const add = page.getByRole("button", { name: "+ Add bill" });
        await add.click();
        await page.getByRole("heading", { name: "New bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await settled(panel(page));
        // Nothing typed: a click beside the panel closes it at once.
        await clickBesidePanel(page);
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check((await discardQuestion(page).count()) === 0, "an unchanged panel asked before closing");

        await add.click();
        await page.getByRole("heading", { name: "New bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await settled(panel(page));
        const label = field(page, "Label").locator("input");
        const amount = field(page, "Amount").locator("input");
        await label.fill("Car insurance");
        await amount.fill("640");

        await clickBesidePanel(page);
        const question = discardQuestion(page);
        await question.waitFor({ timeout: STEP_TIMEOUT_MS });
        await settled(question);
        await checkInWindow(page, question, `the question at ${width}`);
        check((await focusedName(page)) === "Keep editing", "Keep editing does not have the focus");
        await checkFocusKeptIn(page, ".confirm-dialog", 4);
        await checkFocusRings(
          page,
          question.getByRole("button", { name: "Keep editing" }),
          ".confirm-dialog",
          "the question",
        );
        await checkAccessibility(page, `the discard question at ${width}`);
        await shot(page, `bills-discard-question-${width}`);
        await question.getByRole("button", { name: "Keep editing" }).click();
        await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check((await panel(page).count()) === 1, "Keep editing closed the panel");
        check((await label.inputValue()) === "Car insurance", "the label was lost");
        check((await amount.inputValue()) === "640", "the amount was lost");

        // Escape asks; Escape on the question closes only the question, the focus back where it was.
        await amount.focus();
        await page.keyboard.press("Escape");
        await question.waitFor({ timeout: STEP_TIMEOUT_MS });
        await page.keyboard.press("Escape");
        await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check((await panel(page).count()) === 1, "Escape on the question closed the panel");
        check(
          await amount.evaluate((input) => document.activeElement === input),
          "the focus did not go back to the Amount field",
        );

        // Cancel asks as well; Discard closes the panel and the focus returns to + Add bill.
        await panel(page).getByRole("button", { name: "Cancel" }).click();
        await question.waitFor({ timeout: STEP_TIMEOUT_MS });
        await page.keyboard.press("Escape");
        await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await page.keyboard.press("Escape");
        await question.getByRole("button", { name: "Discard" }).click();
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        check((await focusedName(page)) === "+ Add bill", `the focus went to ${await focusedName(page)}`);
      });
      check(!commands.includes("create_bill"), "a discarded bill was sent");
      check((await billNamed(invoke, "Car insurance")) === undefined, "a discarded bill was stored");
    },
  ],
  [
    "at 1280x800 and 900x600 the table and the panel stay inside the window",
    async ({ page, address }) => {
      await atWindowSizes(page, async (width, height) => {
        await openBills(page, address);
        await shot(page, `bills-${width}`);
        const table = page.locator(".bill-view .table-wrap");
        const box = await settledBox(table);
        check(box.x + box.width <= width, `the table runs to ${Math.round(box.x + box.width)} at ${width}`);
        check(
          await table.evaluate((wrap) => wrap.scrollWidth <= wrap.clientWidth),
          `the table is wider than its box at ${width}`,
        );
        await checkInWindow(page, row(page, "Gym").getByRole("button", { name: "Edit" }), `Edit at ${width}`);
        await row(page, "Heating").getByRole("button", { name: "Edit" }).click();
        await settled(panel(page));
        await checkInWindow(page, panel(page), `the panel at ${width}`);
        await panel(page).getByRole("button", { name: "Save bill" }).scrollIntoViewIfNeeded();
        await checkInWindow(
          page,
          panel(page).getByRole("button", { name: "Save bill" }),
          `Save bill at ${width}`,
        );
        await shot(page, `bills-panel-${width}`);
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await row(page, "Heating").getByRole("button", { name: "Seasonal amounts" }).click();
        await settled(panel(page));
        const save = panel(page).getByRole("button", { name: "Save changes" });
        await save.scrollIntoViewIfNeeded();
        await checkInWindow(page, save, `the seasonal Save at ${width}`);
        await checkInWindow(page, panel(page).locator(".override-row").last(), `the last month at ${width}`);
        await shot(page, `bills-seasonal-${width}`);
        await page.keyboard.press("Escape");
      });
    },
  ],
  [
    "editing an amount a lasting change decides names that change; Keep saves nothing and reports nothing",
    async ({ page, address, invoke, problems }) => {
      const month = monthFromNow(0);
      const bill = await createBill(invoke, { label: "Sewer", default_amount: 100 });
      await invoke("create_bill_schedule", {
        body: { bill_id: bill.id, effective_month: month.key, amount: 150 },
      });
      await openBills(page, address);
      await row(page, "Sewer").locator("td").first().click();
      await page.getByRole("heading", { name: "Edit bill" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Amount").locator("input").fill("200");
      await panel(page)
        .getByText(`Your change from ${month.long} pays $150.00 in that month and every month after it.`, {
          exact: true,
        })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page)
        .getByRole("radio", { name: /^Keep it/ })
        .check();
      await panel(page)
        .getByText("Every month still pays $150.00, and $200.00 is not saved")
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the bill panel with a lasting change kept");
      await atWindowSizes(page, async (width, height) => {
        await panel(page).locator(".lasting-change").scrollIntoViewIfNeeded();
        const faults = await layoutFaults(page, ".slide-panel .lasting-change, .slide-panel .field");
        check(faults.length === 0, `at ${width}×${height}: ${faults.join("; ")}`);
        await shot(page, `bill-lasting-change-${width}`);
      });
      await panel(page).getByRole("button", { name: "Save bill" }).click();
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(
        (await page.locator(".notification").count()) === 0,
        "a notice reported a change that was not made",
      );
      const kept = await billNamed(invoke, "Sewer");
      check(kept.default_amount === 100, `the stored amount is ${kept.default_amount}`);
      const entries = (await invoke("get_all_bill_schedules")).filter((e) => e.bill_id === bill.id);
      check(entries.length === 1 && entries[0].amount === 150, `the schedule is ${JSON.stringify(entries)}`);
      const projected = await invoke("project", { req: {} });
      const paid = projected.months[month.key].bills_applied[String(bill.id)];
      check(paid === 150, `this month the forecast pays ${paid}`);
      await invoke("delete_bill", { billId: bill.id });
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "at 1280x800 and 900x600 each bill's and each scheduled change's buttons name their row, the panel opened from a row gives the focus back to its Edit, and Keep editing to the field, by mouse and by keyboard",
    async ({ page, address, invoke }) => {
      for (const label of ["Water named", "Power named"]) {
        const bill = await createBill(invoke, { label, default_amount: 60, is_seasonal: 1 });
        for (const [offset, amount] of [
          [2, 70],
          [4, 80],
        ]) {
          await invoke("create_bill_schedule", {
            body: { bill_id: bill.id, effective_month: monthFromNow(offset).key, amount },
          });
        }
      }
      await openBills(page, address);
      const mine = page
        .locator(".bill-view tbody tr")
        .filter({ has: page.locator(".bill-label", { hasText: /^(Water|Power) named$/ }) });
      await atWindowSizes(page, async (width) => {
        const at = `Bills at ${width}`;
        const names = await checkRowButtonsApart(mine, at);
        for (const name of [
          "Edit Water named",
          "End Water named…",
          "Seasonal amounts of Power named",
          "Scheduled changes of Power named",
        ]) {
          check(names.includes(name), `${at} no button is named ${name}: ${JSON.stringify(names)}`);
        }
        await checkAccessibility(page, at);

        await row(page, "Water named")
          .getByRole("button", { name: "Scheduled changes of Water named" })
          .click();
        await panel(page).waitFor({ timeout: STEP_TIMEOUT_MS });
        const removes = await checkRowButtonsApart(
          panel(page).locator(".schedule-row"),
          `${at}, the changes`,
        );
        check(
          removes.includes(`Remove the change starting ${monthFromNow(4).long}`),
          `${at} the scheduled changes' buttons are named ${JSON.stringify(removes)}`,
        );
        await checkAccessibility(page, `${at}, the scheduled changes`);
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });

        const edit = row(page, "Power named").getByRole("button", { name: "Edit Power named" });
        await checkRowPanelFocus(page, {
          spot: row(page, "Power named").locator(".bill-label"),
          control: edit,
          close: "Cancel",
          what: `${at}, the edit panel of Power named`,
        });

        await edit.click();
        const label = field(page, "Label").locator("input");
        await label.fill(`Power named at ${width}`);
        for (const [name, ask] of [
          ["Cancel", panel(page).getByRole("button", { name: "Cancel", exact: true })],
          ["✕", panel(page).getByRole("button", { name: "Close" })],
        ]) {
          await checkKeepEditing(page, label, ask, `${at}, the edit panel's ${name}`);
        }
        await panel(page).getByRole("button", { name: "Cancel", exact: true }).click();
        await discardQuestion(page).getByRole("button", { name: "Discard" }).click();
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      });
    },
  ],
  [
    "by keyboard alone, a bill deleted from its panel hands the focus to the Edit of the row in its place",
    async ({ page, address, invoke }) => {
      const named = (width) => ["one", "two", "three"].map((n) => `Gone ${n} ${width}`);
      for (const width of [1280, 900]) {
        for (const [i, label] of named(width).entries())
          await createBill(invoke, { label, default_amount: i + 1 });
        const bill = await createBill(invoke, { label: `Scheduled ${width}`, default_amount: 30 });
        for (const offset of [2, 3]) {
          await invoke("create_bill_schedule", {
            body: { bill_id: bill.id, effective_month: monthFromNow(offset).key, amount: 30 + offset },
          });
        }
      }
      await openBills(page, address);
      await atWindowSizes(page, async (width) => {
        const labels = named(width);
        for (const gone of [labels[1], labels[0]]) {
          const after = takesPlace(await rowNames(page.locator(".bill-view tbody tr"), ".bill-label"), gone);
          await deleteFromPanel(page, row(page, gone).getByRole("button", { name: "Edit" }), {
            confirm: `Delete ${gone}`,
          });
          await row(page, gone).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          await checkFocusedWithRing(
            page,
            row(page, after).getByRole("button", { name: "Edit" }),
            `after deleting ${gone} at ${width}, the Edit of ${after}`,
          );
        }
        await shot(page, `bills-focus-after-delete-${width}`);

        // Scheduled changes: the next one's Remove, then the panel's Close; closed, the panel
        // gives the focus to the row, whose ↑ scheduled went with the last change.
        const scheduled = row(page, `Scheduled ${width}`);
        await scheduled.getByRole("button", { name: /^Scheduled changes of / }).press("Enter");
        const entries = panel(page).locator(".schedule-row");
        await entries.nth(1).waitFor({ timeout: STEP_TIMEOUT_MS });
        for (const [left, expected] of [
          [1, entries.first().getByRole("button", { name: "Remove" })],
          [0, panel(page).getByRole("button", { name: "Close" })],
        ]) {
          await pressOnItsOwn(page, entries.first().getByRole("button", { name: "Remove" }));
          await confirmByKeyboard(page, "Remove this change");
          await entries.nth(left).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          await checkFocusedWithRing(page, expected, `at ${width} with ${left} scheduled change left`);
        }
        await page.keyboard.press("Escape");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        await checkFocusedWithRing(
          page,
          scheduled.getByRole("button", { name: "Edit" }),
          `at ${width} once the scheduled changes are gone, the row's Edit`,
        );
      });
    },
  ],
  [
    "a double click on Delete… in a bill's panel leaves its question open, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await createBill(invoke, { label: "Lawn care", default_amount: 45 });
      await openBills(page, address);
      try {
        for (const [width, height] of LAPTOP_SIZES) {
          await page.setViewportSize({ width, height });
          await row(page, "Lawn care").getByRole("button", { name: "Edit" }).click();
          const question = page.getByRole("alertdialog");
          await doubleClickWhenMoved(page, panel(page).getByRole("button", { name: "Delete…" }), () =>
            question.waitFor({ timeout: STEP_TIMEOUT_MS }),
          );
          check(
            (await question.count()) === 1,
            `at ${width}x${height} the second press of a double click on Delete… closed its question`,
          );
          await question.getByRole("button", { name: "Cancel" }).click();
          await question.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          await page.keyboard.press("Escape");
          await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          check(
            (await billNamed(invoke, "Lawn care")) !== undefined,
            `at ${width}x${height} the bill was deleted`,
          );
        }
      } finally {
        await invoke("delete_bill", { billId: (await billNamed(invoke, "Lawn care")).id });
        await page.setViewportSize({ width: 1280, height: 800 });
      }
    },
  ],
];
