// Every screen on a plan such as a real user keeps (realPlan.mjs: names of 100 characters and more,
// bills with every badge, three cards, a line of credit, a negative balance), with its main panels,
// dialogs and menus, at 1280x800 and at the window's 900x600 minimum: the page never scrolls
// sideways, nothing leaves its card or the window, a name cut short ends in "…" where it is cut and
// holds its whole text as its title, no amount breaks across lines, no word of a table or of a cut
// name breaks inside itself, and a balance of nothing reads $0.00 in the plain colour.

import {
  STEP_TIMEOUT_MS,
  check,
  checkAccessibility,
  checkFocusRings,
  checkInWindow,
  settle,
  settledBox,
} from "./harness.mjs";
import {
  atWindowSizes,
  brokenMoney,
  brokenWords,
  checkFocusBack,
  checkStaysInPlace,
  cutWithoutEllipsis,
  escapes,
  LAPTOP_SIZES,
  openScreen,
  panel,
  pressBy,
  rowsOverrun,
  scrollByKeys,
  settled,
  shot,
} from "./helpers.mjs";
import { NAMES, seedRealPlan } from "./realPlan.mjs";

// The start of a long name, enough to find its row.
const start = (name) => name.slice(0, 24);

const OVERLAY = [
  ".slide-panel",
  "[role='dialog']",
  "[role='alertdialog']",
  ".acct-picker-menu",
  ".col-picker-menu",
  ".pill-picker-menu",
  ".cf-summary-accounts-menu",
].join(", ");

// Waits until what was opened has stopped moving, then fails on every fault the page shows and on
// what axe-core finds. An open side panel keeps its ✕ in the window, where Tab takes the focus.
async function look(page, where, width) {
  await settle(page);
  const faults = [
    ...(await escapes(page)),
    ...(await brokenMoney(page)),
    ...(await rowsOverrun(page)),
    ...(await brokenWords(page)),
    ...(await cutWithoutEllipsis(page)),
  ];
  await shot(page, `long-names-${where.replace(/\W+/g, "-")}-${width}`);
  check(faults.length === 0, `${where} at ${width}: ${faults.join("; ")}`);
  if ((await panel(page).count()) > 0)
    await checkInWindow(page, panel(page).getByRole("button", { name: "Close" }), `${where}: ✕ at ${width}`);
  await checkAccessibility(page, `${where} at ${width}`);
}

// Escape closes the panel, dialog or menu that is open; waits until none is.
async function closeAll(page) {
  for (let i = 0; i < 3 && (await page.locator(OVERLAY).count()) > 0; i += 1) {
    await page.keyboard.press("Escape");
  }
  await page.waitForFunction((s) => document.querySelector(s) === null, OVERLAY, {
    timeout: STEP_TIMEOUT_MS,
  });
}

function row(page, name) {
  return page.locator(".data-table tbody tr", { hasText: start(name) }).first();
}

// The deletion's preview, once it has answered.
async function deletePreview(page) {
  await page.locator(".delete-confirm .delete-consequences").waitFor({ timeout: STEP_TIMEOUT_MS });
  await page
    .locator(".delete-confirm .delete-waiting")
    .waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
}

// The edit panel of the row named `name`, and what its delete strip's button opens.
async function deleteFromPanel(page, name) {
  await row(page, name)
    .getByRole("button", { name: /^Edit / })
    .click();
  await settled(panel(page));
  await panel(page).locator(".end-close-delete-zone").getByRole("button", { name: "Delete…" }).click();
}

// Harvest's scenario named `name`, chosen in its list: a choice made before stays while the page is not loaded again.
async function chooseScenario(page, name) {
  await page.locator(".harvest-scenario-select", { hasText: start(name) }).click();
}

// The adjustments panel of the stream named `name`, once its list of changes has come.
async function openAdjustments(page, name) {
  await row(page, name).getByRole("button", { name: "Adjustments" }).click();
  await panel(page).locator(".income-adjustment-list").waitFor({ timeout: STEP_TIMEOUT_MS });
}

// The account check of a close or a delete, once it has answered.
async function accountCheck(page) {
  await page.locator(".end-close-dialog .end-close-reasons").waitFor({ timeout: STEP_TIMEOUT_MS });
}

// Each screen: its sidebar entry, its heading, and what opens from it: a name, the step that opens
// it and what then shows (by default a panel, dialog or menu).
const SCREENS = [
  {
    nav: "Dashboard",
    opens: [
      [
        "a tile's balance dialog",
        (page) => page.locator(".acct-status-tile", { hasText: start(NAMES.fund) }).click(),
      ],
      [
        "the balance dialog of a name without a space",
        (page) => page.locator(".acct-status-tile", { hasText: start(NAMES.unbrokenAccount) }).click(),
      ],
      [
        "the tiles' account menu",
        (page) => page.getByRole("button", { name: "Choose which accounts to show" }).click(),
      ],
      [
        "the table's column menu",
        (page) => page.getByRole("button", { name: "Choose table columns" }).click(),
      ],
      [
        "the chart's line menu",
        (page) => page.getByRole("button", { name: "Choose which names to show above the chart" }).click(),
      ],
      [
        "the chart's tooltip",
        async (page) => {
          const pills = page.locator(".chart-card .series-pill:not(.series-pill-active)");
          for (let i = await pills.count(); i > 0; i -= 1) await pills.first().click();
          const box = await settledBox(page.locator(".chart-frame svg").first());
          await page.mouse.move(box.x + box.width * 0.5, box.y + box.height * 0.5);
        },
        ".chart-tooltip",
      ],
    ],
  },
  {
    nav: "Cash Flow",
    opens: [
      ["the summary's account menu", (page) => page.locator(".cf-summary-accounts-btn").click()],
      [
        "the summary adding up the long-named account",
        async (page) => {
          await page.locator(".cf-summary-accounts-btn").click();
          await page
            .locator(".cf-summary-choice", { hasText: start(NAMES.fund) })
            .locator("input")
            .check();
          await page.locator(".cf-summary-choice", { hasText: NAMES.checking }).locator("input").uncheck();
        },
      ],
      [
        "an income's month editor",
        (page) => page.getByRole("button", { name: `Edit ${NAMES.stream}` }).click(),
      ],
      [
        "a bill's month editor, named without a space",
        (page) => page.getByRole("button", { name: `Edit ${NAMES.unbrokenBill}` }).click(),
      ],
      [
        "the spending log of an envelope named without a space",
        (page) => page.getByRole("button", { name: `Edit ${NAMES.unbrokenEnvelope}` }).click(),
      ],
    ],
  },
  {
    nav: "Accounts",
    opens: [
      ["the edit panel", (page) => row(page, NAMES.fund).getByRole("button", { name: "Edit" }).click()],
      [
        "the balance panel",
        (page) => row(page, NAMES.visa).getByRole("button", { name: "Update balance" }).click(),
      ],
      [
        "the close dialog",
        (page) =>
          row(page, NAMES.savings)
            .getByRole("button", { name: /^Close .*…$/ })
            .click(),
      ],
      [
        "the edit panel's delete strip, named without a space",
        (page) =>
          row(page, NAMES.unbrokenAccount)
            .getByRole("button", { name: /^Edit / })
            .click(),
      ],
      [
        "the close check of a name without a space",
        async (page) => {
          await row(page, NAMES.unbrokenAccount)
            .getByRole("button", { name: /^Close .*…$/ })
            .click();
          await accountCheck(page);
        },
      ],
      [
        "the delete check of a name without a space",
        async (page) => {
          await deleteFromPanel(page, NAMES.unbrokenAccount);
          await accountCheck(page);
        },
      ],
    ],
  },
  {
    nav: "Income",
    heading: /^Income streams — /,
    opens: [
      ["the edit panel", (page) => row(page, NAMES.stream).getByRole("button", { name: "Edit" }).click()],
      [
        "the adjustments panel",
        (page) => row(page, NAMES.stream).getByRole("button", { name: "Adjustments" }).click(),
      ],
      [
        "the end dialog",
        (page) =>
          row(page, NAMES.stream)
            .getByRole("button", { name: /^End .*…$/ })
            .click(),
      ],
      [
        "the edit panel's delete strip, named without a space",
        (page) => row(page, NAMES.unbrokenStream).getByRole("button", { name: "Edit" }).click(),
      ],
      [
        "the end dialog of a name without a space",
        (page) =>
          row(page, NAMES.unbrokenStream)
            .getByRole("button", { name: /^End .*…$/ })
            .click(),
      ],
      [
        "the delete preview of a name without a space",
        async (page) => {
          await deleteFromPanel(page, NAMES.unbrokenStream);
          await deletePreview(page);
        },
      ],
      [
        "the adjustments of a name without a space, with a change named without a space",
        (page) => openAdjustments(page, NAMES.unbrokenStream),
      ],
      [
        "the form of a change named without a space",
        async (page) => {
          await openAdjustments(page, NAMES.unbrokenStream);
          await panel(page).getByRole("button", { name: "Edit" }).click();
        },
      ],
      [
        "a new change's form of a name without a space",
        async (page) => {
          await openAdjustments(page, NAMES.unbrokenStream);
          await panel(page).getByRole("button", { name: "+ Add adjustment" }).click();
        },
      ],
    ],
  },
  {
    nav: "Bills",
    heading: "Regular bills",
    opens: [
      ["the edit panel", (page) => row(page, NAMES.bill).getByRole("button", { name: "Edit" }).click()],
      [
        "the seasonal amounts",
        (page) => row(page, NAMES.seasonal).getByRole("button", { name: "Seasonal amounts" }).click(),
      ],
      [
        "the scheduled changes",
        (page) =>
          row(page, NAMES.seasonal)
            .getByRole("button", { name: /^Scheduled changes of / })
            .click(),
      ],
      [
        "the end dialog",
        (page) =>
          row(page, NAMES.bill)
            .getByRole("button", { name: /^End .*…$/ })
            .click(),
      ],
      [
        "the edit panel's delete strip, named without a space",
        (page) => row(page, NAMES.unbrokenBill).getByRole("button", { name: "Edit" }).click(),
      ],
      [
        "the end dialog of a name without a space",
        (page) =>
          row(page, NAMES.unbrokenBill)
            .getByRole("button", { name: /^End .*…$/ })
            .click(),
      ],
      [
        "the delete preview of a name without a space",
        async (page) => {
          await deleteFromPanel(page, NAMES.unbrokenBill);
          await deletePreview(page);
        },
      ],
      [
        "the seasonal amounts of a name without a space",
        (page) => row(page, NAMES.unbrokenBill).getByRole("button", { name: "Seasonal amounts" }).click(),
      ],
      [
        "the scheduled changes of a name without a space, one named without a space",
        (page) =>
          row(page, NAMES.unbrokenBill)
            .getByRole("button", { name: /^Scheduled changes of / })
            .click(),
      ],
    ],
  },
  {
    nav: "Transfers",
    opens: [
      ["the edit panel", (page) => row(page, NAMES.transfer).click()],
      [
        "the delete preview",
        async (page) => {
          await row(page, NAMES.transfer).click();
          await panel(page).getByRole("button", { name: "Delete transfer…" }).click();
        },
      ],
      [
        "the delete preview of a name without a space",
        async (page) => {
          await row(page, NAMES.unbrokenTransfer).click();
          await panel(page).getByRole("button", { name: "Delete transfer…" }).click();
          await deletePreview(page);
        },
      ],
    ],
  },
  {
    nav: "Events",
    heading: "Income events",
    opens: [
      [
        "an income event's panel",
        (page) => row(page, NAMES.income).getByRole("button", { name: "Edit" }).click(),
      ],
      [
        "an expense's delete preview",
        (page) => row(page, NAMES.expense).getByRole("button", { name: "Delete" }).click(),
      ],
      [
        "a milestone's panel",
        (page) => row(page, NAMES.milestone).getByRole("button", { name: "Edit" }).click(),
      ],
      [
        "an expense's delete preview, named without a space",
        async (page) => {
          await row(page, NAMES.unbrokenExpense).getByRole("button", { name: "Delete" }).click();
          await deletePreview(page);
        },
      ],
      [
        "a milestone's delete question, named without a space",
        (page) => row(page, NAMES.unbrokenMilestone).getByRole("button", { name: "Delete" }).click(),
      ],
    ],
  },
  {
    nav: "Prune",
    opens: [
      [
        "the payoff preview",
        (page) => page.getByRole("button", { name: "Preview" }).click(),
        ".strategy-timeline",
      ],
    ],
  },
  {
    nav: "Harvest",
    opens: [
      [
        "a sandbox bill's panel",
        async (page) => {
          await chooseScenario(page, NAMES.sandbox);
          await page
            .locator(".harvest-row", { hasText: start(NAMES.sandboxBill) })
            .getByRole("button")
            .first()
            .click();
        },
      ],
      ["the delete dialog", (page) => page.getByRole("button", { name: "Delete", exact: true }).click()],
      [
        "the delete dialog of a scenario named without a space",
        async (page) => {
          await chooseScenario(page, NAMES.unbrokenSandbox);
          await page.getByRole("button", { name: "Delete", exact: true }).click();
        },
      ],
    ],
  },
  { nav: "Settings", opens: [] },
];

async function open(page, address, screen) {
  await openScreen(page, address, screen.nav, screen.heading ?? screen.nav);
  // The screen's lists arrive after its heading.
  await page.waitForLoadState("networkidle", { timeout: STEP_TIMEOUT_MS });
}

export const tests = [
  ...SCREENS.map((screen) => [
    `${screen.nav} with long names, at 1280x800 and 900x600: nothing leaves its card or the window`,
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await atWindowSizes(page, async (width) => {
        await open(page, address, screen);
        await look(page, screen.nav, width);
        for (const [what, step, shows = OVERLAY] of screen.opens) {
          await step(page);
          await page.locator(shows).first().waitFor({ timeout: STEP_TIMEOUT_MS });
          await look(page, `${screen.nav}: ${what}`, width);
          await page.mouse.move(0, 0);
          await closeAll(page);
        }
      });
    },
  ]),
  [
    "a card owing nothing reads $0.00 in the plain colour on Accounts and in the Dashboard's table",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      // Each element's text and whether it is drawn in the negative colour.
      const colours = (locator) =>
        locator.evaluateAll((elements) => {
          const probe = document.createElement("span");
          probe.className = "negative";
          document.body.append(probe);
          const red = getComputedStyle(probe).color;
          probe.remove();
          return elements.map((el) => [el.textContent.trim(), getComputedStyle(el).color === red]);
        });
      await open(page, address, { nav: "Accounts" });
      // The balance is the fourth column's text.
      const balance = await colours(row(page, NAMES.store).locator("td").nth(3).locator("span"));
      check(
        balance.length === 1 && balance[0][0] === "$0.00" && !balance[0][1],
        `the Store Card's balance reads ${JSON.stringify(balance)}`,
      );
      await open(page, address, { nav: "Dashboard" });
      const column = await page
        .locator(".balance-current th")
        .evaluateAll((ths, name) => ths.findIndex((th) => th.textContent.startsWith(name)), NAMES.store);
      check(column > 0, "the Dashboard's table has no Store Card column");
      const cells = await colours(page.locator(`.balance-table tr.balance-row td:nth-child(${column + 1})`));
      const wrong = cells.filter(([cell, isRed]) => cell !== "$0.00" || isRed);
      check(cells.length > 0 && wrong.length === 0, `the Store Card's cells read ${JSON.stringify(wrong)}`);
    },
  ],
  [
    "the Dashboard's table gives a long name no more room than a short one, and the keyboard reaches it to scroll it",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await page.setViewportSize({ width: 900, height: 600 });
      await open(page, address, { nav: "Dashboard" });
      const widths = await page
        .locator(".balance-current th:not(.balance-label-head)")
        .evaluateAll((ths) =>
          ths.map((th) => [th.textContent, Math.round(th.getBoundingClientRect().width)]),
        );
      const wide = widths.filter(([, w]) => w > 200);
      check(widths.length >= 7 && wide.length === 0, `account columns too wide: ${JSON.stringify(wide)}`);
      const name = page.locator(`.balance-current th .long-name[title="${NAMES.fund}"]`);
      check(
        (await name.count()) === 1,
        "the long account's heading does not hold its whole name as its title",
      );
      const table = page.getByRole("region", { name: "Account balances" });
      await checkFocusRings(page, table, ".balance-table-wrap", "the balance table");
      await scrollByKeys(page, table, [["ArrowRight", "scrollLeft"]], "the balance table");
    },
  ],
  [
    "a long name heading the Dashboard's table is cut with … as on the Accounts screen, and a short one sits over its amounts, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      // How a cut name of the Accounts table is set: the "…" is drawn at the end of a line that
      // starts at its box's left; a line set to the right loses it in Chromium.
      await open(page, address, { nav: "Accounts" });
      const accountsAlign = await row(page, NAMES.fund)
        .locator(".long-name")
        .evaluate((el) => getComputedStyle(el).textAlign);
      await atWindowSizes(page, async (width, height) => {
        await open(page, address, { nav: "Dashboard" });
        const heads = await page.locator(".balance-table th .long-name").evaluateAll((names) =>
          names.map((el) => {
            const th = el.closest("th");
            const style = getComputedStyle(th);
            return {
              name: el.title,
              cut: el.scrollHeight > el.clientHeight + 1,
              align: getComputedStyle(el).textAlign,
              right: el.getBoundingClientRect().right,
              cellRight:
                th.getBoundingClientRect().right -
                parseFloat(style.paddingRight) -
                parseFloat(style.borderRightWidth),
            };
          }),
        );
        const where = `at ${width}x${height}`;
        const long = heads.filter((h) => h.name === NAMES.fund);
        check(
          long.length === 2 && long.every((h) => h.cut),
          `${where} the long name's headings: ${JSON.stringify(long)}`,
        );
        const unlike = long.filter((h) => h.align !== accountsAlign);
        check(
          unlike.length === 0,
          `${where} the long name's headings are set "${unlike.map((h) => h.align)}", on Accounts "${accountsAlign}"`,
        );
        // A card's first heading carries a star.
        const short = heads.filter((h) => h.name.replace(/ \*$/, "") === NAMES.store);
        check(
          short.length === 2 && short.every((h) => Math.abs(h.right - h.cellRight) <= 1),
          `${where} the short name does not end at its column's right: ${JSON.stringify(short)}`,
        );
      });
    },
  ],
  [
    "the Compare Plans tooltip cuts a long scenario name with … and keeps its value inside the tooltip and the window, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await atWindowSizes(page, async (width, height) => {
        await open(page, address, { nav: "Harvest" });
        const chart = page.locator(".harvest-chart-card");
        await chart
          .locator(".series-pill", { hasText: start(NAMES.retire) })
          .waitFor({ timeout: STEP_TIMEOUT_MS });
        const box = await settledBox(chart.locator("svg").first());
        // At the chart's left, middle and right, where the tooltip is moved in from the edge.
        for (const at of [0.12, 0.5, 0.97]) {
          await page.mouse.move(box.x + box.width * at, box.y + box.height / 2);
          const row = chart.locator(".chart-tooltip .tooltip-row", { hasText: start(NAMES.retire) });
          await row.waitFor({ timeout: STEP_TIMEOUT_MS });
          const seen = await row.evaluate((el, name) => {
            const tooltip = el.closest(".chart-tooltip").getBoundingClientRect();
            const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
            let value = null;
            for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
              const match = /-?\$[\d,]+\.\d\d/.exec(node.data);
              if (match === null) continue;
              const range = document.createRange();
              range.setStart(node, match.index);
              range.setEnd(node, match.index + match[0].length);
              value = { text: match[0], ...range.getBoundingClientRect().toJSON() };
            }
            const label = [...el.querySelectorAll("[title]")].find((n) => n.title === name);
            return {
              value,
              tooltip: { left: tooltip.left, right: tooltip.right },
              window: document.documentElement.clientWidth,
              cut:
                label !== undefined &&
                getComputedStyle(label).textOverflow === "ellipsis" &&
                label.scrollWidth > label.clientWidth,
            };
          }, NAMES.retire);
          const where = `at ${width}x${height}, ${Math.round(at * 100)} % across`;
          const { value, tooltip, window } = seen;
          check(
            value !== null &&
              value.left >= tooltip.left - 0.5 &&
              value.right <= tooltip.right + 0.5 &&
              value.right <= window + 0.5,
            `${where} the value ${JSON.stringify(value)} lies outside the tooltip ${JSON.stringify(tooltip)} or the window (${window})`,
          );
          check(seen.cut, `${where} the scenario's name is not cut with … and held whole as its title`);
        }
        await shot(page, `long-names-harvest-tooltip-${width}`);
        await page.mouse.move(0, 0);
      });
    },
  ],
  [
    "every table wraps a name between words, or cuts a word too long for its column with …, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      // A category of one long word and accounts of two words, among columns of long names.
      const words = [
        ["Bills", "Regular bills", NAMES.entertainment],
        ["Transfers", "Transfers", NAMES.emergency],
        ["Dashboard", "Dashboard", NAMES.emergency],
      ];
      await atWindowSizes(page, async (width, height) => {
        for (const [nav, heading, word] of words) {
          await open(page, address, { nav, heading });
          const faults = await brokenWords(page, "td, th");
          check(faults.length === 0, `${nav} at ${width}x${height}: ${faults.join("; ")}`);
          const cells = await page
            .locator("td, th", { hasText: word })
            .evaluateAll((els) => els.map((el) => el.textContent.trim().slice(0, 40)));
          check(cells.length > 0, `${nav} shows no cell with ${word}`);
        }
      });
    },
  ],
  [
    "a word too long for its column takes the width the other columns spare before it is cut with …, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await atWindowSizes(page, async (width, height) => {
        await open(page, address, { nav: "Events", heading: "Income events" });
        const where = `at ${width}x${height}`;
        const cut = await cutWithoutEllipsis(page);
        // The name's box, and what each other column of its table has beyond its widest content.
        const named = page.locator(`.data-table tr:has(.long-name[title="${NAMES.kitchen}"])`);
        const seen = await named.evaluate((tr, name) => {
          const el = [...tr.querySelectorAll(".long-name")].find((n) => n.title === name);
          const own = el.closest("td").cellIndex;
          const spare = [];
          for (let column = 0; column < tr.cells.length; column += 1) {
            if (column === own) continue;
            let least = Infinity;
            for (const row of tr.closest("table").rows) {
              const cell = row.cells[column];
              const style = getComputedStyle(cell);
              const range = document.createRange();
              range.selectNodeContents(cell);
              const used = range.getBoundingClientRect().width;
              const inner = cell.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
              least = Math.min(least, inner - used);
            }
            spare.push(Math.round(least));
          }
          return { shown: el.clientWidth, whole: el.scrollWidth, spare };
        }, NAMES.kitchen);
        const spare = seen.spare.reduce((sum, px) => sum + Math.max(0, px), 0);
        check(
          seen.whole <= seen.shown + 1 || spare <= 8,
          `${where} the name shows ${seen.shown} px of ${seen.whole} px while the other columns spare ${JSON.stringify(seen.spare)} px`,
        );
        check(cut.length === 0, `${where}: ${cut.join("; ")}`);
        await shot(page, `long-names-spare-width-${width}`);
      });
    },
  ],
  [
    "a category of three words fits its two lines at 900 and 910 px wide, or its column is given up to fit the table",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      for (const width of [900, 910]) {
        await page.setViewportSize({ width, height: 600 });
        await open(page, address, { nav: "Bills", heading: "Regular bills" });
        const cut = await cutWithoutEllipsis(page);
        const seen = await page
          .locator(`.data-table td .long-name[title="${NAMES.subscriptions}"]`)
          .evaluate((el) => ({
            whole: el.scrollWidth <= el.clientWidth + 1 && el.scrollHeight <= el.clientHeight + 1,
            // A column that gave up its width for the table to fit its box: every column of
            // longer names gave up theirs first.
            givenUp: el.closest("td").classList.contains("data-table-cut"),
            width: el.clientWidth,
          }));
        check(
          seen.whole || seen.givenUp,
          `at ${width}: "${NAMES.subscriptions}" is cut at ${seen.width} px while its column could hold its two lines`,
        );
        check(cut.length === 0, `at ${width}: ${cut.join("; ")}`);
        await shot(page, `long-names-two-lines-${width}`);
      }
    },
  ],
  [
    "Cash Flow's checklist and month summary cut a name of 200 characters without a space with …, never breaking it over lines, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      const where = ".checklist-item, .cf-summary-card";
      await atWindowSizes(page, async (width, height) => {
        await open(page, address, { nav: "Cash Flow" });
        const faults = [
          ...(await brokenWords(page, where)),
          ...(await cutWithoutEllipsis(page, `:is(${where}) :is(.long-name, .long-word)`)),
        ];
        check(faults.length === 0, `at ${width}x${height}: ${faults.join("; ")}`);
        // The stream in the checklist, the transfer in the summary, the account in a note.
        const cut = await page.evaluate(
          ({ names, where }) =>
            names.map(([name, inside]) =>
              [...document.querySelectorAll(`:is(${inside}) [title]`)].some(
                (el) => el.title.includes(name) && el.scrollWidth > el.clientWidth + 1,
              ),
            ),
          {
            names: [
              [NAMES.unbrokenStream, ".checklist-item"],
              [NAMES.unbrokenTransfer, ".cf-summary-card"],
              [NAMES.unbrokenAccount, ".checklist-note"],
            ],
            where,
          },
        );
        check(
          cut.every(Boolean),
          `at ${width}x${height} not every name without a space is shown cut: ${JSON.stringify(cut)}`,
        );
        await shot(page, `long-names-checklist-${width}`);
      });
    },
  ],
  [
    "the spending log of an envelope named in 200 characters keeps Spending in sight before the cut name, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await atWindowSizes(page, async (width, height) => {
        await open(page, address, { nav: "Cash Flow" });
        for (const name of [NAMES.envelopeWords, NAMES.unbrokenEnvelope]) {
          await page.getByRole("button", { name: `Edit ${name}` }).click();
          const title = panel(page).locator(".panel-title .long-name");
          await settled(panel(page));
          const seen = await title.evaluate((el) => {
            const box = el.getBoundingClientRect();
            const node = el.firstChild;
            const at = node.data.indexOf("Spending");
            if (at < 0) return { shown: false };
            const range = document.createRange();
            range.setStart(node, at);
            range.setEnd(node, at + "Spending".length);
            const rects = [...range.getClientRects()];
            return {
              shown:
                rects.length > 0 &&
                rects.every(
                  (r) =>
                    r.left >= box.left - 0.5 && r.right <= box.right + 0.5 && r.bottom <= box.bottom + 0.5,
                ),
              title: el.title,
            };
          });
          const where = `at ${width}x${height}, ${start(name)}…`;
          check(seen.shown, `${where}: "Spending" is out of sight in the panel's title`);
          check(seen.title === `Spending — ${name}`, `${where}: the title's tool tip reads "${seen.title}"`);
          await shot(page, `long-names-spending-title-${start(name).replace(/\W+/g, "-")}-${width}`);
          await closeAll(page);
        }
      });
    },
  ],
  [
    "at 900x600 → in an open month picker of the Bills panel leaves the page where it is",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      await page.setViewportSize({ width: 900, height: 600 });
      await open(page, address, { nav: "Bills", heading: "Regular bills" });
      await row(page, NAMES.bill).getByRole("button", { name: "Edit" }).click();
      await settled(panel(page));
      const picker = panel(page).locator(".month-picker-button").first();
      await picker.click();
      for (let i = 0; i < 3; i += 1) await page.keyboard.press("ArrowRight");
      const where = await page.evaluate(() => ({
        page: window.scrollX,
        main: document.querySelector(".main-content").scrollLeft,
        sidebar: Math.round(document.querySelector(".sidebar").getBoundingClientRect().left),
      }));
      check(
        where.page === 0 && where.main === 0 && where.sidebar === 0,
        `the page moved sideways: ${JSON.stringify(where)}`,
      );
      await look(page, "Bills: an open month picker", 900);
    },
  ],
  [
    "a row's edit panel opened and saved, by mouse and by keyboard, leaves a screen scrolled to its end where it was, at 1366x768 and 900x600",
    async ({ page, address, invoke }) => {
      await seedRealPlan(invoke);
      // Each screen's last row (Events: the one-time expense of its last year), saved as it stands.
      const screens = [
        { nav: "Bills", heading: "Regular bills", save: "Save bill" },
        { nav: "Accounts", save: "Save account" },
        { nav: "Income", heading: /^Income streams — /, save: "Save stream" },
        { nav: "Transfers", save: "Save" },
        { nav: "Events", heading: "Income events", save: "Save expense", name: NAMES.kitchen },
      ];
      for (const [width, height] of LAPTOP_SIZES) {
        await page.setViewportSize({ width, height });
        for (const screen of screens) {
          await open(page, address, screen);
          const edits = page
            .locator(".main-content")
            .getByRole("button", { name: screen.name ? `Edit ${screen.name}` : /^Edit\b/ });
          const edit = edits.last();
          for (const way of ["mouse", "keyboard"]) {
            const how = `${screen.nav} by ${way} at ${width}x${height}`;
            // Once every list is drawn.
            await edit.waitFor({ timeout: STEP_TIMEOUT_MS });
            await settle(page);
            await page.locator(".main-content").evaluate((main) => main.scrollTo(0, main.scrollHeight));
            await checkInWindow(page, edit, `${how}: the last row's Edit, the screen scrolled to its end`);
            await checkStaysInPlace(
              page,
              edit,
              async () => {
                await pressBy(way, edit);
                const save = panel(page).getByRole("button", { name: screen.save, exact: true });
                await save.waitFor({ timeout: STEP_TIMEOUT_MS });
                await settle(page);
                await pressBy(way, save);
                await panel(page).waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
                await page.waitForLoadState("networkidle", { timeout: STEP_TIMEOUT_MS });
              },
              how,
            );
            await checkFocusBack(page, way, edit, `after ${how}, the Edit`);
          }
        }
      }
    },
  ],
];
