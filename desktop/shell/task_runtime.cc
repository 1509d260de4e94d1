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
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  ready_.notify_all();
  for (std::thread& t : threads_) t.join();
  // `dropped` goes out of scope here, outside the lock: a dropped job may release a responder.
}

void ThreadPool::post(Job job) {
  std::unique_lock lock(mutex_);
  if (stopping_) {
    // Dropped after the lock is released: a dropped job may release a responder.
    lock.unlock();
    return;
  }
  jobs_.push_back(std::move(job));
  lock.unlock();
  ready_.notify_one();
}

void ThreadPool::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      job();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "task failed\n");
    }
  }
}

TaskRuntime::TaskRuntime() : workers_(kWorkerThreads), blocking_(kBlockingThreads) {}

}  // namespace tr
