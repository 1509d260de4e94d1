/*
 * Previews or applies a debt-payoff plan inside one transaction, and reads back the stored plan.
 * `run_strategy_plan` opens the transaction and has `run_strategy` read the cards and run the
 * strategy. Only on apply does `store_strategy` write the single config row and the transaction
 * commit, so a preview answers the same JSON but commits nothing. `read_strategy_config` only
 * reads that row.
 */
#include "db-writer/editor/strategy_runs.h"

#include <string>
#include <utility>

#include "db-loader/readers_common.h"
#include "db-writer/editor/attack_order.h"
#include "db-writer/editor/request.h"
#include "db-writer/editor/strategy.h"
#include "db-writer/store/store_helpers.h"
#include "engine/dates.h"

namespace tr {

namespace {

// What one run leaves behind. The budget is the one actually used, either the request's or the
// summed minimums, so the answer and the stored row show what ran.
struct StrategyRun {
  std::vector<StrategyCard> cards;
  StrategyOutcome outcome;
  double budget = 0.0;
};

// The cards, the budget and the run, inside the caller's transaction.
WriteResult<StrategyRun> run_strategy(const DbConnection& db, const StrategyRequest& request) {
  auto cards = read_strategy_cards(db, request.attack_order);
  if (!cards) return std::unexpected(invalid_input(kStrategyNotEligibleText));
  // With no budget sent, the cards' minimums are summed; for example, minimums of 25 and 40 give a
  // budget of 65.
  const double budget = request.monthly_budget.value_or(sum_min_payments(*cards));
  auto outcome = run_debt_strategy(db, *cards, budget);
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return StrategyRun{std::move(*cards), std::move(*outcome), budget};
}

// The id is always 1, so INSERT OR REPLACE keeps at most one stored strategy and each apply
// overwrites the last. The stored month is the latest payoff month (null when no card is paid
// off), and applied_at is today's local date.
WriteResult<void> store_strategy(const DbConnection& db, const StrategyRequest& request, const StrategyRun& run) {
  const std::optional<std::string> debt_free = latest_payoff_month(run.outcome);
  return execute_sql(
      db,
      "INSERT OR REPLACE INTO strategy_config (id, attack_order, monthly_budget, applied_at, "
      "debt_free_month) VALUES (1, ?1, ?2, ?3, ?4)",
      {ids_to_array_text(request.attack_order), run.budget, date_text(today_local()), opt_param(debt_free)});
}

}  // namespace

WriteResult<Json> run_strategy_plan(const DbConnection& db, const StrategyRequest& request, bool apply) {
  auto tx = lift(Transaction::begin(db));
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto run = run_strategy(db, request);
  if (!run) return std::unexpected(std::move(run.error()));
  if (apply) {
    // The store runs before the answer is built and before the commit, so a failed store returns
    // its error with nothing committed.
    if (auto stored = store_strategy(db, request, *run); !stored) return std::unexpected(std::move(stored.error()));
  }
  Json answer = strategy_result_json(run->cards, run->outcome, run->budget);
  if (apply) {
    // Only an apply commits; any earlier return leaves the run's bill changes uncommitted.
    if (auto done = lift(tx->commit()); !done) return std::unexpected(std::move(done.error()));
  }
  return answer;  // a preview's transaction rolls back here
}

LoadResult<Json> read_strategy_config(const DbConnection& db) {
  // A database without the strategy_config table has no stored strategy, and that answers null
  // rather than an error.
  auto has_table = table_exists(db, "strategy_config");
  if (!has_table) return std::unexpected(LoadError::sqlite(std::move(has_table.error())));
  if (!*has_table) return Json(nullptr);
  auto row = query_optional_row(
      db, "SELECT attack_order, monthly_budget, applied_at, debt_free_month FROM strategy_config WHERE id = 1", {},
      [](const Statement& s) {
        ColumnCursor c(s);
        std::string order = c.text();
        // A null budget stays absent here and is answered as JSON null.
        std::optional<double> budget = c.opt_real();
        std::string applied_at = c.text();
        std::optional<std::string> debt_free = c.opt_text();
        // A stored order that is not JSON reads as null; the rest is still answered.
        Json order_json = Json::parse(order, nullptr, false);
        if (order_json.is_discarded()) order_json = nullptr;
        return c.finish(Json{{"attack_order", std::move(order_json)},
                             {"monthly_budget", optional_number_json(budget)},
                             {"applied_at", std::move(applied_at)},
                             {"debt_free_month", optional_text_json(debt_free)}});
      });
  if (!row) return std::unexpected(LoadError::sqlite(std::move(row.error())));
  // A table with no row of id 1 also answers null.
  if (!*row) return Json(nullptr);
  return std::move(**row);
}

}  // namespace tr
