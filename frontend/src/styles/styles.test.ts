import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const here = dirname(fileURLToPath(import.meta.url));
const sheet = readFileSync(join(here, "index.css"), "utf8");
const fonts = readFileSync(join(here, "fonts.css"), "utf8");

// The declarations of the first block whose selector list is exactly `selector`.
function block(selector: string): Record<string, string> {
  const at = sheet.indexOf(`${selector} {`);
  if (at < 0) throw new Error(`no block ${selector}`);
  const body = sheet.slice(sheet.indexOf("{", at) + 1, sheet.indexOf("}", at));
  const declarations: Record<string, string> = {};
  for (const part of body.replace(/\/\*[\s\S]*?\*\//g, "").split(";")) {
    const colon = part.indexOf(":");
    if (colon > 0)
      declarations[part.slice(0, colon).trim()] = part
        .slice(colon + 1)
        .replace(/\s+/g, " ")
        .trim();
  }
  return declarations;
}

// Compares colours without regard to case or the blanks inside rgba().
function norm(value: string): string {
  return value.toLowerCase().replace(/\s+/g, "").replace(/0\./g, ".");
}

const THEMES: Array<[string, string, string]> = [
  ["--bg", "#F7F9F4", "#0F1117"],
  ["--bg-2", "#FFFFFF", "#161B27"],
  ["--bg-3", "#EEF3E8", "#1C2333"],
  ["--bg-4", "#E4EDD9", "#222840"],
  ["--border", "rgba(90,140,60,.15)", "rgba(255,255,255,.08)"],
  ["--border-2", "rgba(90,140,60,.28)", "rgba(255,255,255,.14)"],
  ["--text", "#2C3320", "#E8EAF0"],
  ["--text-2", "#556040", "#9AA0B4"],
  ["--text-3", "#8A9E74", "#5E6479"],
  ["--amber", "#5A8C3C", "#F59E0B"],
  ["--amber-dim", "rgba(90,140,60,.12)", "rgba(245,158,11,.15)"],
  ["--amber-glow", "rgba(90,140,60,.06)", "rgba(245,158,11,.08)"],
  ["--green", "#3A9E6F", "#34D399"],
  ["--red", "#C0514A", "#F87171"],
  ["--blue", "#4A7FB5", "#60A5FA"],
  ["--purple", "#8B6BB5", "#A78BFA"],
  ["--positive-color", "#3A9E6F", "#34D399"],
  ["--negative-color", "#C0514A", "#F87171"],
  ["--sidebar-bg", "#2C4A1E", "#0B0E17"],
  ["--sidebar-text", "rgba(255,255,255,.85)", "rgba(255,255,255,.75)"],
  ["--sidebar-text-2", "rgba(255,255,255,.5)", "rgba(255,255,255,.35)"],
  ["--sidebar-active-bg", "rgba(255,255,255,.15)", "rgba(245,158,11,.12)"],
  ["--sidebar-active-text", "#FFFFFF", "#F59E0B"],
  ["--sidebar-logo-color", "#A8D878", "#F59E0B"],
  ["--card-shadow", "0 1px 4px rgba(60,90,40,.08), 0 4px 16px rgba(60,90,40,.06)", "none"],
];

describe("the style sheet", () => {
  const spring = block(':root,\n:root[data-theme="spring"]');
  const night = block(':root[data-theme="night"]');

  it("gives both themes exactly the 25 theme variables", () => {
    expect(Object.keys(spring).sort()).toEqual(THEMES.map(([name]) => name).sort());
    expect(Object.keys(night).sort()).toEqual(THEMES.map(([name]) => name).sort());
  });

  it.each(THEMES)("%s is %s in spring and %s at night", (name, springValue, nightValue) => {
    expect(norm(spring[name] ?? "")).toBe(norm(springValue));
    expect(norm(night[name] ?? "")).toBe(norm(nightValue));
  });

  it("has the root constants", () => {
    expect(block(":root")).toMatchObject({
      "--sidebar-w": "220px",
      "--radius": "8px",
      "--radius-lg": "12px",
      "--font-ui": '"Sora", sans-serif',
      "--font-mono": '"IBM Plex Mono", monospace',
      "--transition": "0.15s ease",
    });
  });

  it("starts with the six font faces and has no media query but the one for less motion", () => {
    expect(sheet.trimStart().replace(/^\/\*[\s\S]*?\*\/\s*/, "")).toMatch(
      /^\/\* 1\. The six font faces\. \*\/\s*@import "\.\/fonts\.css";/,
    );
    expect(fonts.match(/@font-face/g)).toHaveLength(6);
    expect(sheet.match(/@media[^{]*/g)).toEqual(["@media (prefers-reduced-motion: reduce) "]);
  });

  it.each([
    [".flower-particle-0", "-30px", "-55px", "0ms"],
    [".flower-particle-1", "20px", "-65px", "60ms"],
    [".flower-particle-2", "-10px", "-70px", "30ms"],
    [".flower-particle-3", "35px", "-50px", "90ms"],
    [".flower-particle-4", "-40px", "-60px", "15ms"],
  ])("%s flies to (%s, %s) after %s", (selector, dx, dy, delay) => {
    expect(block(selector)).toEqual({ "--dx": dx, "--dy": dy, "animation-delay": delay });
  });
});
