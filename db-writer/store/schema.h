// The schema of version 8 as script texts: what first-run creation runs, and the pieces the
// migration steps and the schema upkeep run on older files.
#pragma once

#include <string>
#include <string_view>

#include "db-writer/store/schema_v7.h"

namespace tr {

// Every table, index, trigger and seed row of a new database except those of `income_streams`,
// `bills`, `event_completions` and `amount_changes`, which come from their own texts.
// Still holds `one_time_transfers`, which the upgrade to version 8 drops.
extern const std::string_view fresh_schema_sql;

// `sandbox_sessions` (only if missing), `amount_changes` and its two unique indexes.
extern const std::string_view amount_changes_sql;
// The triggers that delete a bill's or an income stream's amount changes with it.
extern const std::string_view amount_changes_triggers_sql;

// "CREATE TABLE <name> (...);" of `transfers` and of `transfer_changes`, whose reference
// always names `transfers`.
[[nodiscard]] std::string transfers_table_sql(std::string_view table_name);
[[nodiscard]] std::string transfer_changes_table_sql(std::string_view table_name);
// The indexes of both transfer tables and the update trigger of `transfers`.
extern const std::string_view transfers_index_sql;

// "CREATE TABLE IF NOT EXISTS strategy_config (...);" for the schema upkeep.
extern const std::string_view strategy_config_upkeep_sql;

// The version-7 definitions of `income_streams`, `bills` and `event_completions` with their
// indexes, as first-run creation runs them.
[[nodiscard]] std::string version7_tables_sql();

// The whole first-run batch: a new database at version 7, in one transaction.
[[nodiscard]] std::string fresh_db_batch_sql();

}  // namespace tr
