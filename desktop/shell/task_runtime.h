// The shell's asynchronous run time: worker threads for the task commands (`check_for_update`,
// `startup_close_other`) and a pool for blocking work, so a long wait never holds a worker.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/shell/job_queue.h"

namespace tr {

// Writes "task failed: " and the failure's text (or "task failed") to standard error: a job that
// throws is a programming error, and it must not go unseen.
void report_task_failure(std::exception_ptr failure);

// A fixed set of threads that run jobs in the order they were handed in. A job that throws is a
// programming error: it is written to standard error and the thread goes on.
class ThreadPool {
 public:
  using Job = JobQueue::Job;

  // Throws std::system_error when a thread cannot be started; the threads started before it are
  // then ended and joined first.
  explicit ThreadPool(size_t threads);
  // Lets running jobs finish, drops the ones not started, joins the threads.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void post(Job job) { jobs_.post(std::move(job)); }

 private:
  void work();
  void stop();

  JobQueue jobs_;
  std::vector<std::thread> threads_;
};

class TaskRuntime {
 public:
  TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  // Runs `task` on a worker thread.
  void spawn(ThreadPool::Job task) { workers_.post(std::move(task)); }

  // Runs `work` on the pool for blocking work, then hands its result to `then` on a worker thread;
  // `then` gets none when `work` ended without a result (it threw, which is reported like any
  // failed task).
  template <typename R>
  void spawn_blocking(std::move_only_function<R()> work, std::move_only_function<void(std::optional<R>)> then) {
    blocking_.post([this, work = std::move(work), then = std::move(then)]() mutable {
      std::optional<R> result;
      try {
        result.emplace(work());
      } catch (...) {
        report_task_failure(std::current_exception());
        result.reset();
      }
      spawn([then = std::move(then), result = std::move(result)]() mutable { then(std::move(result)); });
    });
  }

 private:
  // Declared first so it is destroyed last: blocking jobs hand their results to the workers.
  ThreadPool workers_;
  ThreadPool blocking_;
};

}  // namespace tr
