// The page's build, as `scripts/run` and `scripts/test` run it, says nothing a user would have to
// act on: every warning of Vite or of the bundler fails here, named as printed.
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build, createLogger } from "vite";
import { describe, expect, it } from "vitest";

const FRONTEND = join(dirname(fileURLToPath(import.meta.url)), "..");

describe("the page's build", () => {
  it("warns of nothing, and writes the page's files", async () => {
    const warnings: string[] = [];
    const logger = createLogger("warn");
    logger.warn = (message) => warnings.push(message);
    logger.warnOnce = (message) => warnings.push(message);
    const outDir = mkdtempSync(join(tmpdir(), "tallyroost-page-"));
    try {
      await build({
        root: FRONTEND,
        configFile: join(FRONTEND, "vite.config.ts"),
        mode: "production",
        logLevel: "warn",
        customLogger: logger,
        build: { outDir, emptyOutDir: true },
      });
      expect(warnings).toEqual([]);
      expect(readdirSync(join(outDir, "assets")).some((name) => name.endsWith(".js"))).toBe(true);
    } finally {
      rmSync(outDir, { recursive: true, force: true });
    }
  }, 120_000);
});
