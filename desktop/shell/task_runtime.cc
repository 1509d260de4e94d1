#include "desktop/shell/task_runtime.h"

#include <cstdio>
#include <exception>

namespace tr {

namespace {

constexpr size_t kWorkerThreads = 2;
constexpr size_t kBlockingThreads = 4;

}  // namespace

ThreadPool::ThreadPool(size_t threads) {
  threads_.reserve(threads);
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  jobs_.close();
  for (std::thread& t : threads_) t.join();
}

void ThreadPool::work() {
  while (auto job = jobs_.take()) {
    try {
      (*job)();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "task failed\n");
    }
  }
}

TaskRuntime::TaskRuntime() : workers_(kWorkerThreads), blocking_(kBlockingThreads) {}

}  // namespace tr
