/*
 * Runs queued jobs until an exit request closes the queue, then returns that request's code.
 */
#include "desktop/shell/main_loop.h"

namespace tr {

bool MainLoop::request_exit(int code) {
  {
    std::lock_guard lock(mutex_);
    // Later requests keep the first code.
    if (exit_code_) return false;
    exit_code_ = code;
  }
  jobs_.close();
  return true;
}

int MainLoop::run() {
  while (auto job = jobs_.take()) (*job)();
  std::lock_guard lock(mutex_);
  return *exit_code_;
}

}  // namespace tr
