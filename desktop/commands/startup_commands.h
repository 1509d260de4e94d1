// The start-up commands, through which the page learns of a block and resolves it, and the quit
// commands. `startup_close_other` moves the call's responder into its task and answers from
// there; `startup_quit` is also the body of `quit_app`. None reads an argument.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

void startup_state_body(CommandContext& ctx);
void startup_retry_body(CommandContext& ctx);
void startup_close_other_body(CommandContext& ctx);
void startup_quit_body(CommandContext& ctx);

}  // namespace tr
