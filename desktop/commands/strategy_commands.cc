/*
 * Runs the debt strategy commands. Preview and apply share strategy_body, which reads the attack
 * order and an optional monthly budget from the body, then calls run_strategy_plan with an apply
 * flag. Clear and config reading call their editor step directly.
 */
#include "desktop/commands/strategy_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "db-writer/editor/body_fields.h"
#include "db-writer/editor/request.h"
#include "db-writer/editor/strategy.h"
#include "db-writer/editor/strategy_runs.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

std::expected<StrategyRequest, CommandError> read_strategy_request(const Json& body) {
  auto ids = parse_attack_order_arg(body);
  if (!ids) return std::unexpected(std::move(ids.error()));
  // monthly_budget is optional and passed on as read; only attack_order can refuse the body.
  return StrategyRequest{std::move(*ids), number_member(body, "monthly_budget")};
}

// Reads the body, then runs the strategy: a preview or an apply.
BodyResult strategy_body(const DbConnection& db, const Json& body, bool apply) {
  auto request = read_strategy_request(body);
  if (!request) return std::unexpected(std::move(request.error()));
  return answered(run_strategy_plan(db, *request, apply));
}

}  // namespace

std::expected<std::vector<int64_t>, CommandError> parse_attack_order_arg(const Json& body) {
  const Json* order = body_member(body, "attack_order");
  // A missing key and a non-array value both answer "attack_order required".
  if (order == nullptr || !order->is_array())
    return std::unexpected(command_error_from_literal("attack_order required"));
  std::vector<int64_t> ids;
  ids.reserve(order->size());
  for (const Json& element : *order) {
    // The first element that is not an integer ends the scan, e.g. [3, "7"] answers "attack_order
    // must be integers" without looking further.
    auto id = json_i64(element);
    if (!id) return std::unexpected(command_error_from_literal("attack_order must be integers"));
    ids.push_back(*id);
  }
  return ids;
}

void strategy_preview_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult { return strategy_body(db, ctx.args.json(kBodyArg), false); });
}

void strategy_apply_command(CommandContext& ctx) {
  // Apply differs from preview only by the flag passed to run_strategy_plan.
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult { return strategy_body(db, ctx.args.json(kBodyArg), true); });
}

void strategy_clear_command(CommandContext& ctx) {
  run_db_command(ctx, [](DbConnection& db) -> BodyResult { return removed(clear_strategy_plan(db)); });
}

void get_strategy_config_command(CommandContext& ctx) {
  run_db_command(ctx, [](DbConnection& db) -> BodyResult {
    auto config = read_strategy_config(db);
    if (!config) return std::unexpected(std::move(config.error()));
    return std::move(*config);
  });
}

}  // namespace tr
