// Previewing and applying a payoff strategy, and the strategy stored by the last apply.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// What a preview and an apply run with.
struct StrategyRequest {
  std::vector<int64_t> attack_order;
  std::optional<double> monthly_budget;  // none: the cards' combined minimum payments
};

// Runs the strategy over the cards in a transaction and answers the result. A preview
// (`apply` false) rolls everything back; an apply stores the strategy and commits it with the
// strategy's changes. Cards that are not eligible are "invalid: " and the not-eligible text.
[[nodiscard]] WriteResult<Json> run_strategy_plan(const DbConnection& conn, const StrategyRequest& request, bool apply);

// The stored strategy as {attack_order, monthly_budget, applied_at, debt_free_month}, or null when
// there is none (no table, or no row).
[[nodiscard]] LoadResult<Json> read_strategy_config(const DbConnection& conn);

}  // namespace tr
