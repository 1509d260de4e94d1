// The steps every database command shares: the database path, its own connection of the table's
// kind, the work, the failure texts, clean-up on every path, the answer. A body states only its
// work and its messages:
//
//   run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
//     Transaction tx = …;                       // rolled back unless committed
//     if (!ok) return std::unexpected(not_found(item_name::kChart, id));   // "{name}: invalid: …"
//     if (!label) return std::unexpected(command_error_from_literal("label required"));  // bare
//     return row_json;                          // or Json(nullptr) for no result
//   });
#pragma once

#include <cstdint>
#include <expected>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"
#include "desktop/commands/command_error.h"
#include "desktop/commands/command_table.h"

namespace tr {

// Where the arguments of the common command shapes stand in `ctx.args`: (body), (id) and (id, body).
constexpr size_t kBodyArg = 0;
constexpr size_t kIdArg = 0;
constexpr size_t kIdBodyArg = 1;

// How many upcoming amounts a change preview shows when the body does not say.
constexpr uint64_t kDefaultPreviewCount = 2;

// The `count` of a change preview's body: a whole number of 0 or more, up to the top of the
// unsigned range; anything else is `kDefaultPreviewCount`.
[[nodiscard]] uint64_t preview_count(const Json& body);

// A failure of a body's work: a `WriteError` or `LoadError` is answered behind the command's
// name ("{name}: " and its text); a `CommandError` is answered as it is.
using BodyError = std::variant<CommandError, WriteError, LoadError>;
using BodyResult = std::expected<Json, BodyError>;

// The database path; while start-up is blocked, or when there is no data folder, the path's own
// text unprefixed.
[[nodiscard]] std::expected<std::string, CommandError> command_db_path(const App& app);

// Opens `path` read-only or read-write; a failure is "open db: " and the open error's text.
[[nodiscard]] std::expected<DbConnection, CommandError> open_command_db(const std::string& path, DbAccess access);

// The answer text of a work failure.
[[nodiscard]] CommandError body_error_to_command_error(std::string_view command, BodyError e);

// Path, open, work, close, then the result. `work` takes `DbConnection&` and returns `BodyResult`.
template <typename Work>
[[nodiscard]] CommandResult db_command_result(const CommandContext& ctx, Work&& work) {
  auto path = command_db_path(ctx.call.app);
  if (!path) return std::unexpected(std::move(path.error()));
  BodyResult result;
  {
    auto db = open_command_db(*path, ctx.entry.access);
    if (!db) return std::unexpected(std::move(db.error()));
    result = std::forward<Work>(work)(*db);
  }  // the connection is closed before the answer goes out
  if (!result) return std::unexpected(body_error_to_command_error(ctx.entry.name, std::move(result.error())));
  return std::move(*result);
}

// A bare refusal: a `CommandError` whose answer is the sentence as it stands, with no prefix
// (the writer's `refuse_invalid` makes an invalid-input `WriteError` instead).
[[nodiscard]] inline std::unexpected<CommandError> refuse_bare(std::string_view sentence) {
  return std::unexpected(command_error_from_literal(sentence));
}

// A plan-editor result as a body's answer: its value, or its error behind the command's name.
[[nodiscard]] inline BodyResult answered(WriteResult<Json>&& r) {
  if (!r) return std::unexpected(std::move(r.error()));
  return std::move(*r);
}

// Null once the plan-editor step (a removal, say) succeeded, else its error.
[[nodiscard]] inline BodyResult removed(WriteResult<void>&& r) {
  if (!r) return std::unexpected(std::move(r.error()));
  return Json(nullptr);
}

// `db_command_result`, answered.
template <typename Work>
void run_db_command(CommandContext& ctx, Work&& work) {
  respond_command(ctx.call.responder, db_command_result(ctx, std::forward<Work>(work)));
}

// A list that `read` (taking the connection, returning `SqlResult<Json>`) gives, as the answer; a
// failed statement is the loader's database error.
template <typename Read>
void answer_list(CommandContext& ctx, Read&& read) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    SqlResult<Json> rows = std::forward<Read>(read)(db);
    if (!rows) return std::unexpected(LoadError::sqlite(std::move(rows.error())));
    return std::move(*rows);
  });
}

// The body a command gets in the table before its work is built: a database command first checks
// the path (so the start-up block answers as it will), then "{name}: not available in this build".
// No command of the table uses it today; it stays so that a command can be listed (and the page
// given a plain answer) before its body exists, and the dispatcher's tests hold that order.
void not_available_body(CommandContext& ctx);

}  // namespace tr
