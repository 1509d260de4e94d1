// The main thread's event loop for the headless door: synchronous commands run here one at a time,
// in the order they arrive. Jobs posted before `run` wait, so none runs before the setup hook.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace tr {

class MainLoop {
 public:
  using Job = std::move_only_function<void()>;

  MainLoop() = default;
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;
  ~MainLoop();

  // From any thread. A job posted after the loop ended is dropped without running.
  void post(Job job);
  // From any thread: the loop ends after the job it is running; later jobs are dropped.
  // False when the loop had already been asked to end.
  bool request_exit(int code);
  // On the main thread: runs jobs until an exit is requested; returns the exit code.
  int run();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  std::optional<int> exit_code_;
};

}  // namespace tr
