// Schema upkeep that every read-write open runs: columns and a table that some older files
// of version 8 lack, added outside any transaction.
#pragma once

#include <string_view>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// Adds `bills.parent_account_id`, `bill_amount_schedule.is_terminator` and `.source` when they
// are missing, and creates `strategy_config` when it is missing. Each statement commits on its
// own; the first failure stops it. Changes nothing on a database this program made.
[[nodiscard]] WriteResult<void> ensure_schema(const DbConnection& conn);

// Whether `table` has a column named `column` (byte for byte). A missing table has none.
// Only a failure to prepare the lookup is an error; a failing step ends the scan with false.
[[nodiscard]] WriteResult<bool> has_column(const DbConnection& conn, std::string_view table, std::string_view column);

}  // namespace tr
