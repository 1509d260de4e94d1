/*
 * Answers `check_for_update` from a task on the shell's run time instead of on the calling thread.
 * The optional first flag marks a manual check and is false when absent. Anything the check throws
 * is logged to standard error, and the call is answered with null.
 */
#include "desktop/commands/update_commands.h"

#include <exception>
#include <iostream>
#include <utility>

#include "desktop/commands/command_error.h"
#include "desktop/services/update_check.h"

namespace tr {

void check_for_update_command(CommandContext& ctx) {
  bool manual = ctx.args.opt_flag(0).value_or(false);
  App& app = ctx.call.app;
  // The responder moves into the task, so the task alone answers the call. `app` is captured by
  // reference.
  app.runtime().spawn([&app, manual, responder = std::move(ctx.call.responder)]() mutable {
    Json answer = nullptr;
    try {
      answer = run_update_check(app, manual);
    } catch (const std::exception& e) {
      // A fault of ours; the page still gets the check's quiet answer.
      std::cerr << "tallyroost: check_for_update failed: " << e.what() << '\n' << std::flush;
    } catch (...) {
      std::cerr << "tallyroost: check_for_update failed: unknown exception\n" << std::flush;
    }
    respond_json(responder, std::move(answer));
  });
}

}  // namespace tr
