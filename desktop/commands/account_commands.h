// The commands that create, change, delete, list, close and reopen the user's accounts. Each
// opens the database (read-only for `list_accounts`, read-write for the others) and reads its
// body only after the open; "name required" is answered bare, every other failure as
// "{command}: " and the error's text.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `create_account`: argument `body`; answers the new account (a card, or a credit line paying
// interest only, with its payment bill).
void create_account_command(CommandContext& ctx);
// `update_account`: arguments `accountId`, `body`; answers the account after the change.
void update_account_command(CommandContext& ctx);
// `delete_account`: argument `accountId`; answers null once nothing refers to the account.
void delete_account_command(CommandContext& ctx);
// `update_balance`: arguments `accountId`, `body`; records the balance and answers the account.
void update_balance_command(CommandContext& ctx);

// `list_accounts`: the open accounts' rows, by sort order and name.
void list_accounts_command(CommandContext& ctx);
// `list_closed_accounts`: {id, name, type} of the closed accounts, by sort order and name.
void list_closed_accounts_command(CommandContext& ctx);
// `close_account_check`: argument `accountId`; answers what still refers to the account.
void close_account_check_command(CommandContext& ctx);
// `close_account`: argument `accountId`; closes the account when the check allows it and answers
// the check.
void close_account_command(CommandContext& ctx);
// `reopen_account`: argument `accountId`; answers null.
void reopen_account_command(CommandContext& ctx);

}  // namespace tr
