// First-run creation of a new database file at the current schema version.
#pragma once

#include <string>

#include "db-writer/store/write_error.h"

namespace tr {

// Builds a new database at `path`: an existing file is left alone; otherwise the missing
// folders are made, the work file "<path>.creating" is built from the fresh schema, migrated
// to version 8 and moved into place. A file that appeared at `path` meanwhile is never
// replaced: the work file is then deleted and the call succeeds. A failed build leaves its
// work file for the next call to delete.
[[nodiscard]] WriteResult<void> create_fresh_db(const std::string& path);

// The last step of `create_fresh_db`: moves `work` to `path` unless `path` exists, in which
// case `work` is deleted and `path` left untouched.
[[nodiscard]] WriteResult<void> move_new_database(const std::string& work, const std::string& path);

}  // namespace tr
