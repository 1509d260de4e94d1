// The colour theme is on the document before the page draws anything.

import { STEP_TIMEOUT_MS, check, checkAccessibility } from "./harness.mjs";

// Runs before the page's own script: stores (or removes) the theme and records, in order, every
// change of the theme attribute and the first element the page puts into #root.
function watchFirstDraw(storedTheme) {
  if (storedTheme === null) localStorage.removeItem("tallyroost_theme");
  else localStorage.setItem("tallyroost_theme", storedTheme);
  const log = [];
  window.__themeLog = log;
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === "attributes" && record.target === document.documentElement) {
        log.push(`theme ${document.documentElement.getAttribute("data-theme")}`);
      } else if (
        record.type === "childList" &&
        record.target instanceof Element &&
        record.target.id === "root"
      ) {
        if ([...record.addedNodes].some((node) => node instanceof Element)) {
          log.push(`drawn with ${document.documentElement.getAttribute("data-theme")}`);
          observer.disconnect();
          return;
        }
      }
    }
  });
  observer.observe(document, {
    subtree: true,
    childList: true,
    attributes: true,
    attributeFilter: ["data-theme"],
  });
}

async function openWithTheme(page, address, storedTheme) {
  await page.addInitScript(watchFirstDraw, storedTheme);
  await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
  await page.locator("#root > *").first().waitFor({ timeout: STEP_TIMEOUT_MS });
  return page.evaluate(() => ({
    log: window.__themeLog,
    attribute: document.documentElement.getAttribute("data-theme"),
    background: getComputedStyle(document.body).backgroundColor,
  }));
}

export const tests = [
  [
    "a stored night theme is on the document before the first element is drawn",
    async ({ page, address, problems }) => {
      const { log, attribute, background } = await openWithTheme(page, address, "night");
      const drawn = log.findIndex((entry) => entry.startsWith("drawn"));
      check(drawn >= 0, `nothing was drawn into #root: ${JSON.stringify(log)}`);
      check(log[drawn] === "drawn with night", `the first element was drawn with ${JSON.stringify(log)}`);
      check(
        log.indexOf("theme night") < drawn,
        `the theme came after the first element: ${JSON.stringify(log)}`,
      );
      check(attribute === "night", `data-theme is ${attribute}`);
      check(background === "rgb(15, 17, 23)", `the body's background is ${background}`);
      await page.locator(".app-shell, .startup-guard").first().waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the first screen in the night theme");
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "without a stored theme the page is spring",
    async ({ page, address, problems }) => {
      const { log, attribute, background } = await openWithTheme(page, address, null);
      check(log.includes("drawn with spring"), `the first element was drawn with ${JSON.stringify(log)}`);
      check(attribute === "spring", `data-theme is ${attribute}`);
      check(background === "rgb(247, 249, 244)", `the body's background is ${background}`);
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
];
