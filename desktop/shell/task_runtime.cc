#include "desktop/shell/task_runtime.h"

#include <cstdio>
#include <exception>

namespace tr {

namespace {

constexpr size_t kWorkerThreads = 2;
constexpr size_t kBlockingThreads = 4;

}  // namespace

void report_task_failure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "task failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "task failed\n");
  }
}

ThreadPool::ThreadPool(size_t threads) {
  try {
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  } catch (...) {
    // A thread that could not be started: the ones already running are ended before the
    // failure goes on, since a joinable thread must never be destroyed.
    stop();
    throw;
  }
}

ThreadPool::~ThreadPool() { stop(); }

void ThreadPool::stop() {
  jobs_.close();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void ThreadPool::work() {
  while (auto job = jobs_.take()) {
    try {
      (*job)();
    } catch (...) {
      report_task_failure(std::current_exception());
    }
  }
}

TaskRuntime::TaskRuntime() : workers_(kWorkerThreads), blocking_(kBlockingThreads) {}

}  // namespace tr
