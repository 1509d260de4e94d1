// Any query's rows as JSON objects keyed by column name, for the plain list and get commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"

namespace tr {

// Runs one statement and answers a JSON array with one object per row, in row order.
// The parameter count must match before any row is read; the first failure discards the rows.
[[nodiscard]] SqlResult<Json> query_rows_as_json(const DbConnection& conn, std::string_view sql,
                                                 const std::vector<SqlParam>& params);

// The current row of `row` as an object: member `names[i]` holds column i (a later column of
// the same name wins). INTEGER stays exact, a non-finite REAL, a BLOB and NULL become null, and
// TEXT that is not UTF-8 has each bad sequence replaced by U+FFFD.
[[nodiscard]] SqlResult<Json> row_to_json(const Statement& row, const std::vector<std::string>& names);

// `bytes` with each sequence that is not UTF-8 replaced by U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

}  // namespace tr
