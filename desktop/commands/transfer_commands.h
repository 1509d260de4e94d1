// The commands that create, change, delete and preview transfers and their dated changes. Each
// opens the database read-write and reads its body only after the open. Unlike most commands
// they answer a failure of their work without their name before it: "invalid: {sentence}" or
// "sqlite: {cause}".
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `create_transfer`: argument `body`; answers the new transfer.
void create_transfer_command(CommandContext& ctx);
// `update_transfer`: arguments `itemId`, `body` (a number under `moved_so_far` corrects how much
// has moved); answers the transfer after the change.
void update_transfer_command(CommandContext& ctx);
// `delete_transfer`: argument `itemId`; the transfer with its completions; answers null.
void delete_transfer_command(CommandContext& ctx);
// `set_transfer_change`: argument `body`; answers the stored change.
void set_transfer_change_command(CommandContext& ctx);
// `delete_transfer_change`: argument `itemId`; answers null, also when nothing matched.
void delete_transfer_change_command(CommandContext& ctx);
// `clear_transfer_month`: arguments `transferId`, `month`; removes the live plan's one-month
// changes of that month; answers null.
void clear_transfer_month_command(CommandContext& ctx);
// `preview_transfer`: argument `body` holding `create`, `update` (with `id`) or `change`;
// answers the preview and saves nothing.
void preview_transfer_command(CommandContext& ctx);

// `list_transfers`: argument `sandboxId` (optional); read-only; live transfers, plus that
// sandbox's, each with `moved_so_far` and its `changes`. A failure reads "list_transfers: " and
// the error's text.
void list_transfers_command(CommandContext& ctx);

}  // namespace tr
