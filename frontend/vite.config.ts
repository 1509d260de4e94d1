import { cpSync, mkdirSync, readdirSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import type { Plugin } from "vite";
import { defineConfig } from "vitest/config";

const here = dirname(fileURLToPath(import.meta.url));

// The program embeds the built page under these exact names, so they must never carry a content hash.
const SCRIPT_FILE = "assets/index-B6q2aySX.js";
const STYLE_FILE = "assets/index-CEqjuflr.css";

// The six font files the style sheet asks for under "/fonts/", taken from the font packages.
const FONTS: Record<string, string> = {
  "Sora-Light.ttf": "@expo-google-fonts/sora/300Light/Sora_300Light.ttf",
  "Sora-Regular.ttf": "@expo-google-fonts/sora/400Regular/Sora_400Regular.ttf",
  "Sora-Medium.ttf": "@expo-google-fonts/sora/500Medium/Sora_500Medium.ttf",
  "Sora-SemiBold.ttf": "@expo-google-fonts/sora/600SemiBold/Sora_600SemiBold.ttf",
  "IBMPlexMono-Regular.ttf": "@expo-google-fonts/ibm-plex-mono/400Regular/IBMPlexMono_400Regular.ttf",
  "IBMPlexMono-Medium.ttf": "@expo-google-fonts/ibm-plex-mono/500Medium/IBMPlexMono_500Medium.ttf",
};

const EXPECTED_FILES = [
  "index.html",
  SCRIPT_FILE,
  STYLE_FILE,
  ...Object.keys(FONTS).map((f) => `fonts/${f}`),
];

// The fonts are laid out as a public folder inside node_modules, so the dev server, the style
// sheet's url() checks and the build all see them at "/fonts/" without committing binaries.
function preparePublicFonts(): string {
  const publicDir = join(here, "node_modules", ".tallyroost-public");
  rmSync(publicDir, { recursive: true, force: true });
  mkdirSync(join(publicDir, "fonts"), { recursive: true });
  for (const [name, source] of Object.entries(FONTS)) {
    cpSync(join(here, "node_modules", source), join(publicDir, "fonts", name));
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

// A build whose output differs from the nine names the program embeds must fail here rather than
// leave the program with a page that asks for files it does not have.
function checkOutputNames(): Plugin {
  let outDir = "";
  return {
    name: "tallyroost-output-names",
    apply: "build",
    configResolved(config) {
      outDir = join(config.root, config.build.outDir);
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
  },
}));
