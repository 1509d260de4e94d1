/*
 * Checks the SQLite wrapper. The tests cover the typed column getters and their exact error texts,
 * parameter counts and empty results, open flags and path checks, transactions that roll back
 * unless committed and follow moved connections, closing with a live statement, and LoadError
 * messages. Errors carry a kind, the SQLite result code and a text.
 */
#include "db-loader/sqlite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "db-loader/load_error.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::memory_db;

// Integer getters reject reals, text and NULL, and text getters reject integers and blobs. Every
// message names the column's index and name, and get_i32 rejects 5000000000 as out of range.
// Column "bad" holds text that is not valid UTF-8.
TEST(Sqlite, TypedReadMisuseTexts) {
  auto db = memory_db();
  auto st = db.prepare("SELECT 1 AS i, 2.5 AS r, 'abc' AS t, NULL AS n, x'00ff' AS b, CAST(x'ff' AS TEXT) AS bad, "
                       "5000000000 AS big");
  ASSERT_TRUE(st);
  ASSERT_TRUE(*st->step());
  struct Case {
    // Each lambda returns the error text, or nullopt if the read succeeded, so an unexpected
    // success fails the comparison.
    std::function<std::optional<std::string>()> read;
    const char* text;
  } cases[] = {
      {[&] { auto r = st->get_i64(1); return r ? std::nullopt : std::optional(r.error().text()); },
       "Invalid column type Real at index: 1, name: r"},
      {[&] { auto r = st->get_i64(2); return r ? std::nullopt : std::optional(r.error().text()); },
       "Invalid column type Text at index: 2, name: t"},
      {[&] { auto r = st->get_i64(3); return r ? std::nullopt : std::optional(r.error().text()); },
       "Invalid column type Null at index: 3, name: n"},
      {[&] { auto r = st->get_f64(2); return r ? std::nullopt : std::optional(r.error().text()); },
       "Invalid column type Text at index: 2, name: t"},
      {[&] { auto r = st->get_text(0); return r ? std::nullopt : std::optional(r.error().text()); },
       "Invalid column type Integer at index: 0, name: i"},
      {[&] { auto r = st->get_opt_text(4); return r ? std::nullopt : std::optional(r.error().text()); },
       "Invalid column type Blob at index: 4, name: b"},
      {[&] { auto r = st->get_text(9); return r ? std::nullopt : std::optional(r.error().text()); },
       "Invalid column index: 9"},
      {[&] { auto r = st->column_index("nope"); return r ? std::nullopt : std::optional(r.error().text()); },
       "Invalid column name: nope"},
      {[&] { auto r = st->get_text(5); return r ? std::nullopt : std::optional(r.error().text()); },
       "Conversion error from type Text at index: 5, invalid utf-8 sequence of 1 bytes from index 0"},
      {[&] { auto r = st->get_i32(6); return r ? std::nullopt : std::optional(r.error().text()); },
       "Integer 5000000000 out of range at index 6"},
  };
  for (auto& c : cases) EXPECT_EQ(c.read(), std::optional<std::string>(c.text));

  // The lenient reads that the rules allow.
  EXPECT_EQ(*st->get_f64(0), 1.0);
  // The opt getters turn NULL into nullopt instead of an error.
  EXPECT_EQ(*st->get_opt_i64(3), std::nullopt);
  EXPECT_EQ(*st->get_opt_f64(3), std::nullopt);
  // get_flag reads the integer 1 as true.
  EXPECT_EQ(*st->get_flag(0), true);
  // The column name lookup ignores case, so "T" finds column t at index 2.
  EXPECT_EQ(*st->column_index("T"), 2);
}

// Running "SELECT ?1, ?2" with one bound value fails on the count. query_row fails when the query
// returns no rows. A syntax error comes back with kind Failure and SQLite's SQLITE_ERROR code.
TEST(Sqlite, ParameterCountAndNoRows) {
  auto db = memory_db();
  auto r = db.execute("SELECT ?1, ?2", {int64_t{1}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "Wrong number of parameters passed to query. Got 1, needed 2");
  auto q = db.query_row("SELECT 1 WHERE 0", {}, [](const Statement& s) { return s.get_i64(0); });
  ASSERT_FALSE(q);
  EXPECT_EQ(q.error().text(), "Query returned no rows");
  auto bad = db.execute("SELEC 1");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind(), SqliteError::Kind::Failure);
  EXPECT_EQ(bad.error().text(), "near \"SELEC\": syntax error");
  EXPECT_EQ(bad.error().code(), SQLITE_ERROR);
}

// Opening a missing file through the read-only or read-write URI flags fails without creating it,
// and only kReadWriteCreate makes a new file. A path with an embedded nul byte is rejected at that
// byte's position, and a path that is not valid UTF-8 is rejected as invalid.
TEST(Sqlite, OpenPathChecksAndFlags) {
  test::TempDir dir;
  std::string missing = dir.file("missing.db");
  auto ro = DbConnection::open(missing, DbConnection::kReadOnlyUri);
  ASSERT_FALSE(ro);
  EXPECT_EQ(ro.error().text(), "unable to open database file: " + missing);
  EXPECT_EQ(ro.error().code(), SQLITE_CANTOPEN);
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(DbConnection::open(missing, DbConnection::kReadWriteUri));
  EXPECT_FALSE(std::filesystem::exists(missing));

  auto nul = DbConnection::open(std::string("a\0b", 3), DbConnection::kReadOnlyUri);
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().text(), "nul byte found in provided data at position: 1");
  auto bad = DbConnection::open("x\xff.db", DbConnection::kReadOnlyUri);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "Invalid path: x\xff.db");

  auto created = DbConnection::open(dir.file("new.db"), DbConnection::kReadWriteCreate);
  ASSERT_TRUE(created);
  EXPECT_TRUE(std::filesystem::exists(dir.file("new.db")));
  // The in-memory copy of the deletion preview opens with these flags.
  EXPECT_TRUE(DbConnection::open(":memory:", 0x8046));
}

// A Transaction that goes out of scope without commit() rolls back, so the first insert is gone
// and the count is 0. The committed second insert stays, giving 1.
TEST(Sqlite, TransactionRollsBackUnlessCommitted) {
  auto db = memory_db();
  ASSERT_TRUE(db.execute_batch("CREATE TABLE t(x INTEGER)"));
  {
    auto tx = Transaction::begin(db);
    ASSERT_TRUE(tx);
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES (?1)", {int64_t{1}}));
  }
  // After the rollback the connection is back in autocommit mode.
  EXPECT_FALSE(db.in_transaction());
  EXPECT_EQ(*db.query_row("SELECT count(*) FROM t", {}, [](const Statement& s) { return s.get_i64(0); }), 0);
  {
    auto tx = Transaction::begin(db);
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES (?1)", {int64_t{2}}));
    ASSERT_TRUE(tx->commit());
  }
  EXPECT_EQ(*db.query_row("SELECT count(*) FROM t", {}, [](const Statement& s) { return s.get_i64(0); }), 1);
}

// The transaction keeps working after its connection is moved. Commit applies to the moved-to
// connection, and release without commit rolls back there. In the third block the connection is
// destroyed first, and rollback on the handle the transaction holds still returns without trouble.
TEST(Sqlite, ATransactionFollowsItsConnectionWhenTheConnectionIsMoved) {
  auto count = [](const DbConnection& db) {
    return *db.query_row("SELECT count(*) FROM t", {}, [](const Statement& s) { return s.get_i64(0); });
  };
  {
    auto db = memory_db();
    ASSERT_TRUE(db.execute_batch("CREATE TABLE t(x INTEGER)"));
    auto tx = Transaction::begin(db);
    ASSERT_TRUE(tx);
    DbConnection moved = std::move(db);
    ASSERT_TRUE(moved.execute("INSERT INTO t VALUES (1)"));
    ASSERT_TRUE(tx->commit());
    EXPECT_FALSE(moved.in_transaction());
    EXPECT_EQ(count(moved), 1);
  }
  {
    auto db = memory_db();
    ASSERT_TRUE(db.execute_batch("CREATE TABLE t(x INTEGER)"));
    std::optional<DbConnection> holder;
    {
      auto tx = Transaction::begin(db);
      ASSERT_TRUE(tx);
      holder.emplace(std::move(db));
      ASSERT_TRUE(holder->execute("INSERT INTO t VALUES (1)"));
    }  // released without commit: rolled back on the connection where it now lives
    EXPECT_FALSE(holder->in_transaction());
    EXPECT_EQ(count(*holder), 0);
  }
  {
    // The connection goes first: the transaction still ends cleanly on the handle it holds.
    auto tx = [] {
      auto db = memory_db();
      auto t = Transaction::begin(db);
      EXPECT_TRUE(db.execute_batch("CREATE TABLE t(x INTEGER); INSERT INTO t VALUES (1)"));
      // Moves the transaction out of the result so it outlives the connection created inside the
      // lambda.
      return std::move(*t);
    }();
    tx.rollback();
  }
}

// The connection closes while a prepared statement still exists, and the statement is destroyed
// only afterwards, at scope end.
TEST(Sqlite, CloseWithLiveStatementIsSafe) {
  auto db = memory_db();
  auto st = db.prepare("SELECT 1");
  ASSERT_TRUE(st);
  db.close();
  EXPECT_FALSE(db.is_open());
  // `st` is released after the connection; the handle goes with it.
}

// Each LoadError factory has a fixed message. The no_baseline text is pinned to 64 bytes.
// schema_too_new names both schema versions. update_not_done prints a negative source version as
// given, and wrapped SQLite errors get the "sqlite: " prefix.
TEST(LoadErrorText, Kinds) {
  EXPECT_EQ(LoadError::no_baseline().text(), "no baseline scenario found (set is_baseline = 1 on one scenario)");
  EXPECT_EQ(LoadError::no_baseline().text().size(), 64u);
  EXPECT_EQ(LoadError::month_parse("abc").text(), "month parse: abc");
  EXPECT_EQ(LoadError::schema_too_new(9, 8).text(),
            "this database (schema v9) is newer than this version of Tallyroost supports (schema v8) \xE2\x80\x94 "
            "update the app before opening it");
  EXPECT_NE(LoadError::update_not_done(-1, 8).text().find("(from v-1 to v8)"), std::string::npos);
  EXPECT_EQ(LoadError::sqlite(SqliteError::no_rows()).text(), "sqlite: Query returned no rows");
}

}  // namespace
}  // namespace tr
