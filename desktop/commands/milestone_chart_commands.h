// The commands of milestones and saved charts. Each write opens the database read-write, reads its
// body after the open and calls one plan-editor step; a create or update answers the stored item,
// a delete null. The list opens it read-only.
#pragma once

#include "desktop/commands/command_table.h"

namespace tr {

// `body` {label, planned_month (required, in that order), planned_date, sandbox_session_id, emoji,
// notes}; the month is stored as "YYYY-MM-01", the date as given.
void create_milestone_command(CommandContext& ctx);
// `milestoneId`, `body` with the same keys, all optional: keys not given keep the stored value.
void update_milestone_command(CommandContext& ctx);
// `milestoneId`.
void delete_milestone_command(CommandContext& ctx);
// Every milestone, live and of every sandbox.
void list_milestones_command(CommandContext& ctx);

// `body` {series, label (required), chart_type, date_range_months, is_default, sandbox_session_id,
// notes}; the series are read first. Any non-zero `is_default` takes the flag from every chart.
void create_chart_command(CommandContext& ctx);
// `chartId`, `body` {label, chart_type, date_range_months, is_default, sandbox_session_id, notes}:
// keys not given keep the stored value; only an `is_default` of exactly 1 takes the flag from the
// other charts.
void update_chart_command(CommandContext& ctx);
// `chartId`; its series go with it.
void delete_chart_command(CommandContext& ctx);
// `chartId`, `body`: one series, added to that chart.
void add_chart_series_command(CommandContext& ctx);
// `chartId`, `seriesId`: deletes the series only when it belongs to that chart; null either way.
void delete_chart_series_command(CommandContext& ctx);

}  // namespace tr
