// The Settings screen's choices and the sentences it builds, as plain functions.
import type { LastCheck, Settings } from "../../api";
import { parseInteger, wholeNumberProblem } from "../../format";

export const DEFAULT_HORIZON_YEARS = 40;

export const HORIZON_OPTIONS = [
  { value: "20", label: "20 years" },
  { value: "25", label: "25 years" },
  { value: "30", label: "30 years" },
  { value: "35", label: "35 years" },
  { value: "40", label: "40 years" },
  { value: "45", label: "45 years" },
  { value: "50", label: "50 years" },
  { value: "custom", label: "Custom year…" },
] as const;

export const TABLE_MONTH_OPTIONS = [
  { value: "12", label: "12 months (1 year)" },
  { value: "24", label: "24 months (2 years)" },
  { value: "36", label: "36 months (3 years)" },
  { value: "60", label: "60 months (5 years)" },
  { value: "120", label: "120 months (10 years)" },
  { value: "240", label: "240 months (20 years)" },
] as const;

// The horizon choice that an end year stands for: one of the offered spans, else "custom".
export function horizonChoice(endYear: number, currentYear: number): string {
  const years = String(endYear - currentYear);
  return HORIZON_OPTIONS.some((o) => o.value === years && o.value !== "custom") ? years : "custom";
}

// The end year after picking a horizon; "custom" keeps the year.
export function endYearForChoice(choice: string, endYear: number, currentYear: number): number {
  return choice === "custom" ? endYear : currentYear + Number(choice);
}

// What is wrong with the year box's text as a year in digits, at once: "20.50", "-2050" or "٢٠٥٠"
// entered whole is refused in words, never read as another year.
export function yearTextProblem(text: string, currentYear: number): string | null {
  return wholeNumberProblem(text, "year", currentYear + DEFAULT_HORIZON_YEARS);
}

// The end year the year box's text stands for, or null while it holds no year (empty, 0, or a
// text that is no whole number in digits).
export function endYearFromText(text: string): number | null {
  if (yearTextProblem(text, 0) !== null) return null;
  const typed = parseInteger(text);
  return typed === null || typed === 0 ? null : typed;
}

// The program keeps the forecast's end within this many years from now.
export const MAX_HORIZON_YEARS = 100;

// The years the program takes: the forecast ends with January of the end year, so this year's
// would leave nothing to forecast; the range starts next year.
export function endYearRangeText(currentYear: number): string {
  return `Choose a year from ${currentYear + 1} to ${currentYear + MAX_HORIZON_YEARS}.`;
}

// Why the program would refuse `endYear` (none typed yet: null) as a sentence, or null when it
// takes it. The program refuses with the same sentence.
export function endYearProblem(endYear: number | null, currentYear: number): string | null {
  const ok = endYear !== null && endYear > currentYear && endYear <= currentYear + MAX_HORIZON_YEARS;
  return ok ? null : endYearRangeText(currentYear);
}

// True for the program's refusal of an end year, which belongs under the year box.
export function isEndYearRefusal(message: string): boolean {
  return /^Choose a year from \d+ to \d+\.$/.test(message);
}

// The settings row's end year, or the default horizon from this year. A year before next year
// (kept by an older version) counts as next year, as the forecast reads it.
export function storedEndYear(settings: Settings | null, currentYear: number): number {
  const year = settings?.projection_end_year;
  if (typeof year !== "number" || !Number.isFinite(year)) return currentYear + DEFAULT_HORIZON_YEARS;
  return Math.max(year, currentYear + 1);
}

const LONG_DATE = new Intl.DateTimeFormat("en-US", { month: "long", day: "numeric", year: "numeric" });

// "Last check: March 5, 2027. You have the newest version." (`host` names the product's website.)
export function lastCheckText(lastCheck: LastCheck | null | undefined, host: string): string {
  if (lastCheck === null || lastCheck === undefined) return "No check yet.";
  const [year = 0, month = 1, day = 1] = String(lastCheck.date).split("-").map(Number);
  const date = LONG_DATE.format(new Date(year, month - 1, day));
  const version = lastCheck.version ?? "";
  const outcomes = new Map([
    ["available", `Version ${version} is available at ${host}.`],
    ["skipped", `Version ${version} is available. You chose to skip it.`],
    ["newest", "You have the newest version."],
    ["no_answer", "No answer from the website."],
  ]);
  return `Last check: ${date}. ${outcomes.get(lastCheck.result) ?? ""}`;
}
