#include "desktop/services/startup_gate.h"

#include <shared_mutex>

#include "desktop/services/db_location.h"
#include "desktop/services/instance_guard.h"
#include "desktop/services/instance_lock.h"
#include "desktop/services/startup_blocked.h"

namespace tr {

namespace {

// Held shared by every command while it runs, exclusively by a task that prepares the database
// after start-up, so no command copies, migrates or opens the file meanwhile.
std::shared_mutex& preparation_lock() {
  static std::shared_mutex lock;
  return lock;
}

// True on a thread that is running a command and so already holds the lock shared.
thread_local bool running_command = false;

// Clears the flag and prepares the database, unless another call cleared it first.
void prepare_if_first(App& app) {
  if (running_command) {
    // A command on the main thread: no other command runs, and a task can only take the lock
    // exclusively after this command has ended, by which time the flag is already clear.
    if (startup_blocked().exchange(0) != 0) open_database_at_startup(app);
    return;
  }
  std::unique_lock lock(preparation_lock());
  if (startup_blocked().exchange(0) != 0) open_database_at_startup(app);
}

}  // namespace

void app_setup(App& app) {
  if (claim_single_instance(app)) {
    open_database_at_startup(app);
  } else {
    startup_blocked().exchange(1);
  }
}

Json startup_state_json() { return Json{{"blocked", startup_blocked().load() != 0}}; }

Json retry_startup(App& app) {
  if (startup_blocked().load() != 0 && claim_single_instance(app)) prepare_if_first(app);
  return startup_state_json();
}

void exit_app(App& app) { app.request_exit(0); }

CommandTurn::CommandTurn() : lock_(preparation_lock()) { running_command = true; }

CommandTurn::~CommandTurn() { running_command = false; }

}  // namespace tr
