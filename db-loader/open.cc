#include "db-loader/open.h"

namespace tr {

LoadResult<void> check_schema_version(const DbConnection& conn) {
  auto v = conn.query_row("PRAGMA user_version", {}, [](const Statement& s) { return s.get_i64(0); });
  if (!v) return std::unexpected(LoadError::sqlite(v.error()));
  if (*v == kSchemaVersion) return {};
  if (*v > kSchemaVersion) return std::unexpected(LoadError::schema_too_new(*v, kSchemaVersion));
  return std::unexpected(LoadError::update_not_done(*v, kSchemaVersion));
}

LoadResult<DbConnection> open_read_only(std::string_view path) {
  auto conn = DbConnection::open(path, DbConnection::kReadOnlyUri);
  if (!conn) return std::unexpected(LoadError::sqlite(conn.error()));
  // The version is read on the opened connection; when it fails, only the error is returned.
  if (auto ok = check_schema_version(*conn); !ok) return std::unexpected(ok.error());
  return std::move(*conn);
}

}  // namespace tr
