// Databases in the shapes of schema versions older than 7, for the upgrade tests. Each shape is
// the definition set of a new database with the pieces cut out that the older version lacked:
//   version 6: income streams without `schedule_checked` and frequency checks (they still
//              keep a `pay_anchor_date`), bills without `pay_anchor_date` and frequency checks,
//              completions without `occurrence` (unique per event and month), one-time income
//              without `income_stream_id`;
//   version 5: also no `raise_month` on income streams and bills;
//   version 4: also no `amount_changes` table and no triggers on it;
//   version 3: also completions that do not accept one-time transfers;
//   version 0: also bills without `parent_account_id`, schedule rows without `is_terminator`
//              and `source`, and no `strategy_config` (the read-write open's upkeep adds them).
#pragma once

#include <cstdint>
#include <string>

#include "db-loader/sqlite.h"

namespace tr::test {

// The whole creation script of the shape of `version` (0, 3, 4, 5 or 6), seed rows included.
// Throws std::invalid_argument for another version.
[[nodiscard]] std::string legacy_schema_sql(int64_t version);

// Builds the shape of `version` in a new file at `path`, runs `rows` with foreign-key
// enforcement off, stores `version` and closes it; then opens it again (so that schema edits
// in `rows` are read afresh) with enforcement as asked. Throws std::runtime_error on failure.
[[nodiscard]] DbConnection open_legacy_db(const std::string& path, int64_t version, const std::string& rows = "",
                                          bool foreign_keys = false);

}  // namespace tr::test
