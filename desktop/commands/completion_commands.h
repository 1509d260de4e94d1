// The commands that mark one occurrence of a bill, an income, a one-time item or a transfer as
// done in a month, and take the mark back.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `mark_complete`: arguments `eventType`, `eventId`, `month`, `occurrence`, `amount`; answers
// {id, event_type, event_id, month, occurrence, completed_at}. Marking again keeps the first
// mark as it is.
void mark_complete_command(CommandContext& ctx);

// `mark_incomplete`: arguments `eventType`, `eventId`, `month`, `occurrence`; answers null, also
// for a mark that was never made.
void mark_incomplete_command(CommandContext& ctx);

}  // namespace tr
