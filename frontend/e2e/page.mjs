// The page itself: its files, fonts and the bridge to the program.

import { readPageFiles } from "../page-files.mjs";
import { STEP_TIMEOUT_MS, check, checkAccessibility, checkInWindow, settledBox } from "./harness.mjs";
import { openScreen, panel, seedAccounts } from "./helpers.mjs";

// Each built file with the start of the content type it must be served with.
const CONTENT_TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".ttf": "font/ttf",
};
const PAGE_FILES = readPageFiles().map(({ path }) => [
  `/${path}`,
  CONTENT_TYPES[path.slice(path.lastIndexOf("."))] ?? "application/octet-stream",
]);

export const tests = [
  [
    "the page loads with its title, style sheet and fonts",
    async ({ page, address, problems }) => {
      const response = await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
      check(response?.status() === 200, `the document answered ${response?.status()}`);
      check((await page.title()) === "Tallyroost", `the title is "${await page.title()}"`);
      check((await page.locator("#root").count()) === 1, 'no element with the id "root"');
      const font = await page.evaluate(() => getComputedStyle(document.body).fontFamily);
      check(font.includes("Sora"), `the body's font is ${font}`);
      await page.evaluate(() => document.fonts.load('400 14px "Sora"'));
      const loaded = await page.evaluate(() => document.fonts.check('400 14px "Sora"'));
      check(loaded, "the Sora font did not load");
      await page.locator(".app-shell, .startup-guard").first().waitFor({ timeout: STEP_TIMEOUT_MS });
      await checkAccessibility(page, "the first screen");
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "the test door answers a command with the key of the printed address",
    async ({ invoke }) => {
      const state = await invoke("startup_state");
      // Another copy of the program running on this machine may block start-up; either answer will do.
      check(typeof state?.blocked === "boolean", `startup_state answered ${JSON.stringify(state)}`);
    },
  ],
  [
    "every page file is served with its type, and nothing else is",
    async ({ page, address }) => {
      const origin = new URL(address).origin;
      for (const [path, type] of PAGE_FILES) {
        const response = await page.request.get(origin + path);
        check(response.status() === 200, `${path} answered ${response.status()}`);
        const contentType = response.headers()["content-type"] ?? "";
        check(contentType.startsWith(type), `${path} came as "${contentType}"`);
        check((await response.body()).length > 0, `${path} is empty`);
      }
      for (const path of ["/nothing-here.js", "/fonts/Sora-Bold.ttf"]) {
        const response = await page.request.get(origin + path);
        check(response.status() === 404, `${path} answered ${response.status()}`);
      }
    },
  ],
  [
    "what a test measures inside a side panel is measured where it comes to rest, however slowly it slides in",
    async ({ page, address, invoke }) => {
      await seedAccounts(invoke, [["Checking", "checking", 100]]);
      await openScreen(page, address, "Accounts");
      // The panel slides in from 40 px right of its place: played at a twentieth of the speed, it
      // is still on its way for seconds after its heading shows.
      const cdp = await page.context().newCDPSession(page);
      await cdp.send("Animation.enable");
      await cdp.send("Animation.setPlaybackRate", { playbackRate: 0.05 });
      await page.getByRole("button", { name: "+ Add account" }).click();
      await panel(page).getByRole("heading", { name: "Add account" }).waitFor({ timeout: STEP_TIMEOUT_MS });
      const close = panel(page).getByRole("button", { name: "Close" });
      const measured = await checkInWindow(page, close, "the panel's Close button");
      await panel(page).evaluate((el) => Promise.all(el.getAnimations().map((a) => a.finished)));
      const resting = await close.boundingBox();
      check(
        Math.abs(measured.x - resting.x) < 0.5 && Math.abs(measured.y - resting.y) < 0.5,
        `measured at ${measured.x},${measured.y}; it comes to rest at ${resting.x},${resting.y}`,
      );
      check(
        JSON.stringify(await settledBox(panel(page))) === JSON.stringify(await panel(page).boundingBox()),
        "the resting panel measures otherwise",
      );
    },
  ],
];
