// The bill change preview of a seasonal bill (five load-and-project runs, each from this month
// to 25 months after the change month) on a plan of 20 accounts, 150 bills, 30 income streams
// and 400 amount changes (the plan of tests/support/large_plan). Target: under 50 ms.
#include <benchmark/benchmark.h>

#include "db-writer/preview/bill_change_preview.h"
#include "engine/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace {

// A monthly seasonal bill of the large plan, with a yearly raise.
constexpr int64_t kSeasonalBill = 30;

void BM_BillChangePreviewSeasonal(benchmark::State& state) {
  tr::test::TempDir dir;
  tr::DbConnection db = tr::test::open_v8_db(dir.file("plan.db"));
  tr::test::build_large_plan(db);
  const std::string month = tr::month_key_text(tr::add_months(tr::current_month_local(), 3));
  for (auto _ : state) {
    auto preview = tr::bill_change_preview(db, kSeasonalBill, month, 123.45, 2);
    if (!preview || (*preview)["usual"].is_null()) {
      state.SkipWithError(preview ? "the bill is not seasonal" : preview.error().text().c_str());
      break;
    }
    benchmark::DoNotOptimize(preview);
  }
}
BENCHMARK(BM_BillChangePreviewSeasonal)->Unit(benchmark::kMillisecond);

}  // namespace
