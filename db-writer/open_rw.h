// The read-write open: foreign keys on, version check, safety copy, schema upkeep, migration.
#pragma once

#include <string>
#include <string_view>

#include "db-loader/sqlite.h"
#include "db-writer/write_error.h"

namespace tr {

// Opens an existing database read-write (flags 0x42, never creates a file) with foreign keys
// on. A schema newer than 8 is refused untouched; an older one is first copied to
// `backup_path` and then migrated. Every open also runs `ensure_schema`. Any failure after
// the open closes the connection.
[[nodiscard]] WriteResult<DbConnection> open_rw(std::string_view path);

// The safety copy's path: the database path's text with ".pre-migration.bak" appended.
[[nodiscard]] std::string backup_path(std::string_view path);

}  // namespace tr
