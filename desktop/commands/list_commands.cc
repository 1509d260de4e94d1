/*
 * Binds each list or get command to one plan-editor reader through `answer_list`. Commands without
 * arguments hand the reader over as it is. The others first read their arguments from `ctx.args`
 * by position, then pass a lambda that calls the reader with those values and the connection
 * `answer_list` supplies.
 */
#include "desktop/commands/list_commands.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-writer/editor/bills.h"
#include "db-writer/editor/income.h"
#include "db-writer/editor/settings.h"
#include "db-writer/editor/transfers.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// Argument positions.
constexpr size_t kFirst = 0;
// Position of the month text in `list_spending`; the bill id sits at `kFirst`.
constexpr size_t kSpendingMonth = 1;  // list_spending

}  // namespace

void get_settings_command(CommandContext& ctx) { answer_list(ctx, first_settings_row); }

void list_income_streams_command(CommandContext& ctx) { answer_list(ctx, list_live_income_streams); }

void list_scenario_income_streams_command(CommandContext& ctx) {
  // The lambda captures `scenario` by reference, so it is valid only while this function runs;
  // `answer_list` must call it before returning.
  const int64_t scenario = ctx.args.i64(kFirst);
  answer_list(ctx, [&](const DbConnection& db) { return list_scenario_income_streams(db, scenario); });
}

void list_adjustments_command(CommandContext& ctx) {
  const int64_t stream = ctx.args.i64(kFirst);
  answer_list(ctx, [&](const DbConnection& db) { return list_income_adjustments(db, stream); });
}

void list_bills_command(CommandContext& ctx) { answer_list(ctx, list_live_bills); }

void list_spending_command(CommandContext& ctx) {
  const int64_t bill = ctx.args.i64(kFirst);
  // The month text goes to the reader as it is; its format is not checked here.
  const std::string& month = ctx.args.text(kSpendingMonth);
  answer_list(ctx, [&](const DbConnection& db) { return list_spending_entries(db, bill, month); });
}

void list_overrides_command(CommandContext& ctx) {
  const int64_t bill = ctx.args.i64(kFirst);
  answer_list(ctx, [&](const DbConnection& db) { return list_monthly_overrides(db, bill); });
}

void get_all_bill_schedules_command(CommandContext& ctx) { answer_list(ctx, list_live_bill_schedules); }

void list_transfers_command(CommandContext& ctx) {
  // An absent argument gives no sandbox id, and the reader then has no sandbox's transfers to add
  // to the live ones.
  const std::optional<int64_t> sandbox = ctx.args.opt_i64(kFirst);
  answer_list(ctx, [&](const DbConnection& db) { return list_transfers_with_changes(db, sandbox); });
}

}  // namespace tr
