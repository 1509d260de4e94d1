// The page's one typed boundary to the native side: one method per command, built from a table.
// Inside the desktop program every method sends its command through the bridge; in a plain browser
// most methods fall back to REST-style requests on the loopback address, and the rest answer fixed
// values or fail. Every answer is decoded here, once.

import type { Bridge, JsonObject } from "./bridge";
import {
  closeCheckOf,
  incomeChangePreviewOf,
  listOf,
  monthViewOf,
  nothing,
  objectOf,
  projectionOf,
} from "./decode";
import type { HttpMethod, HttpRequest } from "./http";
import { path, withQuery } from "./http";
import type { Invoke } from "./invoke";
import type * as T from "./types";

type Id = T.Id;

// The same base address as the program's own (its build-time default for the website).
export const PRODUCT_WEBSITE = "https://tallyroost.app";

const PREVIEW_OUTSIDE = "preview needs the desktop app";

export interface ApiDeps {
  bridge: Bridge | null;
  invoke: Invoke;
  http: HttpRequest;
  openTab?: (url: string) => void;
}

interface Route {
  method: HttpMethod;
  path: string;
  body?: unknown;
}

// What a method does outside the desktop program.
type Fallback<A extends unknown[], R> =
  | { rest: (...a: A) => Route }
  | { local: (deps: Required<ApiDeps>, ...a: A) => R }
  | { fail: string }
  // Desktop only: fails like any command without the bridge.
  | null;

export interface CommandDef<A extends unknown[], R> {
  command: string;
  // The argument object: the positional arguments under these names (absent ones as null), or
  // built by a function where a key is left out or defaulted.
  args: readonly string[] | ((...a: A) => JsonObject);
  decode: (answer: unknown) => R;
  fallback: Fallback<A, R>;
}

function def<A extends unknown[], R>(
  command: string,
  args: CommandDef<A, R>["args"],
  decode: (answer: unknown) => R,
  fallback: Fallback<A, R>,
): CommandDef<A, R> {
  return { command, args, decode, fallback };
}

const GET = (p: string): Route => ({ method: "GET", path: p });
const DELETE = (p: string): Route => ({ method: "DELETE", path: p });
const POST = (p: string, body?: unknown): Route => ({ method: "POST", path: p, body });
const PATCH = (p: string, body: unknown): Route => ({ method: "PATCH", path: p, body });
const PUT = (p: string, body: unknown): Route => ({ method: "PUT", path: p, body });

const rest = <A extends unknown[]>(route: (...a: A) => Route) => ({ rest: route });
const fail = (message: string) => ({ fail: message });
const answer = <A extends unknown[], R>(value: (deps: Required<ApiDeps>, ...a: A) => R) => ({ local: value });

const list = listOf;
const object = objectOf;

function completionPath(eventType: string, eventId: Id, month: string | null | undefined): string {
  return withQuery("/this_month/complete", { event_type: eventType, event_id: eventId, month });
}

function monthArg(month: string | null | undefined): JsonObject {
  return month == null ? {} : { month };
}

// prettier-ignore
export const COMMANDS = {
  // Settings and the program.
  getSettings: def<[], T.Settings | null>("get_settings", [], object, rest(() => GET("/settings"))),
  updateSettings: def<[body: T.SettingsBody], T.Settings | null>("update_settings", ["body"], object, rest((b) => PATCH("/settings", b))),
  getAppPrefs: def<[], T.AppPrefsView | null>("get_app_prefs", [], object, answer(() => ({ update_check: false, current_version: "dev" }))),
  setUpdateCheck: def<[enabled: boolean], T.AppPrefsView | null>("set_update_check", ["enabled"], object, answer(nothing)),
  skipUpdateVersion: def<[version: string], null>("skip_update_version", ["version"], nothing, answer(nothing)),
  checkForUpdate: def<[manual?: boolean], T.UpdateAnswer | null>("check_for_update", (manual = false) => ({ manual }), object, answer(nothing)),
  openWebsite: def<[], null>("open_website", [], nothing, answer((deps) => { deps.openTab(PRODUCT_WEBSITE); return null; })),
  openDownload: def<[version: string], null>("open_download", ["version"], nothing, fail("no download outside the app")),
  quitApp: def<[], null>("quit_app", [], nothing, answer(nothing)),
  startupState: def<[], T.StartupState | null>("startup_state", [], object, answer(() => ({ blocked: false }))),
  startupRetry: def<[], T.StartupState | null>("startup_retry", [], object, null),
  startupCloseOther: def<[], T.StartupState | null>("startup_close_other", [], object, null),
  startupQuit: def<[], null>("startup_quit", [], nothing, null),

  // Accounts.
  listAccounts: def<[], T.Account[]>("list_accounts", [], list, rest(() => GET("/accounts"))),
  createAccount: def<[body: T.AccountBody], T.Account | null>("create_account", ["body"], object, rest((b) => POST("/accounts", b))),
  updateAccount: def<[accountId: Id, body: T.AccountBody], T.Account | null>("update_account", ["accountId", "body"], object, rest((id, b) => PATCH(path`/accounts/${id}`, b))),
  deleteAccount: def<[accountId: Id], null>("delete_account", ["accountId"], nothing, rest((id) => DELETE(path`/accounts/${id}`))),
  updateBalance: def<[accountId: Id, body: T.BalanceBody], T.Account | null>("update_balance", ["accountId", "body"], object, rest((id, b) => PUT(path`/accounts/${id}/balance`, b))),
  closeAccountCheck: def<[accountId: Id], T.CloseAccountCheck | null>("close_account_check", ["accountId"], closeCheckOf, null),
  closeAccount: def<[accountId: Id], T.CloseAccountCheck | null>("close_account", ["accountId"], closeCheckOf, null),
  reopenAccount: def<[accountId: Id], T.Account | null>("reopen_account", ["accountId"], object, null),
  listClosedAccounts: def<[], T.Account[]>("list_closed_accounts", [], list, null),
  getStatementWindow: def<[accountId: Id], T.StatementWindowAnswer | null>("get_statement_window", ["accountId"], object, rest((id) => GET(path`/accounts/${id}/statement_window`))),
  setStatementWindow: def<[accountId: Id, body: T.StatementWindowBody], T.StatementWindowAnswer | null>("set_statement_window", ["accountId", "body"], object, rest((id, b) => POST(path`/accounts/${id}/statement_window`, b))),
  ccSetMode: def<[accountId: Id, body: T.CardModeBody], T.Account | null>("cc_set_mode", ["accountId", "body"], object, rest((id, b) => PATCH(path`/accounts/${id}/cc_mode`, b))),

  // Scenarios and switches.
  listScenarios: def<[], T.Scenario[]>("list_scenarios", [], list, rest(() => GET("/scenarios"))),
  createScenario: def<[body: T.ScenarioBody], T.Scenario | null>("create_scenario", ["body"], object, rest((b) => POST("/scenarios", b))),
  updateScenario: def<[scenarioId: Id, body: T.ScenarioBody], T.Scenario | null>("update_scenario", ["scenarioId", "body"], object, rest((id, b) => PATCH(path`/scenarios/${id}`, b))),
  deleteScenario: def<[scenarioId: Id], null>("delete_scenario", ["scenarioId"], nothing, rest((id) => DELETE(path`/scenarios/${id}`))),
  listSwitches: def<[sandboxId?: Id | null], T.ScenarioSwitch[]>("list_switches", ["sandboxId"], list, rest((s) => GET(withQuery("/scenario_switches", { sandbox_id: s })))),
  createSwitch: def<[body: T.ScenarioSwitchBody], T.ScenarioSwitch | null>("create_scenario_switch", ["body"], object, rest((b) => POST("/scenario_switches", b))),
  updateSwitch: def<[switchId: Id, body: T.ScenarioSwitchBody], T.ScenarioSwitch | null>("update_scenario_switch", ["switchId", "body"], object, rest((id, b) => PATCH(path`/scenario_switches/${id}`, b))),
  deleteSwitch: def<[switchId: Id], null>("delete_scenario_switch", ["switchId"], nothing, rest((id) => DELETE(path`/scenario_switches/${id}`))),

  // Income.
  listAllIncomeStreams: def<[], T.IncomeStream[]>("list_income_streams", [], list, rest(() => GET("/income_streams"))),
  listIncomeStreams: def<[scenarioId: Id], T.IncomeStream[]>("list_scenario_income_streams", ["scenarioId"], list, rest((id) => GET(path`/scenarios/${id}/income_streams`))),
  createIncomeStream: def<[body: T.IncomeStreamBody], T.IncomeStream | null>("create_income_stream", ["body"], object, rest((b) => POST("/income_streams", b))),
  updateIncomeStream: def<[streamId: Id, body: T.IncomeStreamBody], T.IncomeStream | null>("update_income_stream", ["streamId", "body"], object, rest((id, b) => PATCH(path`/income_streams/${id}`, b))),
  deleteIncomeStream: def<[streamId: Id], null>("delete_income_stream", ["streamId"], nothing, rest((id) => DELETE(path`/income_streams/${id}`))),
  listAdjustments: def<[streamId: Id], T.IncomeAdjustment[]>("list_adjustments", ["streamId"], list, rest((id) => GET(path`/income_streams/${id}/adjustments`))),
  createAdjustment: def<[body: T.IncomeAdjustmentBody], T.IncomeAdjustment | null>("create_income_adjustment", ["body"], object, rest((b) => POST("/income_adjustments", b))),
  updateAdjustment: def<[adjId: Id, body: T.IncomeAdjustmentBody], T.IncomeAdjustment | null>("update_income_adjustment", ["adjId", "body"], object, rest((id, b) => PATCH(path`/income_adjustments/${id}`, b))),
  deleteAdjustment: def<[adjId: Id], null>("delete_income_adjustment", ["adjId"], nothing, rest((id) => DELETE(path`/income_adjustments/${id}`))),
  previewIncomeChange: def<[body: T.IncomeChangeBody], T.IncomeChangePreview | null>("preview_income_change", ["body"], incomeChangePreviewOf, fail(PREVIEW_OUTSIDE)),

  // Bills, spending, seasonal overrides and the amount schedule.
  listBills: def<[], T.Bill[]>("list_bills", [], list, rest(() => GET("/bills"))),
  createBill: def<[body: T.BillBody], T.Bill | null>("create_bill", ["body"], object, rest((b) => POST("/bills", b))),
  updateBill: def<[billId: Id, body: T.BillBody], T.Bill | null>("update_bill", ["billId", "body"], object, rest((id, b) => PATCH(path`/bills/${id}`, b))),
  deleteBill: def<[billId: Id], null>("delete_bill", ["billId"], nothing, rest((id) => DELETE(path`/bills/${id}`))),
  toggleBillLock: def<[billId: Id], T.Bill | null>("toggle_bill_lock", ["billId"], object, rest((id) => POST(path`/bills/${id}/toggle_lock`))),
  listSpending: def<[billId: Id, month: string], T.SpendingEntry[]>("list_spending", ["billId", "month"], list, rest((id, month) => GET(withQuery(path`/bills/${id}/spending`, { month })))),
  createSpending: def<[billId: Id, body: T.SpendingBody], T.SpendingEntry | null>("create_spending", ["billId", "body"], object, rest((id, b) => POST(path`/bills/${id}/spending`, b))),
  deleteSpending: def<[billId: Id, entryId: Id], null>("delete_spending", ["billId", "entryId"], nothing, rest((id, e) => DELETE(path`/bills/${id}/spending/${e}`))),
  listOverrides: def<[billId: Id], T.BillOverride[]>("list_overrides", ["billId"], list, rest((id) => GET(path`/bills/${id}/overrides`))),
  upsertOverride: def<[billId: Id, monthNumber: number, body: T.OverrideBody], T.BillOverride | null>("upsert_bill_override", ["billId", "monthNumber", "body"], object, rest((id, m, b) => PUT(path`/bills/${id}/overrides/${m}`, b))),
  deleteOverride: def<[billId: Id, monthNumber: number], null>("delete_bill_override", ["billId", "monthNumber"], nothing, rest((id, m) => DELETE(path`/bills/${id}/overrides/${m}`))),
  getAllBillSchedules: def<[], T.ScheduleEntry[]>("get_all_bill_schedules", [], list, rest(() => GET("/bill_schedule/all"))),
  createScheduleEntry: def<[body: T.ScheduleEntryBody], T.ScheduleEntry | null>("create_bill_schedule", ["body"], object, rest((b) => POST("/bill_schedule", b))),
  updateScheduleEntry: def<[entryId: Id, body: T.ScheduleEntryBody], T.ScheduleEntry | null>("update_bill_schedule", ["entryId", "body"], object, rest((id, b) => PATCH(path`/bill_schedule/${id}`, b))),
  deleteScheduleEntry: def<[entryId: Id], null>("delete_bill_schedule", ["entryId"], nothing, rest((id) => DELETE(path`/bill_schedule/${id}`))),
  setMonthOverride: def<[body: T.MonthOverrideBody], T.ScheduleEntry | null>("set_month_override", ["body"], object, rest((b) => POST("/bill_schedule/month_override", b))),
  setBillUsualAmount: def<[body: T.UsualAmountBody], T.BillOverride | null>("set_bill_usual_amount", ["body"], object, fail("needs the desktop app")),
  previewBillChange: def<[body: T.BillChangeBody], T.BillChangePreview | null>("preview_bill_change", ["body"], object, fail(PREVIEW_OUTSIDE)),

  // One-time items.
  listOneTimeIncome: def<[sandboxId?: Id | null], T.OneTimeIncome[]>("list_one_time_income", ["sandboxId"], list, rest((s) => GET(withQuery("/one_time_income", { sandbox_id: s })))),
  createOneTimeIncome: def<[body: T.OneTimeIncomeBody], T.OneTimeIncome | null>("create_one_time_income", ["body"], object, rest((b) => POST("/one_time_income", b))),
  updateOneTimeIncome: def<[itemId: Id, body: T.OneTimeIncomeBody], T.OneTimeIncome | null>("update_one_time_income", ["itemId", "body"], object, rest((id, b) => PATCH(path`/one_time_income/${id}`, b))),
  deleteOneTimeIncome: def<[itemId: Id], null>("delete_one_time_income", ["itemId"], nothing, rest((id) => DELETE(path`/one_time_income/${id}`))),
  listOneTimeExpenses: def<[sandboxId?: Id | null], T.OneTimeExpense[]>("list_one_time_expenses", ["sandboxId"], list, rest((s) => GET(withQuery("/one_time_expenses", { sandbox_id: s })))),
  createOneTimeExpense: def<[body: T.OneTimeExpenseBody], T.OneTimeExpense | null>("create_one_time_expense", ["body"], object, rest((b) => POST("/one_time_expenses", b))),
  updateOneTimeExpense: def<[itemId: Id, body: T.OneTimeExpenseBody], T.OneTimeExpense | null>("update_one_time_expense", ["itemId", "body"], object, rest((id, b) => PATCH(path`/one_time_expenses/${id}`, b))),
  deleteOneTimeExpense: def<[itemId: Id], null>("delete_one_time_expense", ["itemId"], nothing, rest((id) => DELETE(path`/one_time_expenses/${id}`))),

  // Transfers (desktop only).
  listTransfers: def<[sandboxId?: Id | null], T.Transfer[]>("list_transfers", ["sandboxId"], list, null),
  createTransfer: def<[body: T.TransferBody], T.Transfer | null>("create_transfer", ["body"], object, null),
  updateTransfer: def<[itemId: Id, body: T.TransferBody], T.Transfer | null>("update_transfer", ["itemId", "body"], object, null),
  deleteTransfer: def<[itemId: Id], null>("delete_transfer", ["itemId"], nothing, null),
  setTransferChange: def<[body: T.TransferChangeBody], T.TransferChange | null>("set_transfer_change", ["body"], object, null),
  deleteTransferChange: def<[itemId: Id], null>("delete_transfer_change", ["itemId"], nothing, null),
  clearTransferMonth: def<[transferId: Id, month: string], null>("clear_transfer_month", ["transferId", "month"], nothing, null),
  previewTransfer: def<[body: T.TransferPreviewRequest], T.TransferPreview | null>("preview_transfer", ["body"], object, null),

  // Milestones and charts.
  listMilestones: def<[], T.Milestone[]>("list_milestones", [], list, rest(() => GET("/milestones"))),
  createMilestone: def<[body: T.MilestoneBody], T.Milestone | null>("create_milestone", ["body"], object, rest((b) => POST("/milestones", b))),
  updateMilestone: def<[milestoneId: Id, body: T.MilestoneBody], T.Milestone | null>("update_milestone", ["milestoneId", "body"], object, rest((id, b) => PATCH(path`/milestones/${id}`, b))),
  deleteMilestone: def<[milestoneId: Id], null>("delete_milestone", ["milestoneId"], nothing, rest((id) => DELETE(path`/milestones/${id}`))),
  createChart: def<[body: T.ChartBody], T.Saved | null>("create_chart", ["body"], object, rest((b) => POST("/charts", b))),
  updateChart: def<[chartId: Id, body: T.ChartBody], T.Saved | null>("update_chart", ["chartId", "body"], object, rest((id, b) => PATCH(path`/charts/${id}`, b))),
  deleteChart: def<[chartId: Id], null>("delete_chart", ["chartId"], nothing, rest((id) => DELETE(path`/charts/${id}`))),
  addChartSeries: def<[chartId: Id, body: T.ChartSeriesBody], T.Saved | null>("add_chart_series", ["chartId", "body"], object, rest((id, b) => POST(path`/charts/${id}/series`, b))),
  deleteChartSeries: def<[chartId: Id, seriesId: Id], null>("delete_chart_series", ["chartId", "seriesId"], nothing, rest((id, s) => DELETE(path`/charts/${id}/series/${s}`))),

  // Sandboxes and their items.
  listSandboxes: def<[], T.Sandbox[]>("list_sandboxes", [], list, rest(() => GET("/sandboxes"))),
  createSandbox: def<[body: T.SandboxBody], T.Sandbox | null>("create_sandbox", ["body"], object, rest((b) => POST("/sandboxes", b))),
  updateSandbox: def<[sandboxId: Id, body: T.SandboxBody], T.Sandbox | null>("update_sandbox", ["sandboxId", "body"], object, rest((id, b) => PATCH(path`/sandboxes/${id}`, b))),
  deleteSandbox: def<[sandboxId: Id], null>("delete_sandbox", ["sandboxId"], nothing, rest((id) => DELETE(path`/sandboxes/${id}`))),
  duplicateSandbox: def<[sandboxId: Id, body: T.SandboxBody], T.Sandbox | null>("duplicate_sandbox", ["sandboxId", "body"], object, rest((id, b) => POST(path`/sandboxes/${id}/duplicate`, b))),
  listSandboxStreams: def<[sandboxId: Id], T.IncomeStream[]>("list_sandbox_streams", ["sandboxId"], list, rest((id) => GET(path`/sandboxes/${id}/income_streams`))),
  createSandboxStream: def<[sandboxId: Id, body: T.SandboxStreamBody], T.IncomeStream | null>("create_sandbox_stream", ["sandboxId", "body"], object, rest((id, b) => POST(path`/sandboxes/${id}/income_streams`, b))),
  updateSandboxStream: def<[sandboxId: Id, streamId: Id, body: T.SandboxStreamBody], T.IncomeStream | null>("update_sandbox_stream", ["sandboxId", "streamId", "body"], object, rest((id, s, b) => PATCH(path`/sandboxes/${id}/income_streams/${s}`, b))),
  deleteSandboxStream: def<[sandboxId: Id, streamId: Id], null>("delete_sandbox_stream", ["sandboxId", "streamId"], nothing, rest((id, s) => DELETE(path`/sandboxes/${id}/income_streams/${s}`))),
  listSandboxCutoffs: def<[sandboxId: Id], T.SandboxCutoff[]>("list_sandbox_cutoffs", ["sandboxId"], list, rest((id) => GET(path`/sandboxes/${id}/cutoffs`))),
  createSandboxCutoff: def<[sandboxId: Id, body: T.SandboxCutoffBody], T.SandboxCutoff | null>("create_sandbox_cutoff", ["sandboxId", "body"], object, rest((id, b) => POST(path`/sandboxes/${id}/cutoffs`, b))),
  deleteSandboxCutoff: def<[sandboxId: Id, streamId: Id], null>("delete_sandbox_cutoff", ["sandboxId", "streamId"], nothing, rest((id, s) => DELETE(path`/sandboxes/${id}/cutoffs/${s}`))),
  listSandboxBillStops: def<[sandboxId: Id], T.SandboxBillStop[]>("list_sandbox_bill_stops", ["sandboxId"], list, rest((id) => GET(path`/sandboxes/${id}/bill_stops`))),
  createSandboxBillStop: def<[sandboxId: Id, body: T.SandboxBillStopBody], T.SandboxBillStop | null>("create_sandbox_bill_stop", ["sandboxId", "body"], object, rest((id, b) => POST(path`/sandboxes/${id}/bill_stops`, b))),
  deleteSandboxBillStop: def<[sandboxId: Id, billId: Id], null>("delete_sandbox_bill_stop", ["sandboxId", "billId"], nothing, rest((id, b) => DELETE(path`/sandboxes/${id}/bill_stops/${b}`))),
  listSandboxBills: def<[sandboxId: Id], T.Bill[]>("list_sandbox_bills", ["sandboxId"], list, rest((id) => GET(path`/sandboxes/${id}/bills`))),
  createSandboxBill: def<[sandboxId: Id, body: T.SandboxBillBody], T.Bill | null>("create_sandbox_bill", ["sandboxId", "body"], object, rest((id, b) => POST(path`/sandboxes/${id}/bills`, b))),
  updateSandboxBill: def<[sandboxId: Id, billId: Id, body: T.SandboxBillBody], T.Bill | null>("update_sandbox_bill", ["sandboxId", "billId", "body"], object, rest((id, b, body) => PATCH(path`/sandboxes/${id}/bills/${b}`, body))),
  deleteSandboxBill: def<[sandboxId: Id, billId: Id], null>("delete_sandbox_bill", ["sandboxId", "billId"], nothing, rest((id, b) => DELETE(path`/sandboxes/${id}/bills/${b}`))),

  // The projection, the month checklist and its ticks.
  runProjection: def<[req?: T.ProjectionRequest], T.Projection | null>("project", (req = {}) => ({ req }), projectionOf, rest((req = {}) => POST("/projection", req))),
  getThisMonth: def<[month?: string | null], T.MonthView | null>("this_month", monthArg, monthViewOf, rest((month) => GET(withQuery("/this_month", { month })))),
  markComplete: def<[eventType: T.CompletionEventType, eventId: Id, month?: string | null, occurrence?: number, amount?: number | null], T.Completion | null>(
    "mark_complete",
    (eventType, eventId, month, occurrence = 0, amount = null) => ({ eventType, eventId, ...monthArg(month), occurrence, amount }),
    object,
    rest((eventType, eventId, month) => POST(completionPath(eventType, eventId, month))),
  ),
  markIncomplete: def<[eventType: T.CompletionEventType, eventId: Id, month?: string | null, occurrence?: number], null>(
    "mark_incomplete",
    (eventType, eventId, month, occurrence = 0) => ({ eventType, eventId, ...monthArg(month), occurrence }),
    nothing,
    rest((eventType, eventId, month) => DELETE(completionPath(eventType, eventId, month))),
  ),

  // Previews and the card payoff plan.
  previewDelete: def<[body: T.DeletePreviewBody], T.DeletePreview | null>("preview_delete", ["body"], object, fail(PREVIEW_OUTSIDE)),
  previewStrategy: def<[body: T.StrategyBody], T.StrategyResult | null>("strategy_preview", ["body"], object, rest((b) => POST("/strategy/preview", b))),
  applyStrategy: def<[body: T.StrategyBody], T.StrategyResult | null>("strategy_apply", ["body"], object, rest((b) => POST("/strategy/apply", b))),
  clearStrategy: def<[], null>("strategy_clear", [], nothing, rest(() => DELETE("/strategy"))),
  getStrategyConfig: def<[], T.StrategyConfig | null>("get_strategy_config", [], object, rest(() => GET("/strategy"))),
} as const;

type Commands = typeof COMMANDS;

export type Api = {
  [K in keyof Commands]: Commands[K] extends CommandDef<infer A, infer R> ? (...a: A) => Promise<R> : never;
};

function argumentObject(
  args: readonly string[] | ((...a: never[]) => JsonObject),
  values: unknown[],
): JsonObject {
  if (typeof args === "function") return (args as (...a: unknown[]) => JsonObject)(...values);
  return Object.fromEntries(args.map((name, i) => [name, values[i] ?? null]));
}

function openInNewTab(url: string): void {
  window.open(url, "_blank", "noopener");
}

export function createApi({ bridge, invoke, http, openTab = openInNewTab }: ApiDeps): Api {
  const deps: Required<ApiDeps> = { bridge, invoke, http, openTab };
  const method =
    (entry: CommandDef<unknown[], unknown>) =>
    async (...values: unknown[]): Promise<unknown> => {
      if (bridge !== null || entry.fallback === null) {
        return entry.decode(await invoke(entry.command, argumentObject(entry.args, values)));
      }
      const fallback = entry.fallback;
      if ("fail" in fallback) throw new Error(fallback.fail);
      if ("local" in fallback) return fallback.local(deps, ...values);
      const route = fallback.rest(...values);
      return entry.decode(await http(route.method, route.path, route.body));
    };
  return Object.fromEntries(
    Object.entries(COMMANDS).map(([name, entry]) => [name, method(entry as CommandDef<unknown[], unknown>)]),
  ) as Api;
}
