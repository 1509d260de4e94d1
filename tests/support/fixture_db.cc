/*
 * Builds version-8 test databases and small read helpers on the database layer, and turns each
 * failed step into a std::runtime_error that names the step. make_v8_db uses first-run creation,
 * make_v8_db_from_texts rebuilds the same shape from the schema texts, and open_v8_db chains
 * creation with open_rw. The check helper unwraps a SqlResult or throws through fail, so callers
 * can chain steps without testing each result.
 */
#include "tests/support/fixture_db.h"

#include <filesystem>
#include <stdexcept>

#include "db-writer/store/open_rw.h"
#include "db-writer/store/schema.h"
#include "db-writer/store/schema_create.h"

namespace tr::test {

namespace {

[[noreturn]] void fail(const char* what, const std::string& why) {
  throw std::runtime_error(std::string("fixture database: ") + what + ": " + why);
}

template <typename T>
T check(SqlResult<T>&& r, const char* what) {
  // The failing result's error text becomes the reason, and `what` labels the step.
  if (!r) fail(what, r.error().text());
  // For a void result, `if constexpr` drops the return, so `std::move(*r)` is never compiled for a
  // value that does not exist.
  if constexpr (!std::is_void_v<T>) return std::move(*r);
}

// The version-8 shape a new database reaches through its first migration: the transfer
// tables, completions with amounts and the "transfer" event type, no one-time transfers.
std::string version8_shape_sql() {
  // The whole shape runs as one transaction. The version-7 event_completions table is dropped,
  // with any rows in it, and is created again under the same name in its version-8 definition.
  std::string sql = "BEGIN;\n";
  sql += transfers_table_sql("transfers");
  sql += '\n';
  sql += transfer_changes_table_sql("transfer_changes");
  sql += '\n';
  sql += transfers_index_sql;
  sql += "\nDROP TABLE event_completions;\n";
  sql += event_completions_table_sql("event_completions");
  sql += '\n';
  sql += event_completions_index_sql;
  sql += "\nDROP TABLE IF EXISTS one_time_transfers;\nPRAGMA user_version = 8;\nCOMMIT;";
  return sql;
}

}  // namespace

void make_v8_db(const std::string& path) {
  // An existing file is refused rather than reused, so a test never builds on leftover content.
  if (std::filesystem::exists(path)) fail("make_v8_db", path + " exists already");
  if (auto r = create_fresh_db(path); !r) fail("make_v8_db", r.error().text());
}

void make_v8_db_from_texts(const std::string& path) {
  auto conn = check(DbConnection::open(path, DbConnection::kReadWriteCreate), "open");
  // Order matters: the version-8 shape drops the event_completions table that the version-7 batch
  // creates.
  check(conn.execute_batch(fresh_db_batch_sql()), "version-7 batch");
  check(conn.execute_batch(version8_shape_sql()), "version-8 shape");
}

DbConnection open_v8_db(const std::string& path) {
  make_v8_db(path);
  auto conn = open_rw(path);
  if (!conn) fail("open_rw", conn.error().text());
  return std::move(*conn);
}

int64_t query_int(const std::string& path, const std::string& sql) {
  auto conn = check(DbConnection::open(path, DbConnection::kReadOnlyUri), "open read-only");
  // The query text also serves as the failure label.
  return check(conn.query_row(sql, {}, [](const Statement& s) { return s.get_i64(0); }), sql.c_str());
}

DbConnection memory_db(std::string_view script) {
  auto conn = check(DbConnection::open(":memory:", DbConnection::kReadWriteCreate), "open :memory:");
  // An empty script skips execute_batch, which leaves the bare in-memory database.
  if (!script.empty()) check(conn.execute_batch(script), "script");
  return conn;
}

}  // namespace tr::test
