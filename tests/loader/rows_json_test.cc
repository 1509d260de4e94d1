/*
 * Checks the conversion of query results to JSON. query_rows_as_json binds the parameters, steps
 * every row and builds one object per row keyed by column name, and dump_json gives the compact
 * text compared here. Invalid UTF-8 in text becomes replacement characters, through utf8_lossy.
 * row_to_json converts the current row of a statement the caller has already stepped.
 */
#include <gtest/gtest.h>

#include <string>

#include "db-loader/rows_json.h"
#include "tests/support/fixture_db.h"

namespace tr {
namespace {

using test::memory_db;

// One query, its bound parameters, and the dump_json text expected for it.
struct QueryCase {
  const char* name;
  const char* sql;
  std::vector<SqlParam> params;
  const char* json;  // the dumped answer
};

// Object keys come out in byte order, so "Z" sorts before "a_name". When two columns share a name,
// the later one wins: the join's u.id 7 replaces t.id 1. 9007199254740993 is 2^53 + 1, which a
// double cannot hold, so integers must stay exact. Infinite reals and blobs both become null.
TEST(RowsJson, RowsBecomeObjectsKeyedByColumnName) {
  auto conn = memory_db();
  ASSERT_TRUE(conn.execute_batch("CREATE TABLE t (id INTEGER, name TEXT);"
                                 "INSERT INTO t VALUES (2, 'b'), (1, 'a');"
                                 "CREATE TABLE u (id INTEGER, t_id INTEGER);"
                                 "INSERT INTO u VALUES (7, 1);"));
  const std::vector<QueryCase> cases = {
      {"no rows", "SELECT id FROM t WHERE id > 5", {}, "[]"},
      {"keys in byte order, rows in query order", "SELECT name, id FROM t ORDER BY id DESC", {},
       R"([{"id":2,"name":"b"},{"id":1,"name":"a"}])"},
      {"aliases name the keys", "SELECT id AS Z, name AS a_name FROM t WHERE id = ?1", {int64_t{1}},
       R"([{"Z":1,"a_name":"a"}])"},
      {"the later of two equal names wins", "SELECT * FROM t JOIN u ON u.t_id = t.id", {},
       R"([{"id":7,"name":"a","t_id":1}])"},
      {"exact large integers", "SELECT 9007199254740993 AS big, -9223372036854775808 AS min", {},
       R"([{"big":9007199254740993,"min":-9223372036854775808}])"},
      {"reals, finite or not", "SELECT 2.5 AS a, 1e999 AS b, -1e999 AS c", {}, R"([{"a":2.5,"b":null,"c":null}])"},
      {"blob and null", "SELECT x'00ff' AS b, NULL AS n", {}, R"([{"b":null,"n":null}])"},
      {"parameters keep their types", "SELECT ?1 AS i, ?2 AS r, ?3 AS s, ?4 AS n",
       {int64_t{3}, 0.5, std::string("x"), nullptr}, R"([{"i":3,"n":null,"r":0.5,"s":"x"}])"},
  };
  for (const auto& c : cases) {
    auto r = query_rows_as_json(conn, c.sql, c.params);
    ASSERT_TRUE(r) << c.name << ": " << r.error().text();
    EXPECT_EQ(dump_json(*r), c.json) << c.name;
  }
}

// Each case runs through utf8_lossy directly and again through a query that casts a blob to text,
// so row conversion must apply the same replacement. A sequence cut short yields one replacement,
// while the fifth case yields one replacement per byte.
TEST(RowsJson, InvalidUtf8IsReplaced) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82" "x", "\xEF\xBF\xBD" "x"},  // a cut-off sequence is one replacement
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"end\xE2\x82", "end\xEF\xBF\xBD"},
  };
  auto conn = memory_db();
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(utf8_lossy(in), want);
    auto r = query_rows_as_json(conn, "SELECT CAST(?1 AS TEXT) AS t", {Blob{std::vector<uint8_t>(in.begin(), in.end())}});
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ((*r)[0]["t"].get<std::string>(), want);
  }
}

// Every failure returns only the error, with no partial rows. A missing parameter and an unknown
// column fail before stepping. In the last query the first row converts, then the second row
// overflows on abs of the smallest int64, and the first row is discarded.
TEST(RowsJson, FailuresComeBeforeAnyRow) {
  auto conn = memory_db();
  ASSERT_TRUE(conn.execute_batch("CREATE TABLE t (id INTEGER); INSERT INTO t VALUES (1);"));
  auto r = query_rows_as_json(conn, "SELECT id FROM t WHERE id = ?1 OR id = ?2", {int64_t{1}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "Wrong number of parameters passed to query. Got 1, needed 2");

  auto missing = query_rows_as_json(conn, "SELECT nope FROM t", {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "no such column: nope");

  // A step failure on a later row discards the rows already made.
  auto late = query_rows_as_json(conn, "SELECT CASE WHEN value < 2 THEN value ELSE abs(-9223372036854775807 - 1) END "
                                       "FROM (SELECT 1 AS value UNION ALL SELECT 2)", {});
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().text(), "integer overflow");
}

// row_to_json reads column i under the i-th given name. Asking for a second name on a one-column
// row fails at index 1.
TEST(RowsJson, RowToJsonChecksTheNames) {
  auto conn = memory_db();
  auto st = conn.prepare("SELECT 1 AS a");
  ASSERT_TRUE(st);
  ASSERT_TRUE(*st->step());
  auto ok = row_to_json(*st, {"a"});
  ASSERT_TRUE(ok);
  EXPECT_EQ(dump_json(*ok), R"({"a":1})");
  auto bad = row_to_json(*st, {"a", "b"});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "Invalid column index: 1");
}

}  // namespace
}  // namespace tr
