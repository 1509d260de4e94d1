/*
 * Backs the three projection commands with result builders. Each finds the database path, reads
 * and checks its arguments, loads the plan through read-only opens and runs the engine. `project`
 * writes its JSON text through a `ProjectionJsonWriter` and resolves the responder with that text
 * directly. `this_month` and `explain_amount` build a JSON value and answer it through
 * `respond_command`. Month arguments are parsed by `month_text_to_date`, and "current" is the
 * local month.
 */
#include "desktop/commands/projection_commands.h"

#include <algorithm>
#include <optional>
#include <string>

#include "db-loader/explain.h"
#include "db-loader/inputs.h"
#include "db-loader/month_inputs.h"
#include "db-loader/month_json.h"
#include "db-loader/open.h"
#include "db-loader/projection_json.h"
#include "db-writer/editor/request.h"
#include "desktop/commands/command_body.h"
#include "desktop/commands/request_helpers.h"
#include "engine/projection.h"
#include "engine/this_month.h"

namespace tr {

namespace {

// A month argument read as a date, or "{prefix}" and the date reader's message.
std::expected<Date, CommandError> month_arg_date(const std::string& text, const char* prefix) {
  // Example: with the prefix "bad start_month: ", an unreadable text answers that prefix followed
  // by the reader's message.
  auto d = month_text_to_date(text);
  if (!d) return std::unexpected(to_command_error(prefix + d.error()));
  return *d;
}

// 1 January of the stored projection end year.
std::expected<Date, CommandError> default_end_month(const DbConnection& conn) {
  auto year = read_projection_end_year(conn);
  if (!year) return std::unexpected(to_command_error("settings: " + year.error().text()));
  // The stored year is checked against `std::chrono::year`'s range before the date is built, so an
  // out-of-range value answers "invalid end year: " and the number.
  if (*year < static_cast<int>(std::chrono::year::min()) || *year > static_cast<int>(std::chrono::year::max())) {
    return std::unexpected(to_command_error("invalid end year: " + std::to_string(*year)));
  }
  return Date{std::chrono::year{*year}, std::chrono::January, std::chrono::day{1}};
}

// The answer text of `project`, written month by month as the months are projected. The database
// is opened once: for the end year when the request names none, and for the plan.
std::expected<std::string, CommandError> project_answer(const App& app, const Json& req) {
  auto path = command_db_path(app);
  if (!path) return std::unexpected(std::move(path.error()));

  // The start defaults to the current month; a given start is kept as parsed, so a full date keeps
  // its day.
  Date start = current_month_local();
  if (std::optional<std::string> text = text_member(req, "start_month")) {
    auto d = month_arg_date(*text, "bad start_month: ");
    if (!d) return std::unexpected(std::move(d.error()));
    start = *d;
  }
  std::optional<std::string> end_text = text_member(req, "end_month");
  // `conn` stays empty unless the end year had to be read; the plan load below reuses it, so the
  // database is opened only once.
  std::optional<DbConnection> conn;
  Date end;
  if (end_text) {
    auto d = month_arg_date(*end_text, "bad end_month: ");
    if (!d) return std::unexpected(std::move(d.error()));
    end = *d;
  } else {
    // Without an end month the open belongs to reading the settings, and its failure says so.
    auto opened = open_read_only(*path);
    if (!opened) return std::unexpected(to_command_error("settings: " + opened.error().text()));
    conn.emplace(std::move(*opened));
    auto d = default_end_month(*conn);
    if (!d) return std::unexpected(std::move(d.error()));
    end = *d;
  }
  // Checked before the plan is loaded, so a start and end that are equal, or an end before the
  // start, is refused without a load.
  if (!(end > start)) return std::unexpected(command_error_from_literal("end_month must be after start_month"));

  const std::optional<int64_t> sandbox = i64_member(req, "sandbox_id");

  if (!conn) {
    // On this path an open failure carries the "load projection: " prefix, unlike the settings
    // open above.
    auto opened = wrap_load_error(open_read_only(*path));
    if (!opened) return std::unexpected(to_command_error(std::move(opened.error())));
    conn.emplace(std::move(*opened));
  }
  auto inputs = wrap_load_error(load_inputs_from_connection(*conn, start, sandbox));
  conn.reset();  // closed before the months are worked out
  if (!inputs) return std::unexpected(to_command_error(std::move(inputs.error())));

  // The frame is written first, then each month is appended as `for_each_projected_month` produces
  // it.
  ProjectionJsonWriter answer(projection_frame(*inputs, start, end, sandbox));
  for_each_projected_month(*inputs, start, end, [&](const MonthProjection& m) { answer.add_month(m); });
  return std::move(answer).finish();
}

CommandResult this_month_result(const App& app, const std::optional<std::string>& month) {
  auto path = command_db_path(app);
  if (!path) return std::unexpected(std::move(path.error()));

  const Date current = current_month_local();
  Date viewed = current;
  if (month) {
    // Any day stands for its month, whose projected entry is keyed by its first day.
    auto d = month_arg_date(*month, "bad month: ");
    if (!d) return std::unexpected(std::move(d.error()));
    viewed = month_start(*d);
  }

  // Two loads, each with its own error prefix: the checklist inputs, and projection inputs that
  // start at the current month with no sandbox.
  auto month_inputs = load_month_inputs(*path);
  if (!month_inputs) {
    return std::unexpected(to_command_error("load this_month: " + month_inputs.error().text()));
  }
  auto inputs = load_inputs(*path, current, std::nullopt);
  if (!inputs) {
    return std::unexpected(
        to_command_error("load projection for this_month: " + inputs.error().text()));
  }
  // The end is never earlier than the start; when the viewed month has no entry, `projected` is
  // null and the checklist is built without projected amounts.
  const ProjectionResult projection = run_projection(*inputs, current, std::max(current, viewed), std::nullopt);
  auto entry = projection.months.find(viewed);
  const MonthProjection* projected = entry == projection.months.end() ? nullptr : &entry->second;
  return month_view_to_json(build_this_month(*month_inputs, viewed, current, projected));
}

CommandResult explain_amount_result(const App& app, const Json& body) {
  auto path = command_db_path(app);
  if (!path) return std::unexpected(std::move(path.error()));

  std::optional<std::string> item_type = text_member(body, "item_type");
  if (!item_type) return std::unexpected(command_error_from_literal("item_type required"));
  // An exact, case-sensitive match; any other value is answered with that value quoted.
  if (*item_type != "income" && *item_type != "bill") {
    return std::unexpected(to_command_error("item_type must be 'income' or 'bill', got '" + *item_type + "'"));
  }
  const ExplainItemKind kind = *item_type == "income" ? ExplainItemKind::Income : ExplainItemKind::Bill;

  const std::optional<int64_t> id = i64_member(body, "id");
  if (!id) return std::unexpected(command_error_from_literal("id required"));

  std::optional<std::string> month_text = text_member(body, "month");
  if (!month_text) return std::unexpected(command_error_from_literal("month required"));
  auto month = month_arg_date(*month_text, "bad month: ");
  if (!month) return std::unexpected(std::move(month.error()));

  const Date current = current_month_local();
  // Months before the current one are refused, since the projection below starts at the current
  // month.
  if (*month < current) return std::unexpected(command_error_from_literal("past months are not projected"));

  auto inputs = wrap_load_error(load_inputs(*path, current, std::nullopt));
  if (!inputs) return std::unexpected(to_command_error(std::move(inputs.error())));
  // Through the month after the one asked about.
  const ProjectionResult projection = run_projection(*inputs, current, add_months(*month, 1), std::nullopt);
  auto explained = build_explanation(*inputs, projection.months, kind, *id, *month);
  if (!explained) return std::unexpected(to_command_error(std::move(explained.error())));
  return std::move(*explained);
}

}  // namespace

void project_command(CommandContext& ctx) {
  auto answer = project_answer(ctx.call.app, ctx.args.json(0));
  if (!answer) {
    // Errors still go through `respond_command`; only a successful answer skips it.
    respond_command(ctx.call.responder, std::unexpected(std::move(answer.error())));
    return;
  }
  // The text is the answer as it is: no tree, no second writing.
  ctx.call.responder.resolve(std::move(*answer));
}

void this_month_command(CommandContext& ctx) {
  respond_command(ctx.call.responder, this_month_result(ctx.call.app, ctx.args.opt_text(0)));
}

void explain_amount_command(CommandContext& ctx) {
  respond_command(ctx.call.responder, explain_amount_result(ctx.call.app, ctx.args.json(0)));
}

}  // namespace tr
