import { describe, expect, it, vi } from "vitest";
import type { Bridge } from "./bridge";
import { readFileSync } from "node:fs";
import { COMMANDS as TABLE, createApi, PRODUCT_WEBSITE } from "./client";
import type { Api } from "./client";
import { HTTP_FALLBACK_BASE, makeHttpRequest } from "./http";
import { makeInvoke } from "./invoke";

// One sample body for every command: the client passes bodies through as they are.
const BODY = { name: "Rent", amount: 1200 } as never;
const REQ = { sandbox_id: 21 };

type Call = (a: Api) => Promise<unknown>;

// Every method with sample arguments, the command it must send and the exact argument object.
const COMMANDS: Array<[string, Call, string, Record<string, unknown>]> = [
  ["getSettings", (a) => a.getSettings(), "get_settings", {}],
  ["updateSettings", (a) => a.updateSettings(BODY), "update_settings", { body: BODY }],
  ["getAppPrefs", (a) => a.getAppPrefs(), "get_app_prefs", {}],
  ["setUpdateCheck", (a) => a.setUpdateCheck(true), "set_update_check", { enabled: true }],
  ["skipUpdateVersion", (a) => a.skipUpdateVersion("1.4.0"), "skip_update_version", { version: "1.4.0" }],
  ["checkForUpdate", (a) => a.checkForUpdate(true), "check_for_update", { manual: true }],
  ["openWebsite", (a) => a.openWebsite(), "open_website", {}],
  ["openDownload", (a) => a.openDownload("1.4.0"), "open_download", { version: "1.4.0" }],
  ["quitApp", (a) => a.quitApp(), "quit_app", {}],
  ["startupState", (a) => a.startupState(), "startup_state", {}],
  ["startupRetry", (a) => a.startupRetry(), "startup_retry", {}],
  ["startupCloseOther", (a) => a.startupCloseOther(), "startup_close_other", {}],
  ["startupQuit", (a) => a.startupQuit(), "startup_quit", {}],
  ["listAccounts", (a) => a.listAccounts(), "list_accounts", {}],
  ["createAccount", (a) => a.createAccount(BODY), "create_account", { body: BODY }],
  ["updateAccount", (a) => a.updateAccount(11, BODY), "update_account", { accountId: 11, body: BODY }],
  ["deleteAccount", (a) => a.deleteAccount(11), "delete_account", { accountId: 11 }],
  ["updateBalance", (a) => a.updateBalance(11, BODY), "update_balance", { accountId: 11, body: BODY }],
  ["closeAccountCheck", (a) => a.closeAccountCheck(11), "close_account_check", { accountId: 11 }],
  ["closeAccount", (a) => a.closeAccount(11), "close_account", { accountId: 11 }],
  ["reopenAccount", (a) => a.reopenAccount(11), "reopen_account", { accountId: 11 }],
  ["listClosedAccounts", (a) => a.listClosedAccounts(), "list_closed_accounts", {}],
  ["listScenarios", (a) => a.listScenarios(), "list_scenarios", {}],
  ["createScenario", (a) => a.createScenario(BODY), "create_scenario", { body: BODY }],
  ["updateScenario", (a) => a.updateScenario(12, BODY), "update_scenario", { scenarioId: 12, body: BODY }],
  ["deleteScenario", (a) => a.deleteScenario(12), "delete_scenario", { scenarioId: 12 }],
  ["listAllIncomeStreams", (a) => a.listAllIncomeStreams(), "list_income_streams", {}],
  ["listIncomeStreams", (a) => a.listIncomeStreams(12), "list_scenario_income_streams", { scenarioId: 12 }],
  ["createIncomeStream", (a) => a.createIncomeStream(BODY), "create_income_stream", { body: BODY }],
  [
    "updateIncomeStream",
    (a) => a.updateIncomeStream(13, BODY),
    "update_income_stream",
    { streamId: 13, body: BODY },
  ],
  ["deleteIncomeStream", (a) => a.deleteIncomeStream(13), "delete_income_stream", { streamId: 13 }],
  ["listAdjustments", (a) => a.listAdjustments(13), "list_adjustments", { streamId: 13 }],
  ["createAdjustment", (a) => a.createAdjustment(BODY), "create_income_adjustment", { body: BODY }],
  [
    "updateAdjustment",
    (a) => a.updateAdjustment(14, BODY),
    "update_income_adjustment",
    { adjId: 14, body: BODY },
  ],
  ["previewIncomeChange", (a) => a.previewIncomeChange(BODY), "preview_income_change", { body: BODY }],
  ["deleteAdjustment", (a) => a.deleteAdjustment(14), "delete_income_adjustment", { adjId: 14 }],
  ["listSwitches", (a) => a.listSwitches(21), "list_switches", { sandboxId: 21 }],
  ["createSwitch", (a) => a.createSwitch(BODY), "create_scenario_switch", { body: BODY }],
  ["updateSwitch", (a) => a.updateSwitch(15, BODY), "update_scenario_switch", { switchId: 15, body: BODY }],
  ["deleteSwitch", (a) => a.deleteSwitch(15), "delete_scenario_switch", { switchId: 15 }],
  ["listBills", (a) => a.listBills(), "list_bills", {}],
  ["createBill", (a) => a.createBill(BODY), "create_bill", { body: BODY }],
  ["updateBill", (a) => a.updateBill(16, BODY), "update_bill", { billId: 16, body: BODY }],
  ["deleteBill", (a) => a.deleteBill(16), "delete_bill", { billId: 16 }],
  ["getStatementWindow", (a) => a.getStatementWindow(11), "get_statement_window", { accountId: 11 }],
  [
    "setStatementWindow",
    (a) => a.setStatementWindow(11, BODY),
    "set_statement_window",
    { accountId: 11, body: BODY },
  ],
  ["toggleBillLock", (a) => a.toggleBillLock(16), "toggle_bill_lock", { billId: 16 }],
  ["listSpending", (a) => a.listSpending(16, "2027-03"), "list_spending", { billId: 16, month: "2027-03" }],
  ["createSpending", (a) => a.createSpending(16, BODY), "create_spending", { billId: 16, body: BODY }],
  ["deleteSpending", (a) => a.deleteSpending(16, 17), "delete_spending", { billId: 16, entryId: 17 }],
  ["listOverrides", (a) => a.listOverrides(16), "list_overrides", { billId: 16 }],
  [
    "upsertOverride",
    (a) => a.upsertOverride(16, 3, BODY),
    "upsert_bill_override",
    { billId: 16, monthNumber: 3, body: BODY },
  ],
  ["deleteOverride", (a) => a.deleteOverride(16, 3), "delete_bill_override", { billId: 16, monthNumber: 3 }],
  ["listOneTimeIncome", (a) => a.listOneTimeIncome(21), "list_one_time_income", { sandboxId: 21 }],
  ["createOneTimeIncome", (a) => a.createOneTimeIncome(BODY), "create_one_time_income", { body: BODY }],
  [
    "updateOneTimeIncome",
    (a) => a.updateOneTimeIncome(18, BODY),
    "update_one_time_income",
    { itemId: 18, body: BODY },
  ],
  ["deleteOneTimeIncome", (a) => a.deleteOneTimeIncome(18), "delete_one_time_income", { itemId: 18 }],
  ["listOneTimeExpenses", (a) => a.listOneTimeExpenses(21), "list_one_time_expenses", { sandboxId: 21 }],
  ["createOneTimeExpense", (a) => a.createOneTimeExpense(BODY), "create_one_time_expense", { body: BODY }],
  [
    "updateOneTimeExpense",
    (a) => a.updateOneTimeExpense(18, BODY),
    "update_one_time_expense",
    { itemId: 18, body: BODY },
  ],
  ["deleteOneTimeExpense", (a) => a.deleteOneTimeExpense(18), "delete_one_time_expense", { itemId: 18 }],
  ["listTransfers", (a) => a.listTransfers(21), "list_transfers", { sandboxId: 21 }],
  ["createTransfer", (a) => a.createTransfer(BODY), "create_transfer", { body: BODY }],
  ["updateTransfer", (a) => a.updateTransfer(18, BODY), "update_transfer", { itemId: 18, body: BODY }],
  ["deleteTransfer", (a) => a.deleteTransfer(18), "delete_transfer", { itemId: 18 }],
  ["setTransferChange", (a) => a.setTransferChange(BODY), "set_transfer_change", { body: BODY }],
  ["deleteTransferChange", (a) => a.deleteTransferChange(18), "delete_transfer_change", { itemId: 18 }],
  [
    "clearTransferMonth",
    (a) => a.clearTransferMonth(19, "2027-03"),
    "clear_transfer_month",
    { transferId: 19, month: "2027-03" },
  ],
  ["previewTransfer", (a) => a.previewTransfer(BODY), "preview_transfer", { body: BODY }],
  ["listMilestones", (a) => a.listMilestones(), "list_milestones", {}],
  ["createMilestone", (a) => a.createMilestone(BODY), "create_milestone", { body: BODY }],
  [
    "updateMilestone",
    (a) => a.updateMilestone(20, BODY),
    "update_milestone",
    { milestoneId: 20, body: BODY },
  ],
  ["deleteMilestone", (a) => a.deleteMilestone(20), "delete_milestone", { milestoneId: 20 }],
  ["listSandboxes", (a) => a.listSandboxes(), "list_sandboxes", {}],
  ["createSandbox", (a) => a.createSandbox(BODY), "create_sandbox", { body: BODY }],
  ["updateSandbox", (a) => a.updateSandbox(21, BODY), "update_sandbox", { sandboxId: 21, body: BODY }],
  ["deleteSandbox", (a) => a.deleteSandbox(21), "delete_sandbox", { sandboxId: 21 }],
  [
    "duplicateSandbox",
    (a) => a.duplicateSandbox(21, BODY),
    "duplicate_sandbox",
    { sandboxId: 21, body: BODY },
  ],
  ["listSandboxStreams", (a) => a.listSandboxStreams(21), "list_sandbox_streams", { sandboxId: 21 }],
  [
    "createSandboxStream",
    (a) => a.createSandboxStream(21, BODY),
    "create_sandbox_stream",
    { sandboxId: 21, body: BODY },
  ],
  [
    "updateSandboxStream",
    (a) => a.updateSandboxStream(21, 13, BODY),
    "update_sandbox_stream",
    { sandboxId: 21, streamId: 13, body: BODY },
  ],
  [
    "deleteSandboxStream",
    (a) => a.deleteSandboxStream(21, 13),
    "delete_sandbox_stream",
    { sandboxId: 21, streamId: 13 },
  ],
  ["listSandboxCutoffs", (a) => a.listSandboxCutoffs(21), "list_sandbox_cutoffs", { sandboxId: 21 }],
  [
    "createSandboxCutoff",
    (a) => a.createSandboxCutoff(21, BODY),
    "create_sandbox_cutoff",
    { sandboxId: 21, body: BODY },
  ],
  [
    "deleteSandboxCutoff",
    (a) => a.deleteSandboxCutoff(21, 13),
    "delete_sandbox_cutoff",
    { sandboxId: 21, streamId: 13 },
  ],
  ["listSandboxBillStops", (a) => a.listSandboxBillStops(21), "list_sandbox_bill_stops", { sandboxId: 21 }],
  [
    "createSandboxBillStop",
    (a) => a.createSandboxBillStop(21, BODY),
    "create_sandbox_bill_stop",
    { sandboxId: 21, body: BODY },
  ],
  [
    "deleteSandboxBillStop",
    (a) => a.deleteSandboxBillStop(21, 16),
    "delete_sandbox_bill_stop",
    { sandboxId: 21, billId: 16 },
  ],
  ["listSandboxBills", (a) => a.listSandboxBills(21), "list_sandbox_bills", { sandboxId: 21 }],
  [
    "createSandboxBill",
    (a) => a.createSandboxBill(21, BODY),
    "create_sandbox_bill",
    { sandboxId: 21, body: BODY },
  ],
  [
    "updateSandboxBill",
    (a) => a.updateSandboxBill(21, 16, BODY),
    "update_sandbox_bill",
    { sandboxId: 21, billId: 16, body: BODY },
  ],
  [
    "deleteSandboxBill",
    (a) => a.deleteSandboxBill(21, 16),
    "delete_sandbox_bill",
    { sandboxId: 21, billId: 16 },
  ],
  ["runProjection", (a) => a.runProjection(REQ), "project", { req: REQ }],
  ["getThisMonth", (a) => a.getThisMonth("2027-03"), "this_month", { month: "2027-03" }],
  [
    "markComplete",
    (a) => a.markComplete("bill", 24, "2027-03", 2, 12.5),
    "mark_complete",
    { eventType: "bill", eventId: 24, month: "2027-03", occurrence: 2, amount: 12.5 },
  ],
  [
    "markIncomplete",
    (a) => a.markIncomplete("bill", 24, "2027-03", 2),
    "mark_incomplete",
    { eventType: "bill", eventId: 24, month: "2027-03", occurrence: 2 },
  ],
  ["getAllBillSchedules", (a) => a.getAllBillSchedules(), "get_all_bill_schedules", {}],
  ["createScheduleEntry", (a) => a.createScheduleEntry(BODY), "create_bill_schedule", { body: BODY }],
  ["setMonthOverride", (a) => a.setMonthOverride(BODY), "set_month_override", { body: BODY }],
  ["setBillUsualAmount", (a) => a.setBillUsualAmount(BODY), "set_bill_usual_amount", { body: BODY }],
  ["previewBillChange", (a) => a.previewBillChange(BODY), "preview_bill_change", { body: BODY }],
  ["previewDelete", (a) => a.previewDelete(BODY), "preview_delete", { body: BODY }],
  [
    "updateScheduleEntry",
    (a) => a.updateScheduleEntry(17, BODY),
    "update_bill_schedule",
    { entryId: 17, body: BODY },
  ],
  ["deleteScheduleEntry", (a) => a.deleteScheduleEntry(17), "delete_bill_schedule", { entryId: 17 }],
  ["createChart", (a) => a.createChart(BODY), "create_chart", { body: BODY }],
  ["updateChart", (a) => a.updateChart(22, BODY), "update_chart", { chartId: 22, body: BODY }],
  ["deleteChart", (a) => a.deleteChart(22), "delete_chart", { chartId: 22 }],
  ["addChartSeries", (a) => a.addChartSeries(22, BODY), "add_chart_series", { chartId: 22, body: BODY }],
  [
    "deleteChartSeries",
    (a) => a.deleteChartSeries(22, 23),
    "delete_chart_series",
    { chartId: 22, seriesId: 23 },
  ],
  ["previewStrategy", (a) => a.previewStrategy(BODY), "strategy_preview", { body: BODY }],
  ["applyStrategy", (a) => a.applyStrategy(BODY), "strategy_apply", { body: BODY }],
  ["clearStrategy", (a) => a.clearStrategy(), "strategy_clear", {}],
  ["getStrategyConfig", (a) => a.getStrategyConfig(), "get_strategy_config", {}],
  ["ccSetMode", (a) => a.ccSetMode(11, BODY), "cc_set_mode", { accountId: 11, body: BODY }],
  // Parameters left out take their documented defaults.
  ["checkForUpdate", (a) => a.checkForUpdate(), "check_for_update", { manual: false }],
  ["listSwitches", (a) => a.listSwitches(), "list_switches", { sandboxId: null }],
  ["listOneTimeIncome", (a) => a.listOneTimeIncome(), "list_one_time_income", { sandboxId: null }],
  ["listOneTimeExpenses", (a) => a.listOneTimeExpenses(), "list_one_time_expenses", { sandboxId: null }],
  ["listTransfers", (a) => a.listTransfers(), "list_transfers", { sandboxId: null }],
  ["runProjection", (a) => a.runProjection(), "project", { req: {} }],
  ["getThisMonth", (a) => a.getThisMonth(), "this_month", {}],
  [
    "markComplete",
    (a) => a.markComplete("bill", 5),
    "mark_complete",
    { eventType: "bill", eventId: 5, occurrence: 0, amount: null },
  ],
  [
    "markIncomplete",
    (a) => a.markIncomplete("bill", 5),
    "mark_incomplete",
    { eventType: "bill", eventId: 5, occurrence: 0 },
  ],
];

// Every method with a REST path outside the desktop program: method, path and JSON body sent.
const FALLBACKS: Array<[string, Call, string, string, unknown]> = [
  ["getSettings", (a) => a.getSettings(), "GET", "/settings", undefined],
  ["updateSettings", (a) => a.updateSettings(BODY), "PATCH", "/settings", BODY],
  ["listAccounts", (a) => a.listAccounts(), "GET", "/accounts", undefined],
  ["createAccount", (a) => a.createAccount(BODY), "POST", "/accounts", BODY],
  ["updateAccount", (a) => a.updateAccount(11, BODY), "PATCH", "/accounts/11", BODY],
  ["deleteAccount", (a) => a.deleteAccount(11), "DELETE", "/accounts/11", undefined],
  ["updateBalance", (a) => a.updateBalance(11, BODY), "PUT", "/accounts/11/balance", BODY],
  ["listScenarios", (a) => a.listScenarios(), "GET", "/scenarios", undefined],
  ["createScenario", (a) => a.createScenario(BODY), "POST", "/scenarios", BODY],
  ["updateScenario", (a) => a.updateScenario(12, BODY), "PATCH", "/scenarios/12", BODY],
  ["deleteScenario", (a) => a.deleteScenario(12), "DELETE", "/scenarios/12", undefined],
  ["listAllIncomeStreams", (a) => a.listAllIncomeStreams(), "GET", "/income_streams", undefined],
  ["listIncomeStreams", (a) => a.listIncomeStreams(12), "GET", "/scenarios/12/income_streams", undefined],
  ["createIncomeStream", (a) => a.createIncomeStream(BODY), "POST", "/income_streams", BODY],
  ["updateIncomeStream", (a) => a.updateIncomeStream(13, BODY), "PATCH", "/income_streams/13", BODY],
  ["deleteIncomeStream", (a) => a.deleteIncomeStream(13), "DELETE", "/income_streams/13", undefined],
  ["listAdjustments", (a) => a.listAdjustments(13), "GET", "/income_streams/13/adjustments", undefined],
  ["createAdjustment", (a) => a.createAdjustment(BODY), "POST", "/income_adjustments", BODY],
  ["updateAdjustment", (a) => a.updateAdjustment(14, BODY), "PATCH", "/income_adjustments/14", BODY],
  ["deleteAdjustment", (a) => a.deleteAdjustment(14), "DELETE", "/income_adjustments/14", undefined],
  ["listSwitches", (a) => a.listSwitches(21), "GET", "/scenario_switches?sandbox_id=21", undefined],
  ["createSwitch", (a) => a.createSwitch(BODY), "POST", "/scenario_switches", BODY],
  ["updateSwitch", (a) => a.updateSwitch(15, BODY), "PATCH", "/scenario_switches/15", BODY],
  ["deleteSwitch", (a) => a.deleteSwitch(15), "DELETE", "/scenario_switches/15", undefined],
  ["listBills", (a) => a.listBills(), "GET", "/bills", undefined],
  ["createBill", (a) => a.createBill(BODY), "POST", "/bills", BODY],
  ["updateBill", (a) => a.updateBill(16, BODY), "PATCH", "/bills/16", BODY],
  ["deleteBill", (a) => a.deleteBill(16), "DELETE", "/bills/16", undefined],
  ["getStatementWindow", (a) => a.getStatementWindow(11), "GET", "/accounts/11/statement_window", undefined],
  [
    "setStatementWindow",
    (a) => a.setStatementWindow(11, BODY),
    "POST",
    "/accounts/11/statement_window",
    BODY,
  ],
  ["toggleBillLock", (a) => a.toggleBillLock(16), "POST", "/bills/16/toggle_lock", undefined],
  [
    "listSpending",
    (a) => a.listSpending(16, "2027-03"),
    "GET",
    "/bills/16/spending?month=2027-03",
    undefined,
  ],
  ["createSpending", (a) => a.createSpending(16, BODY), "POST", "/bills/16/spending", BODY],
  ["deleteSpending", (a) => a.deleteSpending(16, 17), "DELETE", "/bills/16/spending/17", undefined],
  ["listOverrides", (a) => a.listOverrides(16), "GET", "/bills/16/overrides", undefined],
  ["upsertOverride", (a) => a.upsertOverride(16, 3, BODY), "PUT", "/bills/16/overrides/3", BODY],
  ["deleteOverride", (a) => a.deleteOverride(16, 3), "DELETE", "/bills/16/overrides/3", undefined],
  ["listOneTimeIncome", (a) => a.listOneTimeIncome(21), "GET", "/one_time_income?sandbox_id=21", undefined],
  ["createOneTimeIncome", (a) => a.createOneTimeIncome(BODY), "POST", "/one_time_income", BODY],
  ["updateOneTimeIncome", (a) => a.updateOneTimeIncome(18, BODY), "PATCH", "/one_time_income/18", BODY],
  ["deleteOneTimeIncome", (a) => a.deleteOneTimeIncome(18), "DELETE", "/one_time_income/18", undefined],
  [
    "listOneTimeExpenses",
    (a) => a.listOneTimeExpenses(21),
    "GET",
    "/one_time_expenses?sandbox_id=21",
    undefined,
  ],
  ["createOneTimeExpense", (a) => a.createOneTimeExpense(BODY), "POST", "/one_time_expenses", BODY],
  ["updateOneTimeExpense", (a) => a.updateOneTimeExpense(18, BODY), "PATCH", "/one_time_expenses/18", BODY],
  ["deleteOneTimeExpense", (a) => a.deleteOneTimeExpense(18), "DELETE", "/one_time_expenses/18", undefined],
  ["listMilestones", (a) => a.listMilestones(), "GET", "/milestones", undefined],
  ["createMilestone", (a) => a.createMilestone(BODY), "POST", "/milestones", BODY],
  ["updateMilestone", (a) => a.updateMilestone(20, BODY), "PATCH", "/milestones/20", BODY],
  ["deleteMilestone", (a) => a.deleteMilestone(20), "DELETE", "/milestones/20", undefined],
  ["listSandboxes", (a) => a.listSandboxes(), "GET", "/sandboxes", undefined],
  ["createSandbox", (a) => a.createSandbox(BODY), "POST", "/sandboxes", BODY],
  ["updateSandbox", (a) => a.updateSandbox(21, BODY), "PATCH", "/sandboxes/21", BODY],
  ["deleteSandbox", (a) => a.deleteSandbox(21), "DELETE", "/sandboxes/21", undefined],
  ["duplicateSandbox", (a) => a.duplicateSandbox(21, BODY), "POST", "/sandboxes/21/duplicate", BODY],
  ["listSandboxStreams", (a) => a.listSandboxStreams(21), "GET", "/sandboxes/21/income_streams", undefined],
  [
    "createSandboxStream",
    (a) => a.createSandboxStream(21, BODY),
    "POST",
    "/sandboxes/21/income_streams",
    BODY,
  ],
  [
    "updateSandboxStream",
    (a) => a.updateSandboxStream(21, 13, BODY),
    "PATCH",
    "/sandboxes/21/income_streams/13",
    BODY,
  ],
  [
    "deleteSandboxStream",
    (a) => a.deleteSandboxStream(21, 13),
    "DELETE",
    "/sandboxes/21/income_streams/13",
    undefined,
  ],
  ["listSandboxCutoffs", (a) => a.listSandboxCutoffs(21), "GET", "/sandboxes/21/cutoffs", undefined],
  ["createSandboxCutoff", (a) => a.createSandboxCutoff(21, BODY), "POST", "/sandboxes/21/cutoffs", BODY],
  [
    "deleteSandboxCutoff",
    (a) => a.deleteSandboxCutoff(21, 13),
    "DELETE",
    "/sandboxes/21/cutoffs/13",
    undefined,
  ],
  ["listSandboxBillStops", (a) => a.listSandboxBillStops(21), "GET", "/sandboxes/21/bill_stops", undefined],
  [
    "createSandboxBillStop",
    (a) => a.createSandboxBillStop(21, BODY),
    "POST",
    "/sandboxes/21/bill_stops",
    BODY,
  ],
  [
    "deleteSandboxBillStop",
    (a) => a.deleteSandboxBillStop(21, 16),
    "DELETE",
    "/sandboxes/21/bill_stops/16",
    undefined,
  ],
  ["listSandboxBills", (a) => a.listSandboxBills(21), "GET", "/sandboxes/21/bills", undefined],
  ["createSandboxBill", (a) => a.createSandboxBill(21, BODY), "POST", "/sandboxes/21/bills", BODY],
  ["updateSandboxBill", (a) => a.updateSandboxBill(21, 16, BODY), "PATCH", "/sandboxes/21/bills/16", BODY],
  ["deleteSandboxBill", (a) => a.deleteSandboxBill(21, 16), "DELETE", "/sandboxes/21/bills/16", undefined],
  ["runProjection", (a) => a.runProjection(REQ), "POST", "/projection", REQ],
  ["getThisMonth", (a) => a.getThisMonth("2027-03"), "GET", "/this_month?month=2027-03", undefined],
  [
    "markComplete",
    (a) => a.markComplete("bill", 24, "2027-03", 2, 12.5),
    "POST",
    "/this_month/complete?event_type=bill&event_id=24&month=2027-03",
    undefined,
  ],
  [
    "markIncomplete",
    (a) => a.markIncomplete("bill", 24, "2027-03", 2),
    "DELETE",
    "/this_month/complete?event_type=bill&event_id=24&month=2027-03",
    undefined,
  ],
  ["getAllBillSchedules", (a) => a.getAllBillSchedules(), "GET", "/bill_schedule/all", undefined],
  ["createScheduleEntry", (a) => a.createScheduleEntry(BODY), "POST", "/bill_schedule", BODY],
  ["setMonthOverride", (a) => a.setMonthOverride(BODY), "POST", "/bill_schedule/month_override", BODY],
  ["updateScheduleEntry", (a) => a.updateScheduleEntry(17, BODY), "PATCH", "/bill_schedule/17", BODY],
  ["deleteScheduleEntry", (a) => a.deleteScheduleEntry(17), "DELETE", "/bill_schedule/17", undefined],
  ["createChart", (a) => a.createChart(BODY), "POST", "/charts", BODY],
  ["updateChart", (a) => a.updateChart(22, BODY), "PATCH", "/charts/22", BODY],
  ["deleteChart", (a) => a.deleteChart(22), "DELETE", "/charts/22", undefined],
  ["addChartSeries", (a) => a.addChartSeries(22, BODY), "POST", "/charts/22/series", BODY],
  ["deleteChartSeries", (a) => a.deleteChartSeries(22, 23), "DELETE", "/charts/22/series/23", undefined],
  ["previewStrategy", (a) => a.previewStrategy(BODY), "POST", "/strategy/preview", BODY],
  ["applyStrategy", (a) => a.applyStrategy(BODY), "POST", "/strategy/apply", BODY],
  ["clearStrategy", (a) => a.clearStrategy(), "DELETE", "/strategy", undefined],
  ["getStrategyConfig", (a) => a.getStrategyConfig(), "GET", "/strategy", undefined],
  ["ccSetMode", (a) => a.ccSetMode(11, BODY), "PATCH", "/accounts/11/cc_mode", BODY],
  ["listSwitches", (a) => a.listSwitches(), "GET", "/scenario_switches", undefined],
  ["listOneTimeIncome", (a) => a.listOneTimeIncome(null), "GET", "/one_time_income", undefined],
  ["runProjection", (a) => a.runProjection(), "POST", "/projection", {}],
  ["getThisMonth", (a) => a.getThisMonth(), "GET", "/this_month", undefined],
  [
    "markComplete",
    (a) => a.markComplete("bill", 5),
    "POST",
    "/this_month/complete?event_type=bill&event_id=5",
    undefined,
  ],
  // Values are percent-encoded, so none can reach another path segment or query parameter.
  [
    "listSpending",
    (a) => a.listSpending(16, "2027-03&x=1"),
    "GET",
    "/bills/16/spending?month=2027-03%26x%3D1",
    undefined,
  ],
  [
    "markIncomplete",
    (a) => a.markIncomplete("bill/../x" as never, 5),
    "DELETE",
    "/this_month/complete?event_type=bill%2F..%2Fx&event_id=5",
    undefined,
  ],
];

function desktopApi() {
  const sent: Array<[string, unknown]> = [];
  const bridge: Bridge = {
    invoke: async (command, args) => {
      sent.push([command, args]);
      return { answered: command };
    },
  };
  const http = vi.fn();
  return { api: createApi({ bridge, invoke: makeInvoke(bridge), http }), sent, http };
}

function browserApi(respond: () => Response = () => Response.json({ ok: true })) {
  const fetchFn = vi.fn(async (_url: string | URL | Request, _init?: RequestInit) => respond());
  const openTab = vi.fn();
  const api = createApi({ bridge: null, invoke: makeInvoke(null), http: makeHttpRequest(fetchFn), openTab });
  return { api, fetchFn, openTab };
}

describe("api inside the desktop program", () => {
  it.each(COMMANDS)(
    "%s sends its command with exactly its top-level keys",
    async (_name, call, command, args) => {
      const { api, sent, http } = desktopApi();
      await call(api);
      expect(sent).toStrictEqual([[command, args]]);
      expect(http).not.toHaveBeenCalled();
    },
  );

  it("has one method per command the page sends, and no other", () => {
    const { api } = desktopApi();
    expect(Object.keys(api).sort()).toEqual([...new Set(COMMANDS.map(([name]) => name))].sort());
    const commands = new Set(COMMANDS.map(([, , command]) => command));
    expect(commands.has("explain_amount")).toBe(false);
    expect(commands.has("ccpif_setup")).toBe(false);
  });
});

describe("api in a plain browser", () => {
  it.each(FALLBACKS)("%s requests its REST path", async (_name, call, method, path, body) => {
    const { api, fetchFn } = browserApi();
    await call(api);
    expect(fetchFn).toHaveBeenCalledTimes(1);
    const [url, init] = fetchFn.mock.calls[0]!;
    expect(url).toBe(HTTP_FALLBACK_BASE + path);
    expect(init?.method).toBe(method);
    expect(init?.headers).toEqual({ "Content-Type": "application/json" });
    expect(init?.body).toBe(body === undefined ? undefined : JSON.stringify(body));
  });

  it.each<[string, Call, unknown]>([
    ["getAppPrefs", (a) => a.getAppPrefs(), { update_check: false, current_version: "dev" }],
    ["setUpdateCheck", (a) => a.setUpdateCheck(true), null],
    ["skipUpdateVersion", (a) => a.skipUpdateVersion("1.4.0"), null],
    ["checkForUpdate", (a) => a.checkForUpdate(true), null],
    ["quitApp", (a) => a.quitApp(), null],
    ["startupState", (a) => a.startupState(), { blocked: false }],
  ])("%s answers a fixed value without a request", async (_name, call, answer) => {
    const { api, fetchFn } = browserApi();
    await expect(call(api)).resolves.toStrictEqual(answer);
    expect(fetchFn).not.toHaveBeenCalled();
  });

  it("openWebsite opens the product's website in a new tab", async () => {
    const { api, fetchFn, openTab } = browserApi();
    await expect(api.openWebsite()).resolves.toBeNull();
    expect(openTab).toHaveBeenCalledWith(PRODUCT_WEBSITE);
    expect(fetchFn).not.toHaveBeenCalled();
  });

  it.each<[string, Call, string]>([
    ["openDownload", (a) => a.openDownload("1.4.0"), "no download outside the app"],
    ["previewIncomeChange", (a) => a.previewIncomeChange(BODY), "preview needs the desktop app"],
    ["previewBillChange", (a) => a.previewBillChange(BODY), "preview needs the desktop app"],
    ["previewDelete", (a) => a.previewDelete(BODY), "preview needs the desktop app"],
    ["setBillUsualAmount", (a) => a.setBillUsualAmount(BODY), "needs the desktop app"],
  ])("%s fails at once with a plain error", async (_name, call, message) => {
    const { api, fetchFn } = browserApi();
    const error = await call(api).then(
      () => null,
      (e: unknown) => e,
    );
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(message);
    expect(error).not.toHaveProperty("code");
    expect(fetchFn).not.toHaveBeenCalled();
  });

  it.each<[string, Call]>([
    ["startupRetry", (a) => a.startupRetry()],
    ["startupCloseOther", (a) => a.startupCloseOther()],
    ["startupQuit", (a) => a.startupQuit()],
    ["closeAccountCheck", (a) => a.closeAccountCheck(11)],
    ["closeAccount", (a) => a.closeAccount(11)],
    ["reopenAccount", (a) => a.reopenAccount(11)],
    ["listClosedAccounts", (a) => a.listClosedAccounts()],
    ["listTransfers", (a) => a.listTransfers()],
    ["createTransfer", (a) => a.createTransfer(BODY)],
    ["updateTransfer", (a) => a.updateTransfer(18, BODY)],
    ["deleteTransfer", (a) => a.deleteTransfer(18)],
    ["setTransferChange", (a) => a.setTransferChange(BODY)],
    ["deleteTransferChange", (a) => a.deleteTransferChange(18)],
    ["clearTransferMonth", (a) => a.clearTransferMonth(19, "2027-03")],
    ["previewTransfer", (a) => a.previewTransfer(BODY)],
  ])("%s has no REST path and fails without a request", async (_name, call) => {
    const { api, fetchFn } = browserApi();
    await expect(call(api)).rejects.toMatchObject({ code: "error", detail: "desktop bridge not found" });
    expect(fetchFn).not.toHaveBeenCalled();
  });
});

function answering(answer: unknown) {
  const bridge: Bridge = { invoke: async () => answer };
  return createApi({ bridge, invoke: makeInvoke(bridge), http: vi.fn() });
}

describe("answers are decoded once, at the boundary", () => {
  it.each<[string, unknown, unknown]>([
    ["a list passes through", [{ id: 1 }], [{ id: 1 }]],
    ["null becomes an empty list", null, []],
    ["an object becomes an empty list", { id: 1 }, []],
  ])("list: %s", async (_case, answer, decoded) => {
    await expect(answering(answer).listAccounts()).resolves.toStrictEqual(decoded);
    await expect(answering(answer).listTransfers()).resolves.toStrictEqual(decoded);
  });

  it.each<[string, unknown, unknown]>([
    ["an object passes through", { id: 1 }, { id: 1 }],
    ["null stays null", null, null],
    ["a list becomes null", [1], null],
    ["a text becomes null", "x", null],
  ])("object: %s", async (_case, answer, decoded) => {
    await expect(answering(answer).getSettings()).resolves.toStrictEqual(decoded);
  });

  it.each<[string, unknown, unknown]>([
    [
      "uses kept",
      { can_close: false, uses: [{ label: "Rent" }] },
      { can_close: false, uses: [{ label: "Rent" }] },
    ],
    ["uses missing", { can_close: true }, { can_close: true, uses: [] }],
    ["no check", "x", null],
  ])("account check: %s", async (_case, answer, decoded) => {
    await expect(answering(answer).closeAccountCheck(4)).resolves.toStrictEqual(decoded);
    await expect(answering(answer).closeAccount(4)).resolves.toStrictEqual(decoded);
  });

  it("answers null for a command that answers nothing of use", async () => {
    await expect(answering({ deleted: 1 }).deleteBill(3)).resolves.toBeNull();
  });

  it.each<[string, unknown, unknown]>([
    [
      "months kept",
      { months: { "2027-03-01": { net_worth: 1 } } },
      { months: { "2027-03-01": { net_worth: 1 } } },
    ],
    ["months missing", { start_month: "2027-03-01" }, { start_month: "2027-03-01", months: {} }],
    ["months a list", { months: [1] }, { months: {} }],
    ["no projection", "x", null],
  ])("projection: %s", async (_case, answer, decoded) => {
    await expect(answering(answer).runProjection()).resolves.toStrictEqual(decoded);
  });

  it.each<[string, unknown, unknown]>([
    [
      "lists and changes kept",
      {
        onward: [{ month: "2027-03-01", amount: 1 }],
        this_month_only: [],
        existing: { onward: { id: 4 }, this_month_only: null },
      },
      {
        onward: [{ month: "2027-03-01", amount: 1 }],
        this_month_only: [],
        existing: { onward: { id: 4 }, this_month_only: null },
      },
    ],
    [
      "missing parts filled in",
      { month: "2027-03-01", onward: null },
      {
        month: "2027-03-01",
        onward: [],
        this_month_only: [],
        existing: { onward: null, this_month_only: null },
      },
    ],
    ["no preview", [1], null],
  ])("income change preview: %s", async (_case, answer, decoded) => {
    await expect(
      answering(answer).previewIncomeChange({
        income_stream_id: 7,
        effective_month: "2027-03-01",
        percent: 2,
      }),
    ).resolves.toStrictEqual(decoded);
  });
});

// The program's own command table: each entry's name and the names of its arguments.
function programCommands(): Map<string, Set<string>> {
  const source = readFileSync(new URL("../../../desktop/commands/command_table.cc", import.meta.url), "utf8");
  const specs = new Map<string, Set<string>>();
  for (const [, name, body] of source.matchAll(/constexpr Specs<\d+> (k\w+)\{(.*?)\};/gs)) {
    specs.set(name!, new Set([...body!.matchAll(/\{"(\w+)", K::/g)].map((m) => m[1]!)));
  }
  const commands = new Map<string, Set<string>>();
  for (const [, command, spec] of source.matchAll(/\{"(\w+)", (k\w+), A::/g)) {
    commands.set(command!, specs.get(spec!) ?? new Set());
  }
  return commands;
}

describe("the client and the program's command table", () => {
  const program = programCommands();

  it("reads the program's table", () => {
    expect(program.size).toBeGreaterThan(100);
    expect([...(program.get("update_bill") ?? [])]).toEqual(["billId", "body"]);
  });

  it.each(COMMANDS)(
    "%s names a command the program has, with arguments it reads",
    async (_n, call, command) => {
      const { api, sent } = desktopApi();
      await call(api);
      expect(program.has(command)).toBe(true);
      for (const key of Object.keys(sent[0]![1] as object)) expect(program.get(command)).toContain(key);
    },
  );

  it("has a table entry for every method", () => {
    expect(Object.keys(TABLE).sort()).toEqual(Object.keys(desktopApi().api).sort());
    for (const entry of Object.values(TABLE)) expect(program.has(entry.command)).toBe(true);
  });
});
