// Small helpers shared by the migration and the plan editor: a statement run as a write, one-row
// and one-column queries, tests for a table or a column, the id list of the debt-payoff attack
// order, the month texts of this month and the next, and the two PRAGMA switches. None opens a
// connection or keeps state.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// Succeeds when the one-parameter statement yields a row (nothing of it is read); no row is
// the wrapper's no-rows error. A statement with another parameter count fails unrun. The
// statement is reset in every case, so it can be used again.
[[nodiscard]] SqlResult<void> query_row_present(Statement& st, const SqlParam& value);

// Whether the one-parameter query yields a row. Any failure counts as no row: the callers
// guard a write with it and answer "not found" either way.
[[nodiscard]] bool row_exists(const DbConnection& conn, std::string_view sql, const SqlParam& value);

// Column 0 of the first row of a two-parameter statement as an integer.
[[nodiscard]] SqlResult<int64_t> query_i64_two_params(Statement& st, const SqlParam& first, const SqlParam& second);

// Walks the rows of a bound statement, yielding column 0 of each as an integer. The first
// failure ends the walk and is kept for the caller to read.
class IdRows {
 public:
  explicit IdRows(Statement& st) : st_(&st) {}
  const std::optional<SqliteError>& error() const { return error_; }

 private:
  friend std::optional<int64_t> next_row_id(IdRows& rows);
  Statement* st_;
  std::optional<SqliteError> error_;
  bool done_ = false;
};

// The next row's id, or nothing at the end or at a failure (then held in `rows.error()`).
[[nodiscard]] std::optional<int64_t> next_row_id(IdRows& rows);

// Column 0 of every row, in row order; on any failure only the failure, never a partial list.
[[nodiscard]] SqlResult<std::vector<int64_t>> collect_id_column(Statement& st, const std::vector<SqlParam>& params);
[[nodiscard]] SqlResult<std::vector<int64_t>> collect_id_column(const DbConnection& conn, std::string_view sql,
                                                                const std::vector<SqlParam>& params = {});

// (column 0 as an integer, column 1 as a real) of every row, in row order; all or nothing.
[[nodiscard]] SqlResult<std::vector<std::pair<int64_t, double>>> collect_id_amount_rows(
    Statement& st, const std::vector<SqlParam>& params);

// Reads a JSON array of signed 64-bit integers, order and duplicates kept. Anything else
// (a fraction or exponent, an integer out of range, another value, trailing text, an empty
// text) fails with the reader's message.
[[nodiscard]] std::expected<std::vector<int64_t>, std::string> parse_id_list_json(std::string_view text);

// "YYYY-MM-01" of the current month by the local clock.
[[nodiscard]] std::string current_month_text();

// "YYYY-MM-01" of the month after the month text `t`. Reads only its first seven bytes: a
// year that does not read counts as 0, a month that does not read as 1, a month of 12 or
// more rolls into January of the next year. Never fails, short texts included.
[[nodiscard]] std::string next_month_text(std::string_view t);

// PRAGMA foreign_keys = 1 or 0.
[[nodiscard]] SqlResult<void> set_foreign_keys(const DbConnection& conn, bool on);
// PRAGMA user_version = 8, the current schema version.
[[nodiscard]] SqlResult<void> set_user_version_current(const DbConnection& conn);

// A table or column name as an SQL identifier: in double quotes, inner double quotes doubled.
[[nodiscard]] std::string quote_identifier(std::string_view name);

// Whether the database has a table of that name.
[[nodiscard]] SqlResult<bool> table_exists(const DbConnection& conn, std::string_view table);

// Whether the table has a column of that name (false when there is no such table).
[[nodiscard]] SqlResult<bool> column_exists(const DbConnection& conn, std::string_view table, std::string_view column);

// Runs one statement to its end; a failure becomes the store's SQLite error.
[[nodiscard]] WriteResult<void> execute_sql(const DbConnection& conn, std::string_view sql,
                                            const std::vector<SqlParam>& params = {});

// Runs one INSERT and answers the new row's id; a failure is the database's own error.
[[nodiscard]] SqlResult<int64_t> insert_row(const DbConnection& conn, std::string_view sql,
                                              const std::vector<SqlParam>& params = {});

// The first row of a query, mapped, or nothing when the query yields no row.
template <typename F>
[[nodiscard]] auto query_optional_row(const DbConnection& conn, std::string_view sql,
                                      const std::vector<SqlParam>& params, F&& map)
    -> SqlResult<std::optional<typename std::invoke_result_t<F, const Statement&>::value_type>> {
  using T = typename std::invoke_result_t<F, const Statement&>::value_type;
  auto row = conn.query_row(sql, params, std::forward<F>(map));
  if (row) return std::optional<T>(std::move(*row));
  if (row.error().kind() == SqliteError::Kind::NoRows) return std::optional<T>();
  return std::unexpected(row.error());
}

}  // namespace tr
