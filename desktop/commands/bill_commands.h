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

}  // namespace tr
