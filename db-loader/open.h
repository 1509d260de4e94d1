// The read-only open of the database and its schema-version check.
#pragma once

#include <string_view>

#include "db-loader/load_error.h"
#include "db-loader/sqlite.h"

namespace tr {

// Opens read-only (flags 0x41); refuses any schema version but 8. Never creates a file.
[[nodiscard]] LoadResult<DbConnection> open_read_only(std::string_view path);

// 8 passes; greater is `SchemaTooNew`, smaller (0 and negatives included) `UpdateNotDone`.
[[nodiscard]] LoadResult<void> check_schema_version(const DbConnection& conn);

}  // namespace tr
