/*
 * Routes each page call by its name to its table row, decodes the row's arguments and runs its
 * body, turning exceptions and unanswered calls into error answers.
 */
#include "desktop/commands/dispatch.h"

#include <exception>
#include <iostream>
#include <string>

#include "desktop/commands/command_body.h"
#include "desktop/commands/command_error.h"

namespace tr {

namespace {

// A body that throws or forgets to answer is a programming error; the page still gets an answer.
void report_fault(const CommandEntry& entry, Call& call, const std::string& cause) {
  std::cerr << "tallyroost: command " << entry.name << " failed: " << cause << '\n' << std::flush;
  // A body may answer and then throw; this check stops a second answer, while the line on standard
  // error is still written.
  if (!call.responder.answered()) {
    respond_command(call.responder,
                    std::unexpected(to_command_error(std::string(entry.name) + ": internal error: " + cause)));
  }
}

}  // namespace

void run_command(const CommandEntry& entry, Call& call) {
  try {
    // A decoding refusal is answered as plain JSON text, without to_command_error's wrapping, and
    // the body never runs.
    auto args = decode_args(call.payload, entry.name, entry.args);
    if (!args) {
      respond_json(call.responder, std::unexpected(Json(std::move(args.error()))));
      return;
    }
    CommandContext ctx{entry, call, *args};
    entry.body(ctx);
  } catch (const std::exception& e) {
    report_fault(entry, call, e.what());
    return;
  } catch (...) {
    report_fault(entry, call, "unknown exception");
    return;
  }
  // Reached only after a normal return, since both catch branches report and return.
  if (!call.responder.answered()) report_fault(entry, call, "the command gave no answer");
}

bool invoke_handler(Call call) {
  const CommandEntry* entry = find_command(call.name);
  if (entry == nullptr) return false;  // `call` is released unanswered
  run_command(*entry, call);
  return true;
}

}  // namespace tr
