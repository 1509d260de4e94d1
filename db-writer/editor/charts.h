// Saved charts: a chart configuration and its ordered series. Their writes, the read-backs the
// chart commands answer with and the two type checks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A chart's own fields as a request gives them; none leaves a field as it is (or takes the
// default on a create).
struct ChartFields {
  std::optional<std::string> label;
  std::optional<std::string> chart_type;
  std::optional<int64_t> date_range_months;
  std::optional<int64_t> is_default;
  std::optional<int64_t> sandbox_session_id;
  std::optional<std::string> notes;
};

// In its own transaction: any non-zero `is_default` first takes the flag from every chart; then
// the chart (label given; type "line" when none) and its series in order. The types are the
// caller's to check first. Answers the chart.
[[nodiscard]] WriteResult<Json> create_chart(const DbConnection& conn, const ChartFields& fields,
                                             const std::vector<ChartSeriesInput>& series);

// In its own transaction: "chart {id} not found" unless it exists; an `is_default` of exactly 1
// takes the flag from every chart; then each given field is stored. Answers the chart.
[[nodiscard]] WriteResult<Json> update_chart(const DbConnection& conn, int64_t id, const ChartFields& fields);

}  // namespace tr
