/*
 * Maps transfer commands onto plan-editor steps and answers every error from the work or the body
 * readers by its own text, through unprefixed. Writes read their body inside run_db_command's
 * callback. answer_unprefixed passes a stored row through, while answer_null drops a successful
 * result in favour of null. Previews first pick one of create, update or change from the body,
 * then ask the preview step for the effect against the current local month.
 */
#include "desktop/commands/transfer_commands.h"

#include <expected>
#include <optional>
#include <utility>

#include "db-writer/editor/request.h"
#include "db-writer/editor/transfer_changes.h"
#include "db-writer/editor/transfer_removal.h"
#include "db-writer/editor/transfers.h"
#include "db-writer/preview/transfer_preview.h"
#include "db-writer/store/store_helpers.h"
#include "desktop/commands/command_body.h"
#include "desktop/commands/request_helpers.h"

namespace tr {

namespace {

// Argument positions.
constexpr size_t kTransferId = 0;
// Only clear_transfer_month uses these: the transfer id at 0 and the month text at 1.
constexpr size_t kClearMonth = 1;

// The work's error as its own text, without the command's name.
std::unexpected<CommandError> unprefixed(const WriteError& e) {
  return std::unexpected(to_command_error(e.text()));
}

BodyResult answer_unprefixed(WriteResult<Json>&& result) {
  if (!result) return unprefixed(result.error());
  return std::move(*result);
}

// Null once the work succeeded, whatever it gave.
template <typename T>
BodyResult answer_null(const WriteResult<T>& result) {
  // Whatever the work returned on success is dropped, so deletes and month clears all answer null.
  if (!result) return unprefixed(result.error());
  return Json(nullptr);
}

std::expected<TransferPreviewRequest, CommandError> read_preview_request(const Json& body) {
  if (!body.is_object()) return refuse_bare("create, update or change required");
  // Keys are tried in the order create, update, change. A body holding more than one uses the
  // first found, e.g. create wins over update.
  if (auto create = body.find("create"); create != body.end()) {
    auto transfer = read_transfer_body(*create);
    if (!transfer) return unprefixed(transfer.error());
    return TransferPreviewCreate{std::move(*transfer)};
  }
  if (auto update = body.find("update"); update != body.end()) {
    // The transfer's fields sit beside its id.
    auto id = i64_member(*update, "id");
    if (!id) return refuse_bare("id required");
    auto transfer = read_transfer_body(*update);
    if (!transfer) return unprefixed(transfer.error());
    return TransferPreviewUpdate{*id, std::move(*transfer)};
  }
  if (auto change = body.find("change"); change != body.end()) {
    auto read = read_transfer_change_body(*change);
    if (!read) return unprefixed(read.error());
    return TransferPreviewChange{std::move(*read)};
  }
  // An object with none of the three keys gets the same refusal as a non-object.
  return refuse_bare("create, update or change required");
}

}  // namespace

void create_transfer_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto body = read_transfer_body(ctx.args.json(kBodyArg));
    if (!body) return unprefixed(body.error());
    return answer_unprefixed(create_transfer(db, *body));
  });
}

void update_transfer_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& json = ctx.args.json(kIdBodyArg);
    auto body = read_transfer_body(json);
    if (!body) return unprefixed(body.error());
    // moved_so_far is read from the same body, separately from the transfer fields, and may be
    // absent.
    return answer_unprefixed(edit_transfer(db, ctx.args.i64(kIdArg), *body, number_member(json, "moved_so_far")));
  });
}

void delete_transfer_command(CommandContext& ctx) {
  run_db_command(
      ctx, [&](DbConnection& db) -> BodyResult { return answer_null(remove_transfer(db, ctx.args.i64(kIdArg))); });
}

void set_transfer_change_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto body = read_transfer_change_body(ctx.args.json(kBodyArg));
    if (!body) return unprefixed(body.error());
    // The change is set against the current month's text, taken when the command runs.
    const std::string current = current_month_text();
    return answer_unprefixed(set_transfer_change(db, *body, current));
  });
}

void delete_transfer_change_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return answer_null(delete_transfer_change(db, ctx.args.i64(kIdArg)));
  });
}

void clear_transfer_month_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // A month that does not parse is refused before the transfer is touched.
    auto month = parse_month(ctx.args.text(kClearMonth));
    if (!month) return unprefixed(month.error());
    return answer_null(clear_transfer_month(db, ctx.args.i64(kTransferId), *month));
  });
}

void preview_transfer_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto request = read_preview_request(ctx.args.json(kBodyArg));
    // The reader's errors are already command errors, bare or unprefixed, so they are passed on as
    // they are.
    if (!request) return std::unexpected(std::move(request.error()));
    return answer_unprefixed(preview_transfer_change(db, *request, current_month_local()));
  });
}

void list_transfers_command(CommandContext& ctx) {
  // An absent first argument passes an empty sandbox id to the reader.
  const std::optional<int64_t> sandbox = ctx.args.opt_i64(kIdArg);
  answer_list(ctx, [&](const DbConnection& db) { return list_transfers_with_changes(db, sandbox); });
}

}  // namespace tr
