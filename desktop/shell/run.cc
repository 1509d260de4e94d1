#include "desktop/shell/run.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "desktop/app.h"
#include "desktop/doors/bridge_key.h"
#include "desktop/doors/headless_door.h"
#include "desktop/doors/window_door.h"
#include "desktop/platform/threads.h"
#include "desktop/services/startup_gate.h"
#include "desktop/shell/app_context.h"
#include "desktop/shell/main_loop.h"

namespace tr {

namespace {

bool env_is(const char* name, std::string_view value) {
  const char* v = std::getenv(name);
  return v != nullptr && value == v;
}

// How long the event loop gets to end after SIGTERM or SIGINT. A wait that does not end (a stuck
// file system, say) must not make the program deaf to the request: past this the process ends by
// the signal itself, as a program without a handler would. SQLite's journal keeps the database
// whole either way.
constexpr auto kExitGrace = std::chrono::seconds(5);

void end_if_still_running() {
  static std::once_flag started;
  std::call_once(started, [] {
    std::thread([] {
      std::this_thread::sleep_for(kExitGrace);
      std::fflush(stdout);
      std::fflush(stderr);
      ::signal(SIGTERM, SIG_DFL);
      ::raise(SIGTERM);
      ::_exit(1);  // not reached
    }).detach();
  });
}

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

}  // namespace

int run() {
  // A write past a file-size limit then fails with EFBIG and is answered like any failed write,
  // instead of ending the program in the middle of a command.
  ::signal(SIGXFSZ, SIG_IGN);

  auto key = make_bridge_key();
  if (!key) {
    std::fprintf(stderr, "tallyroost: could not make the bridge key: %s\n", key.error().c_str());
    return 1;
  }

  App app;
  std::optional<AppContext> context;
  if (!run_on_thread_with_stack(kLargeStackBytes, [&context] { context = build_app_context(); })) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    return 1;
  }

  if (!env_is("TALLYROOST_HEADLESS", "1") && has_display()) {
    auto code = run_window_door(app, *key, [&app] { app_setup(app); });
    if (!code) {
      std::fprintf(stderr, "Failed to setup app: %s\n", code.error().c_str());
      return 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(*code);
  }

  if (!env_is("TALLYROOST_HEADLESS", "1")) {
    // Only reached without a display: the window door above takes every other start.
    std::fputs("tallyroost: no display found; the page is served on 127.0.0.1 instead. "
               "Open the address below in a browser; Ctrl+C ends Tallyroost.\n",
               stderr);
  }
  auto port = door_port_from_env(std::getenv("TALLYROOST_PORT"));
  if (!port) {
    std::fprintf(stderr, "tallyroost: %s\n", port.error().c_str());
    return 1;
  }

  MainLoop loop;
  app.set_exit_handler([&loop](int code) {
    loop.request_exit(code);
    return true;
  });
  HeadlessDoor door(app, loop, *key);
  if (auto started = door.start(*port); !started) {
    std::fprintf(stderr, "tallyroost: %s\n", started.error().c_str());
    return 1;
  }
  if (!watch_termination_signals([&loop] {
        loop.request_exit(0);
        end_if_still_running();
      })) {
    std::fputs("tallyroost: could not watch for termination signals\n", stderr);
    return 1;
  }

  // Calls that arrive meanwhile wait in the loop: none runs before the hook has decided.
  app_setup(app);
  std::printf("%s\n", door.ready_line().c_str());
  std::fflush(stdout);

  int code = loop.run();
  door.stop();
  std::fflush(stdout);
  std::fflush(stderr);
  // Tasks may still wait on other copies; they hold nothing that must be closed, so the process
  // ends here instead of waiting for them.
  ::_exit(code);
}

}  // namespace tr
