// The start-up gate: the setup hook's decision and the services through which the start-up
// commands (desktop/commands/startup_commands.h) learn of a block and resolve it. Also the turn
// every command holds while it runs (desktop/doors/deliver_call.h), which keeps commands away from
// the database while it is being prepared.
#pragma once

#include <shared_mutex>

#include "db-loader/json_util.h"
#include "desktop/app.h"

namespace tr {

// The setup hook: called once on the main thread before any command. Unless this copy can claim
// the single instance (`claim_single_instance`) it sets the start-up-blocked flag and leaves the
// database alone; otherwise it prepares the database (problems go to standard error only).
void app_setup(App& app);

// {"blocked": <flag>}.
[[nodiscard]] Json startup_state_json();

// With the flag set and the single instance claimed: clears the flag and prepares the database. Only the
// call whose exchange cleared the flag prepares; commands wait until it is done. Answers the state.
[[nodiscard]] Json retry_startup(App& app);

// Asks the event loop to end the program with exit code 0.
void exit_app(App& app);

// Held by a command for as long as it runs, on the main thread: taken once any database
// preparation under way has finished, and no preparation starts until it is let go.
class CommandTurn {
 public:
  CommandTurn();
  ~CommandTurn();
  CommandTurn(const CommandTurn&) = delete;
  CommandTurn& operator=(const CommandTurn&) = delete;

 private:
  std::shared_lock<std::shared_mutex> lock_;
};

}  // namespace tr
