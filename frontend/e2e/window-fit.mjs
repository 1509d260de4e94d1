// The window as a whole, on a plan with many rows (one-time items over many years, milestones in
// later years, many bills and transfers): on every screen, at 1280x800 and at the 900x600 minimum,
// only the screen's own area scrolls; the document never grows taller or wider than the window, so
// the sidebar and its logo stay in place.

import { check } from "./harness.mjs";
import { atWindowSizes, monthFromNow, openScreen, readyProgram, shot } from "./helpers.mjs";

// Each screen: its sidebar entry and its heading.
const SCREENS = [
  ["Dashboard"],
  ["Cash Flow"],
  ["Accounts"],
  ["Income", /^Income streams — /],
  ["Bills", "Regular bills"],
  ["Transfers"],
  ["Events", "Income events"],
  ["Prune"],
  ["Harvest"],
  ["Settings"],
];

let seeded = null;
function seedManyRows(invoke) {
  seeded ??= (async () => {
    await readyProgram(invoke);
    const account = async (body) => (await invoke("create_account", { body })).id;
    const checking = await account({ name: "Checking", type: "checking", current_balance: 4200 });
    const savings = await account({ name: "Savings", type: "savings", current_balance: 15000 });
    await account({ name: "Brokerage", type: "investment", current_balance: 30000 });
    await account({ name: "Cash", type: "other", current_balance: 300 });
    for (const [name, balance] of [
      ["Visa", 2400],
      ["Store Card", 600],
    ]) {
      await account({
        name,
        type: "credit_card",
        current_balance: balance,
        interest_rate: 0.22,
        cc_payment_type: "minimum",
        cc_payment_account_id: checking,
      });
    }
    const [baseline] = await invoke("list_scenarios");
    const start = monthFromNow(0).key;
    for (let i = 1; i <= 4; i += 1) {
      await invoke("create_income_stream", {
        body: {
          scenario_id: baseline.id,
          label: `Income ${i}`,
          amount: 900 * i,
          frequency: "monthly",
          start_month: start,
          deposit_account_id: checking,
        },
      });
    }
    for (let i = 1; i <= 20; i += 1) {
      await invoke("create_bill", {
        body: {
          label: `Bill ${i}`,
          default_amount: 20 + i,
          frequency: "monthly",
          start_month: start,
          pay_from_account_id: checking,
        },
      });
    }
    for (let i = 1; i <= 24; i += 1) {
      await invoke("create_transfer", {
        body: {
          label: `Transfer ${i}`,
          from_account_id: i % 2 ? checking : savings,
          to_account_id: i % 2 ? savings : checking,
          frequency: i <= 12 ? "monthly" : "once",
          amount_mode: "fixed",
          amount: 10 + i,
          start_month: monthFromNow(i).key,
        },
      });
    }
    // 30 one-time items, one every five months, so across many years.
    for (let i = 0; i < 30; i += 1) {
      const income = i % 2 === 1;
      await invoke(income ? "create_one_time_income" : "create_one_time_expense", {
        body: {
          label: `${income ? "Windfall" : "Purchase"} ${i + 1}`,
          amount: 250 + i * 10,
          planned_month: monthFromNow(i * 5).key,
          ...(income ? { deposit_account_id: savings } : { pay_from_account_id: checking }),
        },
      });
    }
    for (let i = 0; i < 6; i += 1) {
      await invoke("create_milestone", {
        body: { label: `Milestone ${i + 1}`, emoji: "🎓", planned_month: monthFromNow(36 + i * 18).key },
      });
    }
    for (let s = 1; s <= 2; s += 1) {
      const sandbox = await invoke("create_sandbox", { body: { label: `Scenario ${s}` } });
      for (let i = 1; i <= 6; i += 1) {
        await invoke("create_sandbox_bill", {
          sandboxId: sandbox.id,
          body: {
            label: `Scenario bill ${i}`,
            amount: 40 + i,
            frequency: "monthly",
            start_month: monthFromNow(i).key,
            pay_from_account_id: checking,
          },
        });
      }
    }
  })();
  return seeded;
}

// The document's size against the window, and how far the window itself is scrolled.
function documentSize(page) {
  return page.evaluate(() => {
    const doc = document.scrollingElement;
    return {
      height: doc.scrollHeight,
      width: doc.scrollWidth,
      windowHeight: window.innerHeight,
      windowWidth: window.innerWidth,
      scrolledX: window.scrollX,
      scrolledY: window.scrollY,
      sidebarTop: Math.round(document.querySelector(".sidebar").getBoundingClientRect().top),
    };
  });
}

function checkFits(size, where) {
  check(
    size.height <= size.windowHeight && size.width <= size.windowWidth,
    `${where}: the document is ${size.width}x${size.height} in a ${size.windowWidth}x${size.windowHeight} window`,
  );
  check(
    size.scrolledX === 0 && size.scrolledY === 0 && size.sidebarTop === 0,
    `${where}: the window itself scrolled to ${size.scrolledX},${size.scrolledY} (the sidebar's top at ${size.sidebarTop})`,
  );
}

export const tests = SCREENS.map(([nav, heading = nav]) => [
  `${nav} on a plan with many rows, at 1280x800 and 900x600: only the screen's area scrolls, the document fits the window`,
  async ({ page, address, invoke }) => {
    await seedManyRows(invoke);
    await atWindowSizes(page, async (width, height) => {
      await openScreen(page, address, nav, heading);
      // The screen's lists arrive after its heading.
      await page.waitForLoadState("networkidle");
      const where = `${nav} at ${width}x${height}`;
      checkFits(await documentSize(page), where);
      // The screen's area scrolled to its end, every row drawn.
      await page.evaluate(async () => {
        const main = document.querySelector(".main-content");
        main.scrollTop = main.scrollHeight;
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      });
      checkFits(await documentSize(page), `${where}, scrolled to its end`);
      // A wheel over the sidebar has nothing to scroll.
      await page.evaluate(() => {
        window.wheeled = new Promise((resolve) => window.addEventListener("wheel", resolve, { once: true }));
      });
      await page.mouse.move(100, height / 2);
      await page.mouse.wheel(0, height);
      await page.evaluate(async () => {
        await window.wheeled;
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      });
      checkFits(await documentSize(page), `${where}, after a wheel over the sidebar`);
      await shot(page, `window-fit-${nav.replace(/\W+/g, "-")}-${width}`);
    });
  },
]);
