// The transfer preview (the request applied in a rolled-back transaction, one load and one
// projection from this month through December of the year 40 years on, and the answer read off
// it: the lowest balance, below zero, the first short month and the months to come with their
// dip) on a plan of 20 accounts, 150 bills, 30 income streams and 400 amount changes (the plan of
// tests/support/large_plan). Target: under 50 ms.
#include <benchmark/benchmark.h>

#include "db-writer/preview/transfer_preview.h"
#include "engine/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace {

// A new monthly transfer of everything above $2,000 from the first checking account to savings.
void BM_TransferPreviewNewAbove(benchmark::State& state) {
  tr::test::TempDir dir;
  tr::DbConnection db = tr::test::open_v8_db(dir.file("plan.db"));
  tr::test::build_large_plan(db);
  const tr::Date now = tr::current_month_local();
  tr::TransferBody body;
  body.from_account_id = 1;
  body.to_account_id = 3;
  body.frequency = "monthly";
  body.amount_mode = "above";
  body.keep_at_least = 2000;
  body.start_month = tr::month_key_text(now);
  const tr::TransferPreviewRequest request = tr::TransferPreviewCreate{body};
  for (auto _ : state) {
    auto preview = tr::preview_transfer_change(db, request, now);
    if (!preview || (*preview)["rule"].is_null()) {
      state.SkipWithError(preview ? "the preview has no months to come" : preview.error().text().c_str());
      break;
    }
    benchmark::DoNotOptimize(preview);
  }
}
BENCHMARK(BM_TransferPreviewNewAbove)->Unit(benchmark::kMillisecond);

// One month of the large plan's monthly savings transfer set to another amount.
void BM_TransferPreviewOneMonth(benchmark::State& state) {
  tr::test::TempDir dir;
  tr::DbConnection db = tr::test::open_v8_db(dir.file("plan.db"));
  tr::test::build_large_plan(db);
  const tr::Date now = tr::current_month_local();
  const tr::TransferPreviewRequest request =
      tr::TransferPreviewChange{{1, tr::month_key_text(tr::add_months(now, 2)), "amount", 325.0, true, std::nullopt}};
  for (auto _ : state) {
    auto preview = tr::preview_transfer_change(db, request, now);
    if (!preview || (*preview)["this_month"].is_null()) {
      state.SkipWithError(preview ? "the transfer does not run that month" : preview.error().text().c_str());
      break;
    }
    benchmark::DoNotOptimize(preview);
  }
}
BENCHMARK(BM_TransferPreviewOneMonth)->Unit(benchmark::kMillisecond);

}  // namespace
