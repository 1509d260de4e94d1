// The commands that open the product's pages in the user's browser: `open_website` and
// `open_download`. A failure is answered as its plain text ("open website: …", "open download: …").
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

void open_website_command(CommandContext& ctx);
void open_download_command(CommandContext& ctx);

}  // namespace tr
