// Brings an older database up to the current schema version in one transaction.
#pragma once

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr::migrate {

// Leaves a database at version 8 or above alone. Otherwise runs every upgrade step above the
// stored version in one deferred transaction with foreign-key enforcement off (switched back
// on afterwards when it was on, whatever happened) and stores version 8 just before the
// commit. A failure leaves contents and version exactly as they were.
[[nodiscard]] WriteResult<void> run(const DbConnection& conn);

}  // namespace tr::migrate
