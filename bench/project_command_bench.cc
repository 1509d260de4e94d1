// The whole `project` command (path, end year, open, load, projection, JSON, answer text) on the
// large plan of tests/support/large_plan (20 accounts, 150 bills, 30 income streams, 400 amount
// changes) over the default horizon of a fresh database (this month to January of this year + 40),
// next to the sum of its parts called directly, so the cost of the command layer shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db-loader/inputs.h"
#include "db-loader/json_util.h"
#include "db-loader/projection_json.h"
#include "desktop/app.h"
#include "desktop/commands/dispatch.h"
#include "desktop/store/startup_blocked.h"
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

// One `project` call through the dispatcher: the size of its answer, 0 when it failed.
size_t project_once(tr::App& app, const tr::Json& req) {
  size_t bytes = 0;
  tr::Responder responder([&](tr::Answer a) {
    if (a.kind == tr::Answer::Kind::Resolved) {
      bytes = a.body.size();
    } else {
      std::fprintf(stderr, "project: %s\n", a.body.c_str());
    }
  });
  tr::invoke_handler(tr::Call{"project", tr::Json{{"req", req}}, std::move(responder), app});
  return bytes;
}

// Load, projection, JSON and its text, called directly: the size of the text, 0 when the load failed.
size_t parts_once(const std::string& path, tr::Date start, tr::Date end) {
  auto inputs = tr::load_inputs(path, start, std::nullopt);
  if (!inputs) {
    std::fprintf(stderr, "load: %s\n", inputs.error().text().c_str());
    return 0;
  }
  tr::ProjectionResult result = tr::run_projection(*inputs, start, end, std::nullopt);
  std::string text = tr::dump_json(tr::projection_to_json(result));
  benchmark::DoNotOptimize(text.data());
  return text.size();
}

tr::Date default_end() {
  return tr::Date{tr::current_month_local().year() + std::chrono::years{40}, std::chrono::January,
                  std::chrono::day{1}};
}

void run_command(benchmark::State& state, const tr::Json& req) {
  plan();
  tr::App app;
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = project_once(app, req);
    if (bytes == 0) {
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
  run_command(state, tr::Json{{"end_month", tr::month_key_text(default_end())}});
}
BENCHMARK(BM_ProjectCommandGivenEnd)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_ProjectParts(benchmark::State& state) {
  const std::string& path = plan().path;
  const tr::Date start = tr::current_month_local();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = parts_once(path, start, default_end());
    if (bytes == 0) {
      state.SkipWithError("the load failed");
      break;
    }
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProjectParts)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The command and its parts in turn within one run, so that a busy machine slows both alike;
// `ratio` is the command's total time over the parts' total time.
void BM_CommandOverParts(benchmark::State& state) {
  const std::string& path = plan().path;
  tr::App app;
  const tr::Date start = tr::current_month_local();
  using Clock = std::chrono::steady_clock;
  Clock::duration command{}, parts{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const size_t a = project_once(app, tr::Json::object());
    const auto t1 = Clock::now();
    const size_t b = parts_once(path, start, default_end());
    const auto t2 = Clock::now();
    if (a == 0 || a != b) {
      state.SkipWithError("the command and its parts answered differently");
      break;
    }
    command += t1 - t0;
    parts += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["command_ms"] = std::chrono::duration<double, std::milli>(command).count() / n;
  state.counters["parts_ms"] = std::chrono::duration<double, std::milli>(parts).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(command) / std::chrono::duration<double>(parts);
}
BENCHMARK(BM_CommandOverParts)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace
