// Small tools of the upgrade steps for older databases: tests for a table or a column that an
// old shape may lack, the stored definition of a table, a query whose row may be missing, and
// one statement run as a step's work.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr::migrate {

// Whether the database has a table of that name.
[[nodiscard]] SqlResult<bool> table_exists(const DbConnection& conn, std::string_view table);

// Whether the table has a column of that name (false when there is no such table).
[[nodiscard]] SqlResult<bool> column_exists(const DbConnection& conn, std::string_view table,
                                            std::string_view column);

// The CREATE TABLE text the database keeps for a table, or nothing when there is no such table.
[[nodiscard]] SqlResult<std::optional<std::string>> stored_table_sql(const DbConnection& conn,
                                                                     std::string_view table);

// Runs one statement to its end; a failure becomes the store's SQLite error.
[[nodiscard]] WriteResult<void> execute_sql(const DbConnection& conn, std::string_view sql,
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

}  // namespace tr::migrate
