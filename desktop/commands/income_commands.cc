/*
 * Connects the income commands to the editor functions. Each write command runs its work inside
 * run_db_command and turns the editor's result into an answer through answered or removed. Each
 * list command passes a lister to answer_list. Creating, updating and previewing a change all
 * check the amount through validate_income_change, but each treats a missing amount in its own
 * way.
 */
#include "desktop/commands/income_commands.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "db-writer/editor/income.h"
#include "db-writer/editor/income_streams.h"
#include "db-writer/editor/removals.h"
#include "db-writer/editor/request.h"
#include "db-writer/preview/income_change_preview.h"
#include "desktop/commands/command_body.h"
#include "desktop/commands/request_helpers.h"

namespace tr {

namespace {

// A change to add, with its month normalised.
struct NewAdjustment {
  IncomeAdjustmentBody body;
  std::string month;  // normalised
};

// Reads a new change in key order; the first missing key is the answer.
WriteResult<NewAdjustment> read_adjustment_body(const Json& body) {
  // Keys are read in the order income_stream_id, effective_month, amount, so a body missing both
  // the stream id and the month is answered about the stream id.
  IncomeAdjustmentBody b;
  auto stream = required_id_field(body, "income_stream_id");
  if (!stream) return std::unexpected(std::move(stream.error()));
  b.income_stream_id = *stream;
  auto month = required(text_member(body, "effective_month"), "effective_month");
  if (!month) return std::unexpected(std::move(month.error()));
  b.effective_month = std::move(*month);
  auto amount = validate_income_change(body);
  if (!amount) return std::unexpected(std::move(amount.error()));
  // validate_income_change can succeed with Neither; a new change needs new_amount or percent, so
  // that case is refused here.
  if (std::holds_alternative<Neither>(*amount)) return std::unexpected(invalid_input("new_amount or percent required"));
  b.amount = *amount;
  // A missing one_month counts as false; a missing label or sandbox_session_id stays empty.
  b.one_month = flag_member(body, "one_month").value_or(false);
  b.label = text_member(body, "label");
  b.sandbox_session_id = i64_member(body, "sandbox_session_id");
  // The month is normalised only after every other key has passed; the raw text stays in the body
  // and the normalised form travels beside it to create_income_adjustment.
  auto normalised = parse_calendar_month(b.effective_month);
  if (!normalised) return std::unexpected(std::move(normalised.error()));
  return NewAdjustment{std::move(b), std::move(*normalised)};
}

// Passes the preview's JSON through unchanged and moves its CommandError into the body's error.
BodyResult answer_preview(std::expected<Json, CommandError>&& r) {
  if (!r) return std::unexpected(std::move(r.error()));
  return std::move(*r);
}

}  // namespace

void create_income_stream_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto body = read_stream_body(ctx.args.json(kBodyArg));
    if (!body) return std::unexpected(std::move(body.error()));
    return answered(create_income_stream(db, *body));
  });
}

void update_income_stream_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    return answered(update_income_stream(db, ctx.args.i64(kIdArg), read_stream_update(ctx.args.json(kIdBodyArg))));
  });
}

void delete_income_stream_command(CommandContext& ctx) {
  run_db_command(ctx,
                 [&](DbConnection& db) -> BodyResult { return removed(remove_income_stream(db, ctx.args.i64(kIdArg))); });
}

void create_income_adjustment_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto adj = read_adjustment_body(ctx.args.json(kBodyArg));
    if (!adj) return std::unexpected(std::move(adj.error()));
    return answered(create_income_adjustment(db, adj->body, adj->month));
  });
}

void update_income_adjustment_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kIdBodyArg);
    // Unlike creating, an edit passes a Neither amount on instead of refusing it, and it leaves
    // the month as given, not normalised.
    IncomeAdjustmentUpdate update;
    update.effective_month = text_member(body, "effective_month");
    auto amount = validate_income_change(body);
    if (!amount) return std::unexpected(std::move(amount.error()));
    update.amount = *amount;
    update.label = text_member(body, "label");
    return answered(edit_income_adjustment(db, ctx.args.i64(kIdArg), update));
  });
}

void delete_income_adjustment_command(CommandContext& ctx) {
  run_db_command(
      ctx, [&](DbConnection& db) -> BodyResult { return removed(remove_income_adjustment(db, ctx.args.i64(kIdArg))); });
}

void preview_income_change_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    auto amount = validate_income_change(body);
    if (!amount) return std::unexpected(std::move(amount.error()));
    // These refusals use command_error_from_literal rather than invalid_input. They are checked in
    // the order amount, stream id, month, which is the reverse of read_adjustment_body's key
    // order.
    if (std::holds_alternative<Neither>(*amount)) {
      return std::unexpected(command_error_from_literal("new_amount or percent required"));
    }
    // i64_member is used rather than required_id_field, so a stream id that it does not return
    // always gives this one fixed message.
    auto stream_id = i64_member(body, "income_stream_id");
    if (!stream_id) return std::unexpected(command_error_from_literal("income_stream_id required"));
    auto month = text_member(body, "effective_month");
    if (!month) return std::unexpected(command_error_from_literal("effective_month required"));
    // wrap_income_preview_error reshapes the preview's error before answer_preview passes it on.
    return answer_preview(
        wrap_income_preview_error(income_change_preview(db, *stream_id, *month, *amount, preview_count(body))));
  });
}

// The live lister is passed as is; the two lists below capture their id argument in a lambda
// instead.
void list_income_streams_command(CommandContext& ctx) { answer_list(ctx, list_live_income_streams); }

void list_scenario_income_streams_command(CommandContext& ctx) {
  // The id is read once, before answer_list runs, and the lister uses only the captured value.
  const int64_t scenario = ctx.args.i64(kIdArg);
  answer_list(ctx, [&](const DbConnection& db) { return list_scenario_income_streams(db, scenario); });
}

void list_adjustments_command(CommandContext& ctx) {
  const int64_t stream = ctx.args.i64(kIdArg);
  answer_list(ctx, [&](const DbConnection& db) { return list_income_adjustments(db, stream); });
}

}  // namespace tr
