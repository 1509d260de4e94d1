// Saved charts: a chart configuration and its ordered series. The chart commands write the
// configurations with SQL of their own; they share the series writer, the read-backs and the
// two type checks here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/editor/chart_series_input.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The chart types and series types the schema allows, in the order the refusals list them.
inline constexpr std::array<std::string_view, 3> CHART_TYPES = {"line", "bar", "stacked_area"};
inline constexpr std::array<std::string_view, 6> SERIES_TYPES = {"account",   "income_stream", "bill",
                                                                 "net_worth", "total_income",  "total_expenses"};

// Exact, case-sensitive matches; otherwise "chart_type must be one of [\"line\", \"bar\",
// \"stacked_area\"]" / "series_type must be one of [...]" with the six series types.
[[nodiscard]] WriteResult<void> check_chart_type(std::string_view chart_type);
[[nodiscard]] WriteResult<void> check_series_type(std::string_view series_type);

// Nothing when the chart exists; otherwise, and on any failure of the lookup, "chart {id} not found".
[[nodiscard]] WriteResult<void> require_chart(const DbConnection& conn, int64_t chart_id);

// {id, chart_id, series_type, source_id, label_override, color_hex, show_sandbox_overlay,
// sort_order} of the current row of a query that selects those eight columns in that order.
[[nodiscard]] SqlResult<Json> series_row_json(const Statement& row);

// One series by id. Any failure, no row included, is the database's error.
[[nodiscard]] WriteResult<Json> chart_series_json(const DbConnection& conn, int64_t series_id);

// {id, label, chart_type, date_range_months, is_default, sandbox_session_id, notes, created_at,
// updated_at, series}, the series ordered by `sort_order` (an empty array when there are none).
// A chart that cannot be read is "chart {id} not found"; a series that cannot be read is the
// database's error.
[[nodiscard]] WriteResult<Json> chart_json(const DbConnection& conn, int64_t chart_id);

// Writes one series row of `chart_id` inside the caller's transaction and answers its id.
// Nothing is checked here: the schema checks the type and the chart.
[[nodiscard]] WriteResult<int64_t> store_chart_series(const DbConnection& conn, int64_t chart_id,
                                                      const ChartSeriesInput& series);

// Adds one series to an existing chart in a transaction of its own (the caller must not hold
// one open) and answers it. The type is checked before anything starts; a missing chart is
// "chart {id} not found". The source, colour, overlay flag and order are stored as given.
[[nodiscard]] WriteResult<Json> insert_chart_series(const DbConnection& conn, int64_t chart_id,
                                                    const ChartSeriesInput& series);

}  // namespace tr
