// The probe of a stored schema that the upgrade steps for older databases use: the definition
// the database keeps for a table. The table and column tests are the store's (store_helpers.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db-loader/sqlite.h"
#include "db-writer/store/store_helpers.h"

namespace tr::migrate {

// The CREATE TABLE text the database keeps for a table, or nothing when there is no such table.
[[nodiscard]] SqlResult<std::optional<std::string>> stored_table_sql(const DbConnection& conn,
                                                                     std::string_view table);

}  // namespace tr::migrate
