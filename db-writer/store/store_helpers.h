// Small helpers shared by the migration, the plan editor and the commands: one-row and
// one-column queries, the id list of the debt-payoff attack order, the month texts of this
// month and the next, and the two PRAGMA switches. None opens a connection or keeps state.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db-loader/sqlite.h"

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

}  // namespace tr
