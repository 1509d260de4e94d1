/*
 * Holds every page command in one compile-time table of name, argument list, database access and
 * body, and finds an entry by the exact bytes of its name. Each argument list fixes the JSON key,
 * kind and position of every argument, and a body reads its arguments by position, so the list and
 * the body's indices must agree. The access kind decides which connection the shared database
 * steps open. Lookup scans buckets of table positions grouped by name length. The buckets are
 * built at compile time, and static checks enforce the name lengths, uniqueness and bucket sizes
 * that lookup depends on.
 */
#include "desktop/commands/command_table.h"

#include <array>
#include <cstring>

#include "desktop/commands/account_commands.h"
#include "desktop/commands/bill_commands.h"
#include "desktop/commands/bill_schedule_commands.h"
#include "desktop/commands/card_commands.h"
#include "desktop/commands/command_body.h"
#include "desktop/commands/completion_commands.h"
#include "desktop/commands/delete_preview_commands.h"
#include "desktop/commands/income_commands.h"
#include "desktop/commands/milestone_chart_commands.h"
#include "desktop/commands/one_time_commands.h"
#include "desktop/commands/prefs_commands.h"
#include "desktop/commands/projection_commands.h"
#include "desktop/commands/sandbox_commands.h"
#include "desktop/commands/scenario_commands.h"
#include "desktop/commands/settings_commands.h"
#include "desktop/commands/startup_commands.h"
#include "desktop/commands/strategy_commands.h"
#include "desktop/commands/transfer_commands.h"
#include "desktop/commands/update_commands.h"
#include "desktop/commands/web_page_commands.h"

namespace tr {

namespace {

using K = ArgKind;
using A = DbAccess;

// A fixed-size argument list whose size N is the number of arguments the command takes.
template <size_t N>
using Specs = std::array<ArgSpec, N>;

// Argument lists, in reading order. Top-level keys are camelCase.
constexpr Specs<0> kNoArgs{};
// The key is the argument's name in the page's argument object, and its place in the list is its
// index in `ctx.args`. `req` is a JSON argument like `body`, just under a different key.
constexpr Specs<1> kReq{{{"req", K::Json}}};
constexpr Specs<1> kOptMonth{{{"month", K::OptText}}};
// The (body) shape: a single JSON argument at index 0, which is where `kBodyArg` points.
constexpr Specs<1> kBody{{{"body", K::Json}}};
// The (id) shape: the id sits at index 0, matching `kIdArg`. For example, `delete_bill_schedule`
// reads `ctx.args.i64(kIdArg)` from the matching `kEntryId` list.
constexpr Specs<1> kBillId{{{"billId", K::I64}}};
// The (id, body) shape: the id at 0 and the body at 1, matching `kIdArg` and `kIdBodyArg`.
// Swapping the two would make every body that reads by those constants read the wrong argument.
constexpr Specs<2> kBillIdBody{{{"billId", K::I64}, {"body", K::Json}}};
constexpr Specs<2> kBillIdEntryId{{{"billId", K::I64}, {"entryId", K::I64}}};
// With three arguments the body sits at index 2, so a body using this list cannot reach it through
// `kIdBodyArg`, which is 1.
constexpr Specs<3> kBillIdMonthNumberBody{{{"billId", K::I64}, {"monthNumber", K::I64}, {"body", K::Json}}};
constexpr Specs<2> kBillIdMonthNumber{{{"billId", K::I64}, {"monthNumber", K::I64}}};
// Unlike `kBillIdMonthNumber`, the month here is a text argument, not an integer month number.
constexpr Specs<2> kBillIdMonth{{{"billId", K::I64}, {"month", K::Text}}};
constexpr Specs<1> kEntryId{{{"entryId", K::I64}}};
// Used by `update_bill_schedule`, which reads the entry id at index 0 and hands the raw object at
// index 1 to the editor.
constexpr Specs<2> kEntryIdBody{{{"entryId", K::I64}, {"body", K::Json}}};
// Both completion lists share their first four arguments in the same order, so `occurrence` is at
// index 3 in both; only `mark_complete` adds `amount`, at index 4.
constexpr Specs<5> kMarkComplete{{{"eventType", K::Text},
                                  {"eventId", K::I64},
                                  {"month", K::OptText},
                                  {"occurrence", K::OptI64},
                                  {"amount", K::OptF64}}};
constexpr Specs<4> kMarkIncomplete{
    {{"eventType", K::Text}, {"eventId", K::I64}, {"month", K::OptText}, {"occurrence", K::OptI64}}};
constexpr Specs<1> kStreamId{{{"streamId", K::I64}}};
constexpr Specs<2> kStreamIdBody{{{"streamId", K::I64}, {"body", K::Json}}};
constexpr Specs<1> kAdjId{{{"adjId", K::I64}}};
constexpr Specs<2> kAdjIdBody{{{"adjId", K::I64}, {"body", K::Json}}};
constexpr Specs<1> kItemId{{{"itemId", K::I64}}};
constexpr Specs<2> kItemIdBody{{{"itemId", K::I64}, {"body", K::Json}}};
constexpr Specs<1> kChartId{{{"chartId", K::I64}}};
constexpr Specs<2> kChartIdBody{{{"chartId", K::I64}, {"body", K::Json}}};
constexpr Specs<2> kChartIdSeriesId{{{"chartId", K::I64}, {"seriesId", K::I64}}};
constexpr Specs<1> kMilestoneId{{{"milestoneId", K::I64}}};
constexpr Specs<2> kMilestoneIdBody{{{"milestoneId", K::I64}, {"body", K::Json}}};
constexpr Specs<2> kTransferIdMonth{{{"transferId", K::I64}, {"month", K::Text}}};
constexpr Specs<1> kAccountId{{{"accountId", K::I64}}};
constexpr Specs<2> kAccountIdBody{{{"accountId", K::I64}, {"body", K::Json}}};
constexpr Specs<1> kScenarioId{{{"scenarioId", K::I64}}};
constexpr Specs<2> kScenarioIdBody{{{"scenarioId", K::I64}, {"body", K::Json}}};
constexpr Specs<1> kSwitchId{{{"switchId", K::I64}}};
constexpr Specs<2> kSwitchIdBody{{{"switchId", K::I64}, {"body", K::Json}}};
constexpr Specs<1> kSandboxId{{{"sandboxId", K::I64}}};
// Same key as `kSandboxId`, but of the optional integer kind; the list commands that take a
// sandbox id use it.
constexpr Specs<1> kOptSandboxId{{{"sandboxId", K::OptI64}}};
constexpr Specs<2> kSandboxIdBody{{{"sandboxId", K::I64}, {"body", K::Json}}};
constexpr Specs<2> kSandboxIdStreamId{{{"sandboxId", K::I64}, {"streamId", K::I64}}};
constexpr Specs<3> kSandboxIdStreamIdBody{{{"sandboxId", K::I64}, {"streamId", K::I64}, {"body", K::Json}}};
constexpr Specs<2> kSandboxIdBillId{{{"sandboxId", K::I64}, {"billId", K::I64}}};
constexpr Specs<3> kSandboxIdBillIdBody{{{"sandboxId", K::I64}, {"billId", K::I64}, {"body", K::Json}}};
// The preference lists take a flag, a version text, or an optional flag. Their commands are of
// access `None` and open no connection.
constexpr Specs<1> kEnabled{{{"enabled", K::Flag}}};
constexpr Specs<1> kVersion{{{"version", K::Text}}};
constexpr Specs<1> kManual{{{"manual", K::OptFlag}}};

// Each entry is a name, an argument list, a database access and a body. A `ReadWrite` or
// `ReadOnly` body that uses `run_db_command` gets that kind of connection, while `None` and
// `Loader` would make `open_command_db` throw. Entries may share a body, as `startup_quit` and
// `quit_app` do. The previews are `ReadWrite` even though they change nothing. Table order also
// sets the order inside each length bucket.
constexpr std::array kCommands = std::to_array<CommandEntry>({
    {"project", kReq, A::Loader, project_command},
    {"this_month", kOptMonth, A::Loader, this_month_command},
    {"explain_amount", kBody, A::Loader, explain_amount_command},
    {"update_settings", kBody, A::ReadWrite, update_settings_command},
    {"create_bill", kBody, A::ReadWrite, create_bill_command},
    {"update_bill", kBillIdBody, A::ReadWrite, update_bill_command},
    {"delete_bill", kBillId, A::ReadWrite, delete_bill_command},
    {"create_spending", kBillIdBody, A::ReadWrite, create_spending_command},
    {"delete_spending", kBillIdEntryId, A::ReadWrite, delete_spending_command},
    {"upsert_bill_override", kBillIdMonthNumberBody, A::ReadWrite, upsert_bill_override_command},
    {"delete_bill_override", kBillIdMonthNumber, A::ReadWrite, delete_bill_override_command},
    {"create_bill_schedule", kBody, A::ReadWrite, create_bill_schedule_command},
    {"update_bill_schedule", kEntryIdBody, A::ReadWrite, update_bill_schedule_command},
    {"delete_bill_schedule", kEntryId, A::ReadWrite, delete_bill_schedule_command},
    {"set_bill_usual_amount", kBody, A::ReadWrite, set_bill_usual_amount_command},
    {"set_month_override", kBody, A::ReadWrite, set_month_override_command},
    {"preview_bill_change", kBody, A::ReadWrite, preview_bill_change_command},
    {"mark_complete", kMarkComplete, A::ReadWrite, mark_complete_command},
    {"mark_incomplete", kMarkIncomplete, A::ReadWrite, mark_incomplete_command},
    {"create_income_stream", kBody, A::ReadWrite, create_income_stream_command},
    {"update_income_stream", kStreamIdBody, A::ReadWrite, update_income_stream_command},
    {"delete_income_stream", kStreamId, A::ReadWrite, delete_income_stream_command},
    {"preview_income_change", kBody, A::ReadWrite, preview_income_change_command},
    {"create_income_adjustment", kBody, A::ReadWrite, create_income_adjustment_command},
    {"update_income_adjustment", kAdjIdBody, A::ReadWrite, update_income_adjustment_command},
    {"delete_income_adjustment", kAdjId, A::ReadWrite, delete_income_adjustment_command},
    {"preview_delete", kBody, A::ReadWrite, preview_delete_command},
    {"create_one_time_income", kBody, A::ReadWrite, create_one_time_income_command},
    {"update_one_time_income", kItemIdBody, A::ReadWrite, update_one_time_income_command},
    {"delete_one_time_income", kItemId, A::ReadWrite, delete_one_time_income_command},
    {"create_one_time_expense", kBody, A::ReadWrite, create_one_time_expense_command},
    {"update_one_time_expense", kItemIdBody, A::ReadWrite, update_one_time_expense_command},
    {"delete_one_time_expense", kItemId, A::ReadWrite, delete_one_time_expense_command},
    {"create_chart", kBody, A::ReadWrite, create_chart_command},
    {"update_chart", kChartIdBody, A::ReadWrite, update_chart_command},
    {"delete_chart", kChartId, A::ReadWrite, delete_chart_command},
    {"add_chart_series", kChartIdBody, A::ReadWrite, add_chart_series_command},
    {"delete_chart_series", kChartIdSeriesId, A::ReadWrite, delete_chart_series_command},
    {"create_milestone", kBody, A::ReadWrite, create_milestone_command},
    {"update_milestone", kMilestoneIdBody, A::ReadWrite, update_milestone_command},
    {"delete_milestone", kMilestoneId, A::ReadWrite, delete_milestone_command},
    {"create_transfer", kBody, A::ReadWrite, create_transfer_command},
    {"update_transfer", kItemIdBody, A::ReadWrite, update_transfer_command},
    {"delete_transfer", kItemId, A::ReadWrite, delete_transfer_command},
    {"set_transfer_change", kBody, A::ReadWrite, set_transfer_change_command},
    {"delete_transfer_change", kItemId, A::ReadWrite, delete_transfer_change_command},
    {"clear_transfer_month", kTransferIdMonth, A::ReadWrite, clear_transfer_month_command},
    {"preview_transfer", kBody, A::ReadWrite, preview_transfer_command},
    {"create_account", kBody, A::ReadWrite, create_account_command},
    {"update_account", kAccountIdBody, A::ReadWrite, update_account_command},
    {"delete_account", kAccountId, A::ReadWrite, delete_account_command},
    {"update_balance", kAccountIdBody, A::ReadWrite, update_balance_command},
    {"close_account_check", kAccountId, A::ReadWrite, close_account_check_command},
    {"close_account", kAccountId, A::ReadWrite, close_account_command},
    {"reopen_account", kAccountId, A::ReadWrite, reopen_account_command},
    {"list_accounts", kNoArgs, A::ReadOnly, list_accounts_command},
    {"list_closed_accounts", kNoArgs, A::ReadWrite, list_closed_accounts_command},
    {"ccpif_setup", kAccountIdBody, A::ReadWrite, ccpif_setup_command},
    {"cc_set_mode", kAccountIdBody, A::ReadWrite, cc_set_mode_command},
    {"set_statement_window", kAccountIdBody, A::ReadWrite, set_statement_window_command},
    {"get_statement_window", kAccountId, A::ReadOnly, get_statement_window_command},
    {"toggle_bill_lock", kBillId, A::ReadWrite, toggle_bill_lock_command},
    {"strategy_preview", kBody, A::ReadWrite, strategy_preview_command},
    {"strategy_apply", kBody, A::ReadWrite, strategy_apply_command},
    {"strategy_clear", kNoArgs, A::ReadWrite, strategy_clear_command},
    {"get_strategy_config", kNoArgs, A::ReadOnly, get_strategy_config_command},
    {"create_scenario", kBody, A::ReadWrite, create_scenario_command},
    {"update_scenario", kScenarioIdBody, A::ReadWrite, update_scenario_command},
    {"delete_scenario", kScenarioId, A::ReadWrite, delete_scenario_command},
    {"create_scenario_switch", kBody, A::ReadWrite, create_scenario_switch_command},
    {"update_scenario_switch", kSwitchIdBody, A::ReadWrite, update_scenario_switch_command},
    {"delete_scenario_switch", kSwitchId, A::ReadWrite, delete_scenario_switch_command},
    {"create_sandbox", kBody, A::ReadWrite, create_sandbox_command},
    {"update_sandbox", kSandboxIdBody, A::ReadWrite, update_sandbox_command},
    {"delete_sandbox", kSandboxId, A::ReadWrite, delete_sandbox_command},
    {"duplicate_sandbox", kSandboxIdBody, A::ReadWrite, duplicate_sandbox_command},
    {"create_sandbox_stream", kSandboxIdBody, A::ReadWrite, create_sandbox_stream_command},
    {"update_sandbox_stream", kSandboxIdStreamIdBody, A::ReadWrite, update_sandbox_stream_command},
    {"delete_sandbox_stream", kSandboxIdStreamId, A::ReadWrite, delete_sandbox_stream_command},
    {"create_sandbox_cutoff", kSandboxIdBody, A::ReadWrite, create_sandbox_cutoff_command},
    {"delete_sandbox_cutoff", kSandboxIdStreamId, A::ReadWrite, delete_sandbox_cutoff_command},
    {"create_sandbox_bill_stop", kSandboxIdBody, A::ReadWrite, create_sandbox_bill_stop_command},
    {"delete_sandbox_bill_stop", kSandboxIdBillId, A::ReadWrite, delete_sandbox_bill_stop_command},
    {"create_sandbox_bill", kSandboxIdBody, A::ReadWrite, create_sandbox_bill_command},
    {"update_sandbox_bill", kSandboxIdBillIdBody, A::ReadWrite, update_sandbox_bill_command},
    {"delete_sandbox_bill", kSandboxIdBillId, A::ReadWrite, delete_sandbox_bill_command},
    {"get_settings", kNoArgs, A::ReadOnly, get_settings_command},
    {"list_scenarios", kNoArgs, A::ReadOnly, list_scenarios_command},
    {"list_income_streams", kNoArgs, A::ReadOnly, list_income_streams_command},
    {"list_scenario_income_streams", kScenarioId, A::ReadOnly, list_scenario_income_streams_command},
    {"list_adjustments", kStreamId, A::ReadOnly, list_adjustments_command},
    {"list_switches", kOptSandboxId, A::ReadOnly, list_switches_command},
    {"list_bills", kNoArgs, A::ReadOnly, list_bills_command},
    {"list_spending", kBillIdMonth, A::ReadOnly, list_spending_command},
    {"list_overrides", kBillId, A::ReadOnly, list_overrides_command},
    {"get_all_bill_schedules", kNoArgs, A::ReadOnly, get_all_bill_schedules_command},
    {"list_one_time_income", kOptSandboxId, A::ReadOnly, list_one_time_income_command},
    {"list_one_time_expenses", kOptSandboxId, A::ReadOnly, list_one_time_expenses_command},
    {"list_transfers", kOptSandboxId, A::ReadOnly, list_transfers_command},
    {"list_milestones", kNoArgs, A::ReadOnly, list_milestones_command},
    {"list_sandboxes", kNoArgs, A::ReadOnly, list_sandboxes_command},
    {"list_sandbox_streams", kSandboxId, A::ReadOnly, list_sandbox_streams_command},
    {"list_sandbox_cutoffs", kSandboxId, A::ReadOnly, list_sandbox_cutoffs_command},
    {"list_sandbox_bill_stops", kSandboxId, A::ReadOnly, list_sandbox_bill_stops_command},
    {"list_sandbox_bills", kSandboxId, A::ReadOnly, list_sandbox_bills_command},
    {"get_app_prefs", kNoArgs, A::None, get_app_prefs_command},
    {"set_update_check", kEnabled, A::None, set_update_check_command},
    {"skip_update_version", kVersion, A::None, skip_update_version_command},
    {"check_for_update", kManual, A::None, check_for_update_command},
    {"open_website", kNoArgs, A::None, open_website_command},
    {"open_download", kVersion, A::None, open_download_command},
    {"startup_state", kNoArgs, A::None, startup_state_body},
    {"startup_retry", kNoArgs, A::None, startup_retry_body},
    {"startup_close_other", kNoArgs, A::None, startup_close_other_body},
    {"startup_quit", kNoArgs, A::None, startup_quit_body},
    {"quit_app", kNoArgs, A::None, startup_quit_body},
});

constexpr size_t kCommandCount = kCommands.size();
// Pins the table size, so adding or removing a command fails to build until this count is updated
// too. The count must also stay below 256, because bucket positions are stored as `uint8_t`.
static_assert(kCommandCount == 116);

// Names are matched by length first, then bytes, within the few names of that length.
constexpr size_t kMinNameLength = 7;
// `find_command` refuses any name outside 7 to 28 bytes before looking at a bucket, and
// `names_fit` keeps every table name inside that range.
constexpr size_t kMaxNameLength = 28;

// The lookup index: `order` lists every table position once, grouped by name length. The names of
// length `len` occupy `order[start[len]]` up to, but not including, `order[start[len + 1]]`.
struct LengthBuckets {
  std::array<uint8_t, kCommandCount> order{};             // table positions grouped by name length
  // One slot for each length from 0 to 28, plus a closing slot at 29, so `start[len + 1]` is valid
  // even for the longest length.
  std::array<uint8_t, kMaxNameLength + 2> start{};        // first position of each length in `order`
};

// Runs at compile time. For each length from 0 up, it records where that length's run begins, then
// appends the positions of names of that length in table order. Since no name is shorter than 7
// bytes, `start[0]` through `start[7]` are all 0.
constexpr LengthBuckets make_buckets() {
  LengthBuckets b;
  size_t n = 0;
  for (size_t len = 0; len <= kMaxNameLength; ++len) {
    // Set before the inner scan, so a length with no names gets the same start as the next length,
    // which makes its run empty.
    b.start[len] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < kCommandCount; ++i) {
      if (kCommands[i].name.size() == len) b.order[n++] = static_cast<uint8_t>(i);
    }
  }
  // The closing bound; because every name is within range, `n` here equals `kCommandCount`.
  b.start[kMaxNameLength + 1] = static_cast<uint8_t>(n);
  return b;
}

constexpr LengthBuckets kBuckets = make_buckets();

// True only when each name is 7 to 28 bytes long; a longer name would be left out of the buckets
// and never found.
constexpr bool names_fit() {
  for (const CommandEntry& e : kCommands) {
    if (e.name.size() < kMinNameLength || e.name.size() > kMaxNameLength) return false;
  }
  return true;
}

// Compares every pair once. With a duplicate name, lookup would always return the earlier entry,
// since a bucket keeps table order and the scan stops at the first match.
constexpr bool names_unique() {
  for (size_t i = 0; i < kCommandCount; ++i) {
    for (size_t j = i + 1; j < kCommandCount; ++j) {
      if (kCommands[i].name == kCommands[j].name) return false;
    }
  }
  return true;
}

// The size of the largest length run, which is the most names a single lookup compares with
// `memcmp`.
constexpr size_t largest_bucket() {
  size_t most = 0;
  for (size_t len = 0; len <= kMaxNameLength; ++len) {
    size_t n = kBuckets.start[len + 1] - kBuckets.start[len];
    if (n > most) most = n;
  }
  return most;
}

static_assert(names_fit(), "every command name is 7 to 28 bytes long");
static_assert(names_unique(), "command names are unique");
// Keeps the work of each lookup bounded: a name of any accepted length is compared with at most 16
// entries.
static_assert(largest_bucket() <= 16, "no name length holds more than 16 commands");

}  // namespace

std::span<const CommandEntry> command_table() { return kCommands; }

// A name is found only by its exact bytes, with no case folding or trimming, so `Project` or
// `project ` with a trailing space finds nothing.
const CommandEntry* find_command(std::string_view name) {
  const size_t len = name.size();
  // Besides refusing names that cannot be commands, this check keeps `start[len + 1]` inside the
  // array.
  if (len < kMinNameLength || len > kMaxNameLength) return nullptr;
  for (size_t i = kBuckets.start[len]; i < kBuckets.start[len + 1]; ++i) {
    const CommandEntry& e = kCommands[kBuckets.order[i]];
    // Every name in the bucket has the same length, so comparing `len` bytes is a full comparison.
    // For `project`, 7 bytes long, only the 7-byte run is searched.
    if (std::memcmp(e.name.data(), name.data(), len) == 0) return &e;
  }
  return nullptr;
}

}  // namespace tr
