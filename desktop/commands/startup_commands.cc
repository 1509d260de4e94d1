/*
 * Answers the start-up commands, each by wrapping a plain value as a successful JSON reply through
 * respond_value.
 */
#include "desktop/commands/startup_commands.h"

#include <expected>
#include <optional>
#include <utility>

#include "desktop/commands/command_error.h"
#include "desktop/services/instance_guard.h"
#include "desktop/services/startup_gate.h"

namespace tr {

namespace {

void respond_value(Responder& responder, const Json& value) { respond_json(responder, std::expected<Json, Json>(value)); }

}  // namespace

void startup_state_body(CommandContext& ctx) { respond_value(ctx.call.responder, startup_state_json()); }

void startup_retry_body(CommandContext& ctx) { respond_value(ctx.call.responder, retry_startup(ctx.call.app)); }

void startup_close_other_body(CommandContext& ctx) {
  App& app = ctx.call.app;
  // The responder is moved into the task, so this command answers later from there.
  // end_other_copies runs as blocking work, and its result comes back as an optional bool.
  app.runtime().spawn([&app, responder = std::move(ctx.call.responder)]() mutable {
    app.runtime().spawn_blocking<bool>(
        [] { return end_other_copies(); },
        [&app, responder = std::move(responder)](std::optional<bool> ended) mutable {
          // An empty result counts as a failure, like false, and answers the blocked state instead
          // of retrying.
          if (ended.value_or(false)) {
            respond_value(responder, retry_startup(app));
          } else {
            respond_value(responder, Json{{"blocked", true}, {"could_not_close", true}});
          }
        });
  });
}

void startup_quit_body(CommandContext& ctx) {
  // The app is asked to exit before the null answer is sent.
  exit_app(ctx.call.app);
  respond_value(ctx.call.responder, Json(nullptr));
}

}  // namespace tr
