// The commands that run the projection for the page. They write nothing and read through
// read-only connections of their own.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `project`: argument `req` {start_month, end_month, sandbox_id}, each optional; answers the
// projection JSON from the start month (the current month by default) through the end month
// (January of the stored projection end year by default). The answer text is written as the
// months are projected, through one database open.
void project_command(CommandContext& ctx);

// `this_month`: argument `month` (none: the current month); answers the checklist of that month,
// with the projected amounts when the month is projected.
void this_month_command(CommandContext& ctx);

// `explain_amount`: argument `body` {item_type: "income" or "bill", id, month}; answers the
// step-by-step account of that item's amount in a month that is not past.
void explain_amount_command(CommandContext& ctx);

}  // namespace tr
