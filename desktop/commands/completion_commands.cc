#include "desktop/commands/completion_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "db-writer/editor/completions.h"
#include "db-writer/editor/request.h"
#include "desktop/commands/command_body.h"
#include "desktop/commands/request_helpers.h"

namespace tr {

namespace {

// Argument positions shared by both commands' tables.
constexpr size_t kEventType = 0;
constexpr size_t kEventId = 1;
constexpr size_t kEventMonth = 2;
constexpr size_t kOccurrence = 3;
constexpr size_t kAmount = 4;  // mark_complete only

constexpr int64_t kMaxOccurrence = 5;

// The checks that need the open connection to have come first: event type, then occurrence.
WriteResult<CompletionTarget> read_target(const Args& args, std::string month) {
  const std::string& event_type = args.text(kEventType);
  if (auto ok = check_event_type(event_type); !ok) return std::unexpected(ok.error());
  const int64_t occurrence = args.opt_i64(kOccurrence).value_or(0);
  if (occurrence < 0 || occurrence > kMaxOccurrence) {
    return std::unexpected(invalid_input("occurrence must be 0-5, got " + std::to_string(occurrence)));
  }
  return CompletionTarget{event_type, args.i64(kEventId), std::move(month), occurrence};
}

// Path, month, open, work, in that order: the month is checked before the database is opened,
// and answered without the command's name.
template <typename Work>
CommandResult completion_result(CommandContext& ctx, Work&& work) {
  auto path = command_db_path(ctx.call.app);
  if (!path) return std::unexpected(std::move(path.error()));
  auto month = completion_month_arg(ctx.args.opt_text(kEventMonth));
  if (!month) return std::unexpected(std::move(month.error()));
  BodyResult result;
  {
    auto db = open_command_db(*path, ctx.entry.access);
    if (!db) return std::unexpected(std::move(db.error()));
    auto target = read_target(ctx.args, std::move(*month));
    if (target) {
      result = std::forward<Work>(work)(*db, *target);
    } else {
      result = std::unexpected(std::move(target.error()));
    }
  }  // closed before the answer goes out
  if (!result) return std::unexpected(body_error_to_command_error(ctx.entry.name, std::move(result.error())));
  return std::move(*result);
}

}  // namespace

void mark_complete_command(CommandContext& ctx) {
  auto mark = [&](DbConnection& db, const CompletionTarget& target) -> BodyResult {
    // Only a transfer records what it moved; a negative amount is not a move.
    std::optional<double> amount;
    if (target.event_type == "transfer") {
      if (auto given = ctx.args.opt_f64(kAmount); given && *given >= 0) amount = *given;
    }
    return answered(mark_completed(db, target, amount));
  };
  respond_command(ctx.call.responder, completion_result(ctx, mark));
}

void mark_incomplete_command(CommandContext& ctx) {
  auto unmark = [](DbConnection& db, const CompletionTarget& target) -> BodyResult {
    return removed(unmark_completed(db, target));
  };
  respond_command(ctx.call.responder, completion_result(ctx, unmark));
}

}  // namespace tr
