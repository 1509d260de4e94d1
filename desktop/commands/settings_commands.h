// The command that changes the user settings.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `update_settings`: argument `body`; read-write; answers the settings row after the change.
// Failures of the change read "update_settings: " and the error's text.
void update_settings_command(CommandContext& ctx);

// `get_settings`: no argument; read-only; answers the first settings row. No row reads
// "get_settings: sqlite: Query returned no rows".
void get_settings_command(CommandContext& ctx);

}  // namespace tr
