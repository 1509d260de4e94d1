// The commands of one-time income and one-time expenses. Each write opens the database read-write
// and reads its body after the open; a create or update answers the stored row, a delete null.
// The lists open it read-only.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `body` {label, amount, planned_month (required, checked in that order), deposit_account_id,
// sandbox_session_id, notes, is_milestone}.
void create_one_time_income_command(CommandContext& ctx);
// `itemId`, `body` {label, amount, planned_month, deposit_account_id, notes, is_milestone}: keys
// not given (null included) keep the stored value; the sandbox never changes.
void update_one_time_income_command(CommandContext& ctx);
// `itemId`.
void delete_one_time_income_command(CommandContext& ctx);

// The same with `pay_from_account_id` as the account.
void create_one_time_expense_command(CommandContext& ctx);
void update_one_time_expense_command(CommandContext& ctx);
void delete_one_time_expense_command(CommandContext& ctx);

// `sandboxId` (optional): live one-time items, plus that sandbox's, by planned month.
void list_one_time_income_command(CommandContext& ctx);
void list_one_time_expenses_command(CommandContext& ctx);

}  // namespace tr
