/*
 * Builds first-run databases stamped at a chosen version and reads databases back as text for
 * comparison. check_step unwraps each SqlResult or throws a std::runtime_error that names the
 * step. db_snapshot combines stored_version, text_rows and table_columns into one string, so
 * comparing two snapshots before and after an operation checks the version, the rows and the
 * schema together.
 */
#include "tests/support/migration_fixture.h"

#include <stdexcept>

#include "db-writer/migrate/table_rebuild.h"
#include "db-writer/store/schema.h"
#include "db-writer/store/store_helpers.h"

namespace tr::test {

namespace {

template <typename T>
T check_step(SqlResult<T>&& r, const std::string& what) {
  if (!r) throw std::runtime_error("migration fixture: " + what + ": " + r.error().text());
  if constexpr (!std::is_void_v<T>) return std::move(*r);
}

}  // namespace

DbConnection open_v7_db(const std::string& path, const std::string& rows, int64_t version, bool foreign_keys) {
  auto conn = check_step(DbConnection::open(path, DbConnection::kReadWriteCreate), "open");
  check_step(conn.execute_batch(fresh_db_batch_sql()), "first-run batch");
  check_step(conn.execute_batch("PRAGMA foreign_keys = 0;" + rows), "rows");
  check_step(conn.execute_batch("PRAGMA user_version = " + std::to_string(version) + "; PRAGMA foreign_keys = " +
                           (foreign_keys ? "1;" : "0;")),
        "version");
  return conn;
}

std::vector<std::string> text_rows(const DbConnection& db, const std::string& sql) {
  return check_step(db.query_all(sql, {}, [](const Statement& s) { return s.get_text(0); }), sql);
}

int64_t stored_version(const DbConnection& db) {
  return check_step(db.query_row("PRAGMA user_version", {}, [](const Statement& s) { return s.get_i64(0); }), "version");
}

std::string db_snapshot(const DbConnection& db) {
  std::string out = "version " + std::to_string(stored_version(db)) + "\n";
  for (const auto& name : text_rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    out += name + "\n";
    // For columns id and name, each row reads like `1,'a',`, with a trailing comma. quote() keeps
    // NULL, numbers and text apart.
    std::string row_sql = "SELECT ''";
    for (const auto& c : check_step(table_columns(db, name), "columns of " + name))
      row_sql += " || quote(" + quote_identifier(c) + ") || ','";
    for (const auto& r : text_rows(db, row_sql + " FROM " + quote_identifier(name) + " ORDER BY rowid"))
      out += "  " + r + "\n";
  }
  // Indexes and triggers are included; a NULL sql becomes empty, and sorting by the whole line
  // keeps the order stable.
  for (const auto& s : text_rows(db, "SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM sqlite_master ORDER BY 1"))
    out += s + "\n";
  return out;
}

}  // namespace tr::test
