// Reading rules shared by the table readers: strict column kinds read in order, stored dates
// parsed after every row is in, the optional-column probe, (id, value) rows as a map.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"
#include "engine/dates.h"

namespace tr {

// The column's name when "SELECT {column} FROM {table} LIMIT 0" compiles, otherwise "NULL",
// so a reader's select list works on a table that predates the column. Never fails; probes
// anew on every call.
std::string column_or_null(const DbConnection& conn, std::string_view table, std::string_view column);

// Reads the columns of the current row left to right with the strict kinds; the first
// failure is kept and returned by `finish`.
class ColumnCursor {
 public:
  explicit ColumnCursor(const Statement& st) : st_(st) {}

  int64_t integer() { return take(st_.get_i64(next_++)); }
  std::optional<int64_t> opt_integer() { return take(st_.get_opt_i64(next_++)); }
  double real() { return take(st_.get_f64(next_++)); }
  std::optional<double> opt_real() { return take(st_.get_opt_f64(next_++)); }
  std::string text() { return take(st_.get_text(next_++)); }
  std::optional<std::string> opt_text() { return take(st_.get_opt_text(next_++)); }
  bool flag() { return take(st_.get_flag(next_++)); }

  template <typename T>
  [[nodiscard]] SqlResult<T> finish(T value) {
    if (error_) return std::unexpected(std::move(*error_));
    return value;
  }

 private:
  template <typename T>
  T take(SqlResult<T> r) {
    if (r) return std::move(*r);
    if (!error_) error_ = std::move(r.error());
    return T{};
  }

  const Statement& st_;
  int next_ = 0;
  std::optional<SqliteError> error_;
};

// Runs one statement and maps every row; a SQLite failure becomes `LoadError` `Sqlite`.
// `map` takes a `ColumnCursor&` and returns `SqlResult<T>` (usually `cursor.finish(raw)`).
template <typename F>
[[nodiscard]] auto read_rows(const DbConnection& conn, std::string_view sql, const std::vector<SqlParam>& params,
                             F&& map)
    -> LoadResult<std::vector<typename std::invoke_result_t<F, ColumnCursor&>::value_type>> {
  auto rows = conn.query_all(sql, params, [&](const Statement& st) {
    ColumnCursor cursor(st);
    return map(cursor);
  });
  if (!rows) return std::unexpected(LoadError::sqlite(std::move(rows.error())));
  return std::move(*rows);
}

// Runs a two-column (id, value) query into an ordered map, `value` reading the second column
// (for example `&ColumnCursor::real`); a later row with the same id replaces an earlier one.
template <typename V>
[[nodiscard]] LoadResult<std::map<int64_t, V>> read_id_map(const DbConnection& conn, std::string_view sql,
                                                           const std::vector<SqlParam>& params,
                                                           V (ColumnCursor::*value)()) {
  auto rows = read_rows(conn, sql, params, [&](ColumnCursor& c) {
    int64_t id = c.integer();
    V v = (c.*value)();
    return c.finish(std::pair{id, std::move(v)});
  });
  if (!rows) return std::unexpected(std::move(rows.error()));
  std::map<int64_t, V> out;
  for (auto& [id, v] : *rows) out.insert_or_assign(id, std::move(v));
  return out;
}

// Moves a reader's value into a field of a loaded whole; on failure keeps the error and
// returns false, so a chain of `&&` stops at the first failing reader.
template <typename T, typename U>
bool fill(T& field, LoadResult<U>&& r, std::optional<LoadError>& error) {
  if (!r) {
    error = std::move(r.error());
    return false;
  }
  field = std::move(*r);
  return true;
}

// The sandbox option as its one parameter: NULL for the live plan.
inline SqlParam sandbox_param(std::optional<int64_t> sandbox) { return opt_param(sandbox); }

// A stored date or month; a text that does not parse is `MonthParse` with the parser's message.
[[nodiscard]] LoadResult<Date> parse_stored_date(std::string_view text);
[[nodiscard]] LoadResult<std::optional<Date>> parse_stored_opt_date(const std::optional<std::string>& text);

// Parses a record's stored start month, then its optional end month, into its `start_month`
// and `end_month`.
template <typename Rec>
[[nodiscard]] LoadResult<void> apply_month_range(std::string_view start, const std::optional<std::string>& end,
                                                 Rec& rec) {
  auto first = parse_stored_date(start);
  if (!first) return std::unexpected(std::move(first.error()));
  auto last = parse_stored_opt_date(end);
  if (!last) return std::unexpected(std::move(last.error()));
  rec.start_month = *first;
  rec.end_month = *last;
  return {};
}

// A stored raise month: 1 to 12, anything else absent.
std::optional<uint32_t> raise_month_of(std::optional<int64_t> stored);

// A stored occurrence brought into 0 to 5.
uint8_t clamp_occurrence(int64_t stored);

}  // namespace tr
