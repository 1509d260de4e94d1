// The commands of the preferences file: `get_app_prefs`, `set_update_check` and
// `skip_update_version`. A failure is answered as its plain text; `skip_update_version` refuses
// an implausible version with `kBadVersionText`.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

void get_app_prefs_command(CommandContext& ctx);
void set_update_check_command(CommandContext& ctx);
void skip_update_version_command(CommandContext& ctx);

}  // namespace tr
