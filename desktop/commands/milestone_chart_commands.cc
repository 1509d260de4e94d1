/*
 * Turns the JSON bodies of the milestone and chart commands into the plan editor's field structs,
 * then runs each write inside `run_db_command`, whose lambda receives the open connection. Creates
 * check their required keys first and refuse with a bare message on the first one missing; updates
 * leave absent keys empty so the stored values stay. Month text, chart type and series types are
 * checked before the editor is called, so a refused body reaches no editor step. Creates and
 * updates answer through `answered`, deletes through `removed`, and the list goes through
 * `answer_list`.
 */
#include "desktop/commands/milestone_chart_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db-writer/editor/body_fields.h"
#include "db-writer/editor/charts.h"
#include "db-writer/editor/milestones.h"
#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/removals.h"
#include "db-writer/editor/request.h"
#include "desktop/commands/command_body.h"
#include "desktop/commands/request_helpers.h"

namespace tr {

namespace {

// Argument positions.
constexpr size_t kSeriesId = 1;

// The keys of a milestone other than the two a create requires.
MilestoneFields read_milestone_fields(const Json& body) {
  // Shared by create and update; a key that is absent leaves its optional empty.
  MilestoneFields f;
  f.planned_date = text_member(body, "planned_date");
  f.sandbox_session_id = i64_member(body, "sandbox_session_id");
  f.emoji = text_member(body, "emoji");
  f.notes = text_member(body, "notes");
  return f;
}

}  // namespace

void create_milestone_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    std::optional<std::string> label = text_member(body, "label");
    // The label is checked before the month, so a body missing both answers "label required".
    if (!label) return refuse_bare("label required");
    std::optional<std::string> month_text = text_member(body, "planned_month");
    if (!month_text) return refuse_bare("planned_month required");
    MilestoneFields fields = read_milestone_fields(body);
    // A chart places the milestone at this month, so it must be a real one.
    auto month = parse_calendar_month(*month_text);
    // A month that does not parse answers the parser's own error, not a bare refusal.
    if (!month) return std::unexpected(std::move(month.error()));
    fields.label = std::move(label);
    fields.planned_month = std::move(*month);
    return answered(create_milestone(db, fields));
  });
}

void update_milestone_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kIdBodyArg);
    std::optional<std::string> label = text_member(body, "label");
    // An absent `planned_month` gives an empty month rather than an error, so the stored month is
    // kept; a given one that does not parse is refused below, before the editor is called.
    auto month = parse_optional_month(text_member(body, "planned_month"));
    MilestoneFields fields = read_milestone_fields(body);
    if (!month) return std::unexpected(std::move(month.error()));
    fields.label = std::move(label);
    fields.planned_month = std::move(*month);
    // The milestone id comes from `kIdArg` and the body from `kIdBodyArg`.
    return answered(update_milestone(db, ctx.args.i64(kIdArg), fields));
  });
}

void delete_milestone_command(CommandContext& ctx) {
  // The id is read inside the lambda, so only after `run_db_command` has opened the database.
  run_db_command(ctx, [&](DbConnection& db) { return removed(remove_milestone(db, ctx.args.i64(kIdArg))); });
}

void list_milestones_command(CommandContext& ctx) { answer_list(ctx, list_milestones); }

void create_chart_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kBodyArg);
    // `series` that is not an array gives a chart without series.
    static const Json kNoSeries = Json::array();
    // An absent `series` reads as an empty array, so a chart can be created with no series; a bad
    // series element refuses the whole create before the label is even looked at.
    const auto member = body.find("series");  // none in a body that is not an object
    auto series = read_chart_series_list(member != body.end() ? *member : kNoSeries);
    if (!series) return refuse_bare(series.error());
    ChartFields fields;
    fields.label = text_member(body, "label");
    if (!fields.label) return refuse_bare("label required");
    // Only the create fills in defaults, "line" for the chart type and 0 for `is_default`; the
    // update leaves both empty when not given.
    fields.chart_type = text_member(body, "chart_type").value_or("line");
    fields.date_range_months = i64_member(body, "date_range_months");
    fields.is_default = i64_member(body, "is_default").value_or(0);
    fields.sandbox_session_id = i64_member(body, "sandbox_session_id");
    fields.notes = text_member(body, "notes");

    // The chart type is checked first, then each series type in order; the first unknown one
    // answers its error and nothing is inserted.
    if (auto known = check_chart_type(*fields.chart_type); !known) return std::unexpected(std::move(known.error()));
    for (const ChartSeriesInput& s : *series) {
      if (auto known = check_series_type(s.series_type); !known) return std::unexpected(std::move(known.error()));
    }
    return answered(create_chart(db, fields, *series));
  });
}

void update_chart_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    const Json& body = ctx.args.json(kIdBodyArg);
    ChartFields fields;
    fields.label = text_member(body, "label");
    fields.chart_type = text_member(body, "chart_type");
    fields.date_range_months = i64_member(body, "date_range_months");
    fields.is_default = i64_member(body, "is_default");
    fields.sandbox_session_id = i64_member(body, "sandbox_session_id");
    fields.notes = text_member(body, "notes");
    // Only a given chart type is checked; an update does not touch the chart's series.
    if (fields.chart_type) {
      if (auto known = check_chart_type(*fields.chart_type); !known) return std::unexpected(std::move(known.error()));
    }
    return answered(update_chart(db, ctx.args.i64(kIdArg), fields));
  });
}

void delete_chart_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) { return removed(remove_chart(db, ctx.args.i64(kIdArg))); });
}

void add_chart_series_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) -> BodyResult {
    // The single series is read from the body at `kIdBodyArg`, while the chart id sits at
    // `kIdArg`.
    auto series = read_chart_series(ctx.args.json(kIdBodyArg));
    if (!series) return refuse_bare(series.error());
    return answered(insert_chart_series(db, ctx.args.i64(kIdArg), *series));
  });
}

void delete_chart_series_command(CommandContext& ctx) {
  run_db_command(ctx, [&](DbConnection& db) {
    // Both ids go to the editor, which decides whether the series belongs to that chart.
    return removed(remove_chart_series(db, ctx.args.i64(kIdArg), ctx.args.i64(kSeriesId)));
  });
}

}  // namespace tr
