// The payment side of credit cards and credit lines: switching a card's payment mode, the
// statement window of a card paid in full, and the payment bill of an autopaid card. Each opens the database (read-only for `get_statement_window`) and answers a failure as
// "{command}: " and the error's text.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `cc_set_mode`: arguments `accountId`, `body` {mode, fixed_amount, confirm_wipe_schedule};
// answers the account after the switch.
void cc_set_mode_command(CommandContext& ctx);
// `set_statement_window`: arguments `accountId`, `body` {paid_this_month, m1_amount, m2_amount};
// answers {account_id, bill_id, completed, entries}.
void set_statement_window_command(CommandContext& ctx);
// `get_statement_window`: argument `accountId`; answers {bill_id, paid_this_month, m1_amount,
// m2_amount}.
void get_statement_window_command(CommandContext& ctx);
// `ccpif_setup`: arguments `accountId`, `body` (unread); answers the payment bill's id.
void ccpif_setup_command(CommandContext& ctx);

}  // namespace tr
