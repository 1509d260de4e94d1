#include "desktop/commands/settings_commands.h"

#include "db-writer/editor/settings.h"
#include "desktop/commands/command_body.h"

namespace tr {

void update_settings_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // Read after the open, so a malformed body still brings an older database up to date.
    auto row = edit_settings(db, read_settings_update(ctx.args.json(0)));
    if (!row) return std::unexpected(std::move(row.error()));
    return std::move(*row);
  });
}

void get_settings_command(CommandContext& ctx) { answer_list(ctx, first_settings_row); }

}  // namespace tr
