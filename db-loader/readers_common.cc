/*
 * Helpers the table readers share: a probe for optional columns, and stored-date parsing that
 * turns parser failures into month-parse load errors. It also holds range rules for stored raise
 * months and occurrences.
 */
#include "db-loader/readers_common.h"

#include <algorithm>

namespace tr {

std::string column_or_null(const DbConnection& conn, std::string_view table, std::string_view column) {
  // Only whether the statement prepares is used; it is never run.
  std::string sql = "SELECT " + std::string(column) + " FROM " + std::string(table) + " LIMIT 0";
  if (conn.prepare(sql)) return std::string(column);
  return "NULL";
}

LoadResult<Date> parse_stored_date(std::string_view text) {
  auto d = parse_date_text(text);
  if (!d) return std::unexpected(LoadError::month_parse(std::move(d.error())));
  return *d;
}

LoadResult<std::optional<Date>> parse_stored_opt_date(const std::optional<std::string>& text) {
  // An absent text is an absent date, not an error.
  if (!text) return std::optional<Date>{};
  auto d = parse_stored_date(*text);
  if (!d) return std::unexpected(std::move(d.error()));
  return std::optional<Date>(*d);
}

std::optional<uint32_t> raise_month_of(std::optional<int64_t> stored) {
  // 0 and 13 both give absent.
  if (stored && *stored >= 1 && *stored <= 12) return static_cast<uint32_t>(*stored);
  return std::nullopt;
}

// For example 7 becomes 5 and -1 becomes 0.
uint8_t clamp_occurrence(int64_t stored) { return static_cast<uint8_t>(std::clamp<int64_t>(stored, 0, 5)); }

}  // namespace tr
