/*
 * Resolves the per-user data folder from the environment, starts the task runtime once on demand,
 * and routes exit requests through a replaceable handler.
 */
#include "desktop/app.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tr {

App::App() = default;
App::~App() = default;

std::expected<std::filesystem::path, std::string> App::app_data_dir() const {
  std::filesystem::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative or empty XDG_DATA_HOME is not absolute, so the folder falls back to HOME.
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::unexpected(std::string("could not find the home folder"));
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / "com.tallyroost";
}

TaskRuntime& App::runtime() {
  std::call_once(runtime_started_, [this] { runtime_ = std::make_unique<TaskRuntime>(); });
  return *runtime_;
}

void App::request_exit(int code) {
  std::function<bool(int)> handler;
  {
    std::lock_guard lock(exit_mutex_);
    // The handler is copied under the lock and called outside it, so a handler that replaces the
    // handler does not deadlock.
    handler = exit_handler_;
  }
  if (handler && handler(code)) return;
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

void App::set_exit_handler(std::function<bool(int)> handler) {
  std::lock_guard lock(exit_mutex_);
  exit_handler_ = std::move(handler);
}

}  // namespace tr
