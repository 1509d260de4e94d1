// Loading the projection inputs of a plan of 20 accounts, 150 bills, 30 income streams and
// 400 amount changes (the plan of tests/support/large_plan).
#include <benchmark/benchmark.h>

#include "db-loader/inputs.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace {

void BM_LoadInputs(benchmark::State& state) {
  tr::test::TempDir dir;
  std::string path = dir.file("plan.db");
  {
    auto db = tr::test::open_v8_db(path);
    tr::test::build_large_plan(db);
  }
  const tr::Date month{std::chrono::year{2025}, std::chrono::January, std::chrono::day{1}};
  for (auto _ : state) {
    auto in = tr::load_inputs(path, month, std::nullopt);
    if (!in) {
      state.SkipWithError(in.error().text().c_str());
      break;
    }
    benchmark::DoNotOptimize(in);
  }
}
BENCHMARK(BM_LoadInputs)->Unit(benchmark::kMillisecond);

}  // namespace
