#include "desktop/shell/job_queue.h"

namespace tr {

// Jobs are released outside the lock everywhere: releasing one may answer a call, and the answer
// may post again.

void JobQueue::post(Job job) {
  std::unique_lock lock(mutex_);
  if (closed_) {
    lock.unlock();
    return;
  }
  jobs_.push_back(std::move(job));
  lock.unlock();
  ready_.notify_one();
}

std::optional<JobQueue::Job> JobQueue::take() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
  if (closed_) return std::nullopt;
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  return job;
}

void JobQueue::close() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(jobs_);
  }
  ready_.notify_all();
}

}  // namespace tr
