/*
 * The shared database steps behind every command. They resolve the path and open a connection of
 * the table's access kind. They turn a work failure into the answer text, prefixed with the
 * command name unless it is already a `CommandError`. A preview's `count` is read here as well.
 */
#include "desktop/commands/command_body.h"

#include "db-loader/open.h"
#include "db-writer/editor/body_fields.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/open_rw.h"
#include "desktop/services/db_location.h"

namespace tr {

std::expected<std::string, CommandError> command_db_path(const App& app) {
  auto path = resolve_db_path(app);
  // A path failure, such as start-up being blocked or no data folder, is answered with its own
  // text and no command prefix.
  if (!path) return std::unexpected(to_command_error(std::move(path.error())));
  return std::move(*path);
}

std::expected<DbConnection, CommandError> open_command_db(const std::string& path, DbAccess access) {
  switch (access) {
    case DbAccess::ReadOnly: {
      auto db = open_read_only(path);
      // For example, a failed open answers "open db: " followed by the loader's error text.
      if (!db) return std::unexpected(to_command_error("open db: " + db.error().text()));
      return std::move(*db);
    }
    case DbAccess::ReadWrite: {
      auto db = open_rw(path);
      if (!db) return std::unexpected(to_command_error("open db: " + db.error().text()));
      return std::move(*db);
    }
    case DbAccess::None:
    case DbAccess::Loader:
      break;
  }
  // Only `ReadOnly` and `ReadWrite` get a connection. A `None` or `Loader` entry whose body called
  // `run_db_command` would land on this throw.
  throw std::logic_error("open_command_db: the command opens no connection of its own");
}

CommandError body_error_to_command_error(std::string_view command, BodyError e) {
  // A `CommandError`, such as a bare refusal, is answered unchanged.
  if (auto* c = std::get_if<CommandError>(&e)) return std::move(*c);
  std::string text(command);
  text += ": ";
  // For example, a write error in `create_bill` is answered as "create_bill: " followed by the
  // writer's text.
  if (auto* w = std::get_if<WriteError>(&e)) {
    text += w->text();
  } else {
    text += std::get<LoadError>(e).text();
  }
  return to_command_error(std::move(text));
}

void not_available_body(CommandContext& ctx) {
  // An entry of access `None` never touches the database, so only the other kinds check the path
  // first and can answer with a start-up block.
  if (ctx.entry.access != DbAccess::None) {
    if (auto path = command_db_path(ctx.call.app); !path) {
      respond_command(ctx.call.responder, std::unexpected(std::move(path.error())));
      return;
    }
  }
  respond_command(ctx.call.responder,
                  std::unexpected(to_command_error(std::string(ctx.entry.name) + ": not available in this build")));
}

uint64_t preview_count(const Json& body) {
  const Json* count = body_member(body, "count");
  // For example: `count` 5 gives 5, -1 gives 2, 3.5 gives 2, "3" gives 2, and a missing `count`
  // gives 2.
  if (count == nullptr || !count->is_number_integer()) return kDefaultPreviewCount;
  // Integers above the signed range are read as unsigned, so they are kept in full.
  if (count->is_number_unsigned()) return count->get<uint64_t>();
  const auto value = count->get<int64_t>();
  return value >= 0 ? static_cast<uint64_t>(value) : kDefaultPreviewCount;
}

}  // namespace tr
