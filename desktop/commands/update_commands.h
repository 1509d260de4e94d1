// The `check_for_update` command.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// Starts the check as a task on the shell's run time; the task answers the call.
void check_for_update_command(CommandContext& ctx);

}  // namespace tr
