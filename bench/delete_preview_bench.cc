// The delete preview of one monthly bill (copy into memory, the deletion there, two loads and two
// projections from this month through December of the year 40 years on, and one label query
// per changed month) on a plan of 20 accounts, 150 bills, 30 income streams and 400 amount
// changes (the plan of tests/support/large_plan). Target: under 100 ms.
#include <benchmark/benchmark.h>

#include "db-writer/preview/delete_preview.h"
#include "engine/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace {

// A monthly bill of the large plan with a yearly raise: no season, end, loan, envelope or card.
constexpr int64_t kMonthlyBill = 6;

void BM_DeletePreviewMonthlyBill(benchmark::State& state) {
  tr::test::TempDir dir;
  tr::DbConnection db = tr::test::open_v8_db(dir.file("plan.db"));
  tr::test::build_large_plan(db);
  const tr::DeleteTarget target{.kind = tr::DeleteTarget::Kind::Bill, .id = kMonthlyBill};
  for (auto _ : state) {
    auto preview = tr::preview_deletion(db, target, tr::current_month_local());
    if (!preview || (*preview)["change_count"] == 0) {
      state.SkipWithError(preview ? "deleting the bill changed nothing" : preview.error().text().c_str());
      break;
    }
    benchmark::DoNotOptimize(preview);
  }
}
BENCHMARK(BM_DeletePreviewMonthlyBill)->Unit(benchmark::kMillisecond);

}  // namespace
