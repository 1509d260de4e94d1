#include "db-writer/open_rw.h"

namespace tr {

// TODO(store): version check, safety copy, ensure_schema and migrate::run.
WriteResult<DbConnection> open_rw(std::string_view path) {
  auto conn = DbConnection::open(path, DbConnection::kReadWriteUri);
  if (!conn) return std::unexpected(WriteError::sqlite(conn.error()));
  if (auto r = conn->execute_batch("PRAGMA foreign_keys = ON"); !r) return std::unexpected(WriteError::sqlite(r.error()));
  return std::move(*conn);
}

}  // namespace tr
