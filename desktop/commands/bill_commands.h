// The commands that create, change and delete live bills, record spending against a bill, and
// set or remove a bill's amount for one calendar month. Each opens the database read-write and
// reads its body only after the open; a refused body key is answered by its bare sentence, a
// failure of the work as "{command}: " and the error's text.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `create_bill`: argument `body`; answers the new bill.
void create_bill_command(CommandContext& ctx);
// `update_bill`: arguments `billId`, `body`; answers the bill after the change.
void update_bill_command(CommandContext& ctx);
// `delete_bill`: argument `billId`; answers null.
void delete_bill_command(CommandContext& ctx);
// `create_spending`: arguments `billId`, `body`; answers the spending entry.
void create_spending_command(CommandContext& ctx);
// `delete_spending`: arguments `billId`, `entryId`; answers null (also when nothing matched).
void delete_spending_command(CommandContext& ctx);
// `upsert_bill_override`: arguments `billId`, `monthNumber`, `body`; answers the override.
void upsert_bill_override_command(CommandContext& ctx);
// `delete_bill_override`: arguments `billId`, `monthNumber`; answers null.
void delete_bill_override_command(CommandContext& ctx);

// `toggle_bill_lock`: argument `billId`; answers {bill_id, is_locked}.
void toggle_bill_lock_command(CommandContext& ctx);

// The read-only lists, each every column of its rows (an id that matches nothing gives []):
// `list_bills`: the active live bills, each with the amount the page shows (`display_amount`)
// and, for a bill paying a card or credit line whose payment is worked out, that payment
// (`computed_payment`).
void list_bills_command(CommandContext& ctx);
// `list_spending`: arguments `billId`, `month`; the bill's spending entries of that month.
void list_spending_command(CommandContext& ctx);
// `list_overrides`: argument `billId`; the bill's seasonal amounts, by month number.
void list_overrides_command(CommandContext& ctx);

}  // namespace tr
