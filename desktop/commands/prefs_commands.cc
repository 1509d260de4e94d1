/*
 * Reads and writes the preferences through `load_prefs` and `update_prefs`, answering each command
 * directly through the call's responder. The two setters each change one field inside a lambda and
 * then answer either the saved result or the save's error text as a JSON string.
 */
#include "desktop/commands/prefs_commands.h"

#include <string>
#include <utility>

#include "desktop/commands/command_error.h"
#include "desktop/services/prefs.h"

namespace tr {

void get_app_prefs_command(CommandContext& ctx) {
  respond_json(ctx.call.responder, app_prefs_json(load_prefs(ctx.call.app)));
}

void set_update_check_command(CommandContext& ctx) {
  bool enabled = ctx.args.flag(0);
  // The answer is built from the prefs that `update_prefs` returns, not from a second load.
  auto saved = update_prefs(ctx.call.app, [enabled](Prefs& p) { p.update_check = enabled; });
  if (!saved) {
    respond_json(ctx.call.responder, std::unexpected(Json(std::move(saved.error()))));
    return;
  }
  respond_json(ctx.call.responder, app_prefs_json(*saved));
}

void skip_update_version_command(CommandContext& ctx) {
  const std::string& version = ctx.args.text(0);
  // The version is checked before anything is saved, so a refused version leaves the preferences
  // as they were.
  if (!is_plausible_version(version)) {
    respond_json(ctx.call.responder, std::unexpected(Json(std::string(kBadVersionText))));
    return;
  }
  auto saved = update_prefs(ctx.call.app, [&version](Prefs& p) { p.skipped_version = version; });
  if (!saved) {
    respond_json(ctx.call.responder, std::unexpected(Json(std::move(saved.error()))));
    return;
  }
  // A successful skip answers null rather than the preferences.
  respond_json(ctx.call.responder, Json(nullptr));
}

}  // namespace tr
