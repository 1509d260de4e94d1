/*
 * Maps scenario and switch commands onto plan-editor calls. Each write reads its body inside
 * run_db_command's callback, checks the keys a create needs, and answers the editor's result
 * through answered or removed. Switch months pass through opt_switch_month, so text that is not a
 * real calendar month is refused before the editor runs, while an absent month on update stays
 * absent.
 */
#include "desktop/commands/scenario_commands.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-writer/editor/body_fields.h"
#include "db-writer/editor/removals.h"
#include "db-writer/editor/request.h"
#include "db-writer/editor/scenarios.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// The optional sandbox id of `list_switches`.
constexpr size_t kSandboxArg = 0;

// A switch month from a request as "YYYY-MM-01"; the loader parses it, so it must be a real date.
WriteResult<std::optional<std::string>> opt_switch_month(const std::optional<std::string>& text) {
  // An absent month is not an error; it stays absent, so an update can keep the stored month.
  if (!text) return std::nullopt;
  auto month = parse_calendar_month(*text);
  if (!month) return std::unexpected(std::move(month.error()));
  return std::move(*month);
}

}  // namespace

void create_scenario_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    // Only name is required; an absent is_baseline is passed on as absent.
    ScenarioFields fields{text_member(body, "name"), text_member(body, "description"), i64_member(body, "is_baseline")};
    if (!fields.name) return std::unexpected(command_error_from_literal("name required"));
    return answered(create_scenario(db, fields));
  });
}

void update_scenario_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // The body sits at kIdBodyArg beside the scenario id at kIdArg, and no key is required here.
    const Json& body = ctx.args.json(kIdBodyArg);
    const ScenarioFields fields{text_member(body, "name"), text_member(body, "description"),
                                i64_member(body, "is_baseline")};
    return answered(update_scenario(db, ctx.args.i64(kIdArg), fields));
  });
}

void delete_scenario_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) { return removed(remove_scenario(db, ctx.args.i64(kIdArg))); });
}

void create_scenario_switch_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    ScenarioSwitchFields fields;
    fields.from_scenario_id = i64_member(body, "from_scenario_id");
    fields.to_scenario_id = i64_member(body, "to_scenario_id");
    // Checks run to_scenario_id, then switch_month's presence, then its parse. A body missing both
    // answers "to_scenario_id required", and a present but bad month answers the parse error.
    // from_scenario_id may be absent.
    if (!fields.to_scenario_id) return std::unexpected(command_error_from_literal("to_scenario_id required"));
    std::optional<std::string> month_text = text_member(body, "switch_month");
    if (!month_text) return std::unexpected(command_error_from_literal("switch_month required"));
    fields.sandbox_session_id = i64_member(body, "sandbox_session_id");
    fields.notes = text_member(body, "notes");
    auto month = opt_switch_month(month_text);
    if (!month) return std::unexpected(std::move(month.error()));
    fields.switch_month = std::move(*month);
    return answered(create_scenario_switch(db, fields));
  });
}

void update_scenario_switch_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kIdBodyArg);
    // sandbox_session_id is never read on update, so a switch keeps the sandbox it was created
    // with.
    ScenarioSwitchFields fields;
    fields.from_scenario_id = i64_member(body, "from_scenario_id");
    fields.to_scenario_id = i64_member(body, "to_scenario_id");
    std::optional<std::string> month_text = text_member(body, "switch_month");
    fields.notes = text_member(body, "notes");
    auto month = opt_switch_month(month_text);
    if (!month) return std::unexpected(std::move(month.error()));
    fields.switch_month = std::move(*month);
    return answered(update_scenario_switch(db, ctx.args.i64(kIdArg), fields));
  });
}

void delete_scenario_switch_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) { return removed(remove_scenario_switch(db, ctx.args.i64(kIdArg))); });
}

void list_scenarios_command(CommandContext& ctx) { answer_list(ctx, list_scenarios); }

void list_switches_command(CommandContext& ctx) {
  // An absent first argument leaves sandbox empty, and the reader receives that empty value.
  const std::optional<int64_t> sandbox = ctx.args.opt_i64(kSandboxArg);
  answer_list(ctx, [&](const DbConnection& db) { return list_scenario_switches(db, sandbox); });
}

}  // namespace tr
