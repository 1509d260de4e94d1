// Speed of the projection and of its JSON over a large plan: 20 accounts, 150 bills, 30 income
// streams, 10 transfers and 500 amount changes, projected over 40 years.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "db-loader/inputs.h"
#include "db-loader/projection_json.h"
#include "engine/projection.h"
#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace {

using tr::test::ym;

const tr::Date kStart = ym(2025, 1);

// Seven transfers beside the plan's own three, of every kind, between the plan's accounts.
void add_transfers(const tr::DbConnection& conn) {
  std::ostringstream sql;
  sql << "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
         "keep_at_least, start_month, end_month, stop_after_total, moved_before) VALUES "
         "(4, 'Pay down card', 1, 5, 'monthly', 'fixed', 150, NULL, '2025-02-01', NULL, NULL, 0), "
         "(5, 'Emergency fund', 2, 6, 'monthly', 'fixed', 100, NULL, '2025-01-01', '2035-12-01', 20000, 0), "
         "(6, 'Sweep to savings', 4, 9, 'monthly', 'above', NULL, 2500, '2025-03-01', NULL, NULL, 0), "
         "(7, 'Car fund', 7, 12, 'monthly', 'fixed', 80, 500, '2026-01-01', NULL, 8000, 1200), "
         "(8, 'Gift to savings', 1, 15, 'once', 'fixed', 1200, NULL, '2027-04-01', '2027-04-01', NULL, 0), "
         "(9, 'Card top-up', 2, 10, 'monthly', 'fixed', 60, NULL, '2025-01-01', '2040-01-01', NULL, 0), "
         "(10, 'Invest', 8, 18, 'monthly', 'above', NULL, 4000, '2025-06-01', NULL, NULL, 0);\n"
         "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, one_month) VALUES "
         "(5, '2028-01-01', 'amount', 150, 0), (7, '2030-06-01', 'pause', NULL, 1), "
         "(10, '2032-01-01', 'keep', 6000, 0), (9, '2031-01-01', 'ends', NULL, 0);\n";
  tr::test::run_sql(conn, sql.str());
}

struct LargePlan {
  tr::test::TempDir dir;
  tr::ProjectionInputs inputs;

  LargePlan() {
    const std::string path = dir.file("plan.db");
    {
      tr::DbConnection conn = tr::test::open_v8_db(path);
      tr::test::PlanSize size;
      size.amount_changes = 500;
      tr::test::build_large_plan(conn, size);
      add_transfers(conn);
    }
    auto loaded = tr::load_inputs(path, kStart, std::nullopt);
    if (!loaded) {
      std::fprintf(stderr, "projection bench: %s\n", loaded.error().text().c_str());
      std::abort();
    }
    inputs = std::move(*loaded);
  }
};

const LargePlan& plan() {
  static const LargePlan p;
  return p;
}

// Years as the argument; items per second are months per second, which stays flat as the
// horizon grows when a month's work does not depend on the months before it.
void BM_RunProjection(benchmark::State& state) {
  const tr::ProjectionInputs& inputs = plan().inputs;
  const tr::Date end = ym(2025 + static_cast<int>(state.range(0)), 1);
  int64_t months = 0;
  for (auto _ : state) {
    tr::ProjectionResult r = tr::run_projection(inputs, kStart, end, std::nullopt);
    months += static_cast<int64_t>(r.months.size());
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(months);
}
BENCHMARK(BM_RunProjection)->Arg(40)->Arg(10)->Arg(80)->Unit(benchmark::kMillisecond);

// The months projected without being kept, as the `project` command reads them.
void BM_ProjectedMonths(benchmark::State& state) {
  const tr::ProjectionInputs& inputs = plan().inputs;
  const tr::Date end = ym(2025 + static_cast<int>(state.range(0)), 1);
  int64_t months = 0;
  for (auto _ : state) {
    tr::for_each_projected_month(inputs, kStart, end, [&](const tr::MonthProjection& m) {
      benchmark::DoNotOptimize(m.net_worth);
      ++months;
    });
  }
  state.SetItemsProcessed(months);
}
BENCHMARK(BM_ProjectedMonths)->Arg(40)->Unit(benchmark::kMillisecond);

// The answer text of a 40-year projection held whole.
void BM_ProjectionJsonText(benchmark::State& state) {
  const tr::ProjectionResult r = tr::run_projection(plan().inputs, kStart, ym(2065, 1), std::nullopt);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = tr::projection_json_text(r);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(r.months.size()));
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProjectionJsonText)->Unit(benchmark::kMillisecond);

}  // namespace
