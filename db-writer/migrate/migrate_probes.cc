/*
 * Reads a table's CREATE text from sqlite_master by exact name; an index or view of that name does
 * not match.
 */
#include "db-writer/migrate/migrate_probes.h"

namespace tr::migrate {

SqlResult<std::optional<std::string>> stored_table_sql(const DbConnection& conn, std::string_view table) {
  return query_optional_row(conn, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1",
                            {std::string(table)}, [](const Statement& s) { return s.get_text(0); });
}

}  // namespace tr::migrate
