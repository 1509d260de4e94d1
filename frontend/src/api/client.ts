// The page's one typed boundary to the native side: one method per command. Inside the desktop
// program every method sends its command through the bridge; in a plain browser most methods fall
// back to REST-style requests on the loopback address, and the rest answer fixed values or fail.

import type { Bridge, JsonObject } from "./bridge";
import type { HttpRequest } from "./http";
import { path, withQuery } from "./http";
import type { Invoke } from "./invoke";
import type { AppPrefsView, Id, StartupState } from "./types";

// The same base address as the program's own (its build-time default for the website).
export const PRODUCT_WEBSITE = "https://tallyroost.app";

const PREVIEW_OUTSIDE = "preview needs the desktop app";

export interface ApiDeps {
  bridge: Bridge | null;
  invoke: Invoke;
  http: HttpRequest;
  openTab?: (url: string) => void;
}

function answerNull(): Promise<null> {
  return Promise.resolve(null);
}

function failWith(message: string): () => Promise<never> {
  return () => Promise.reject(new Error(message));
}

function completionPath(eventType: string, eventId: Id, month: string | null | undefined): string {
  return withQuery("/this_month/complete", { event_type: eventType, event_id: eventId, month });
}

function openInNewTab(url: string): void {
  window.open(url, "_blank", "noopener");
}

export function createApi({ bridge, invoke, http, openTab = openInNewTab }: ApiDeps) {
  const hasBridge = bridge !== null;
  function desktopOr<T>(command: string, args: JsonObject, fallback: () => Promise<T>): Promise<T> {
    return hasBridge ? (invoke(command, args) as Promise<T>) : fallback();
  }

  return {
    getSettings: () => desktopOr("get_settings", {}, () => http("GET", "/settings")),
    updateSettings: (body: JsonObject) =>
      desktopOr("update_settings", { body }, () => http("PATCH", "/settings", body)),
    getAppPrefs: (): Promise<AppPrefsView> =>
      desktopOr("get_app_prefs", {}, async (): Promise<AppPrefsView> => ({
        update_check: false,
        current_version: "dev",
      })),
    setUpdateCheck: (enabled: boolean) => desktopOr("set_update_check", { enabled }, answerNull),
    skipUpdateVersion: (version: string) => desktopOr("skip_update_version", { version }, answerNull),
    checkForUpdate: (manual = false) => desktopOr("check_for_update", { manual }, answerNull),
    openWebsite: () =>
      desktopOr("open_website", {}, async () => {
        openTab(PRODUCT_WEBSITE);
        return null;
      }),
    openDownload: (version: string) =>
      desktopOr("open_download", { version }, failWith("no download outside the app")),
    quitApp: () => desktopOr("quit_app", {}, answerNull),
    startupState: (): Promise<StartupState> =>
      desktopOr("startup_state", {}, async (): Promise<StartupState> => ({ blocked: false })),
    startupRetry: () => invoke("startup_retry", {}),
    startupCloseOther: () => invoke("startup_close_other", {}),
    startupQuit: () => invoke("startup_quit", {}),
    listAccounts: () => desktopOr("list_accounts", {}, () => http("GET", "/accounts")),
    createAccount: (body: JsonObject) =>
      desktopOr("create_account", { body }, () => http("POST", "/accounts", body)),
    updateAccount: (accountId: Id, body: JsonObject) =>
      desktopOr("update_account", { accountId, body }, () =>
        http("PATCH", path`/accounts/${accountId}`, body),
      ),
    deleteAccount: (accountId: Id) =>
      desktopOr("delete_account", { accountId }, () => http("DELETE", path`/accounts/${accountId}`)),
    updateBalance: (accountId: Id, body: JsonObject) =>
      desktopOr("update_balance", { accountId, body }, () =>
        http("PUT", path`/accounts/${accountId}/balance`, body),
      ),
    closeAccountCheck: (accountId: Id) => invoke("close_account_check", { accountId }),
    closeAccount: (accountId: Id) => invoke("close_account", { accountId }),
    reopenAccount: (accountId: Id) => invoke("reopen_account", { accountId }),
    listClosedAccounts: () => invoke("list_closed_accounts", {}),
    listScenarios: () => desktopOr("list_scenarios", {}, () => http("GET", "/scenarios")),
    createScenario: (body: JsonObject) =>
      desktopOr("create_scenario", { body }, () => http("POST", "/scenarios", body)),
    updateScenario: (scenarioId: Id, body: JsonObject) =>
      desktopOr("update_scenario", { scenarioId, body }, () =>
        http("PATCH", path`/scenarios/${scenarioId}`, body),
      ),
    deleteScenario: (scenarioId: Id) =>
      desktopOr("delete_scenario", { scenarioId }, () => http("DELETE", path`/scenarios/${scenarioId}`)),
    listAllIncomeStreams: () => desktopOr("list_income_streams", {}, () => http("GET", "/income_streams")),
    listIncomeStreams: (scenarioId: Id) =>
      desktopOr("list_scenario_income_streams", { scenarioId }, () =>
        http("GET", path`/scenarios/${scenarioId}/income_streams`),
      ),
    createIncomeStream: (body: JsonObject) =>
      desktopOr("create_income_stream", { body }, () => http("POST", "/income_streams", body)),
    updateIncomeStream: (streamId: Id, body: JsonObject) =>
      desktopOr("update_income_stream", { streamId, body }, () =>
        http("PATCH", path`/income_streams/${streamId}`, body),
      ),
    deleteIncomeStream: (streamId: Id) =>
      desktopOr("delete_income_stream", { streamId }, () =>
        http("DELETE", path`/income_streams/${streamId}`),
      ),
    listAdjustments: (streamId: Id) =>
      desktopOr("list_adjustments", { streamId }, () =>
        http("GET", path`/income_streams/${streamId}/adjustments`),
      ),
    createAdjustment: (body: JsonObject) =>
      desktopOr("create_income_adjustment", { body }, () => http("POST", "/income_adjustments", body)),
    updateAdjustment: (adjId: Id, body: JsonObject) =>
      desktopOr("update_income_adjustment", { adjId, body }, () =>
        http("PATCH", path`/income_adjustments/${adjId}`, body),
      ),
    previewIncomeChange: (body: JsonObject) =>
      desktopOr("preview_income_change", { body }, failWith(PREVIEW_OUTSIDE)),
    deleteAdjustment: (adjId: Id) =>
      desktopOr("delete_income_adjustment", { adjId }, () =>
        http("DELETE", path`/income_adjustments/${adjId}`),
      ),
    listSwitches: (sandboxId?: Id | null) =>
      desktopOr("list_switches", { sandboxId: sandboxId ?? null }, () =>
        http("GET", withQuery("/scenario_switches", { sandbox_id: sandboxId })),
      ),
    createSwitch: (body: JsonObject) =>
      desktopOr("create_scenario_switch", { body }, () => http("POST", "/scenario_switches", body)),
    updateSwitch: (switchId: Id, body: JsonObject) =>
      desktopOr("update_scenario_switch", { switchId, body }, () =>
        http("PATCH", path`/scenario_switches/${switchId}`, body),
      ),
    deleteSwitch: (switchId: Id) =>
      desktopOr("delete_scenario_switch", { switchId }, () =>
        http("DELETE", path`/scenario_switches/${switchId}`),
      ),
    listBills: () => desktopOr("list_bills", {}, () => http("GET", "/bills")),
    createBill: (body: JsonObject) => desktopOr("create_bill", { body }, () => http("POST", "/bills", body)),
    updateBill: (billId: Id, body: JsonObject) =>
      desktopOr("update_bill", { billId, body }, () => http("PATCH", path`/bills/${billId}`, body)),
    deleteBill: (billId: Id) =>
      desktopOr("delete_bill", { billId }, () => http("DELETE", path`/bills/${billId}`)),
    getStatementWindow: (accountId: Id) =>
      desktopOr("get_statement_window", { accountId }, () =>
        http("GET", path`/accounts/${accountId}/statement_window`),
      ),
    setStatementWindow: (accountId: Id, body: JsonObject) =>
      desktopOr("set_statement_window", { accountId, body }, () =>
        http("POST", path`/accounts/${accountId}/statement_window`, body),
      ),
    toggleBillLock: (billId: Id) =>
      desktopOr("toggle_bill_lock", { billId }, () => http("POST", path`/bills/${billId}/toggle_lock`)),
    listSpending: (billId: Id, month: string) =>
      desktopOr("list_spending", { billId, month }, () =>
        http("GET", withQuery(path`/bills/${billId}/spending`, { month })),
      ),
    createSpending: (billId: Id, body: JsonObject) =>
      desktopOr("create_spending", { billId, body }, () =>
        http("POST", path`/bills/${billId}/spending`, body),
      ),
    deleteSpending: (billId: Id, entryId: Id) =>
      desktopOr("delete_spending", { billId, entryId }, () =>
        http("DELETE", path`/bills/${billId}/spending/${entryId}`),
      ),
    listOverrides: (billId: Id) =>
      desktopOr("list_overrides", { billId }, () => http("GET", path`/bills/${billId}/overrides`)),
    upsertOverride: (billId: Id, monthNumber: Id, body: JsonObject) =>
      desktopOr("upsert_bill_override", { billId, monthNumber, body }, () =>
        http("PUT", path`/bills/${billId}/overrides/${monthNumber}`, body),
      ),
    deleteOverride: (billId: Id, monthNumber: Id) =>
      desktopOr("delete_bill_override", { billId, monthNumber }, () =>
        http("DELETE", path`/bills/${billId}/overrides/${monthNumber}`),
      ),
    listOneTimeIncome: (sandboxId?: Id | null) =>
      desktopOr("list_one_time_income", { sandboxId: sandboxId ?? null }, () =>
        http("GET", withQuery("/one_time_income", { sandbox_id: sandboxId })),
      ),
    createOneTimeIncome: (body: JsonObject) =>
      desktopOr("create_one_time_income", { body }, () => http("POST", "/one_time_income", body)),
    updateOneTimeIncome: (itemId: Id, body: JsonObject) =>
      desktopOr("update_one_time_income", { itemId, body }, () =>
        http("PATCH", path`/one_time_income/${itemId}`, body),
      ),
    deleteOneTimeIncome: (itemId: Id) =>
      desktopOr("delete_one_time_income", { itemId }, () => http("DELETE", path`/one_time_income/${itemId}`)),
    listOneTimeExpenses: (sandboxId?: Id | null) =>
      desktopOr("list_one_time_expenses", { sandboxId: sandboxId ?? null }, () =>
        http("GET", withQuery("/one_time_expenses", { sandbox_id: sandboxId })),
      ),
    createOneTimeExpense: (body: JsonObject) =>
      desktopOr("create_one_time_expense", { body }, () => http("POST", "/one_time_expenses", body)),
    updateOneTimeExpense: (itemId: Id, body: JsonObject) =>
      desktopOr("update_one_time_expense", { itemId, body }, () =>
        http("PATCH", path`/one_time_expenses/${itemId}`, body),
      ),
    deleteOneTimeExpense: (itemId: Id) =>
      desktopOr("delete_one_time_expense", { itemId }, () =>
        http("DELETE", path`/one_time_expenses/${itemId}`),
      ),
    listTransfers: (sandboxId?: Id | null) => invoke("list_transfers", { sandboxId: sandboxId ?? null }),
    createTransfer: (body: JsonObject) => invoke("create_transfer", { body }),
    updateTransfer: (itemId: Id, body: JsonObject) => invoke("update_transfer", { itemId, body }),
    deleteTransfer: (itemId: Id) => invoke("delete_transfer", { itemId }),
    setTransferChange: (body: JsonObject) => invoke("set_transfer_change", { body }),
    deleteTransferChange: (itemId: Id) => invoke("delete_transfer_change", { itemId }),
    clearTransferMonth: (transferId: Id, month: string) =>
      invoke("clear_transfer_month", { transferId, month }),
    previewTransfer: (body: JsonObject) => invoke("preview_transfer", { body }),
    listMilestones: () => desktopOr("list_milestones", {}, () => http("GET", "/milestones")),
    createMilestone: (body: JsonObject) =>
      desktopOr("create_milestone", { body }, () => http("POST", "/milestones", body)),
    updateMilestone: (milestoneId: Id, body: JsonObject) =>
      desktopOr("update_milestone", { milestoneId, body }, () =>
        http("PATCH", path`/milestones/${milestoneId}`, body),
      ),
    deleteMilestone: (milestoneId: Id) =>
      desktopOr("delete_milestone", { milestoneId }, () => http("DELETE", path`/milestones/${milestoneId}`)),
    listSandboxes: () => desktopOr("list_sandboxes", {}, () => http("GET", "/sandboxes")),
    createSandbox: (body: JsonObject) =>
      desktopOr("create_sandbox", { body }, () => http("POST", "/sandboxes", body)),
    updateSandbox: (sandboxId: Id, body: JsonObject) =>
      desktopOr("update_sandbox", { sandboxId, body }, () =>
        http("PATCH", path`/sandboxes/${sandboxId}`, body),
      ),
    deleteSandbox: (sandboxId: Id) =>
      desktopOr("delete_sandbox", { sandboxId }, () => http("DELETE", path`/sandboxes/${sandboxId}`)),
    duplicateSandbox: (sandboxId: Id, body: JsonObject) =>
      desktopOr("duplicate_sandbox", { sandboxId, body }, () =>
        http("POST", path`/sandboxes/${sandboxId}/duplicate`, body),
      ),
    listSandboxStreams: (sandboxId: Id) =>
      desktopOr("list_sandbox_streams", { sandboxId }, () =>
        http("GET", path`/sandboxes/${sandboxId}/income_streams`),
      ),
    createSandboxStream: (sandboxId: Id, body: JsonObject) =>
      desktopOr("create_sandbox_stream", { sandboxId, body }, () =>
        http("POST", path`/sandboxes/${sandboxId}/income_streams`, body),
      ),
    updateSandboxStream: (sandboxId: Id, streamId: Id, body: JsonObject) =>
      desktopOr("update_sandbox_stream", { sandboxId, streamId, body }, () =>
        http("PATCH", path`/sandboxes/${sandboxId}/income_streams/${streamId}`, body),
      ),
    deleteSandboxStream: (sandboxId: Id, streamId: Id) =>
      desktopOr("delete_sandbox_stream", { sandboxId, streamId }, () =>
        http("DELETE", path`/sandboxes/${sandboxId}/income_streams/${streamId}`),
      ),
    listSandboxCutoffs: (sandboxId: Id) =>
      desktopOr("list_sandbox_cutoffs", { sandboxId }, () =>
        http("GET", path`/sandboxes/${sandboxId}/cutoffs`),
      ),
    createSandboxCutoff: (sandboxId: Id, body: JsonObject) =>
      desktopOr("create_sandbox_cutoff", { sandboxId, body }, () =>
        http("POST", path`/sandboxes/${sandboxId}/cutoffs`, body),
      ),
    deleteSandboxCutoff: (sandboxId: Id, streamId: Id) =>
      desktopOr("delete_sandbox_cutoff", { sandboxId, streamId }, () =>
        http("DELETE", path`/sandboxes/${sandboxId}/cutoffs/${streamId}`),
      ),
    listSandboxBillStops: (sandboxId: Id) =>
      desktopOr("list_sandbox_bill_stops", { sandboxId }, () =>
        http("GET", path`/sandboxes/${sandboxId}/bill_stops`),
      ),
    createSandboxBillStop: (sandboxId: Id, body: JsonObject) =>
      desktopOr("create_sandbox_bill_stop", { sandboxId, body }, () =>
        http("POST", path`/sandboxes/${sandboxId}/bill_stops`, body),
      ),
    deleteSandboxBillStop: (sandboxId: Id, billId: Id) =>
      desktopOr("delete_sandbox_bill_stop", { sandboxId, billId }, () =>
        http("DELETE", path`/sandboxes/${sandboxId}/bill_stops/${billId}`),
      ),
    listSandboxBills: (sandboxId: Id) =>
      desktopOr("list_sandbox_bills", { sandboxId }, () => http("GET", path`/sandboxes/${sandboxId}/bills`)),
    createSandboxBill: (sandboxId: Id, body: JsonObject) =>
      desktopOr("create_sandbox_bill", { sandboxId, body }, () =>
        http("POST", path`/sandboxes/${sandboxId}/bills`, body),
      ),
    updateSandboxBill: (sandboxId: Id, billId: Id, body: JsonObject) =>
      desktopOr("update_sandbox_bill", { sandboxId, billId, body }, () =>
        http("PATCH", path`/sandboxes/${sandboxId}/bills/${billId}`, body),
      ),
    deleteSandboxBill: (sandboxId: Id, billId: Id) =>
      desktopOr("delete_sandbox_bill", { sandboxId, billId }, () =>
        http("DELETE", path`/sandboxes/${sandboxId}/bills/${billId}`),
      ),
    runProjection: (req?: JsonObject) =>
      desktopOr("project", { req: req ?? {} }, () => http("POST", "/projection", req ?? {})),
    getThisMonth: (month?: string | null) =>
      desktopOr("this_month", month == null ? {} : { month }, () =>
        http("GET", withQuery("/this_month", { month })),
      ),
    markComplete: (
      eventType: string,
      eventId: Id,
      month?: string | null,
      occurrence = 0,
      amount: number | null = null,
    ) =>
      desktopOr(
        "mark_complete",
        { eventType, eventId, ...(month == null ? {} : { month }), occurrence, amount },
        () => http("POST", completionPath(eventType, eventId, month)),
      ),
    markIncomplete: (eventType: string, eventId: Id, month?: string | null, occurrence = 0) =>
      desktopOr(
        "mark_incomplete",
        { eventType, eventId, ...(month == null ? {} : { month }), occurrence },
        () => http("DELETE", completionPath(eventType, eventId, month)),
      ),
    getAllBillSchedules: () =>
      desktopOr("get_all_bill_schedules", {}, () => http("GET", "/bill_schedule/all")),
    createScheduleEntry: (body: JsonObject) =>
      desktopOr("create_bill_schedule", { body }, () => http("POST", "/bill_schedule", body)),
    setMonthOverride: (body: JsonObject) =>
      desktopOr("set_month_override", { body }, () => http("POST", "/bill_schedule/month_override", body)),
    setBillUsualAmount: (body: JsonObject) =>
      desktopOr("set_bill_usual_amount", { body }, failWith("needs the desktop app")),
    previewBillChange: (body: JsonObject) =>
      desktopOr("preview_bill_change", { body }, failWith(PREVIEW_OUTSIDE)),
    previewDelete: (body: JsonObject) => desktopOr("preview_delete", { body }, failWith(PREVIEW_OUTSIDE)),
    updateScheduleEntry: (entryId: Id, body: JsonObject) =>
      desktopOr("update_bill_schedule", { entryId, body }, () =>
        http("PATCH", path`/bill_schedule/${entryId}`, body),
      ),
    deleteScheduleEntry: (entryId: Id) =>
      desktopOr("delete_bill_schedule", { entryId }, () => http("DELETE", path`/bill_schedule/${entryId}`)),
    createChart: (body: JsonObject) =>
      desktopOr("create_chart", { body }, () => http("POST", "/charts", body)),
    updateChart: (chartId: Id, body: JsonObject) =>
      desktopOr("update_chart", { chartId, body }, () => http("PATCH", path`/charts/${chartId}`, body)),
    deleteChart: (chartId: Id) =>
      desktopOr("delete_chart", { chartId }, () => http("DELETE", path`/charts/${chartId}`)),
    addChartSeries: (chartId: Id, body: JsonObject) =>
      desktopOr("add_chart_series", { chartId, body }, () =>
        http("POST", path`/charts/${chartId}/series`, body),
      ),
    deleteChartSeries: (chartId: Id, seriesId: Id) =>
      desktopOr("delete_chart_series", { chartId, seriesId }, () =>
        http("DELETE", path`/charts/${chartId}/series/${seriesId}`),
      ),
    previewStrategy: (body: JsonObject) =>
      desktopOr("strategy_preview", { body }, () => http("POST", "/strategy/preview", body)),
    applyStrategy: (body: JsonObject) =>
      desktopOr("strategy_apply", { body }, () => http("POST", "/strategy/apply", body)),
    clearStrategy: () => desktopOr("strategy_clear", {}, () => http("DELETE", "/strategy")),
    getStrategyConfig: () => desktopOr("get_strategy_config", {}, () => http("GET", "/strategy")),
    ccSetMode: (accountId: Id, body: JsonObject) =>
      desktopOr("cc_set_mode", { accountId, body }, () =>
        http("PATCH", path`/accounts/${accountId}/cc_mode`, body),
      ),
  };
}

export type Api = ReturnType<typeof createApi>;
