#!/usr/bin/env node
// Browser tests of the page against the real program: starts `TALLYROOST_BIN` in headless mode on
// a new data folder, opens the address it prints in Debian's Chromium and checks what a user
// would see. Ends with the line "N passed, N failed" and a non-zero exit status on any failure.

import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";
import { readPageFiles } from "../page-files.mjs";

const CHROMIUM = "/usr/bin/chromium";
const CHROMIUM_FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];
const READY_LINE = /^Tallyroost ready at (http:\/\/127\.0\.0\.1:\d+\/#key=\S+)$/;
const START_TIMEOUT_MS = 30_000;
const STEP_TIMEOUT_MS = 15_000;

// Each built file with the start of the content type it must be served with.
const CONTENT_TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".ttf": "font/ttf" };
const PAGE_FILES = readPageFiles().map(({ path }) => [
  `/${path}`,
  CONTENT_TYPES[path.slice(path.lastIndexOf("."))] ?? "application/octet-stream",
]);

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// Starts the program and resolves with its address once it prints the ready line.
function startProgram(bin, folder) {
  const env = { ...process.env, TALLYROOST_HEADLESS: "1" };
  env.TALLYROOST_DB = join(folder, "tallyroost.db");
  env.XDG_DATA_HOME = join(folder, "xdg");
  delete env.TALLYROOST_PORT;
  const child = spawn(bin, [], { env, stdio: ["ignore", "pipe", "pipe"] });
  const stderr = [];
  createInterface({ input: child.stderr }).on("line", (line) => stderr.push(line));
  const ready = new Promise((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error(`no ready line within ${START_TIMEOUT_MS} ms`)),
      START_TIMEOUT_MS,
    );
    createInterface({ input: child.stdout }).on("line", (line) => {
      const match = READY_LINE.exec(line);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.on("error", (e) => {
      clearTimeout(timer);
      reject(e);
    });
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`the program ended before it was ready (${signal ?? `exit ${code}`})`));
    });
  });
  return { child, ready, stderr };
}

async function stopProgram(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), 5_000);
  await ended;
  clearTimeout(timer);
}

const tests = [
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
      check(problems.length === 0, `the page reported: ${problems.join(" | ")}`);
    },
  ],
  [
    "the page finds the bridge and shows the answer of startup_state",
    async ({ page, address, commands }) => {
      await page.goto(address, { waitUntil: "load", timeout: STEP_TIMEOUT_MS });
      const answer = page.locator("output");
      await answer.waitFor({ timeout: STEP_TIMEOUT_MS });
      const text = await answer.textContent();
      check(/^\{"blocked":(true|false)\}$/.test(text ?? ""), `the page shows ${JSON.stringify(text)}`);
      check(commands.includes("startup_state"), `the page sent ${JSON.stringify(commands)}`);
      check((await page.getByRole("alert").count()) === 0, "the page shows an error");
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
];

async function main() {
  const bin = process.env.TALLYROOST_BIN;
  if (!bin || !existsSync(bin)) {
    console.log(`not ok - the program: TALLYROOST_BIN ${bin ? `"${bin}" does not exist` : "is not set"}`);
    return { passed: 0, failed: 1 };
  }
  const folder = mkdtempSync(join(tmpdir(), "tallyroost-e2e-"));
  const program = startProgram(bin, folder);
  let context;
  let passed = 0;
  let failed = 0;
  try {
    let address;
    try {
      address = await program.ready;
    } catch (e) {
      console.log(`not ok - the program starts: ${e.message}`);
      for (const line of program.stderr) console.log(`  stderr: ${line}`);
      return { passed: 0, failed: 1 };
    }
    context = await chromium.launchPersistentContext(join(folder, "browser"), {
      executablePath: CHROMIUM,
      headless: true,
      args: CHROMIUM_FLAGS,
    });
    for (const [name, run] of tests) {
      const page = await context.newPage();
      const problems = [];
      const commands = [];
      page.on("pageerror", (e) => problems.push(e.message));
      page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
      page.on("request", (r) => {
        const match = /\/invoke\/([^/?#]+)$/.exec(new URL(r.url()).pathname);
        if (match && r.method() === "POST") commands.push(decodeURIComponent(match[1]));
      });
      try {
        await run({ page, address, problems, commands });
        console.log(`ok - ${name}`);
        passed += 1;
      } catch (e) {
        console.log(`not ok - ${name}: ${e instanceof Failure ? e.message : e.stack}`);
        failed += 1;
      } finally {
        await page.close();
      }
    }
    if (failed > 0) for (const line of program.stderr) console.log(`  stderr: ${line}`);
  } finally {
    await context?.close();
    await stopProgram(program.child);
    rmSync(folder, { recursive: true, force: true });
  }
  return { passed, failed };
}

const { passed, failed } = await main().catch((e) => {
  console.log(`not ok - the harness: ${e.stack}`);
  return { passed: 0, failed: 1 };
});
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed > 0 ? 1 : 0;
