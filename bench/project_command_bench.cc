// The whole `project` command (path, end year, open, load, projection, answer text) on the large
// plan of tests/support/large_plan (20 accounts, 150 bills, 30 income streams, 400 amount changes)
// over the default horizon of a fresh database (this month to January of this year + 40), next to
// its parts called directly, so the cost of the command layer and of writing the answer shows;
// and the peak memory of one call.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "db-loader/inputs.h"
#include "db-loader/json_util.h"
#include "db-loader/projection_json.h"
#include "desktop/app.h"
#include "desktop/commands/dispatch.h"
#include "desktop/services/startup_blocked.h"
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

// Load, then the months projected and written as they come, called directly: the size of the
// text, 0 when the load failed.
size_t parts_once(const std::string& path, tr::Date start, tr::Date end) {
  auto inputs = tr::load_inputs(path, start, std::nullopt);
  if (!inputs) {
    std::fprintf(stderr, "load: %s\n", inputs.error().text().c_str());
    return 0;
  }
  tr::ProjectionJsonWriter writer(tr::projection_frame(*inputs, start, end, std::nullopt));
  tr::for_each_projected_month(*inputs, start, end, [&](const tr::MonthProjection& m) { writer.add_month(m); });
  std::string text = std::move(writer).finish();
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

// The figures the command is held to, each step timed in turn within one iteration so that a busy
// machine slows them alike: `load_ms` (load_inputs), `run_ms` (run_projection, the months kept),
// `text_ms` (the answer text of that kept result), `command_ms` (the whole command through the
// dispatcher). `command_over_compute` is the command over load + run_projection;
// `text_over_compute` the answer text over the same.
void BM_CommandOverCompute(benchmark::State& state) {
  const std::string& path = plan().path;
  tr::App app;
  const tr::Date start = tr::current_month_local();
  const tr::Date end = default_end();
  using Clock = std::chrono::steady_clock;
  Clock::duration load{}, run{}, text{}, command{};
  size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto inputs = tr::load_inputs(path, start, std::nullopt);
    const auto t1 = Clock::now();
    if (!inputs) {
      state.SkipWithError("the load failed");
      break;
    }
    tr::ProjectionResult result = tr::run_projection(*inputs, start, end, std::nullopt);
    const auto t2 = Clock::now();
    std::string answer = tr::projection_json_text(result);
    benchmark::DoNotOptimize(answer.data());
    const auto t3 = Clock::now();
    bytes = project_once(app, tr::Json::object());
    const auto t4 = Clock::now();
    if (bytes == 0 || bytes != answer.size()) {
      state.SkipWithError("the command and its parts answered differently");
      break;
    }
    load += t1 - t0;
    run += t2 - t1;
    text += t3 - t2;
    command += t4 - t3;
  }
  const double n = static_cast<double>(state.iterations());
  auto ms = [&](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / n; };
  state.counters["load_ms"] = ms(load);
  state.counters["run_ms"] = ms(run);
  state.counters["text_ms"] = ms(text);
  state.counters["command_ms"] = ms(command);
  state.counters["command_over_compute"] = ms(command) / (ms(load) + ms(run));
  state.counters["text_over_compute"] = ms(text) / (ms(load) + ms(run));
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CommandOverCompute)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// A line "Key:   N kB" of /proc/self/status, in bytes; -1 when absent.
double status_bytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = key;
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) == 0) return std::strtod(line.c_str() + prefix.size(), nullptr) * 1024.0;
  }
  return -1;
}

// Peak memory of one `project` call, in a child process of its own: after a first call (so the
// code it runs is paged in) the freed memory is handed back to the system and the peak resident
// size is reset, so the growth of the second call is the memory it touched, the answer included.
void BM_ProjectPeakMemory(benchmark::State& state) {
  plan();
  double result[2] = {0, -1};  // answer bytes, peak RSS growth
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) {
      state.SkipWithError("pipe failed");
      break;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      tr::App app;
      double out[2] = {0, -1};
      project_once(app, tr::Json::object());
      ::malloc_trim(0);
      if (std::ofstream("/proc/self/clear_refs") << "5") {
        const double before = status_bytes("VmRSS:");
        out[0] = static_cast<double>(project_once(app, tr::Json::object()));
        out[1] = status_bytes("VmHWM:") - before;
      }
      [[maybe_unused]] auto n = ::write(fds[1], out, sizeof out);
      ::_exit(0);
    }
    ::close(fds[1]);
    [[maybe_unused]] auto n = ::read(fds[0], result, sizeof result);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
  }
  state.counters["answer_bytes"] = result[0];
  state.counters["peak_rss_growth"] = result[1];
  state.counters["growth_over_answer"] = result[0] > 0 ? result[1] / result[0] : -1;
}
BENCHMARK(BM_ProjectPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
