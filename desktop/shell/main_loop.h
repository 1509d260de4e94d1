// The main thread's event loop for the headless door: synchronous commands run here one at a time,
// in the order they arrive. Jobs posted before `run` wait, so none runs before the setup hook.
#pragma once

#include <mutex>
#include <optional>

#include "desktop/shell/job_queue.h"

namespace tr {

class MainLoop {
 public:
  using Job = JobQueue::Job;

  // From any thread. A job posted after the loop ended is released without running.
  void post(Job job) { jobs_.post(std::move(job)); }
  // From any thread: the loop ends after the job it is running; later jobs are released.
  // False when the loop had already been asked to end.
  bool request_exit(int code);
  // On the main thread: runs jobs until an exit is requested; returns the exit code.
  int run();

 private:
  JobQueue jobs_;
  std::mutex mutex_;
  std::optional<int> exit_code_;
};

}  // namespace tr
