/*
 * Validates and stores chart configurations and their series, and renders them as JSON objects.
 * insert_chart_series checks the series type, then checks the chart inside its transaction before
 * inserting the row and reading it back. create_chart and update_chart hand their writes to
 * create_in_transaction and write_in_transaction, with chart_json rendering the result. Making a
 * chart the default first clears the flag on every chart.
 */
#include "db-writer/editor/charts.h"

#include <utility>

#include "db-writer/editor/recurrence_checks.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/row_object.h"
#include "db-writer/store/store_helpers.h"
#include "db-writer/store/transactions.h"

namespace tr {

namespace {

// One shared list for the single-series read and the chart's series list, so both give
// series_row_json the same columns in the same order.
constexpr std::string_view kSeriesColumns =
    "id, chart_id, series_type, source_id, label_override, color_hex, show_sandbox_overlay, sort_order";

}  // namespace

// The writers call this inside their transaction, so the existence check and the write see the
// same state.
WriteResult<void> require_chart(const DbConnection& conn, int64_t chart_id) {
  if (!row_exists(conn, "SELECT id FROM chart_configurations WHERE id = ?1", chart_id)) {
    return std::unexpected(not_found(item_name::kChart, chart_id));
  }
  return {};
}

WriteResult<void> check_chart_type(std::string_view chart_type) {
  return check_one_of("chart_type", CHART_TYPES, chart_type);
}

WriteResult<void> check_series_type(std::string_view series_type) {
  return check_one_of("series_type", SERIES_TYPES, series_type);
}

// The keys are built in the column order of kSeriesColumns. Each flag or order column is read as
// an integer, and each nullable column is read as optional.
SqlResult<Json> series_row_json(const Statement& row) {
  return RowObject(row)
      .integer("id")
      .integer("chart_id")
      .text("series_type")
      .opt_integer("source_id")
      .opt_text("label_override")
      .opt_text("color_hex")
      .integer("show_sandbox_overlay")
      .integer("sort_order")
      .finish();
}

// This opens no transaction of its own. It reads back a stored row, for example right after
// insert_chart_series inserts one.
WriteResult<Json> chart_series_json(const DbConnection& conn, int64_t series_id) {
  return lift(conn.query_row("SELECT " + std::string(kSeriesColumns) + " FROM chart_series WHERE id = ?1", {series_id},
                             series_row_json));
}

WriteResult<Json> chart_json(const DbConnection& conn, int64_t chart_id) {
  auto chart = conn.query_row(
      "SELECT id, label, chart_type, date_range_months, is_default, sandbox_session_id, notes, created_at, updated_at "
      "FROM chart_configurations WHERE id = ?1",
      {chart_id}, [](const Statement& s) {
        return RowObject(s)
            .integer("id")
            .text("label")
            .text("chart_type")
            .opt_integer("date_range_months")
            .integer("is_default")
            .opt_integer("sandbox_session_id")
            .opt_text("notes")
            .text("created_at")
            .text("updated_at")
            .finish();
      });
  // Any failure of the chart read answers not found for the chart.
  if (!chart) return std::unexpected(not_found(item_name::kChart, chart_id));
  // Equal orders keep the order in which the series were added.
  auto series = lift(conn.query_all(
      "SELECT " + std::string(kSeriesColumns) + " FROM chart_series WHERE chart_id = ?1 ORDER BY sort_order, id",
      {chart_id}, series_row_json));
  if (!series) return std::unexpected(std::move(series.error()));
  Json list = Json::array();
  // The rows are moved into a JSON array, which then becomes the chart's "series" member.
  for (Json& s : *series) list.push_back(std::move(s));
  (*chart)["series"] = std::move(list);
  return std::move(*chart);
}

// This checks neither the series type nor the chart. insert_chart_series checks both before
// calling it, and create_chart passes the chart id it has just inserted.
WriteResult<int64_t> store_chart_series(const DbConnection& conn, int64_t chart_id, const ChartSeriesInput& series) {
  auto inserted = lift(conn.execute(
      "INSERT INTO chart_series (chart_id, series_type, source_id, label_override, color_hex, show_sandbox_overlay, "
      "sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
      {chart_id, series.series_type, opt_param(series.source_id), opt_param(series.label_override),
       opt_param(series.color_hex), series.show_sandbox_overlay, series.sort_order}));
  if (!inserted) return std::unexpected(std::move(inserted.error()));
  return conn.last_insert_rowid();
}

WriteResult<Json> insert_chart_series(const DbConnection& conn, int64_t chart_id, const ChartSeriesInput& series) {
  // The type is checked before the transaction opens, so an unknown type is refused without
  // touching the database.
  if (auto known = check_series_type(series.series_type); !known) return std::unexpected(std::move(known.error()));
  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(std::move(tx.error()));
  if (auto present = require_chart(conn, chart_id); !present) return std::unexpected(std::move(present.error()));
  auto id = store_chart_series(conn, chart_id, series);
  if (!id) return std::unexpected(std::move(id.error()));
  auto row = chart_series_json(conn, *id);
  // Returning before the commit leaves the insert uncommitted when the row cannot be read back.
  if (!row) return row;
  if (auto committed = lift(tx->commit()); !committed) return std::unexpected(std::move(committed.error()));
  return row;
}

namespace {

// Every chart loses the default flag; the schema's trigger dates each of them as updated.
WriteResult<void> clear_default_chart(const DbConnection& conn) {
  return execute_sql(conn, "UPDATE chart_configurations SET is_default = 0");
}

}  // namespace

WriteResult<Json> create_chart(const DbConnection& conn, const ChartFields& fields,
                               const std::vector<ChartSeriesInput>& series) {
  // An absent chart type becomes "line" and an absent flag becomes 0. The label is dereferenced,
  // so fields.label must be set.
  const std::string chart_type = fields.chart_type.value_or("line");
  const int64_t is_default = fields.is_default.value_or(0);
  return create_in_transaction(
      conn,
      [&]() -> WriteResult<int64_t> {
        // Any non-zero flag clears the other charts first. For example, 2 clears them and is then
        // stored as 2.
        if (is_default != 0) {
          if (auto cleared = clear_default_chart(conn); !cleared) return std::unexpected(std::move(cleared.error()));
        }
        auto id = lift(insert_row(conn,
                             "INSERT INTO chart_configurations (label, chart_type, date_range_months, is_default, "
                             "sandbox_session_id, notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                             {*fields.label, chart_type, opt_param(fields.date_range_months), is_default,
                              opt_param(fields.sandbox_session_id), opt_param(fields.notes)}));
        if (!id) return id;
        // Series are stored in the order given. The first failing store stops the loop and passes
        // its error up.
        for (const ChartSeriesInput& s : series) {
          if (auto stored = store_chart_series(conn, *id, s); !stored) return stored;
        }
        return id;
      },
      chart_json);
}

WriteResult<Json> update_chart(const DbConnection& conn, int64_t id, const ChartFields& fields) {
  return write_in_transaction(
      conn,
      [&]() -> WriteResult<void> {
        // The existence check runs before the default flag is touched, so an unknown id clears no
        // other chart.
        if (auto present = require_chart(conn, id); !present) return present;
        // Only 1 moves the flag; any other value is stored as given.
        if (fields.is_default == 1) {
          if (auto cleared = clear_default_chart(conn); !cleared) return cleared;
        }
        // COALESCE keeps every column whose field is absent, so this update cannot set a column to
        // NULL. For example, absent notes keep the stored notes.
        return execute_sql(
            conn,
            "UPDATE chart_configurations SET label = COALESCE(?1, label), chart_type = COALESCE(?2, chart_type), "
            "date_range_months = COALESCE(?3, date_range_months), is_default = COALESCE(?4, is_default), "
            "sandbox_session_id = COALESCE(?5, sandbox_session_id), notes = COALESCE(?6, notes) WHERE id = ?7",
            {opt_param(fields.label), opt_param(fields.chart_type), opt_param(fields.date_range_months),
             opt_param(fields.is_default), opt_param(fields.sandbox_session_id), opt_param(fields.notes), id});
      },
      [&] { return chart_json(conn, id); });
}

}  // namespace tr
