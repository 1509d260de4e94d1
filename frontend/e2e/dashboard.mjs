// The Dashboard's projection chart against the real program: lines, ranges, pills, panning, zoom,
// month clicks and milestone markers, over seeded accounts, a milestone and a transfer.

import { STEP_TIMEOUT_MS, check, checkAccessibility, settledBox } from "./harness.mjs";
import { atWindowSizes, escapes, scrollByKeys, shot } from "./helpers.mjs";

const MONTH_NAMES = new Intl.DateTimeFormat("en-US", { month: "long", year: "numeric", timeZone: "UTC" });

// "YYYY-MM-01" `count` months after `month`.
export function addMonths(month, count) {
  const [year, mon] = month.split("-").map(Number);
  const index = year * 12 + mon - 1 + count;
  return `${String(Math.floor(index / 12)).padStart(4, "0")}-${String((index % 12) + 1).padStart(2, "0")}-01`;
}

export function monthLong(month) {
  return MONTH_NAMES.format(new Date(`${month}T00:00:00Z`));
}

// Milestones in nearby months, two years on: three in a row and one two months later.
const NEARBY_MILESTONES = [
  [24, "🎓", "Pay off the student loan"],
  [25, "🚗", "New car"],
  [26, "🏖️", "Beach week in Lisbon"],
  [28, "💍", "Wedding"],
];

// Seeds the plan once per area (every test of the area shares the program and its database).
let seeded = null;
function seed(invoke) {
  seeded ??= (async () => {
    // Settles the update check at start, so no introduction stands over the Dashboard.
    await invoke("set_update_check", { enabled: false });
    const checking = await invoke("create_account", {
      body: { name: "Checking", type: "checking", current_balance: 5000 },
    });
    const savings = await invoke("create_account", {
      body: { name: "Savings", type: "savings", current_balance: 2000 },
    });
    await invoke("create_account", {
      body: { name: "Card", type: "credit_card", current_balance: 1200, cc_payment_type: "minimum" },
    });
    const { start_month: start } = await invoke("project", { req: {} });
    const milestoneMonth = addMonths(start, 3);
    await invoke("create_milestone", {
      body: { label: "Buy a bike", emoji: "🚲", planned_month: milestoneMonth },
    });
    await invoke("create_transfer", {
      body: {
        from_account_id: checking.id,
        to_account_id: savings.id,
        frequency: "once",
        amount_mode: "fixed",
        amount: 250,
        start_month: milestoneMonth,
      },
    });
    return { start, milestoneMonth, checkingId: checking.id, savingsId: savings.id };
  })();
  return seeded;
}

// Three more accounts, six in all with a line of credit last, and the milestones in nearby months;
// for the tests at the end of the area, after those that count on the first plan.
let widened = null;
function widen(invoke) {
  widened ??= (async () => {
    const { start, checkingId } = await seed(invoke);
    await invoke("create_account", { body: { name: "Invest", type: "investment", current_balance: 3000 } });
    await invoke("create_account", { body: { name: "Cash", type: "other", current_balance: 150 } });
    await invoke("create_account", {
      body: {
        name: "Home line",
        type: "line_of_credit",
        current_balance: 5000,
        interest_rate: 0.09,
        loc_payment_type: "interest_only",
        cc_payment_account_id: checkingId,
      },
    });
    for (const [offset, emoji, label] of NEARBY_MILESTONES) {
      await invoke("create_milestone", { body: { label, emoji, planned_month: addMonths(start, offset) } });
    }
    return { start };
  })();
  return widened;
}

async function openDashboard(page, address) {
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator(".chart-line").first().waitFor({ timeout: STEP_TIMEOUT_MS });
}

async function chooseRange(page, label) {
  await page.locator(".range-btn", { hasText: new RegExp(`^${label}$`) }).click();
}

async function spanText(page) {
  return (await page.locator(".chart-span").textContent())?.trim();
}

// Where point `index` of `count` shown months lies on the page.
async function pointAt(page, index, count) {
  const box = await settledBox(page.locator(".chart-svg"));
  check(box !== null, "the chart has no box");
  return {
    x: box.x + ((72 + (index / (count - 1)) * 604) / 700) * box.width,
    y: box.y + box.height / 2,
  };
}

async function drawnSeries(page) {
  return page.locator(".chart-series").evaluateAll((groups) => groups.map((g) => g.dataset.series));
}

export const tests = [
  [
    "the chart draws the checking line by default and the range buttons change the months shown",
    async ({ page, address, invoke, problems }) => {
      const { start, checkingId } = await seed(invoke);
      await openDashboard(page, address);
      const series = await drawnSeries(page);
      check(
        JSON.stringify(series) === JSON.stringify([`account_${checkingId}`]),
        `the chart draws ${JSON.stringify(series)}`,
      );
      const stored = await page.evaluate(() => localStorage.getItem("dashboard_active_series"));
      check(stored === JSON.stringify([`account_${checkingId}`]), `dashboard_active_series is ${stored}`);

      await chooseRange(page, "1Y");
      const oneYear = `${monthLong(start)} – ${monthLong(addMonths(start, 11))}`;
      check((await spanText(page)) === oneYear, `1Y shows ${await spanText(page)}`);
      await chooseRange(page, "2Y");
      const twoYears = `${monthLong(start)} – ${monthLong(addMonths(start, 23))}`;
      check((await spanText(page)) === twoYears, `2Y shows ${await spanText(page)}`);
      const pressed = await page.locator(".range-btn[aria-pressed=true]").allTextContents();
      check(JSON.stringify(pressed) === '["2Y"]', `the pressed range buttons are ${JSON.stringify(pressed)}`);
      check(
        (await page.locator(".balance-month").count()) === 24,
        `the table shows ${await page.locator(".balance-month").count()} months under 2Y`,
      );
      await chooseRange(page, "All");
      check((await page.locator(".pan-pill").count()) === 0, "All offers pan arrows");
      check(
        (await page.evaluate(() => localStorage.getItem("dashboard_chart_range"))) === "null",
        "All is not stored as null",
      );
      await chooseRange(page, "1Y");
      await checkAccessibility(page, "the Dashboard's chart");
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "switching a pill on adds its line and survives a reload",
    async ({ page, address, invoke }) => {
      const { checkingId, savingsId } = await seed(invoke);
      await openDashboard(page, address);
      const picker = page.getByTitle("Choose which names to show above the chart");
      await picker.click();
      await checkAccessibility(page, "the pill picker");
      await page.keyboard.press("Escape");
      const menu = page.locator(".pill-picker-menu");
      check((await menu.count()) === 0, "Escape left the pill picker open");
      check(
        await picker.evaluate((button) => button === document.activeElement),
        "the focus did not return to ⚙",
      );
      await page.locator(".series-pill", { hasText: "Savings" }).click();
      const both = JSON.stringify([`account_${checkingId}`, `account_${savingsId}`]);
      check(JSON.stringify(await drawnSeries(page)) === both, `after the pill: ${await drawnSeries(page)}`);
      await page.reload({ waitUntil: "load" });
      await page.locator(".chart-line").first().waitFor({ timeout: STEP_TIMEOUT_MS });
      await page
        .locator(`.chart-series[data-series="account_${savingsId}"]`)
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check(JSON.stringify(await drawnSeries(page)) === both, `after a reload: ${await drawnSeries(page)}`);
      // Back to the one line for the tests that follow.
      await page.locator(".series-pill", { hasText: "Savings" }).click();
    },
  ],
  [
    "› pans a month under 1Y and the balance table follows",
    async ({ page, address, invoke }) => {
      const { start } = await seed(invoke);
      await openDashboard(page, address);
      await chooseRange(page, "1Y");
      check(await page.locator(".pan-btn", { hasText: "‹" }).isDisabled(), "‹ is usable at the start");
      check((await page.locator(".balance-actual").count()) === 1, "the table has no current section");
      await page.locator(".pan-btn", { hasText: "›" }).click();
      const moved = `${monthLong(addMonths(start, 1))} – ${monthLong(addMonths(start, 12))}`;
      check((await spanText(page)) === moved, `after › the chart shows ${await spanText(page)}`);
      check(
        (await page.locator(".balance-actual").count()) === 0,
        "the table still shows the current section",
      );
      const rows = await page.locator(".balance-month").evaluateAll((r) => r.map((row) => row.title));
      check(rows.length === 12, `the table shows ${rows.length} months`);
      check(
        rows[0] === `View Cash Flow for ${monthLong(addMonths(start, 1))}` &&
          rows[11] === `View Cash Flow for ${monthLong(addMonths(start, 12))}`,
        `the table shows ${rows[0]} to ${rows[11]}`,
      );
      await page.locator(".pan-btn", { hasText: "‹" }).click();
      check(
        (await page.locator(".balance-actual").count()) === 1,
        "‹ did not bring the current section back",
      );
    },
  ],
  [
    "a drag of four months zooms and × Reset zoom restores the range",
    async ({ page, address, invoke }) => {
      const { start } = await seed(invoke);
      await openDashboard(page, address);
      await chooseRange(page, "1Y");
      const from = await pointAt(page, 2, 12);
      const to = await pointAt(page, 5, 12);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move((from.x + to.x) / 2, to.y);
      check((await page.locator(".chart-selection").count()) === 1, "no selection is drawn during the drag");
      await page.mouse.move(to.x, to.y);
      await page.mouse.up();
      const zoomed = `${monthLong(addMonths(start, 2))} – ${monthLong(addMonths(start, 5))}`;
      check((await spanText(page)) === zoomed, `after the drag the chart shows ${await spanText(page)}`);
      const rows = await page.locator(".balance-month").count();
      check(rows === 4, `the zoomed table shows ${rows} months`);
      await page.getByRole("button", { name: "× Reset zoom" }).click();
      const range = `${monthLong(start)} – ${monthLong(addMonths(start, 11))}`;
      check((await spanText(page)) === range, `after the reset the chart shows ${await spanText(page)}`);
      check((await page.getByRole("button", { name: "× Reset zoom" }).count()) === 0, "the reset stays");
    },
  ],
  [
    "clicking a month opens Cash Flow",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await openDashboard(page, address);
      await chooseRange(page, "1Y");
      const at = await pointAt(page, 3, 12);
      await page.mouse.click(at.x, at.y);
      await page
        .locator(".nav-item.nav-active", { hasText: "Cash Flow" })
        .waitFor({ timeout: STEP_TIMEOUT_MS });
      check((await page.locator(".chart-card").count()) === 0, "the Dashboard is still shown");
    },
  ],
  [
    "the tooltip stays inside the chart card at both ends of the chart, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await seed(invoke);
      await atWindowSizes(page, async (width, height) => {
        await openDashboard(page, address);
        await chooseRange(page, "1Y");
        const card = await settledBox(page.locator(".chart-card"));
        for (const index of [0, 11]) {
          const at = await pointAt(page, index, 12);
          await page.mouse.move(at.x, at.y);
          const tooltip = page.locator(".chart-tooltip");
          await tooltip.waitFor({ timeout: STEP_TIMEOUT_MS });
          const box = await settledBox(tooltip);
          check(
            box.x >= card.x && box.x + box.width <= card.x + card.width,
            `at ${width}x${height} the tooltip of month ${index + 1} runs from ${box.x} to ${box.x + box.width}, the card from ${card.x} to ${card.x + card.width}`,
          );
        }
        await page.mouse.move(5, 5);
      });
    },
  ],
  [
    "the milestone marker and its tooltip line show",
    async ({ page, address, invoke }) => {
      const { start, milestoneMonth } = await seed(invoke);
      await openDashboard(page, address);
      await chooseRange(page, "1Y");
      const marker = page.locator(".chart-milestone text");
      check(
        (await marker.textContent()) === "🚲 Buy a bike",
        `the marker reads ${await marker.textContent()}`,
      );
      const index =
        Number(milestoneMonth.slice(0, 4)) * 12 +
        Number(milestoneMonth.slice(5, 7)) -
        (Number(start.slice(0, 4)) * 12 + Number(start.slice(5, 7)));
      const at = await pointAt(page, index, 12);
      await page.mouse.move(at.x, at.y);
      const tooltip = page.locator(".chart-tooltip");
      await tooltip.waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the chart with its tooltip");
      const lines = await tooltip.locator("div").allTextContents();
      check(lines[0] === monthLong(milestoneMonth), `the tooltip's month is ${lines[0]}`);
      check(lines.includes("🚲 Buy a bike"), `the tooltip reads ${JSON.stringify(lines)}`);
      check(lines.includes("$250.00 Checking → Savings"), `the tooltip reads ${JSON.stringify(lines)}`);
      check(
        lines.some((l) => l.startsWith("Checking: $")),
        `the tooltip reads ${JSON.stringify(lines)}`,
      );
      await page.mouse.move(5, 5);
      await tooltip.waitFor({ state: "detached", timeout: STEP_TIMEOUT_MS });
    },
  ],
  [
    "the balance table with six accounts and net worth keeps every column, its heads and its months in reach, at 1280x800 and 900x600",
    async ({ page, address, invoke, problems }) => {
      await widen(invoke);
      await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
      await page.evaluate(() => localStorage.setItem("dashboard_show_net_worth", "true"));
      await atWindowSizes(page, async (width, height) => {
        // A fresh page at each size, the table's region scrolled nowhere yet.
        await page.reload({ waitUntil: "load", timeout: STEP_TIMEOUT_MS });
        await page.locator(".chart-line").first().waitFor({ timeout: STEP_TIMEOUT_MS });
        await chooseRange(page, "All");
        const region = page.getByRole("region", { name: "Account balances" });
        const heads = await region.locator(".balance-forecast th").allTextContents();
        check(
          heads.length === 8 && heads[7] === "Net worth",
          `the forecast heads are ${JSON.stringify(heads)}`,
        );
        // The page scrolled to the table's top: its sideways scroll bar, at the region's bottom,
        // is in the window.
        await region.evaluate((el) => el.scrollIntoView({ block: "start" }));
        const box = await settledBox(region);
        const bars = await region.evaluate((el) => ({
          sideways: el.scrollWidth > el.clientWidth,
          barAt: el.getBoundingClientRect().top + el.clientTop + el.clientHeight,
        }));
        check(bars.sideways, `at ${width}x${height} the table does not scroll sideways`);
        check(
          box.y >= -0.5 && box.y + box.height <= height + 0.5 && bars.barAt <= height,
          `at ${width}x${height} the table's region runs from ${box.y} to ${box.y + box.height} (its bar ends at ${bars.barAt}) in a window ${height} high`,
        );
        await shot(page, `dashboard-balance-table-${width}`);
        // The month column is as wide as its widest month name and its padding.
        const months = await region.evaluate((el) => {
          const cells = [...el.querySelectorAll(".balance-month .balance-label")];
          const widest = Math.max(
            ...cells.map((td) => td.querySelector(".balance-label-main").getBoundingClientRect().width),
          );
          const style = getComputedStyle(cells[0]);
          return {
            column: cells[0].getBoundingClientRect().width,
            text:
              widest +
              parseFloat(style.paddingLeft) +
              parseFloat(style.paddingRight) +
              parseFloat(style.borderRightWidth),
          };
        });
        check(
          months.column <= months.text + 1,
          `at ${width}x${height} the month column is ${Math.round(months.column)} px for ${Math.round(months.text)} px of text`,
        );
        // Every column's right edge, net worth's included, can be scrolled into the region,
        // clear of the month column.
        const unreachable = await region.evaluate((el) => {
          const out = [];
          const ths = [...el.querySelectorAll(".balance-forecast .balance-head-row th")];
          const monthRight = () => ths[0].getBoundingClientRect().right;
          for (const th of ths.slice(1)) {
            el.scrollLeft = th.offsetLeft + th.offsetWidth - el.clientWidth;
            const right = th.getBoundingClientRect().right;
            const inner = el.getBoundingClientRect().left + el.clientLeft + el.clientWidth;
            if (right > inner + 0.5 || right - monthRight() < 40)
              out.push(`${th.textContent} ends at ${Math.round(right)} of ${Math.round(inner)}`);
          }
          return out;
        });
        check(unreachable.length === 0, `at ${width}x${height}: ${unreachable.join("; ")}`);
        // Scrolled down and to the far right, the head row and the month column are still in sight.
        const held = await region.evaluate((el) => {
          el.scrollTop = el.scrollHeight;
          el.scrollLeft = el.scrollWidth;
          const r = el.getBoundingClientRect();
          const top = r.top + el.clientTop + 4;
          const left = r.left + el.clientLeft + 4;
          const at = (x, y) => document.elementFromPoint(x, y);
          return {
            scrolled: el.scrollTop > 0 && el.scrollLeft > 0,
            corner: at(left, top)?.closest("th")?.className ?? null,
            head: at(r.left + el.clientWidth / 2, top)?.closest(".balance-head-row") !== null,
            month: at(left, r.top + el.clientHeight / 2)?.closest(".balance-label") !== null,
          };
        });
        check(held.scrolled, `at ${width}x${height} the region did not scroll`);
        check(
          held.corner?.includes("balance-label-head") && held.head && held.month,
          `at ${width}x${height} after scrolling: ${JSON.stringify(held)}`,
        );
        await shot(page, `dashboard-balance-table-scrolled-${width}`);
        // The keyboard scrolls the region both ways.
        await region.evaluate((el) => {
          el.scrollTop = 0;
          el.scrollLeft = 0;
        });
        await scrollByKeys(
          page,
          region,
          [
            ["ArrowRight", "scrollLeft"],
            ["PageDown", "scrollTop"],
          ],
          `at ${width}x${height} the table's region`,
        );
        await region.evaluate((el) => el.scrollIntoView({ block: "start" }));
        const faults = await escapes(page);
        check(faults.length === 0, `at ${width}x${height}: ${faults.join("; ")}`);
        await checkAccessibility(page, `the balance table at ${width}x${height}`);
      });
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "scrolled, the table's Forecast head row sticks right under its first head row, whatever that row's height, at 1280x800 and 900x600",
    async ({ page, address, invoke }) => {
      await widen(invoke);
      // Six accounts with short names, then a seventh whose name takes two lines in both head rows.
      for (const added of [null, "Joint Household Emergency Fund For The Roof"]) {
        if (added !== null)
          await invoke("create_account", { body: { name: added, type: "savings", current_balance: 800 } });
        await atWindowSizes(page, async (width, height) => {
          await openDashboard(page, address);
          await chooseRange(page, "All");
          const region = page.getByRole("region", { name: "Account balances" });
          await region.evaluate((el) => el.scrollIntoView({ block: "start" }));
          for (const share of [0.25, 1]) {
            const seen = await region.evaluate(async (el, part) => {
              el.scrollTop = (el.scrollHeight - el.clientHeight) * part;
              await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
              // A head row's cells are what sticks, not the row itself.
              const [first, second] = [...el.querySelectorAll(".balance-head-row")].map((row) => {
                const cells = [...row.cells].map((cell) => cell.getBoundingClientRect());
                return {
                  top: Math.min(...cells.map((r) => r.top)),
                  bottom: Math.max(...cells.map((r) => r.bottom)),
                };
              });
              const inner = el.getBoundingClientRect();
              // What shows just under the first head row and just above the second, across the table.
              const between = [];
              for (let x = inner.left + 8; x < inner.left + el.clientWidth; x += 40) {
                for (const y of [first.bottom - 0.5, second.top + 0.5]) {
                  const row = document.elementFromPoint(x, y)?.closest("tr");
                  if (row && !row.classList.contains("balance-head-row"))
                    between.push(row.textContent.trim());
                }
              }
              return {
                regionTop: inner.top + el.clientTop,
                firstTop: first.top,
                firstBottom: first.bottom,
                secondTop: second.top,
                between: [...new Set(between)],
              };
            }, share);
            const where = `${added ? "seven accounts" : "six accounts"} at ${width}x${height}, scrolled ${share * 100}%`;
            check(
              Math.abs(seen.firstTop - seen.regionTop) <= 0.5,
              `${where}: the first head row's top is at ${seen.firstTop}, the region's at ${seen.regionTop}`,
            );
            check(
              Math.abs(seen.secondTop - seen.firstBottom) <= 0.5,
              `${where}: the Forecast head row's top is at ${seen.secondTop}, the first head row's bottom at ${seen.firstBottom}`,
            );
            check(
              seen.between.length === 0,
              `${where}: rows show between the head rows: ${seen.between.join(" | ")}`,
            );
          }
          await shot(page, `dashboard-head-rows-${added ? 7 : 6}-${width}`);
        });
      }
    },
  ],
  [
    "milestone labels of nearby months never overlap and a cut one holds its whole label as its title",
    async ({ page, address, invoke }) => {
      await widen(invoke);
      for (const [width, height, range] of [
        [1280, 800, "All"],
        [900, 600, "5Y"],
        [900, 600, "All"],
      ]) {
        await page.setViewportSize({ width, height });
        await openDashboard(page, address);
        await chooseRange(page, range);
        const labels = await page.locator(".chart-milestone").evaluateAll((groups) =>
          groups.map((g) => {
            const text = g.querySelector("text");
            const box = text?.getBoundingClientRect();
            return {
              shown: text?.textContent ?? "",
              title: g.querySelector(":scope > title")?.textContent ?? null,
              box: box ? [box.left, box.right, box.top, box.bottom] : null,
            };
          }),
        );
        const svg = await settledBox(page.locator(".chart-svg"));
        const where = `${range} at ${width}x${height}`;
        check(labels.length >= 4, `${where} shows ${labels.length} milestone markers`);
        const drawn = labels.filter((l) => l.box !== null);
        for (let i = 0; i < drawn.length; i += 1) {
          const [left, right] = drawn[i].box;
          check(
            left >= svg.x - 0.5 && right <= svg.x + svg.width + 0.5,
            `${where}: "${drawn[i].shown}" runs from ${left} to ${right}, out of the chart`,
          );
          for (let j = i + 1; j < drawn.length; j += 1) {
            const [l2, r2, t2, b2] = drawn[j].box;
            const [, , t1, b1] = drawn[i].box;
            const overlap =
              Math.min(right, r2) - Math.max(left, l2) > 0 && Math.min(b1, b2) - Math.max(t1, t2) > 0;
            check(!overlap, `${where}: "${drawn[i].shown}" overlaps "${drawn[j].shown}"`);
          }
        }
        for (const label of labels) {
          if (label.title === null) {
            check(!label.shown.endsWith("…"), `${where}: "${label.shown}" is cut without a title`);
            continue;
          }
          check(
            label.title.startsWith(label.shown.replace(/…$/, "")),
            `${where}: "${label.shown}" has the title "${label.title}"`,
          );
        }
        const whole = NEARBY_MILESTONES.map(([, emoji, label]) => `${emoji} ${label}`);
        const named = labels.map((l) => l.title ?? l.shown);
        check(
          whole.every((text) => named.includes(text)),
          `${where}: the markers read ${JSON.stringify(named)}`,
        );
        await shot(page, `dashboard-milestones-${range}-${width}`);
      }
    },
  ],
];
