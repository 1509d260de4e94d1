// The debt-payoff strategy's preview work (reading the cards, the run with its cascade and the
// answer, in a transaction rolled back) for ten cards added to the plan of tests/support/large_plan
// (20 accounts, 150 bills, 30 income streams, 400 amount changes), projecting 30 years. The ten
// cards are paid off one after another, so the run does nine cascade rounds and a final pass: ten
// loads and projections. Target: under 200 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "db-writer/editor/strategy.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kCards = 10;

// Ten cards in mixed payment modes, each with a payment bill from the plan's first checking
// account; answers their ids in attack order.
std::vector<int64_t> add_cards(const tr::DbConnection& db) {
  std::vector<int64_t> ids;
  for (int i = 0; i < kCards; ++i) {
    const std::string n = std::to_string(i);
    tr::test::run_sql(db,
                      "INSERT INTO accounts (name, type, current_balance, interest_rate, cc_payment_type) VALUES "
                      "('Strategy card " +
                          n + "', 'credit_card', " + std::to_string(1500 + 700 * i) + ", " +
                          std::to_string(0.14 + 0.01 * i) + ", '" + (i % 2 == 0 ? "minimum" : "fixed") + "')");
    const int64_t id = db.last_insert_rowid();
    tr::test::run_sql(db,
                      "INSERT INTO bills (label, default_amount, start_month, pay_from_account_id, pay_to_account_id, "
                      "parent_account_id) SELECT 'Strategy card " +
                          n + " payment', " + std::to_string(60 + 5 * i) +
                          ", '2024-01-01', (SELECT min(id) FROM accounts WHERE type = 'checking'), " +
                          std::to_string(id) + ", " + std::to_string(id));
    ids.push_back(id);
  }
  return ids;
}

void BM_StrategyPreviewTenCards(benchmark::State& state) {
  tr::test::TempDir dir;
  tr::DbConnection db = tr::test::open_v8_db(dir.file("plan.db"));
  tr::test::build_large_plan(db);
  const std::vector<int64_t> ids = add_cards(db);
  constexpr double kBudget = 2500;
  size_t cascade_steps = 0;
  for (auto _ : state) {
    auto tx = tr::Transaction::begin(db);
    if (!tx) {
      state.SkipWithError(tx.error().text().c_str());
      break;
    }
    auto cards = tr::read_strategy_cards(db, ids);
    if (!cards) {
      state.SkipWithError("a card is not eligible");
      break;
    }
    auto outcome = tr::run_debt_strategy(db, *cards, kBudget);
    if (!outcome) {
      state.SkipWithError(outcome.error().text().c_str());
      break;
    }
    tr::Json answer = tr::strategy_result_json(*cards, *outcome, kBudget);
    cascade_steps = outcome->entries.size() - 1;
    benchmark::DoNotOptimize(answer);
    tx->rollback();
  }
  state.counters["cascade_steps"] = static_cast<double>(cascade_steps);
}
BENCHMARK(BM_StrategyPreviewTenCards)->Unit(benchmark::kMillisecond);

}  // namespace
