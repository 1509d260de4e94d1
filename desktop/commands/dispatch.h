// The one entry point through which the shell hands over every call of the page.
#pragma once

#include "desktop/commands/call.h"
#include "desktop/commands/command_table.h"

namespace tr {

// Matches the call's name exactly (bytes, case, blanks) against the command table and runs the
// command's body, which answers the call itself (a task command answers later from its task).
// Returns true for a command, whatever it answered; false for any other name, after releasing the
// call unanswered. Runs on the main thread. Never throws: an exception escaping a body is answered
// as an error and written to standard error.
bool invoke_handler(Call call);

// What `invoke_handler` does for a matched entry: reads the table's arguments in order (the first
// refusal is answered as its plain text and ends the call), then runs the body. A body that throws
// or returns without answering and without handing the call on gets the error
// "{name}: internal error: {cause}" and a line on standard error.
void run_command(const CommandEntry& entry, Call& call);

}  // namespace tr
