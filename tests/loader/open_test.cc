/*
 * Checks open_read_only, where the file's user_version decides whether it opens. A version above 8
 * fails as SchemaTooNew and any below, 0 and negative included, as UpdateNotDone, each error
 * carrying the found and supported versions. An opened connection reads data but never writes, and
 * a missing path is not created.
 */
#include "db-loader/open.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

// A database file whose only content is its schema version.
std::string db_at_version(const test::TempDir& dir, int64_t version) {
  // Each version gets its own file in the same directory, holding one row of 42 that a successful
  // open reads back.
  std::string path = dir.file("v" + std::to_string(version) + ".db");
  auto c = DbConnection::open(path, DbConnection::kReadWriteCreate);
  EXPECT_TRUE(c);
  test::run_sql(*c, "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (42); PRAGMA user_version = " +
                        std::to_string(version) + ";");
  return path;
}

TEST(OpenReadOnly, SchemaVersionDecides) {
  test::TempDir dir;
  struct Case {
    int64_t version;
    std::optional<LoadError::Kind> kind;
    // The found and the supported version; version 8 opens and carries none.
    std::pair<int64_t, int64_t> versions;
    std::string text_part;
  } cases[] = {
      {8, std::nullopt, {0, 0}, ""},
      {9, LoadError::Kind::SchemaTooNew, {9, 8}, "(schema v9) is newer than this version of Tallyroost supports (schema v8)"},
      {7, LoadError::Kind::UpdateNotDone, {7, 8}, "(from v7 to v8)"},
      {0, LoadError::Kind::UpdateNotDone, {0, 8}, "(from v0 to v8)"},
      {-1, LoadError::Kind::UpdateNotDone, {-1, 8}, "(from v-1 to v8)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    auto conn = open_read_only(db_at_version(dir, c.version));
    if (!c.kind) {
      ASSERT_TRUE(conn) << conn.error().text();
      auto x = conn->query_row("SELECT x FROM t", {}, [](const Statement& s) { return s.get_i64(0); });
      EXPECT_EQ(x.value_or(0), 42);
      continue;
    }
    ASSERT_FALSE(conn);
    EXPECT_EQ(conn.error().kind(), *c.kind);
    EXPECT_EQ(conn.error().versions(), c.versions);
    EXPECT_NE(conn.error().text().find(c.text_part), std::string::npos) << conn.error().text();
  }
}

TEST(OpenReadOnly, NeverWritesOrCreates) {
  test::TempDir dir;
  std::string missing = dir.file("missing.db");
  auto none = open_read_only(missing);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().kind(), LoadError::Kind::Sqlite);
  EXPECT_EQ(none.error().text(), "sqlite: unable to open database file: " + missing);
  EXPECT_FALSE(std::filesystem::exists(missing));

  // The explicit length keeps the nul byte at position 1 in the path, and the open rejects it.
  auto nul = open_read_only(std::string("a\0b.db", 6));
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().text(), "sqlite: nul byte found in provided data at position: 1");

  auto conn = open_read_only(db_at_version(dir, 8));
  ASSERT_TRUE(conn);
  // The read-only connection has foreign keys off and refuses writes with SQLITE_READONLY.
  auto fk = conn->query_row("PRAGMA foreign_keys", {}, [](const Statement& s) { return s.get_i64(0); });
  EXPECT_EQ(fk.value_or(-1), 0);
  auto write = conn->execute("INSERT INTO t VALUES (1)");
  ASSERT_FALSE(write);
  EXPECT_EQ(write.error().code(), SQLITE_READONLY);
}

}  // namespace
}  // namespace tr
