// The Events screen against the real program: one-time income and expenses grouped by year with
// the projection rerun, collapsing the years, milestones with their checks, dates and badge, the
// deletes, and the screen's layout, keyboard and accessibility. The tests run in order on one data
// folder.

import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusRings,
  checkFocusedWithRing,
  checkInWindow,
  focusedName,
  settledBox,
} from "./harness.mjs";
import {
  atWindowSizes,
  byMouseAndKeyboard,
  checkForecastMonths,
  checkRowButtonsApart,
  checkDoubleClickKeepsKeyboard,
  checkPanelFocusRings,
  confirmByKeyboard,
  doubleClickWhenMoved,
  escapeDiscarding,
  field,
  atLaptopSizes,
  monthFromNow,
  notice,
  noticeFaults,
  openScreen,
  panel,
  pasteInto,
  pressBy,
  pressOnItsOwn,
  pressPastNotice,
  refuseMinusSign,
  refuseTyped,
  rowNames,
  settled,
  shot,
  takesPlace,
  unblocked,
} from "./helpers.mjs";

let ready = false;
async function prepared(invoke) {
  if (ready) return;
  await unblocked(invoke);
  await invoke("create_account", { body: { name: "Checking", type: "checking", current_balance: 2000 } });
  await invoke("set_update_check", { enabled: false });
  ready = true;
}

const openEvents = (page, address) => openScreen(page, address, "Events", "Income events");

const newExpenseHeading = (page) => page.getByRole("heading", { name: "New planned expense" });

function group(page, index) {
  return page.locator(".event-group").nth(index);
}

export const tests = [
  [
    "an income event and an expense land in their year groups and rerun the projection",
    async ({ page, address, invoke, commands, problems }) => {
      await prepared(invoke);
      await openEvents(page, address);
      await page.getByText("No income events yet — add a bonus, gift, or one-time deposit.").waitFor();
      await page.getByText("No planned expenses — add a trip, renovation, or big purchase.").waitFor();
      await page.getByText("No milestones yet — add a landmark life event.").waitFor();
      await checkAccessibility(page, "the empty Events screen");

      await page.getByRole("button", { name: "+ Add income event" }).click();
      await page.getByRole("heading", { name: "New income event" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await panel(page).getByPlaceholder("Sale of second car").count()) === 1,
        "no income placeholder",
      );
      const select = field(page, "Deposit into").locator("select");
      const first = await select.locator("option").first().textContent();
      check(first === "Default account (Checking)", `the first account choice reads ${first}`);
      await checkAccessibility(page, "the new income event panel");
      await field(page, "Label").locator("input").fill("Bonus");
      await field(page, "Amount").locator("input").fill("1500");
      const before = commands.filter((c) => c === "project").length;
      await panel(page).getByRole("button", { name: "Save income" }).click();
      await notice(page, "Income event added");
      await page.waitForFunction(() => true);
      const now = monthFromNow(0);
      const income = group(page, 0);
      await income.locator(".grouped-table-year-header", { hasText: String(now.year) }).waitFor();
      check(
        (await income.locator(".grouped-table-year-header").first().textContent()).includes("1 event"),
        "the year does not count 1 event",
      );
      await page.waitForTimeout(300);
      check(commands.filter((c) => c === "project").length > before, "the projection did not run again");

      // Expenses in two years, added through the program, then one more through the form.
      const later = monthFromNow(0).year + 3;
      for (const [label, month] of [
        ["Roof", `${later}-04-01`],
        ["Trip", `${later}-08-01`],
      ]) {
        await invoke("create_one_time_expense", { body: { label, amount: 4000, planned_month: month } });
      }
      await openEvents(page, address);
      await group(page, 1).getByRole("button", { name: "+ Add expense" }).click();
      await page.getByRole("heading", { name: "New planned expense" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await panel(page).getByPlaceholder("Europe trip 2030").count()) === 1, "no expense placeholder");
      await field(page, "Label").locator("input").fill("Car repair");
      await field(page, "Amount").locator("input").fill("900");
      await panel(page).getByRole("button", { name: "Save expense" }).click();
      await notice(page, "Expense added");
      const headers = await group(page, 1).locator(".grouped-table-year-header").allTextContents();
      check(
        headers.length === 2 &&
          headers[0].includes(String(now.year)) &&
          headers[0].includes("1 event") &&
          headers[1].includes(String(later)) &&
          headers[1].includes("2 events"),
        `the expense years read ${JSON.stringify(headers)}`,
      );
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "a planned expense typed with a minus sign is refused in its field; Save pressed twice adds it once",
    async ({ page, address, invoke, commands }) => {
      await prepared(invoke);
      await openEvents(page, address);
      await group(page, 1).getByRole("button", { name: "+ Add expense" }).click();
      await page.getByRole("heading", { name: "New planned expense" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Label").locator("input").fill("Dentist");
      const amount = await refuseMinusSign(page, "Amount", "-500", "Save expense");
      await checkAccessibility(page, "the expense panel refusing a minus sign");
      await shot(page, "events-minus-sign");
      check(!commands.includes("create_one_time_expense"), "an expense with a minus sign was sent");

      await amount.locator("input").fill("500");
      await panel(page).getByRole("button", { name: "Save expense" }).dblclick();
      await notice(page, "Expense added");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      const stored = (await invoke("list_one_time_expenses", { sandboxId: null })).filter(
        (e) => e.label === "Dentist",
      );
      check(stored.length === 1 && stored[0].amount === 500, `stored: ${JSON.stringify(stored)}`);
      check(
        commands.filter((c) => c === "create_one_time_expense").length === 1,
        `sent: ${commands.join(", ")}`,
      );
    },
  ],
  [
    "a blank label and amounts that mean nothing are refused in their fields; a new expense's month is one the forecast counts",
    async ({ page, address, invoke, commands }) => {
      await prepared(invoke);
      await openEvents(page, address);
      await group(page, 1).getByRole("button", { name: "+ Add expense" }).click();
      await page.getByRole("heading", { name: "New planned expense" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Amount").locator("input").fill("80");
      await refuseTyped(page, "Label", "   ", "Type a short name in the Label field.", "Save expense");
      await field(page, "Label").locator("input").fill("Boiler");
      for (const [typed, sentence] of [
        ["", "Type an amount."],
        ["abc", "Type the amount in digits, such as 1234.56."],
        ["1.234,56", "Type cents with at most two digits after the point."],
        ["12.345", "Type cents with at most two digits after the point."],
      ]) {
        await refuseTyped(page, "Amount", typed, sentence, "Save expense");
      }
      await checkAccessibility(page, "the expense panel refusing cents");
      await shot(page, "events-typed-values");
      check(!commands.includes("create_one_time_expense"), `sent: ${commands.join(", ")}`);

      // The month: from this month on; last year's months and the years past the forecast's last
      // month cannot be picked.
      const picker = field(page, "Planned month");
      await picker.getByRole("button").first().click();
      const menu = picker.locator(".month-picker-menu");
      await menu.waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the month picker with months it does not offer");
      await shot(page, "events-month-bounds");
      const settings = await invoke("get_settings");
      const end = Number(settings.projection_end_year);
      await checkForecastMonths(menu, end);
      await menu.getByRole("button", { name: "Jan", exact: true }).click();
      await menu.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });

      await field(page, "Amount").locator("input").fill("1234.56");
      await panel(page).getByRole("button", { name: "Save expense" }).click();
      await notice(page, "Expense added");
      const stored = (await invoke("list_one_time_expenses", { sandboxId: null })).find(
        (e) => e.label === "Boiler",
      );
      check(
        stored?.amount === 1234.56 && stored.planned_month === `${end}-01-01`,
        `stored: ${JSON.stringify(stored)}`,
      );

      // Items stored for months the forecast does not count keep their month and say so.
      const old = [];
      for (const [label, month, note] of [
        ["Old repair", "1999-05-01", "May 1999 has passed, so the forecast does not count this item."],
        ["Far trip", "2200-05-01", `The forecast ends in January ${end}, so it does not count this item.`],
      ]) {
        const item = await invoke("create_one_time_expense", {
          body: { label, amount: 300, planned_month: month },
        });
        old.push(item.id);
        // Stored behind the screen's back: the screen loads its lists anew.
        await page.reload({ waitUntil: "load" });
        await openEvents(page, address);
        await group(page, 1)
          .locator("tbody tr", { hasText: label })
          .getByRole("button", { name: "Edit" })
          .click();
        await page
          .getByRole("heading", { name: "Edit planned expense" })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        // Measured once the panel has slid in.
        await settled(panel(page));
        const said = await field(page, "Planned month").locator(".field-hint").textContent();
        check(said.includes(note), `beside ${month}: ${said}`);
        // Measured once the panel has slid into its place.
        await settled(panel(page));
        await checkInWindow(
          page,
          field(page, "Planned month").locator(".field-hint"),
          `the note beside ${month}`,
        );
        await checkAccessibility(page, `the expense stored for ${month}`);
        await atWindowSizes(page, async (width) => {
          const hint = field(page, "Planned month").locator(".field-hint");
          await hint.scrollIntoViewIfNeeded();
          await checkInWindow(page, hint, `the note beside ${month} at ${width}`);
          await shot(page, `events-uncounted-${month.slice(0, 4)}-${width}`);
        });
        await page.setViewportSize({ width: 1280, height: 800 });
        await panel(page).getByRole("button", { name: "Save expense" }).click();
        await notice(page, "Expense updated");
        const kept = (await invoke("list_one_time_expenses", { sandboxId: null })).find(
          (e) => e.label === label,
        );
        check(kept?.planned_month === month, `the month became ${kept?.planned_month}`);
      }
      for (const id of [...old, stored.id]) await invoke("delete_one_time_expense", { itemId: id });
    },
  ],
  [
    "Collapse all turns into Expand all, and collapsed years stay collapsed through a save",
    async ({ page, address }) => {
      await openEvents(page, address);
      const expenses = group(page, 1);
      await expenses.getByRole("button", { name: "Collapse all" }).click();
      await expenses.getByRole("button", { name: "Expand all" }).waitFor();
      check((await expenses.locator("tbody tr").count()) === 0, "rows still show after Collapse all");
      check(
        (await expenses.locator(".grouped-table-year-header").first().textContent()).startsWith("▶"),
        "no ▶",
      );
      await page.getByRole("button", { name: "+ Add income event" }).click();
      await field(page, "Label").locator("input").fill("Gift");
      await field(page, "Amount").locator("input").fill("50");
      await panel(page).getByRole("button", { name: "Save income" }).click();
      await notice(page, "Income event added");
      check((await expenses.locator("tbody tr").count()) === 0, "the save opened the collapsed years");
      await expenses.locator(".grouped-table-year-header").first().click();
      check(
        (await expenses.locator(".grouped-table-year-header").first().textContent()).startsWith("▼"),
        "the year did not open",
      );
      await expenses.getByRole("button", { name: "Collapse all" }).waitFor();
    },
  ],
  [
    "a milestone with a blank label is refused with its field marked; one with a date shows Mar 5, 2027 on the Dashboard",
    async ({ page, address, invoke, commands }) => {
      await openEvents(page, address);
      await page.getByRole("button", { name: "+ Add milestone" }).click();
      await page.getByRole("heading", { name: "New milestone" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await panel(page).getByRole("button", { name: "Save milestone" }).click();
      await field(page, "Label").and(page.locator(".field-missing")).waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        (await field(page, "Label").getAttribute("data-missing")) === "Type a short name in the Label field.",
        "the Label field does not say what is missing",
      );
      check(!commands.includes("create_milestone"), "a blank milestone was sent");
      await checkAccessibility(page, "the milestone panel with its refusal");

      await field(page, "Label").locator("input").fill("Graduation");
      await panel(page).getByRole("button", { name: "Save milestone" }).click();
      await panel(page)
        .locator('.field-missing[data-missing="Choose a date in the Date field."]')
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      // A date typed only in part is not taken for none: the sentence says what the field lacks.
      const date = field(page, "Date").locator(".date-field-input");
      await date.fill("03/05/27");
      await panel(page).getByRole("button", { name: "Save milestone" }).click();
      await panel(page)
        .locator(
          '.field-missing[data-missing="The date in the Date field is not complete: type it as mm/dd/yyyy."]',
        )
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check(
        await date.evaluate((input) => input === document.activeElement),
        `the half-typed date's field does not have the focus: ${await focusedName(page)} has it`,
      );
      check(!commands.includes("create_milestone"), "a milestone with a half-typed date was sent");
      await date.fill("03/05/2027");
      await panel(page).getByRole("button", { name: "🎓" }).click();
      await panel(page).getByRole("button", { name: "Save milestone" }).click();
      await notice(page, "Milestone added");
      const row = group(page, 2).locator("tbody tr", { hasText: "Graduation" });
      const text = await row.textContent();
      check(
        text.includes("🎓") && text.includes("Mar 5, 2027") && text.includes("Dashboard"),
        `the row reads ${text}`,
      );
      const stored = (await invoke("list_milestones")).find((m) => m.label === "Graduation");
      check(
        stored.planned_date === "2027-03-05" &&
          stored.planned_month === "2027-03-01" &&
          stored.emoji === "🎓",
        JSON.stringify(stored),
      );
    },
  ],
  [
    "a pasted family emoji (one emoji of eleven code units) is kept and stored whole; a longer paste keeps whole emoji",
    async ({ page, address, invoke }) => {
      const family = "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}\u200D\u{1F466}";
      const party = "\u{1F389}";
      const points = (text) => [...text].map((c) => c.codePointAt(0).toString(16)).join(" ");
      await openEvents(page, address);
      const { year } = monthFromNow(12);
      for (const [label, pasted, held] of [
        ["Family", family, family],
        ["Party", `${party.repeat(9)}${family}${party}`, `${party.repeat(9)}${family}`],
      ]) {
        await page.getByRole("button", { name: "+ Add milestone" }).click();
        await page.getByRole("heading", { name: "New milestone" }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await field(page, "Label").locator("input").fill(label);
        await field(page, "Date").locator(".date-field-input").fill(`06/15/${year}`);
        const emoji = panel(page).getByPlaceholder("Or type any emoji…");
        await pasteInto(page, emoji, pasted);
        const shown = await emoji.inputValue();
        check(shown === held, `the emoji field shows ${points(shown)} for the pasted ${points(pasted)}`);
        await shot(page, `events-pasted-emoji-${label.toLowerCase()}`);
        await panel(page).getByRole("button", { name: "Save milestone" }).click();
        await notice(page, "Milestone added");
        await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        const stored = (await invoke("list_milestones")).find((m) => m.label === label);
        check(stored?.emoji === held, `${label} is stored with ${points(stored?.emoji ?? "")}`);
        await invoke("delete_milestone", { milestoneId: stored.id });
      }
    },
  ],
  [
    "at 1366x768 and 900x600, by mouse and by keyboard, a milestone saved while the last one's notice shows is saved too: the notice stands clear of the panel and lets clicks through",
    async ({ page, address, invoke }) => {
      await prepared(invoke);
      await openEvents(page, address);
      const { year } = monthFromNow(12);
      const wanted = [];
      await byMouseAndKeyboard(page, async ({ byKeyboard, how }) => {
        const way = byKeyboard ? "keyboard" : "mouse";
        const save = panel(page).getByRole("button", { name: "Save milestone" });
        // Opens the form, types `label` and a date, and waits until nothing moves.
        const fill = async (label) => {
          await pressBy(way, page.getByRole("button", { name: "+ Add milestone" }));
          await page.getByRole("heading", { name: "New milestone" }).waitFor({ timeout: STEP_TIMEOUT_MS });
          await field(page, "Label").locator("input").fill(label);
          await field(page, "Date").locator(".date-field-input").fill(`07/04/${year}`);
          await settledBox(save);
        };
        // The second form must be open while the first one's notice shows (4 s): on a machine too
        // busy for that, the pair is tried again.
        let tried = false;
        for (let attempt = 1; attempt <= 3 && !tried; attempt += 1) {
          const [first, second] = ["A", "B"].map((trip) => `Trip ${trip} ${how} ${attempt}`);
          await fill(first);
          await pressPastNotice(page, way, save, `${how}, ${first}`);
          await notice(page, "Milestone added");
          wanted.push(first);
          await fill(second);
          if ((await noticeFaults(page)) === null) {
            await page.keyboard.press("Escape");
            await page.getByRole("button", { name: "Discard" }).click();
            await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
            continue;
          }
          await shot(page, `events-notice-beside-panel-${how.replace(/ /g, "-")}`);
          await pressPastNotice(page, way, save, `${how}, ${second} saved while the notice showed`);
          wanted.push(second);
          tried = true;
        }
        check(tried, `${how}: the second form was never open while the first one's notice showed`);
        // The other panels of the screen, their buttons at their bottom right as well.
        for (const opener of ["+ Add income event", "+ Add expense"]) {
          await pressBy(way, page.getByRole("button", { name: opener }));
          await settledBox(panel(page));
          const faults = await noticeFaults(page);
          check(faults === null || faults.length === 0, `${how}, ${opener}: ${(faults ?? []).join("; ")}`);
          await page.keyboard.press("Escape");
          await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
        }
      });
      const stored = (await invoke("list_milestones")).filter((m) => m.label.startsWith("Trip "));
      const labels = stored.map((m) => m.label);
      const missing = wanted.filter((label) => !labels.includes(label));
      check(missing.length === 0, `not stored: ${missing.join(", ")}`);
      for (const m of stored) await invoke("delete_milestone", { milestoneId: m.id });
    },
  ],
  [
    "a milestone without a date shows its month as the other tables do",
    async ({ page, address, invoke }) => {
      const year = monthFromNow(0).year + 18;
      await invoke("create_milestone", { body: { label: "Retire", planned_month: `${year}-06-01` } });
      await openEvents(page, address);
      const row = group(page, 2).locator("tbody tr", { hasText: "Retire" });
      const text = await row.textContent();
      check(text.includes(`June ${year}`) && !text.includes(`${year}-06`), `the row reads ${text}`);
    },
  ],
  [
    "a milestone's date is one of the years the charts show, refused in its field otherwise; one stored in year 1 shows its own year",
    async ({ page, address, invoke, commands }) => {
      const old = await invoke("create_milestone", {
        body: { label: "Founding", planned_date: "0001-01-01", planned_month: "0001-01-01" },
      });
      await openEvents(page, address);
      const row = group(page, 2).locator("tbody tr", { hasText: "Founding" });
      const text = await row.textContent();
      check(text.includes("Jan 1, 1") && !text.includes("1901"), `the row reads ${text}`);

      const end = Number((await invoke("get_settings")).projection_end_year);
      const sentence = `Choose a date from 1900 to ${end}.`;
      await page.getByRole("button", { name: "+ Add milestone" }).click();
      await page.getByRole("heading", { name: "New milestone" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await field(page, "Label").locator("input").fill("Far off");
      const date = field(page, "Date").locator(".date-field-input");
      // The calendar offers those years and no others.
      for (const [typed, arrow, shown] of [
        ["01/01/1900", "Previous month", "January 1900"],
        [`12/31/${end}`, "Next month", `December ${end}`],
      ]) {
        await date.fill(typed);
        await field(page, "Date").getByRole("button", { name: "Calendar" }).click();
        const calendar = page.getByRole("group", { name: "Calendar" });
        check(
          (await calendar.textContent()).includes(shown) &&
            (await calendar.getByRole("button", { name: arrow }).isDisabled()),
          `at ${typed} the calendar goes on past ${shown}`,
        );
        await page.keyboard.press("Escape");
        await calendar.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      }
      for (const typed of ["01/01/0001", "12/31/1899", `01/01/${end + 1}`, "12/31/9999"]) {
        await date.fill(typed);
        const said = field(page, "Date").locator(".field-error");
        check((await said.textContent()) === sentence, `beside ${typed}: ${await said.textContent()}`);
        await panel(page).getByRole("button", { name: "Save milestone" }).click();
        check(
          await date.evaluate((input) => input === document.activeElement),
          "the date field lost the focus",
        );
      }
      check(!commands.includes("create_milestone"), "a milestone outside the years was sent");
      await checkAccessibility(page, "the milestone panel refusing a date");
      await atWindowSizes(page, async (width, height) => {
        const said = field(page, "Date").locator(".field-error");
        await said.scrollIntoViewIfNeeded();
        await checkInWindow(page, said, `at ${width}x${height} the date's refusal`);
        await shot(page, `events-milestone-date-${width}`);
      });
      await page.setViewportSize({ width: 1280, height: 800 });
      await date.fill(`12/31/${end}`);
      check(
        (await field(page, "Date").locator(".field-error").count()) === 0,
        "the mended date is still refused",
      );
      await panel(page).getByRole("button", { name: "Save milestone" }).click();
      await notice(page, "Milestone added");

      // The stored date stays as it is when something else is changed.
      await row.getByRole("button", { name: "Edit" }).click();
      await page.getByRole("heading", { name: "Edit milestone" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await date.inputValue()) === "01/01/0001", `the form shows ${await date.inputValue()}`);
      check((await field(page, "Date").locator(".field-error").count()) === 0, "the stored date is refused");
      await field(page, "Label").locator("input").fill("Founding day");
      await panel(page).getByRole("button", { name: "Save milestone" }).click();
      await notice(page, "Milestone updated");
      const listed = await invoke("list_milestones");
      const kept = listed.find((m) => m.id === old.id);
      check(kept?.label === "Founding day" && kept.planned_date === "0001-01-01", JSON.stringify(kept));
      const far = listed.find((m) => m.label === "Far off");
      check(far?.planned_date === `${end}-12-31`, JSON.stringify(far));
      for (const m of [kept, far]) await invoke("delete_milestone", { milestoneId: m.id });
    },
  ],
  [
    "a milestone delete asks first, shows Deleted and does not rerun the projection",
    async ({ page, address, commands }) => {
      await openEvents(page, address);
      const row = group(page, 2).locator("tbody tr", { hasText: "Graduation" });
      await row.getByRole("button", { name: "Delete" }).click();
      const dialog = page.getByRole("alertdialog");
      await dialog.getByText('Delete "Graduation"?').waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the milestone delete question");
      const before = commands.filter((c) => c === "project").length;
      await dialog.getByRole("button", { name: "Confirm" }).click();
      await notice(page, "Deleted");
      await row.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      await page.waitForTimeout(300);
      check(commands.filter((c) => c === "project").length === before, "the projection ran for a milestone");
    },
  ],
  [
    "an income event delete shows its preview, then Deleted",
    async ({ page, address }) => {
      await openEvents(page, address);
      const row = group(page, 0).locator("tbody tr", { hasText: "Gift" });
      await row.getByRole("button", { name: "Delete" }).click();
      await page.getByText('Delete "Gift"?').waitFor({ timeout: STEP_TIMEOUT_MS });
      await page.getByRole("button", { name: "Delete Gift", exact: true }).click();
      await notice(page, "Deleted");
      await row.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "at 1280x800 and 900x600 each event's and each milestone's buttons name their row with its month, so an event that comes back each year is told apart",
    async ({ page, address, invoke }) => {
      await prepared(invoke);
      const year = monthFromNow(0).year;
      for (const offset of [1, 2]) {
        const month = `${year + offset}-04-01`;
        await invoke("create_one_time_income", {
          body: { label: "Tax refund", amount: 800, planned_month: month },
        });
        await invoke("create_one_time_expense", {
          body: { label: "Dentist", amount: 300, planned_month: month },
        });
        await invoke("create_milestone", { body: { label: "Checkup", emoji: "🩺", planned_month: month } });
      }
      await openEvents(page, address);
      await atWindowSizes(page, async (width) => {
        const at = `Events at ${width}`;
        for (const [index, label] of [
          [0, "Tax refund"],
          [1, "Dentist"],
          [2, "Checkup"],
        ]) {
          const rows = group(page, index).locator("tbody tr", { hasText: label });
          const names = await checkRowButtonsApart(rows, `${at}, ${label}`, 4);
          const want = `Edit ${label} — April ${year + 2}`;
          check(names.includes(want), `${at} no button is named ${want}: ${JSON.stringify(names)}`);
        }
        await checkAccessibility(page, at);
      });
    },
  ],
  [
    "by keyboard: Tab reaches year headers, row buttons and emoji buttons; Escape closes and gives the focus back",
    async ({ page, address }) => {
      await openEvents(page, address);
      await checkFocusRings(
        page,
        page.getByRole("button", { name: "+ Add income event" }),
        ".event-view",
        "the Events screen",
      );
      const opener = page.getByRole("button", { name: "+ Add milestone" });
      await opener.focus();
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "New milestone" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkPanelFocusRings(page, "the milestone panel");
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      const focused = await focusedName(page);
      check(focused === "+ Add milestone", `the focus went to ${focused}`);

      const edit = group(page, 1).locator("tbody tr").first().getByRole("button", { name: "Edit" });
      await edit.focus();
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "Edit planned expense" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const inField = await page.evaluate(() => document.activeElement?.matches("input, select, textarea"));
      check(!inField, "the edit panel put the focus in a field");
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      check(
        (await focusedName(page)) === (await edit.getAttribute("aria-label")),
        `the focus went to ${await focusedName(page)}, not to ${await edit.getAttribute("aria-label")}`,
      );
    },
  ],
  [
    "at 1280x800 and 900x600 the year groups, the emoji row and the panels stay inside the window",
    async ({ page, address }) => {
      await atWindowSizes(page, async (width, height) => {
        await openEvents(page, address);
        for (const box of await page.locator(".event-view .table-wrap, .grouped-table-year-header").all()) {
          const b = await settledBox(box);
          check(
            b.x >= 0 && b.x + b.width <= width,
            `a table runs to ${Math.round(b.x + b.width)} at ${width}`,
          );
          check(
            await box.evaluate((el) => el.scrollWidth <= el.clientWidth),
            `a table is wider than its box at ${width}`,
          );
        }
        await shot(page, `events-${width}`);
        await page.getByRole("button", { name: "+ Add milestone" }).click();
        await settled(panel(page));
        await checkInWindow(page, panel(page), `the milestone panel at ${width}`);
        const emojis = panel(page).locator(".milestone-emojis");
        await emojis.scrollIntoViewIfNeeded();
        await checkInWindow(page, emojis, `the emoji row at ${width}`);
        await checkInWindow(
          page,
          panel(page).locator(".milestone-emoji").last(),
          `the last emoji at ${width}`,
        );
        await shot(page, `events-milestone-${width}`);
        await page.keyboard.press("Escape");
      });
    },
  ],
  [
    "by keyboard alone, a deleted item or milestone hands the focus to the Delete of the row in its place, the last to its list's add button",
    async ({ page, address, invoke }) => {
      await prepared(invoke);
      // Each size's expenses in a year of their own, the second alone in the year after: the
      // row that takes the first one's place is in the next year's group.
      const year = new Date().getFullYear() + 8;
      const expenses = (width) => [`Trip one ${width}`, `Trip two ${width}`];
      const marks = (width) => [`Mark one ${width}`, `Mark two ${width}`];
      for (const [i, width] of [1280, 900].entries()) {
        const [first, second] = expenses(width);
        const at = year + 2 * i;
        await invoke("create_one_time_expense", {
          body: { label: first, amount: 20, planned_month: `${at}-03-01` },
        });
        await invoke("create_one_time_expense", {
          body: { label: second, amount: 20, planned_month: `${at + 1}-03-01` },
        });
        for (const label of marks(width)) {
          await invoke("create_milestone", { body: { label, planned_month: `${at}-06-01` } });
        }
      }
      await openEvents(page, address);
      const lists = [
        [group(page, 1).locator("tbody tr"), expenses, (label) => `Delete ${label}`],
        [group(page, 2).locator("tbody tr"), marks, () => "Confirm"],
      ];
      await atWindowSizes(page, async (width) => {
        for (const [rows, names, confirm] of lists) {
          const [gone] = names(width);
          const after = takesPlace(await rowNames(rows, "td .long-name"), gone);
          await pressOnItsOwn(page, rows.filter({ hasText: gone }).getByRole("button", { name: "Delete" }));
          await confirmByKeyboard(page, confirm(gone));
          await rows.filter({ hasText: gone }).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
          await checkFocusedWithRing(
            page,
            rows.filter({ hasText: after }).getByRole("button", { name: "Delete" }),
            `after deleting ${gone} at ${width}, the Delete of ${after}`,
          );
        }
        await shot(page, `events-focus-after-delete-${width}`);
      });
      // The last milestone deleted: "+ Add milestone".
      const milestones = group(page, 2).locator("tbody tr");
      for (let left = await milestones.count(); left > 0; left -= 1) {
        await pressOnItsOwn(page, milestones.first().getByRole("button", { name: "Delete" }));
        await confirmByKeyboard(page, "Confirm");
        await milestones.nth(left - 1).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
      }
      await checkFocusedWithRing(
        page,
        page.getByRole("button", { name: "+ Add milestone" }),
        "after the last milestone deleted, + Add milestone",
      );
    },
  ],
  [
    "a double click on + Add expense leaves the keyboard where a click does, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await prepared(invoke);
      await atLaptopSizes(page, async (at) => {
        await openEvents(page, address);
        await checkDoubleClickKeepsKeyboard(page, {
          control: group(page, 1).getByRole("button", { name: "+ Add expense" }),
          opened: () => newExpenseHeading(page).waitFor({ timeout: STEP_TIMEOUT_MS }),
          text: "Dentist",
          undo: () => escapeDiscarding(page, panel(page)),
          what: `${at} + Add expense`,
        });
      });
    },
  ],
  [
    "a double click on Save expense at the screen's top stores the expense once and opens nothing else, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await prepared(invoke);
      await atLaptopSizes(page, async (at, width) => {
        await openEvents(page, address);
        const label = `Braces ${width}`;
        await group(page, 1).getByRole("button", { name: "+ Add expense" }).click();
        await newExpenseHeading(page).waitFor({ timeout: STEP_TIMEOUT_MS });
        await field(page, "Label").locator("input").fill(label);
        await field(page, "Amount").locator("input").fill("700");
        await doubleClickWhenMoved(page, panel(page).getByRole("button", { name: "Save expense" }), () =>
          page.getByText(label).first().waitFor({ timeout: STEP_TIMEOUT_MS }),
        );
        check((await panel(page).count()) === 0, `${at} the second press on Save expense opened a panel`);
        const saved = (await invoke("list_one_time_expenses", { sandboxId: null })).filter(
          (e) => e.label === label,
        );
        check(saved.length === 1, `${at} a double click on Save expense stored ${saved.length}`);
      });
    },
  ],
];
