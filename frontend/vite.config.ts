import { cpSync, mkdirSync, readdirSync, rmSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import type { Plugin } from "vite";
import { defineConfig } from "vitest/config";
import { onlyFileEnding, readPageFiles } from "./page-files.mjs";

const here = dirname(fileURLToPath(import.meta.url));

// The program embeds the built page under the exact names of page-files.txt, so they must never
// carry a content hash.
const PAGE_FILES = readPageFiles();
const SCRIPT_FILE = onlyFileEnding(".js");
const STYLE_FILE = onlyFileEnding(".css");
const EXPECTED_FILES = PAGE_FILES.map((f) => f.path);

// The fonts are laid out as a public folder inside node_modules, so the dev server, the style
// sheet's url() checks and the build all see them at "/fonts/" without committing binaries.
function preparePublicFonts(): string {
  const publicDir = join(here, "node_modules", ".tallyroost-public");
  rmSync(publicDir, { recursive: true, force: true });
  mkdirSync(join(publicDir, "fonts"), { recursive: true });
  // The fonts the style sheet asks for under "/fonts/", taken from the font packages.
  for (const { path, from } of PAGE_FILES) {
    if (from !== undefined) cpSync(join(here, "node_modules", from), join(publicDir, path));
  }
  return publicDir;
}

function listFiles(dir: string, prefix = ""): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory()
      ? listFiles(join(dir, entry.name), `${prefix}${entry.name}/`)
      : [`${prefix}${entry.name}`],
  );
}

// A build whose output differs from the names the program embeds must fail here rather than
// leave the program with a page that asks for files it does not have.
function checkOutputNames(): Plugin {
  let outDir = "";
  return {
    name: "tallyroost-output-names",
    apply: "build",
    configResolved(config) {
      outDir = resolve(config.root, config.build.outDir);
    },
    closeBundle() {
      const found = listFiles(outDir).sort();
      const expected = [...EXPECTED_FILES].sort();
      if (JSON.stringify(found) !== JSON.stringify(expected)) {
        throw new Error(`page build wrote ${found.join(", ")}; expected exactly ${expected.join(", ")}`);
      }
    },
  };
}

export default defineConfig(({ command, mode }) => ({
  plugins: [react(), checkOutputNames()],
  publicDir: command === "build" || mode !== "test" ? preparePublicFonts() : false,
  build: {
    outDir: "dist",
    emptyOutDir: true,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    // One script, embedded in the program and read from it, never fetched over a network: its size
    // costs no download, and the program serves exactly the files of page-files.txt, so Vite's advice
    // to split it at 500 kB does not apply. The limit still flags a bundle grown far past today's.
    chunkSizeWarningLimit: 2048,
    rolldownOptions: {
      output: {
        entryFileNames: SCRIPT_FILE,
        chunkFileNames: SCRIPT_FILE,
        assetFileNames: (asset) =>
          asset.names.some((n) => n.endsWith(".css")) ? STYLE_FILE : "assets/[name][extname]",
      },
    },
  },
  test: {
    environment: "node",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test-setup.ts"],
    // A component test waits on events; the limit only guards against a hang, so it must not fire
    // on a machine that is busy building at the same time.
    testTimeout: 30_000,
  },
}));
