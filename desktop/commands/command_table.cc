#include "desktop/commands/command_table.h"

#include <array>
#include <cstring>

#include "desktop/commands/command_body.h"
#include "desktop/commands/completion_commands.h"
#include "desktop/commands/prefs_commands.h"
#include "desktop/commands/projection_commands.h"
#include "desktop/commands/settings_commands.h"
#include "desktop/commands/startup_commands.h"
#include "desktop/commands/update_commands.h"
#include "desktop/commands/web_page_commands.h"

namespace tr {

namespace {

using K = ArgKind;
using A = DbAccess;

template <size_t N>
using Specs = std::array<ArgSpec, N>;

// Argument lists, in reading order. Top-level keys are camelCase.
constexpr Specs<0> kNoArgs{};
constexpr Specs<1> kReq{{{"req", K::Json}}};
constexpr Specs<1> kOptMonth{{{"month", K::OptText}}};
constexpr Specs<1> kBody{{{"body", K::Json}}};
constexpr Specs<1> kBillId{{{"billId", K::I64}}};
constexpr Specs<2> kBillIdBody{{{"billId", K::I64}, {"body", K::Json}}};
constexpr Specs<2> kBillIdEntryId{{{"billId", K::I64}, {"entryId", K::I64}}};
constexpr Specs<3> kBillIdMonthNumberBody{{{"billId", K::I64}, {"monthNumber", K::I64}, {"body", K::Json}}};
constexpr Specs<2> kBillIdMonthNumber{{{"billId", K::I64}, {"monthNumber", K::I64}}};
constexpr Specs<2> kBillIdMonth{{{"billId", K::I64}, {"month", K::Text}}};
constexpr Specs<1> kEntryId{{{"entryId", K::I64}}};
constexpr Specs<2> kEntryIdBody{{{"entryId", K::I64}, {"body", K::Json}}};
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
constexpr Specs<1> kOptSandboxId{{{"sandboxId", K::OptI64}}};
constexpr Specs<2> kSandboxIdBody{{{"sandboxId", K::I64}, {"body", K::Json}}};
constexpr Specs<2> kSandboxIdStreamId{{{"sandboxId", K::I64}, {"streamId", K::I64}}};
constexpr Specs<3> kSandboxIdStreamIdBody{{{"sandboxId", K::I64}, {"streamId", K::I64}, {"body", K::Json}}};
constexpr Specs<2> kSandboxIdBillId{{{"sandboxId", K::I64}, {"billId", K::I64}}};
constexpr Specs<3> kSandboxIdBillIdBody{{{"sandboxId", K::I64}, {"billId", K::I64}, {"body", K::Json}}};
constexpr Specs<1> kEnabled{{{"enabled", K::Flag}}};
constexpr Specs<1> kVersion{{{"version", K::Text}}};
constexpr Specs<1> kManual{{{"manual", K::OptFlag}}};

constexpr CommandBody kStub = not_available_body;

constexpr std::array kCommands = std::to_array<CommandEntry>({
    {"project", kReq, A::Loader, project_command},
    {"this_month", kOptMonth, A::Loader, this_month_command},
    {"explain_amount", kBody, A::Loader, explain_amount_command},
    {"update_settings", kBody, A::ReadWrite, update_settings_command},
    {"create_bill", kBody, A::ReadWrite, kStub},
    {"update_bill", kBillIdBody, A::ReadWrite, kStub},
    {"delete_bill", kBillId, A::ReadWrite, kStub},
    {"create_spending", kBillIdBody, A::ReadWrite, kStub},
    {"delete_spending", kBillIdEntryId, A::ReadWrite, kStub},
    {"upsert_bill_override", kBillIdMonthNumberBody, A::ReadWrite, kStub},
    {"delete_bill_override", kBillIdMonthNumber, A::ReadWrite, kStub},
    {"create_bill_schedule", kBody, A::ReadWrite, kStub},
    {"update_bill_schedule", kEntryIdBody, A::ReadWrite, kStub},
    {"delete_bill_schedule", kEntryId, A::ReadWrite, kStub},
    {"set_bill_usual_amount", kBody, A::ReadWrite, kStub},
    {"set_month_override", kBody, A::ReadWrite, kStub},
    {"preview_bill_change", kBody, A::ReadWrite, kStub},
    {"mark_complete", kMarkComplete, A::ReadWrite, mark_complete_command},
    {"mark_incomplete", kMarkIncomplete, A::ReadWrite, mark_incomplete_command},
    {"create_income_stream", kBody, A::ReadWrite, kStub},
    {"update_income_stream", kStreamIdBody, A::ReadWrite, kStub},
    {"delete_income_stream", kStreamId, A::ReadWrite, kStub},
    {"preview_income_change", kBody, A::ReadWrite, kStub},
    {"create_income_adjustment", kBody, A::ReadWrite, kStub},
    {"update_income_adjustment", kAdjIdBody, A::ReadWrite, kStub},
    {"delete_income_adjustment", kAdjId, A::ReadWrite, kStub},
    {"preview_delete", kBody, A::ReadWrite, kStub},
    {"create_one_time_income", kBody, A::ReadWrite, kStub},
    {"update_one_time_income", kItemIdBody, A::ReadWrite, kStub},
    {"delete_one_time_income", kItemId, A::ReadWrite, kStub},
    {"create_one_time_expense", kBody, A::ReadWrite, kStub},
    {"update_one_time_expense", kItemIdBody, A::ReadWrite, kStub},
    {"delete_one_time_expense", kItemId, A::ReadWrite, kStub},
    {"create_chart", kBody, A::ReadWrite, kStub},
    {"update_chart", kChartIdBody, A::ReadWrite, kStub},
    {"delete_chart", kChartId, A::ReadWrite, kStub},
    {"add_chart_series", kChartIdBody, A::ReadWrite, kStub},
    {"delete_chart_series", kChartIdSeriesId, A::ReadWrite, kStub},
    {"create_milestone", kBody, A::ReadWrite, kStub},
    {"update_milestone", kMilestoneIdBody, A::ReadWrite, kStub},
    {"delete_milestone", kMilestoneId, A::ReadWrite, kStub},
    {"create_transfer", kBody, A::ReadWrite, kStub},
    {"update_transfer", kItemIdBody, A::ReadWrite, kStub},
    {"delete_transfer", kItemId, A::ReadWrite, kStub},
    {"set_transfer_change", kBody, A::ReadWrite, kStub},
    {"delete_transfer_change", kItemId, A::ReadWrite, kStub},
    {"clear_transfer_month", kTransferIdMonth, A::ReadWrite, kStub},
    {"preview_transfer", kBody, A::ReadWrite, kStub},
    {"create_account", kBody, A::ReadWrite, kStub},
    {"update_account", kAccountIdBody, A::ReadWrite, kStub},
    {"delete_account", kAccountId, A::ReadWrite, kStub},
    {"update_balance", kAccountIdBody, A::ReadWrite, kStub},
    {"close_account_check", kAccountId, A::ReadWrite, kStub},
    {"close_account", kAccountId, A::ReadWrite, kStub},
    {"reopen_account", kAccountId, A::ReadWrite, kStub},
    {"list_accounts", kNoArgs, A::ReadOnly, kStub},
    {"list_closed_accounts", kNoArgs, A::ReadWrite, kStub},
    {"ccpif_setup", kAccountIdBody, A::ReadWrite, kStub},
    {"cc_set_mode", kAccountIdBody, A::ReadWrite, kStub},
    {"set_statement_window", kAccountIdBody, A::ReadWrite, kStub},
    {"get_statement_window", kAccountId, A::ReadOnly, kStub},
    {"toggle_bill_lock", kBillId, A::ReadWrite, kStub},
    {"strategy_preview", kBody, A::ReadWrite, kStub},
    {"strategy_apply", kBody, A::ReadWrite, kStub},
    {"strategy_clear", kNoArgs, A::ReadWrite, kStub},
    {"get_strategy_config", kNoArgs, A::ReadOnly, kStub},
    {"create_scenario", kBody, A::ReadWrite, kStub},
    {"update_scenario", kScenarioIdBody, A::ReadWrite, kStub},
    {"delete_scenario", kScenarioId, A::ReadWrite, kStub},
    {"create_scenario_switch", kBody, A::ReadWrite, kStub},
    {"update_scenario_switch", kSwitchIdBody, A::ReadWrite, kStub},
    {"delete_scenario_switch", kSwitchId, A::ReadWrite, kStub},
    {"create_sandbox", kBody, A::ReadWrite, kStub},
    {"update_sandbox", kSandboxIdBody, A::ReadWrite, kStub},
    {"delete_sandbox", kSandboxId, A::ReadWrite, kStub},
    {"duplicate_sandbox", kSandboxIdBody, A::ReadWrite, kStub},
    {"create_sandbox_stream", kSandboxIdBody, A::ReadWrite, kStub},
    {"update_sandbox_stream", kSandboxIdStreamIdBody, A::ReadWrite, kStub},
    {"delete_sandbox_stream", kSandboxIdStreamId, A::ReadWrite, kStub},
    {"create_sandbox_cutoff", kSandboxIdBody, A::ReadWrite, kStub},
    {"delete_sandbox_cutoff", kSandboxIdStreamId, A::ReadWrite, kStub},
    {"create_sandbox_bill_stop", kSandboxIdBody, A::ReadWrite, kStub},
    {"delete_sandbox_bill_stop", kSandboxIdBillId, A::ReadWrite, kStub},
    {"create_sandbox_bill", kSandboxIdBody, A::ReadWrite, kStub},
    {"update_sandbox_bill", kSandboxIdBillIdBody, A::ReadWrite, kStub},
    {"delete_sandbox_bill", kSandboxIdBillId, A::ReadWrite, kStub},
    {"get_settings", kNoArgs, A::ReadOnly, kStub},
    {"list_scenarios", kNoArgs, A::ReadOnly, kStub},
    {"list_income_streams", kNoArgs, A::ReadOnly, kStub},
    {"list_scenario_income_streams", kScenarioId, A::ReadOnly, kStub},
    {"list_adjustments", kStreamId, A::ReadOnly, kStub},
    {"list_switches", kOptSandboxId, A::ReadOnly, kStub},
    {"list_bills", kNoArgs, A::ReadOnly, kStub},
    {"list_spending", kBillIdMonth, A::ReadOnly, kStub},
    {"list_overrides", kBillId, A::ReadOnly, kStub},
    {"get_all_bill_schedules", kNoArgs, A::ReadOnly, kStub},
    {"list_one_time_income", kOptSandboxId, A::ReadOnly, kStub},
    {"list_one_time_expenses", kOptSandboxId, A::ReadOnly, kStub},
    {"list_transfers", kOptSandboxId, A::ReadOnly, kStub},
    {"list_milestones", kNoArgs, A::ReadOnly, kStub},
    {"list_sandboxes", kNoArgs, A::ReadOnly, kStub},
    {"list_sandbox_streams", kSandboxId, A::ReadOnly, kStub},
    {"list_sandbox_cutoffs", kSandboxId, A::ReadOnly, kStub},
    {"list_sandbox_bill_stops", kSandboxId, A::ReadOnly, kStub},
    {"list_sandbox_bills", kSandboxId, A::ReadOnly, kStub},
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
static_assert(kCommandCount == 116);

// Names are matched by length first, then bytes, within the few names of that length.
constexpr size_t kMinNameLength = 7;
constexpr size_t kMaxNameLength = 28;

struct LengthBuckets {
  std::array<uint8_t, kCommandCount> order{};             // table positions grouped by name length
  std::array<uint8_t, kMaxNameLength + 2> start{};        // first position of each length in `order`
};

constexpr LengthBuckets make_buckets() {
  LengthBuckets b;
  size_t n = 0;
  for (size_t len = 0; len <= kMaxNameLength; ++len) {
    b.start[len] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < kCommandCount; ++i) {
      if (kCommands[i].name.size() == len) b.order[n++] = static_cast<uint8_t>(i);
    }
  }
  b.start[kMaxNameLength + 1] = static_cast<uint8_t>(n);
  return b;
}

constexpr LengthBuckets kBuckets = make_buckets();

constexpr bool names_fit() {
  for (const CommandEntry& e : kCommands) {
    if (e.name.size() < kMinNameLength || e.name.size() > kMaxNameLength) return false;
  }
  return true;
}

constexpr bool names_unique() {
  for (size_t i = 0; i < kCommandCount; ++i) {
    for (size_t j = i + 1; j < kCommandCount; ++j) {
      if (kCommands[i].name == kCommands[j].name) return false;
    }
  }
  return true;
}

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
static_assert(largest_bucket() <= 16, "no name length holds more than 16 commands");

}  // namespace

std::span<const CommandEntry> command_table() { return kCommands; }

const CommandEntry* find_command(std::string_view name) {
  const size_t len = name.size();
  if (len < kMinNameLength || len > kMaxNameLength) return nullptr;
  for (size_t i = kBuckets.start[len]; i < kBuckets.start[len + 1]; ++i) {
    const CommandEntry& e = kCommands[kBuckets.order[i]];
    if (std::memcmp(e.name.data(), name.data(), len) == 0) return &e;
  }
  return nullptr;
}

}  // namespace tr
