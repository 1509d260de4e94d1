// The Events screen's rules as plain functions: year groups, milestone dates and checks, and the
// bodies the one-time item and milestone forms send.
import type {
  Milestone,
  MilestoneBody,
  OneTimeExpense,
  OneTimeExpenseBody,
  OneTimeIncome,
  OneTimeIncomeBody,
} from "../../api";
import { LABEL_MISSING } from "../../api/errors";
import {
  MONTH_SHORT,
  currentMonthStart,
  dateFaultText,
  formatMonthLong,
  fromMonthInput,
  parseAmount,
  toMonthInput,
} from "../../format";
import type { DateFault } from "../../format";

export type OneTimeType = "income" | "expense";
export type OneTimeRow = OneTimeIncome | OneTimeExpense;

// A one-time item with its kind, the row when it exists: income names the account it goes into,
// an expense the one it is paid from.
export type OneTimeItem =
  { type: "income"; row: OneTimeIncome | null } | { type: "expense"; row: OneTimeExpense | null };

export const MILESTONE_EMOJIS: readonly string[] = [
  "🎓",
  "💍",
  "🏖️",
  "🏠",
  "👶",
  "🚗",
  "✈️",
  "💼",
  "🎉",
  "🏋️",
  "📚",
  "🌅",
  "🌸",
  "🌾",
];

// The longest emoji text the milestone form takes, in characters as seen (a joined emoji is one):
// room for a few emoji, no sentences.
export const EMOJI_MAX_LENGTH = 10;

// --- Year groups ---

export interface YearGroup<T> {
  year: string;
  rows: T[];
}

interface Dated {
  planned_month?: string | null;
  planned_date?: string | null;
}

export function yearOf(row: Dated, currentMonth = currentMonthStart()): string {
  return (row.planned_month || row.planned_date || currentMonth).slice(0, 4);
}

// Rows by year, the years ascending, each keeping the rows' order.
export function yearGroups<T extends Dated>(
  rows: readonly T[],
  currentMonth = currentMonthStart(),
): YearGroup<T>[] {
  const byYear = new Map<string, T[]>();
  for (const row of rows) {
    const year = yearOf(row, currentMonth);
    const list = byYear.get(year);
    if (list) list.push(row);
    else byYear.set(year, [row]);
  }
  return [...byYear.entries()]
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
    .map(([year, list]) => ({ year, rows: list }));
}

export function eventCountText(count: number): string {
  return `${count} event${count === 1 ? "" : "s"}`;
}

// --- Milestones ---

// "Mar 5, 2027", written from the text itself: no time zone moves the day, and a year before 100
// stays that year; without a day, the month as every table shows it ("March 2027").
export function milestoneDateText(milestone: Pick<Milestone, "planned_date" | "planned_month">): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(milestone.planned_date ?? "");
  const month = Number(match?.[2]);
  if (match && month >= 1 && month <= 12) {
    return `${MONTH_SHORT[month - 1]} ${Number(match[3])}, ${Number(match[1])}`;
  }
  return formatMonthLong(milestone.planned_month);
}

// The years a milestone may be dated in: those the charts can show, from 1900 through the year
// of the forecast's last month ("YYYY-MM-01").
export interface MilestoneYears {
  first: number;
  last: number;
}

export const FIRST_MILESTONE_YEAR = 1900;

export function milestoneYears(lastForecastMonth: string): MilestoneYears {
  return { first: FIRST_MILESTONE_YEAR, last: Number(lastForecastMonth.slice(0, 4)) };
}

// The date field's own refusal: a date outside those years, unless it is the one already stored,
// which stays as it is until it is changed. An empty date is refused on save instead.
export function milestoneDateProblem(
  date: string,
  years: MilestoneYears,
  stored: string | null | undefined,
): string | null {
  if (date === "" || date === stored) return null;
  const year = /^(\d{4})-\d{2}-\d{2}$/.exec(date)?.[1];
  if (year !== undefined && Number(year) >= years.first && Number(year) <= years.last) return null;
  return `Choose a date from ${years.first} to ${years.last}.`;
}

export interface MilestoneFormState {
  label: string;
  planned_date: string;
  emoji: string;
  notes: string;
  sandbox_session_id: string;
}

export function initialMilestoneForm(initial: Milestone | null): MilestoneFormState {
  return {
    label: initial?.label ?? "",
    planned_date: initial?.planned_date ?? "",
    emoji: initial?.emoji ?? "",
    notes: initial?.notes ?? "",
    sandbox_session_id:
      initial?.sandbox_session_id === null || initial?.sandbox_session_id === undefined
        ? ""
        : String(initial.sandbox_session_id),
  };
}

// What keeps a milestone from being sent, in the order the form checks it, or null. `dateFault`
// says why a typed date holds no date, so that what the field shows is not taken for nothing.
export function milestoneProblem(
  state: MilestoneFormState,
  dateFault: DateFault | null = null,
): string | null {
  if (state.label.trim() === "") return LABEL_MISSING;
  if (state.planned_date === "") {
    return dateFault === null ? "Choose a date in the Date field." : dateFaultText(dateFault, "Date");
  }
  return null;
}

export function milestoneBody(state: MilestoneFormState): MilestoneBody {
  return {
    label: state.label.trim(),
    planned_date: state.planned_date,
    planned_month: `${state.planned_date.slice(0, 7)}-01`,
    emoji: state.emoji === "" ? null : state.emoji,
    notes: state.notes === "" ? null : state.notes,
    sandbox_session_id: state.sandbox_session_id === "" ? null : Number(state.sandbox_session_id),
  };
}

export const MILESTONE_PLACE_KEPT_HINT =
  "A milestone saved for a Harvest sandbox can move to another sandbox but not back to the Dashboard.";

// Clicking the chosen emoji clears it; any other one is chosen.
export function toggledEmoji(current: string, clicked: string): string {
  return current === clicked ? "" : clicked;
}

// --- One-time items ---

export interface OneTimeFormState {
  label: string;
  amount: string;
  planned_month: string;
  account_id: string;
  notes: string;
  sandbox_session_id: string;
}

function accountIdOf(item: OneTimeItem): number | null | undefined {
  return item.type === "income" ? item.row?.deposit_account_id : item.row?.pay_from_account_id;
}

function idText(id: number | null | undefined): string {
  return id === null || id === undefined ? "" : String(id);
}

export function initialOneTimeForm(item: OneTimeItem, currentMonth = currentMonthStart()): OneTimeFormState {
  const initial = item.row;
  return {
    label: initial?.label ?? "",
    amount:
      initial === null || initial.amount === null || initial.amount === undefined
        ? ""
        : String(initial.amount),
    planned_month: toMonthInput(initial === null ? currentMonth : initial.planned_month),
    account_id: idText(accountIdOf(item)),
    notes: initial?.notes ?? "",
    sandbox_session_id: initial === null ? "" : idText(initial.sandbox_session_id),
  };
}

export type OneTimeBody = OneTimeIncomeBody | OneTimeExpenseBody;

export const ONE_TIME_ACCOUNT_KEPT_HINT =
  "Once saved, the account can be changed to another but not back to the default account.";

export function oneTimeBody(type: OneTimeType, state: OneTimeFormState): OneTimeBody {
  const account = state.account_id === "" ? null : Number(state.account_id);
  return {
    label: state.label,
    amount: parseAmount(state.amount),
    planned_month: fromMonthInput(state.planned_month),
    ...(type === "income" ? { deposit_account_id: account } : { pay_from_account_id: account }),
    notes: state.notes === "" ? null : state.notes,
    sandbox_session_id: state.sandbox_session_id === "" ? null : Number(state.sandbox_session_id),
  };
}

// What an event's row buttons name it: its label and when, as its row shows them ("Tax refund —
// April 2027").
export function eventRowName(label: string | null | undefined, when: string): string {
  return `${label ?? ""} — ${when}`;
}
