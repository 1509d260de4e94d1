// The write commands of sandboxes (the page's "Harvest" what-ifs) and of the items inside them.
// Each opens the database read-write and reads its body only after the open; a missing required
// body key is answered by its bare sentence, a failure of the work as "{command}: " and the
// error's text.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `body` {label (required, taken as it is), notes, is_archived (a whole number, else 0), color};
// answers the new sandbox.
void create_sandbox_command(CommandContext& ctx);
// `sandboxId`, `body`: the given keys replace the stored values; none can be cleared.
void update_sandbox_command(CommandContext& ctx);
// `sandboxId`: the sandbox with every row of its own; the live plan stays, its charts lose the
// sandbox. Answers null.
void delete_sandbox_command(CommandContext& ctx);
// `sandboxId` (the source), `body` as for create: a new, never archived sandbox holding copies of
// the source's streams, bills, amount changes, transfers and transfer changes.
void duplicate_sandbox_command(CommandContext& ctx);

// `sandboxId`, `body` {label, amount, start_month (required), frequency ("monthly"), end_month,
// deposit_account_id, escalation_rate, raise_month, pay_anchor_date}; answers the stream.
void create_sandbox_stream_command(CommandContext& ctx);
// `sandboxId`, `streamId`, `body` as for create; every field is replaced.
void update_sandbox_stream_command(CommandContext& ctx);
// `sandboxId`, `streamId`; answers null, also when nothing matched.
void delete_sandbox_stream_command(CommandContext& ctx);

// `sandboxId`, `body` {income_stream_id, cutoff_month (required)}; answers the cut-off.
void create_sandbox_cutoff_command(CommandContext& ctx);
// `sandboxId`, `streamId`: the sandbox's cut-off of that stream; answers null.
void delete_sandbox_cutoff_command(CommandContext& ctx);

// `sandboxId`, `body` {bill_id, stop_month (required)}; answers the bill stop.
void create_sandbox_bill_stop_command(CommandContext& ctx);
// `sandboxId`, `billId`: the sandbox's stop of that bill; answers null.
void delete_sandbox_bill_stop_command(CommandContext& ctx);

// `sandboxId`, `body` {label, amount, start_month (required), frequency ("monthly"), end_month,
// pay_from_account_id, category, pay_anchor_date}; answers the bill.
void create_sandbox_bill_command(CommandContext& ctx);
// `sandboxId`, `billId`, `body` as for create; every field is replaced.
void update_sandbox_bill_command(CommandContext& ctx);
// `sandboxId`, `billId`; answers null, also when nothing matched.
void delete_sandbox_bill_command(CommandContext& ctx);

// The read-only lists of the page's Harvest screen: the sandboxes and what each holds. Each runs
// one fixed statement; a sandbox that does not exist simply has no rows.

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
