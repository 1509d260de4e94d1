// The handle of the running application that commands and the start-up code receive.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "desktop/shell/task_runtime.h"

namespace tr {

class App {
 public:
  App();
  virtual ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The per-user application-data folder: $XDG_DATA_HOME when absolute, else
  // $HOME/.local/share, joined with "com.tallyroost". Nothing is created here.
  virtual std::expected<std::filesystem::path, std::string> app_data_dir() const;

  // The shell's asynchronous run time (worker threads and the pool for blocking work), started on
  // first use.
  TaskRuntime& runtime();

  // Asks the event loop to end the program with `code`. When no loop takes the request, standard
  // output and error are flushed and the process ends at once with `code`.
  void request_exit(int code);

  // Connects the shell's event loop; the handler answers false when it cannot take the request.
  void set_exit_handler(std::function<bool(int)> handler);

 private:
  std::once_flag runtime_started_;
  std::unique_ptr<TaskRuntime> runtime_;
  std::mutex exit_mutex_;
  std::function<bool(int)> exit_handler_;
};

}  // namespace tr
