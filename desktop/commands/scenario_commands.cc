#include "desktop/commands/scenario_commands.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-writer/editor/removals.h"
#include "db-writer/editor/request.h"
#include "db-writer/editor/scenarios.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"
#include "desktop/commands/body_fields.h"
#include "desktop/commands/command_body.h"

namespace tr {

namespace {

// A switch month from a request as "YYYY-MM-01"; the loader parses it, so it must be a real date.
WriteResult<std::optional<std::string>> opt_switch_month(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto month = parse_calendar_month(*text);
  if (!month) return std::unexpected(std::move(month.error()));
  return std::move(*month);
}

}  // namespace

void create_scenario_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    std::optional<std::string> name = text_member(body, "name");
    if (!name) return std::unexpected(command_error_from_literal("name required"));
    const std::optional<std::string> description = text_member(body, "description");
    // Anything but a JSON integer (true included) reads as 0.
    const int64_t is_baseline = i64_member(body, "is_baseline").value_or(0);
    return answered(create_in_transaction(
        db,
        [&]() -> WriteResult<int64_t> {
          if (is_baseline != 0) {
            if (auto cleared = execute_sql(db, "UPDATE scenarios SET is_baseline = 0"); !cleared) {
              return std::unexpected(std::move(cleared.error()));
            }
          }
          return insert_row(db, "INSERT INTO scenarios (name, description, is_baseline) VALUES (?1, ?2, ?3)",
                            {*name, opt_param(description), is_baseline});
        },
        scenario_json));
  });
}

void update_scenario_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t id = ctx.args.i64(kIdArg);
    const Json& body = ctx.args.json(kIdBodyArg);
    const std::optional<std::string> name = text_member(body, "name");
    const std::optional<std::string> description = text_member(body, "description");
    const std::optional<int64_t> is_baseline = i64_member(body, "is_baseline");
    return answered(write_in_transaction(
        db,
        [&]() -> WriteResult<void> {
          if (!row_exists(db, "SELECT id FROM scenarios WHERE id = ?1", id)) {
            return std::unexpected(not_found(item_name::kScenario, id));
          }
          // Only 1 moves the mark; any other value is stored as given.
          if (is_baseline == 1) {
            if (auto cleared = execute_sql(db, "UPDATE scenarios SET is_baseline = 0"); !cleared) return cleared;
          }
          return execute_sql(db,
                             "UPDATE scenarios SET name = COALESCE(?1, name), description = COALESCE(?2, description), "
                             "is_baseline = COALESCE(?3, is_baseline) WHERE id = ?4",
                             {opt_param(name), opt_param(description), opt_param(is_baseline), id});
        },
        [&] { return scenario_json(db, id); }));
  });
}

void delete_scenario_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) { return removed(remove_scenario(db, ctx.args.i64(kIdArg))); });
}

void create_scenario_switch_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    const std::optional<int64_t> from = i64_member(body, "from_scenario_id");
    const std::optional<int64_t> to = i64_member(body, "to_scenario_id");
    if (!to) return std::unexpected(command_error_from_literal("to_scenario_id required"));
    std::optional<std::string> month_text = text_member(body, "switch_month");
    if (!month_text) return std::unexpected(command_error_from_literal("switch_month required"));
    const std::optional<int64_t> sandbox = i64_member(body, "sandbox_session_id");
    const std::optional<std::string> notes = text_member(body, "notes");
    auto month = opt_switch_month(month_text);
    if (!month) return std::unexpected(std::move(month.error()));
    return answered(create_in_transaction(
        db,
        [&] {
          return insert_row(db,
                            "INSERT INTO scenario_switches (from_scenario_id, to_scenario_id, switch_month, "
                            "sandbox_session_id, notes) VALUES (?1, ?2, ?3, ?4, ?5)",
                            {opt_param(from), *to, opt_param(*month), opt_param(sandbox), opt_param(notes)});
        },
        scenario_switch_json));
  });
}

void update_scenario_switch_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t id = ctx.args.i64(kIdArg);
    const Json& body = ctx.args.json(kIdBodyArg);
    const std::optional<int64_t> from = i64_member(body, "from_scenario_id");
    const std::optional<int64_t> to = i64_member(body, "to_scenario_id");
    std::optional<std::string> month_text = text_member(body, "switch_month");
    const std::optional<std::string> notes = text_member(body, "notes");
    auto month = opt_switch_month(month_text);
    if (!month) return std::unexpected(std::move(month.error()));
    return answered(write_in_transaction(
        db,
        [&]() -> WriteResult<void> {
          if (!row_exists(db, "SELECT id FROM scenario_switches WHERE id = ?1", id)) {
            return std::unexpected(not_found(item_name::kScenarioSwitch, id));
          }
          return execute_sql(
              db,
              "UPDATE scenario_switches SET from_scenario_id = COALESCE(?1, from_scenario_id), "
              "to_scenario_id = COALESCE(?2, to_scenario_id), switch_month = COALESCE(?3, switch_month), "
              "notes = COALESCE(?4, notes) WHERE id = ?5",
              {opt_param(from), opt_param(to), opt_param(*month), opt_param(notes), id});
        },
        [&] { return scenario_switch_json(db, id); }));
  });
}

void delete_scenario_switch_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) { return removed(remove_scenario_switch(db, ctx.args.i64(kIdArg))); });
}

}  // namespace tr
