// The read-write open: foreign keys on, version check, safety copy, schema upkeep, migration.
#pragma once

#include <string>
#include <string_view>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// Opens an existing database read-write (flags 0x42, never creates a file) with foreign keys
// on. A schema newer than 8 is refused untouched; an older one is first copied to
// `backup_path` and then migrated. Every open also runs `ensure_schema`. Any failure after
// the open closes the connection.
[[nodiscard]] WriteResult<DbConnection> open_rw(std::string_view path);

// The safety copy's path: the database path's text with ".pre-migration.bak" appended. The copy
// is written to a work file "<copy>.XXXXXX" beside it (SQLite may add "-journal" to that) and
// renamed into place; a failed copy removes its work files.
[[nodiscard]] std::string backup_path(std::string_view path);

// Removes the work files of safety copies that an ended process left beside the database at
// `db_path` (a plain path): regular files named exactly "<db>.pre-migration.bak." with six
// letters or digits, optionally followed by "-journal". Nothing else is touched. Only for the
// start-up, when no other copy of the program can be writing one.
void remove_safety_copy_leftovers(std::string_view db_path);

}  // namespace tr
