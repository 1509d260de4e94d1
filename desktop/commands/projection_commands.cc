#include "desktop/commands/projection_commands.h"

#include <optional>
#include <string>

#include "db-loader/inputs.h"
#include "db-loader/month_inputs.h"
#include "db-loader/projection_json.h"
#include "db-writer/request.h"
#include "desktop/commands/command_body.h"
#include "desktop/commands/request_helpers.h"
#include "engine/projection.h"

namespace tr {

namespace {

// The member `key` of `req` when it is a JSON string; anything else counts as absent.
const std::string* text_member(const Json& req, const char* key) {
  if (!req.is_object()) return nullptr;
  auto it = req.find(key);
  return it != req.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// A month argument read as a date, or "{prefix}" and the date reader's message.
std::expected<Date, CommandError> month_member_date(const std::string& text, const char* prefix) {
  auto d = month_text_to_date(text);
  if (!d) return std::unexpected(to_command_error(prefix + d.error()));
  return *d;
}

// 1 January of the stored projection end year.
std::expected<Date, CommandError> default_end_month(const std::string& path) {
  auto year = read_projection_end_year(path);
  if (!year) return std::unexpected(to_command_error("settings: " + load_error_message(year.error())));
  if (*year < static_cast<int>(std::chrono::year::min()) || *year > static_cast<int>(std::chrono::year::max())) {
    return std::unexpected(to_command_error("invalid end year: " + std::to_string(*year)));
  }
  return Date{std::chrono::year{*year}, std::chrono::January, std::chrono::day{1}};
}

CommandResult project_result(const App& app, const Json& req) {
  auto path = command_db_path(app);
  if (!path) return std::unexpected(std::move(path.error()));

  Date start = app_current_month();
  if (const std::string* text = text_member(req, "start_month")) {
    auto d = month_member_date(*text, "bad start_month: ");
    if (!d) return std::unexpected(std::move(d.error()));
    start = *d;
  }
  auto end = [&]() -> std::expected<Date, CommandError> {
    if (const std::string* text = text_member(req, "end_month")) return month_member_date(*text, "bad end_month: ");
    return default_end_month(*path);
  }();
  if (!end) return std::unexpected(std::move(end.error()));
  if (!(*end > start)) return std::unexpected(command_error_from_literal("end_month must be after start_month"));

  std::optional<int64_t> sandbox;
  if (req.is_object()) {
    if (auto it = req.find("sandbox_id"); it != req.end()) sandbox = json_i64(*it);
  }

  auto inputs = wrap_load_error(load_inputs(*path, start, sandbox));
  if (!inputs) return std::unexpected(to_command_error(std::move(inputs.error())));
  return projection_to_json(run_projection(*inputs, start, *end, sandbox));
}

}  // namespace

void project_command(CommandContext& ctx) {
  respond_command(ctx.call.responder, project_result(ctx.call.app, ctx.args.json(0)));
}

}  // namespace tr
