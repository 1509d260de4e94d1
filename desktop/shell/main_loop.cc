#include "desktop/shell/main_loop.h"

namespace tr {

MainLoop::~MainLoop() {
  std::deque<Job> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(jobs_);
}

void MainLoop::post(Job job) {
  std::unique_lock lock(mutex_);
  if (exit_code_) {
    // Dropped after the lock is released: a dropped job releases its call's responder.
    lock.unlock();
    return;
  }
  jobs_.push_back(std::move(job));
  lock.unlock();
  ready_.notify_one();
}

bool MainLoop::request_exit(int code) {
  {
    std::lock_guard lock(mutex_);
    if (exit_code_) return false;
    exit_code_ = code;
  }
  ready_.notify_all();
  return true;
}

int MainLoop::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return exit_code_.has_value() || !jobs_.empty(); });
      if (exit_code_) {
        std::deque<Job> dropped;
        dropped.swap(jobs_);
        int code = *exit_code_;
        lock.unlock();
        return code;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace tr
