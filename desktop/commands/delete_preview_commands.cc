/*
 * Turns the command's JSON body into a DeleteTarget and hands it, with the current local month, to
 * preview_deletion on the connection that run_db_command provides. read_delete_target looks up
 * `what` in kDeletions and then reads only the id fields that this kind needs. The first missing
 * or bad field ends the read as an invalid-input error.
 */
#include "desktop/commands/delete_preview_commands.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "db-writer/editor/request.h"
#include "db-writer/preview/delete_preview.h"
#include "desktop/commands/command_body.h"
#include "desktop/commands/request_helpers.h"

namespace tr {

namespace {


using Kind = DeleteTarget::Kind;

// The `what` texts, matched byte for byte. A one-time transfer is deleted like any transfer.
constexpr std::array<std::pair<std::string_view, Kind>, 14> kDeletions = {{
    {"schedule_entry", Kind::ScheduleEntry},
    {"bill", Kind::Bill},
    {"spending", Kind::Spending},
    {"seasonal_amount", Kind::SeasonalAmount},
    {"income_stream", Kind::IncomeStream},
    {"income_change", Kind::IncomeChange},
    {"account", Kind::Account},
    {"one_time_income", Kind::OneTimeIncome},
    {"one_time_expense", Kind::OneTimeExpense},
    {"transfer", Kind::Transfer},
    {"one_time_transfer", Kind::Transfer},
    {"scenario", Kind::Scenario},
    {"scenario_switch", Kind::ScenarioSwitch},
    {"prune_plan", Kind::PrunePlan},
}};

// The target named by the body: `what`, then its fields in the order the kind reads them.
WriteResult<DeleteTarget> read_delete_target(const Json& body) {
  std::optional<std::string> what = text_member(body, "what");
  if (!what) return std::unexpected(invalid_input("what required"));
  // The lookup projects each pair onto its text, so both "transfer" and "one_time_transfer" give
  // Kind::Transfer; a text that differs in case or blanks matches nothing and is answered as an
  // unknown deletion.
  const auto* match = std::ranges::find(kDeletions, std::string_view(*what), &std::pair<std::string_view, Kind>::first);
  if (match == kDeletions.end()) return std::unexpected(invalid_input("unknown deletion '" + *what + "'"));

  DeleteTarget target{.kind = match->second};
  // A prune plan names no row, so it returns before any id field is read.
  if (target.kind == Kind::PrunePlan) return target;
  // Spending and seasonal amounts both belong to a bill, so bill_id is read first; spending then
  // falls through to the id read below and ends up with bill_id and id.
  if (target.kind == Kind::Spending || target.kind == Kind::SeasonalAmount) {
    auto bill_id = required_id_field(body, "bill_id");
    if (!bill_id) return std::unexpected(std::move(bill_id.error()));
    target.bill_id = *bill_id;
  }
  // A seasonal amount is keyed by bill and month number rather than by its own id, so it returns
  // here without reading id; e.g. {what:"seasonal_amount", bill_id:3, month_number:7} gives
  // bill_id 3 and month_number 7.
  if (target.kind == Kind::SeasonalAmount) {
    auto month_number = required_id_field(body, "month_number");
    if (!month_number) return std::unexpected(std::move(month_number.error()));
    target.month_number = *month_number;
    return target;
  }
  auto id = required_id_field(body, "id");
  if (!id) return std::unexpected(std::move(id.error()));
  target.id = *id;
  return target;
}

}  // namespace

void preview_delete_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // The body is read inside the work, after the open, so its refusals take the same path as the
    // database's errors.
    auto target = read_delete_target(ctx.args.json(kBodyArg));
    if (!target) return std::unexpected(std::move(target.error()));
    return answered(preview_deletion(db, *target, current_month_local()));
  });
}

}  // namespace tr
