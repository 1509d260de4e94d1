// A queue of jobs handed in from any thread and taken in order by the threads that run them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace tr {

class JobQueue {
 public:
  using Job = std::move_only_function<void()>;

  JobQueue() = default;
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;
  ~JobQueue() { close(); }

  // Queues `job`; once the queue is closed the job is released without running.
  void post(Job job);
  // The next job, waiting for one; none once the queue is closed.
  [[nodiscard]] std::optional<Job> take();
  // Releases the jobs still queued and wakes every taker; later jobs are released at once.
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool closed_ = false;
};

}  // namespace tr
