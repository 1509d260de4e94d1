// The page's folders depend on each other in one direction: the kit on nothing but React and
// format/, and the frame and the screens not on each other (main.tsx puts them together). Read
// from the import lines of every module that is not a test.
import { readFileSync, readdirSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const SRC = dirname(fileURLToPath(import.meta.url));

function modules(folder: string): string[] {
  return readdirSync(join(SRC, folder), { recursive: true, encoding: "utf8" })
    .filter((f) => /\.tsx?$/.test(f) && !/\.test\.tsx?$/.test(f))
    .map((f) => join(folder, f));
}

// Each import of a module: a package name, or the imported file's folder path under src/.
export function importsOf(module: string): string[] {
  const source = readFileSync(join(SRC, module), "utf8");
  return [...source.matchAll(/^\s*(?:import|export)\b[^"']*?from\s+["']([^"']+)["']/gm)].map(([, target]) =>
    target!.startsWith(".") ? relative(SRC, resolve(SRC, dirname(module), target!)) : target!,
  );
}

function topFolder(path: string): string {
  return path.split(/[\\/]/)[0] ?? "";
}

describe("the page's layers", () => {
  it("finds the modules and their imports", () => {
    expect(modules("kit").length).toBeGreaterThan(5);
    expect(importsOf("main.tsx")).toContain("frame");
  });

  it.each(modules("kit"))("%s imports only React, react-dom, the kit and format/", (module) => {
    for (const target of importsOf(module)) {
      expect(["react", "react-dom", "kit", "format"]).toContain(topFolder(target));
    }
  });

  it.each([
    ["frame", "screens"],
    ["screens", "frame"],
  ])("no module of %s/ imports %s/", (from, to) => {
    const offending = modules(from).flatMap((m) =>
      importsOf(m)
        .filter((t) => topFolder(t) === to)
        .map((t) => `${m} → ${t}`),
    );
    expect(offending).toEqual([]);
  });
});
