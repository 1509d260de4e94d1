// The deletion of one transfer, shared by the delete command and the delete preview (which
// runs it on its in-memory copy, so both remove exactly the same rows).
#pragma once

#include <cstdint>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The transfer with its recorded completions, in a transaction of its own; the schema removes
// its dated changes with it. A missing transfer is "transfer {id} not found" and nothing is
// deleted.
[[nodiscard]] WriteResult<void> remove_transfer(const DbConnection& conn, int64_t transfer_id);

}  // namespace tr
