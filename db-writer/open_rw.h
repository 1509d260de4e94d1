// The read-write open: foreign keys on, version check, safety copy, schema upkeep, migration.
#pragma once

#include <string_view>

#include "db-loader/sqlite.h"
#include "db-writer/write_error.h"

namespace tr {

[[nodiscard]] WriteResult<DbConnection> open_rw(std::string_view path);

}  // namespace tr
