// The read-only lists of the page's Harvest screen: the sandboxes and what each holds. Each runs
// one fixed statement on a read-only connection; a sandbox that does not exist simply has no
// rows.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// Every sandbox not archived, newest first.
void list_sandboxes_command(CommandContext& ctx);
// `sandboxId`: the sandbox's own streams (without their raise month).
void list_sandbox_streams_command(CommandContext& ctx);
// `sandboxId`: the sandbox's income cut-offs, by month.
void list_sandbox_cutoffs_command(CommandContext& ctx);
// `sandboxId`: the sandbox's bill stops, by month.
void list_sandbox_bill_stops_command(CommandContext& ctx);
// `sandboxId`: the sandbox's own bills.
void list_sandbox_bills_command(CommandContext& ctx);

}  // namespace tr
