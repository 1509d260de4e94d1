#include "desktop/commands/milestone_chart_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db-writer/editor/charts.h"
#include "db-writer/editor/milestones.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"
#include "desktop/commands/body_fields.h"
#include "desktop/commands/command_body.h"
#include "desktop/commands/request_helpers.h"

namespace tr {

namespace {

// Argument positions.
constexpr size_t kSeriesId = 1;

// The keys of a milestone other than the two a create requires.
struct MilestoneFields {
  std::optional<std::string> planned_date;
  std::optional<int64_t> sandbox_session_id;
  std::optional<std::string> emoji;
  std::optional<std::string> notes;
};

MilestoneFields read_milestone_fields(const Json& body) {
  return MilestoneFields{text_member(body, "planned_date"), i64_member(body, "sandbox_session_id"),
                         text_member(body, "emoji"), text_member(body, "notes")};
}

// Every chart loses the default flag; the schema's trigger dates each of them as updated.
WriteResult<void> clear_default_chart(const DbConnection& db) {
  return execute_sql(db, "UPDATE chart_configurations SET is_default = 0");
}

// `require` the item, then `delete_sql` with ?1 = `id`, in one transaction; null.
BodyResult delete_checked(const DbConnection& db, WriteResult<void> (*require)(const DbConnection&, int64_t),
                          int64_t id, std::string_view delete_sql) {
  return answered(write_in_transaction(
      db,
      [&]() -> WriteResult<void> {
        if (auto present = require(db, id); !present) return present;
        return execute_sql(db, delete_sql, {id});
      },
      [] { return WriteResult<Json>(Json(nullptr)); }));
}

}  // namespace

void create_milestone_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    std::optional<std::string> label = text_member(body, "label");
    if (!label) return refuse_bare("label required");
    std::optional<std::string> month_text = text_member(body, "planned_month");
    if (!month_text) return refuse_bare("planned_month required");
    const MilestoneFields fields = read_milestone_fields(body);
    // A chart places the milestone at this month, so it must be a real one.
    auto month = parse_calendar_month(*month_text);
    if (!month) return std::unexpected(std::move(month.error()));
    return answered(create_in_transaction(
        db,
        [&] {
          return insert_row(db,
                            "INSERT INTO milestones (label, planned_month, planned_date, sandbox_session_id, emoji, "
                            "notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                            {*label, *month, opt_param(fields.planned_date), opt_param(fields.sandbox_session_id),
                             opt_param(fields.emoji), opt_param(fields.notes)});
        },
        milestone_json));
  });
}

void update_milestone_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t id = ctx.args.i64(kIdArg);
    const Json& body = ctx.args.json(kIdBodyArg);
    const std::optional<std::string> label = text_member(body, "label");
    auto month = parse_optional_month(text_member(body, "planned_month"));
    const MilestoneFields fields = read_milestone_fields(body);
    if (!month) return std::unexpected(std::move(month.error()));
    return answered(write_in_transaction(
        db,
        [&]() -> WriteResult<void> {
          if (auto present = require_milestone(db, id); !present) return present;
          return execute_sql(
              db,
              "UPDATE milestones SET label = COALESCE(?1, label), planned_month = COALESCE(?2, planned_month), "
              "planned_date = COALESCE(?3, planned_date), sandbox_session_id = COALESCE(?4, sandbox_session_id), "
              "emoji = COALESCE(?5, emoji), notes = COALESCE(?6, notes) WHERE id = ?7",
              {opt_param(label), opt_param(*month), opt_param(fields.planned_date),
               opt_param(fields.sandbox_session_id), opt_param(fields.emoji), opt_param(fields.notes), id});
        },
        [&] { return milestone_json(db, id); }));
  });
}

void delete_milestone_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) {
    return delete_checked(db, require_milestone, ctx.args.i64(kIdArg), "DELETE FROM milestones WHERE id = ?1");
  });
}

void create_chart_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    // `series` that is not an array gives a chart without series.
    static const Json kNoSeries = Json::array();
    const auto member = body.find("series");  // none in a body that is not an object
    auto series = read_chart_series_list(member != body.end() ? *member : kNoSeries);
    if (!series) return refuse_bare(series.error());
    std::optional<std::string> label = text_member(body, "label");
    if (!label) return refuse_bare("label required");
    const std::string chart_type = text_member(body, "chart_type").value_or("line");
    const std::optional<int64_t> date_range_months = i64_member(body, "date_range_months");
    const int64_t is_default = i64_member(body, "is_default").value_or(0);
    const std::optional<int64_t> sandbox = i64_member(body, "sandbox_session_id");
    const std::optional<std::string> notes = text_member(body, "notes");

    if (auto known = check_chart_type(chart_type); !known) return std::unexpected(std::move(known.error()));
    for (const ChartSeriesInput& s : *series) {
      if (auto known = check_series_type(s.series_type); !known) return std::unexpected(std::move(known.error()));
    }
    return answered(create_in_transaction(
        db,
        [&]() -> WriteResult<int64_t> {
          if (is_default != 0) {
            if (auto cleared = clear_default_chart(db); !cleared) return std::unexpected(std::move(cleared.error()));
          }
          auto id = insert_row(
              db,
              "INSERT INTO chart_configurations (label, chart_type, date_range_months, is_default, "
              "sandbox_session_id, notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
              {*label, chart_type, opt_param(date_range_months), is_default, opt_param(sandbox), opt_param(notes)});
          if (!id) return id;
          for (const ChartSeriesInput& s : *series) {
            if (auto stored = store_chart_series(db, *id, s); !stored) return stored;
          }
          return id;
        },
        chart_json));
  });
}

void update_chart_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t id = ctx.args.i64(kIdArg);
    const Json& body = ctx.args.json(kIdBodyArg);
    const std::optional<std::string> label = text_member(body, "label");
    const std::optional<std::string> chart_type = text_member(body, "chart_type");
    const std::optional<int64_t> date_range_months = i64_member(body, "date_range_months");
    const std::optional<int64_t> is_default = i64_member(body, "is_default");
    const std::optional<int64_t> sandbox = i64_member(body, "sandbox_session_id");
    const std::optional<std::string> notes = text_member(body, "notes");
    if (chart_type) {
      if (auto known = check_chart_type(*chart_type); !known) return std::unexpected(std::move(known.error()));
    }
    return answered(write_in_transaction(
        db,
        [&]() -> WriteResult<void> {
          if (auto present = require_chart(db, id); !present) return present;
          // Only 1 moves the flag; any other value is stored as given.
          if (is_default == 1) {
            if (auto cleared = clear_default_chart(db); !cleared) return cleared;
          }
          return execute_sql(
              db,
              "UPDATE chart_configurations SET label = COALESCE(?1, label), chart_type = COALESCE(?2, chart_type), "
              "date_range_months = COALESCE(?3, date_range_months), is_default = COALESCE(?4, is_default), "
              "sandbox_session_id = COALESCE(?5, sandbox_session_id), notes = COALESCE(?6, notes) WHERE id = ?7",
              {opt_param(label), opt_param(chart_type), opt_param(date_range_months), opt_param(is_default),
               opt_param(sandbox), opt_param(notes), id});
        },
        [&] { return chart_json(db, id); }));
  });
}

void delete_chart_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) {
    return delete_checked(db, require_chart, ctx.args.i64(kIdArg), "DELETE FROM chart_configurations WHERE id = ?1");
  });
}

void add_chart_series_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    auto series = read_chart_series(ctx.args.json(kIdBodyArg));
    if (!series) return refuse_bare(series.error());
    return answered(insert_chart_series(db, ctx.args.i64(kIdArg), *series));
  });
}

void delete_chart_series_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const int64_t chart_id = ctx.args.i64(kIdArg);
    const int64_t series_id = ctx.args.i64(kSeriesId);
    return answered(write_in_transaction(
        db,
        [&] {
          return execute_sql(db, "DELETE FROM chart_series WHERE id = ?1 AND chart_id = ?2", {series_id, chart_id});
        },
        [] { return WriteResult<Json>(Json(nullptr)); }));
  });
}

}  // namespace tr
