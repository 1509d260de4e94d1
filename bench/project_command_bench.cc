// The whole `project` command (path, end year, open, load, projection, JSON, answer text) on the
// large plan of tests/support/large_plan (20 accounts, 150 bills, 30 income streams, 400 amount
// changes) over the default horizon of a fresh database (this month to January of this year + 40),
// next to the sum of its parts called directly, so the cost of the command layer shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db-loader/inputs.h"
#include "db-loader/json_util.h"
#include "db-loader/projection_json.h"
#include "desktop/app.h"
#include "desktop/commands/dispatch.h"
#include "desktop/startup_flag.h"
#include "engine/projection.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace {

// On a shared machine the fastest repetition is the steadiest figure to compare.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

struct Plan {
  tr::test::TempDir dir;
  std::string path = dir.file("plan.db");

  Plan() {
    {
      tr::DbConnection conn = tr::test::open_v8_db(path);
      tr::test::build_large_plan(conn);
    }
    ::setenv("TALLYROOST_DB", path.c_str(), 1);
    tr::startup_blocked().store(0);
  }
};

const Plan& plan() {
  static const Plan p;
  return p;
}

// Runs `project` through the dispatcher; the answer's text is kept so nothing is optimised away.
void run_command(benchmark::State& state, const tr::Json& req) {
  plan();
  tr::App app;
  size_t bytes = 0;
  for (auto _ : state) {
    bool resolved = false;
    tr::Responder responder([&](tr::Answer a) {
      resolved = a.kind == tr::Answer::Kind::Resolved;
      bytes = a.body.size();
      if (!resolved) std::fprintf(stderr, "project: %s\n", a.body.c_str());
    });
    tr::invoke_handler(tr::Call{"project", tr::Json{{"req", req}}, std::move(responder), app});
    if (!resolved) {
      state.SkipWithError("the command failed");
      break;
    }
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}

void BM_ProjectCommand(benchmark::State& state) { run_command(state, tr::Json::object()); }
BENCHMARK(BM_ProjectCommand)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The same months named in the request, so no end year is read.
void BM_ProjectCommandGivenEnd(benchmark::State& state) {
  const tr::Date end{tr::current_month_local().year() + std::chrono::years{40}, std::chrono::January,
                     std::chrono::day{1}};
  run_command(state, tr::Json{{"end_month", tr::month_key_text(end)}});
}
BENCHMARK(BM_ProjectCommandGivenEnd)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Load, projection, JSON and its text, called directly.
void BM_ProjectParts(benchmark::State& state) {
  const std::string& path = plan().path;
  const tr::Date start = tr::current_month_local();
  const tr::Date end{start.year() + std::chrono::years{40}, std::chrono::January, std::chrono::day{1}};
  size_t bytes = 0;
  for (auto _ : state) {
    auto inputs = tr::load_inputs(path, start, std::nullopt);
    if (!inputs) {
      state.SkipWithError(inputs.error().text().c_str());
      break;
    }
    tr::ProjectionResult result = tr::run_projection(*inputs, start, end, std::nullopt);
    std::string text = tr::dump_json(tr::projection_to_json(result));
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProjectParts)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace
