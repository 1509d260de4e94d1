// The command that shows, before a deletion is confirmed, what it would change in the projection.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `preview_delete`: argument `body` {what, id | bill_id and id | bill_id and month_number};
// answers the delete preview, worked out on an in-memory copy so the live database stays as it
// is. Every failure after the open, the body's own checks included, is answered as
// "preview_delete: " and the error's text.
void preview_delete_command(CommandContext& ctx);

}  // namespace tr
