#include "db-writer/migrate/migrate_probes.h"

namespace tr::migrate {

SqlResult<bool> table_exists(const DbConnection& conn, std::string_view table) {
  return conn.query_row("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1)",
                        {std::string(table)}, [](const Statement& s) { return s.get_flag(0); });
}

SqlResult<bool> column_exists(const DbConnection& conn, std::string_view table, std::string_view column) {
  return conn.query_row("SELECT EXISTS(SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2)",
                        {std::string(table), std::string(column)}, [](const Statement& s) { return s.get_flag(0); });
}

SqlResult<std::optional<std::string>> stored_table_sql(const DbConnection& conn, std::string_view table) {
  return query_optional_row(conn, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1",
                            {std::string(table)}, [](const Statement& s) { return s.get_text(0); });
}

WriteResult<void> execute_sql(const DbConnection& conn, std::string_view sql, const std::vector<SqlParam>& params) {
  if (auto r = conn.execute(sql, params); !r) return std::unexpected(WriteError::sqlite(r.error()));
  return {};
}

}  // namespace tr::migrate
