// The transfer preview (the request applied in a rolled-back transaction, one load and one
// projection from this month through December of the year 40 years on, and the answer read off
// it: the lowest balance, below zero, the first short month and the months to come with their
// dip) on a plan of 20 accounts, 150 bills, 30 income streams and 400 amount changes (the plan of
// tests/support/large_plan). Target: under 50 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "db-writer/preview/transfer_preview.h"
#include "engine/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace {

// Previews `request` on the large plan, from this month, as often as the benchmark asks; `shows`
// names what an answer must hold, else the run stops with `missing`.
void run_preview(benchmark::State& state, const tr::TransferPreviewRequest& request, const char* shows,
                 const char* missing) {
  tr::test::TempDir dir;
  tr::DbConnection db = tr::test::open_v8_db(dir.file("plan.db"));
  tr::test::build_large_plan(db);
  const tr::Date now = tr::current_month_local();
  for (auto _ : state) {
    auto preview = tr::preview_transfer_change(db, request, now);
    if (!preview || (*preview)[shows].is_null()) {
      state.SkipWithError(preview ? missing : preview.error().text().c_str());
      break;
    }
    benchmark::DoNotOptimize(preview);
  }
}

// A new monthly transfer of everything above $2,000 from the first checking account to savings.
void BM_TransferPreviewNewAbove(benchmark::State& state) {
  tr::TransferBody body;
  body.from_account_id = 1;
  body.to_account_id = 3;
  body.frequency = "monthly";
  body.amount_mode = "above";
  body.keep_at_least = 2000;
  body.start_month = tr::month_key_text(tr::current_month_local());
  run_preview(state, tr::TransferPreviewCreate{body}, "rule", "the preview has no months to come");
}
BENCHMARK(BM_TransferPreviewNewAbove)->Unit(benchmark::kMillisecond);

// One month of the large plan's monthly savings transfer set to another amount.
void BM_TransferPreviewOneMonth(benchmark::State& state) {
  const std::string month = tr::month_key_text(tr::add_months(tr::current_month_local(), 2));
  run_preview(state, tr::TransferPreviewChange{{1, month, "amount", 325.0, true, std::nullopt}}, "this_month",
              "the transfer does not run that month");
}
BENCHMARK(BM_TransferPreviewOneMonth)->Unit(benchmark::kMillisecond);

}  // namespace
