/*
 * Runs one SQL statement as a write and turns a database failure into a write error through
 * `lift`. `insert_row` then answers the connection's last inserted row id.
 */
#include "desktop/commands/write_steps.h"

namespace tr {

WriteResult<void> execute_write(const DbConnection& db, std::string_view sql, const std::vector<SqlParam>& params) {
  auto done = lift(db.execute(sql, params));
  if (!done) return std::unexpected(std::move(done.error()));
  return {};
}

WriteResult<int64_t> insert_row(const DbConnection& db, std::string_view sql, const std::vector<SqlParam>& params) {
  auto done = lift(db.execute(sql, params));
  if (!done) return std::unexpected(std::move(done.error()));
  return db.last_insert_rowid();
}

}  // namespace tr
