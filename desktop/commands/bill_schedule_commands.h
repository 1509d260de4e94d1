// The commands of a bill's amount schedule: add a permanent change or a terminator, a
// this-month-only change or a seasonal bill's usual amount, edit or delete an entry, and preview
// a change. All open the database read-write (the preview rolls back) and read their `body` keys
// after the open; a refused key is answered with its bare sentence.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `create_bill_schedule`: body {amount (number, or null for a terminator), bill_id,
// effective_month, label}; answers the entry.
void create_bill_schedule_command(CommandContext& ctx);

// `update_bill_schedule`: arguments `entryId`, `body` {amount, label, effective_month}, each kept
// when not given; an amount makes the row the user's "set". Answers the entry.
void update_bill_schedule_command(CommandContext& ctx);

// `delete_bill_schedule`: argument `entryId`; answers null, also for an id that does not exist.
void delete_bill_schedule_command(CommandContext& ctx);

// `set_month_override`: body {bill_id, effective_month, amount, label}; answers the entry.
void set_month_override_command(CommandContext& ctx);

// `set_bill_usual_amount`: body {bill_id, effective_month, amount}; answers {bill_id, month, amount}.
void set_bill_usual_amount_command(CommandContext& ctx);

// `preview_bill_change`: body {bill_id, effective_month, amount, count (default 2)}; answers the
// preview and changes nothing.
void preview_bill_change_command(CommandContext& ctx);

// `get_all_bill_schedules`: no argument; read-only; the live "set" and "resume" amount changes
// of every bill.
void get_all_bill_schedules_command(CommandContext& ctx);

}  // namespace tr
