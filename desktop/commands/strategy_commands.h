// The debt-payoff strategy's commands: previewing and applying a strategy for an attack order and
// a monthly budget, clearing it, and reading back the stored one. Each opens the database
// (read-only for `get_strategy_config`) and answers a failure as "{command}: " and the error's
// text, except the attack order's own refusals, which are answered bare.
#pragma once

#include <cstdint>
#include <expected>
#include <vector>

#include "db-loader/json_util.h"
#include "desktop/commands/command_error.h"
#include "desktop/commands/command_table.h"

namespace tr {

// The `attack_order` array of a strategy body: "attack_order required" when the body is not an
// object or the key is not an array, "attack_order must be integers" at the first element that
// is not a signed 64-bit JSON integer. An empty array gives no ids.
[[nodiscard]] std::expected<std::vector<int64_t>, CommandError> parse_attack_order_arg(const Json& body);

// `strategy_preview`: argument `body` {attack_order, monthly_budget}; answers the strategy result
// and leaves the database as it was.
void strategy_preview_command(CommandContext& ctx);
// `strategy_apply`: the same body; keeps the strategy's changes, stores the strategy and answers
// the strategy result.
void strategy_apply_command(CommandContext& ctx);
// `strategy_clear`: no arguments; answers null.
void strategy_clear_command(CommandContext& ctx);
// `get_strategy_config`: no arguments; answers {attack_order, monthly_budget, applied_at,
// debt_free_month}, or null when no strategy is stored.
void get_strategy_config_command(CommandContext& ctx);

}  // namespace tr
