/*
 * Derives old-schema creation scripts by editing the current definition texts. Each table helper
 * cuts or rewrites the pieces that a version lacked, and legacy_schema_sql joins the helpers'
 * output. open_legacy_db writes that script, the test rows and user_version to a file, then
 * reopens it. Because replace demands exactly one match, a change to the current definitions makes
 * fixture building throw instead of silently giving the wrong shape.
 */
#include "tests/support/legacy_fixtures.h"

#include <span>
#include <stdexcept>

#include "db-writer/store/schema.h"

namespace tr::test {

namespace {

// Replaces the one occurrence of `piece`; a piece that is missing or repeated means the current
// definitions changed and this fixture no longer describes the old shape.
std::string replace(std::string sql, std::string_view piece, std::string_view with) {
  // The second search starts one past the match, so overlapping repeats also count as duplicates.
  const size_t at = sql.find(piece);
  if (at == std::string::npos || sql.find(piece, at + 1) != std::string::npos)
    throw std::logic_error("legacy fixture: expected one \"" + std::string(piece) + "\"");
  sql.replace(at, piece.size(), with);
  return sql;
}

std::string cut(std::string sql, std::string_view piece) { return replace(std::move(sql), piece, ""); }

std::string frequency_check(std::span<const std::string_view> names) {
  // The result must match the definition text exactly, leading space included, or the cut throws.
  return " CHECK (frequency IN (" + sql_quoted_list(names) + "))";
}

std::string common_tables(int64_t version) {
  std::string sql(fresh_schema_sql);
  // The one-time income link is removed for every version. Versions below 1 also lose the schedule
  // columns and the strategy upkeep statement. That statement's text is first stripped of "IF NOT
  // EXISTS " so that it matches its form inside fresh_schema_sql.
  sql = cut(sql, "    income_stream_id INTEGER NULL REFERENCES income_streams (id) ON DELETE CASCADE,\n");
  if (version < 1) {
    sql = cut(sql, ",\n    is_terminator INTEGER NOT NULL DEFAULT 0,\n    source TEXT NOT NULL DEFAULT 'user'");
    std::string strategy = replace(std::string(strategy_config_upkeep_sql), "IF NOT EXISTS ", "");
    sql = cut(sql, strategy);
  }
  return sql;
}

std::string income_streams(int64_t version) {
  std::string sql = income_streams_table_sql("income_streams");
  sql = cut(sql, "    schedule_checked INTEGER NOT NULL DEFAULT 1,\n");
  sql = cut(sql, frequency_check(STREAM_FREQUENCIES));
  sql = cut(sql, ",\n    CHECK ((frequency IN ('weekly', 'every_2_weeks')) = (pay_anchor_date IS NOT NULL))");
  if (version < 6) sql = cut(sql, "    raise_month INTEGER NULL,\n");
  return sql + std::string(income_streams_index_sql);
}

std::string bills(int64_t version) {
  std::string sql = bills_table_sql("bills");
  sql = cut(sql, "    pay_anchor_date TEXT NULL,\n");
  sql = cut(sql, frequency_check(BILL_FREQUENCIES));
  sql = cut(sql, ",\n    CHECK ((frequency = 'every_2_weeks') = (pay_anchor_date IS NOT NULL))");
  if (version < 6) sql = cut(sql, "    raise_month INTEGER NULL,\n");
  if (version < 1) sql = cut(sql, "    parent_account_id INTEGER NULL REFERENCES accounts (id) ON DELETE CASCADE,\n");
  return sql + std::string(bills_index_sql);
}

std::string event_completions(int64_t version) {
  std::string sql = event_completions_v7_table_sql("event_completions");
  sql = cut(sql, "    occurrence INTEGER NOT NULL DEFAULT 0 CHECK (occurrence BETWEEN 0 AND 5),\n");
  // Without the occurrence column, the uniqueness falls back to one completion per event and
  // month.
  sql = replace(sql, "UNIQUE (event_type, event_id, month, occurrence)", "UNIQUE (event_type, event_id, month)");
  if (version < 4) sql = cut(sql, ", 'one_time_transfer'");
  // The index text loses its occurrence column as well, or it would name a column the table no
  // longer has.
  return sql + cut(std::string(event_completions_index_sql), ", occurrence");
}

void check_legacy(SqlResult<void>&& r, const std::string& what) {
  if (!r) throw std::runtime_error("legacy fixture: " + what + ": " + r.error().text());
}

}  // namespace

std::string legacy_schema_sql(int64_t version) {
  // Only versions 0, 3, 4, 5 and 6 have a shape; any other version throws before any SQL is built.
  if (version != 0 && version != 3 && version != 4 && version != 5 && version != 6)
    throw std::invalid_argument("legacy fixture: no shape of version " + std::to_string(version));
  std::string sql = common_tables(version) + "\n" + income_streams(version) + "\n" + bills(version) + "\n" +
                    event_completions(version);
  // amount_changes and its triggers exist from version 5 on.
  if (version >= 5) sql += "\n" + std::string(amount_changes_sql) + std::string(amount_changes_triggers_sql);
  return sql;
}

DbConnection open_legacy_db(const std::string& path, int64_t version, const std::string& rows, bool foreign_keys) {
  {
    auto conn = DbConnection::open(path, DbConnection::kReadWriteCreate);
    if (!conn) throw std::runtime_error("legacy fixture: open: " + conn.error().text());
    check_legacy(conn->execute_batch("BEGIN;\n" + legacy_schema_sql(version) + "\nCOMMIT;"), "schema");
    check_legacy(conn->execute_batch("PRAGMA foreign_keys = 0;\n" + rows), "rows");
    check_legacy(conn->execute_batch("PRAGMA user_version = " + std::to_string(version) + ";"), "version");
  }
  // The block above has ended the first connection's lifetime before this open.
  auto conn = DbConnection::open(path, DbConnection::kReadWriteUri);
  if (!conn) throw std::runtime_error("legacy fixture: reopen: " + conn.error().text());
  check_legacy(conn->execute_batch(foreign_keys ? "PRAGMA foreign_keys = 1;" : "PRAGMA foreign_keys = 0;"), "foreign keys");
  return std::move(*conn);
}

}  // namespace tr::test
