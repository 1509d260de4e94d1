#include "db-writer/store/store_helpers.h"

#include <gtest/gtest.h>

#include "engine/dates.h"
#include "tests/support/fixture_db.h"

namespace tr {
namespace {

using test::memory_db;

// Column v holds a real, an integer, a text, a NULL and a text in id order, so ordered queries
// reach a given wrong type at a known row.
constexpr const char* kRows =
    "CREATE TABLE t (id INTEGER PRIMARY KEY, v);"
    "INSERT INTO t (id, v) VALUES (1, 1.5), (2, 2), (3, 'text'), (4, NULL), (5, 'five');";

// The same prepared statement runs several times, so the helper must reset it after each call or
// the second call would continue the earlier result set.
TEST(QueryRowPresent, RowNoRowAndWrongParameterCount) {
  DbConnection db = memory_db(kRows);
  auto many = db.prepare("SELECT id FROM t WHERE id >= ?1");
  ASSERT_TRUE(many);
  EXPECT_TRUE(query_row_present(*many, int64_t{1}));  // three rows: one is enough
  EXPECT_TRUE(query_row_present(*many, int64_t{5}));  // reset, so it can be used again

  auto missing = query_row_present(*many, int64_t{9});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "Query returned no rows");

  auto two = db.prepare("SELECT id FROM t WHERE id = ?1 AND v = ?2");
  ASSERT_TRUE(two);
  // The parameter count is checked before execution, and the message reports both the count given
  // and the count needed.
  auto refused = query_row_present(*two, int64_t{1});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "Wrong number of parameters passed to query. Got 1, needed 2");
}

// Each call binds two parameters and reads the first column of the first row as a 64-bit integer.
// An EXISTS query therefore yields 1 or 0 and never no rows.
TEST(QueryI64TwoParams, ExistsTestsAndTheirFailures) {
  DbConnection db = memory_db(kRows);
  auto exists = db.prepare("SELECT EXISTS(SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2)");
  ASSERT_TRUE(exists);
  EXPECT_EQ(query_i64_two_params(*exists, std::string("t"), std::string("v")), 1);
  EXPECT_EQ(query_i64_two_params(*exists, std::string("t"), std::string("w")), 0);

  auto null_first = db.prepare("SELECT v FROM t WHERE id = ?1 OR id = ?2 ORDER BY id DESC");
  ASSERT_TRUE(null_first);
  // With DESC order, id 4 comes before id 2, so the NULL is read first and fails even though row 2
  // holds an integer.
  auto typed = query_i64_two_params(*null_first, int64_t{4}, int64_t{2});
  ASSERT_FALSE(typed);
  EXPECT_EQ(typed.error().text(), "Invalid column type Null at index: 0, name: v");

  auto none = query_i64_two_params(*null_first, int64_t{8}, int64_t{9});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().kind(), SqliteError::Kind::NoRows);

  auto one = db.prepare("SELECT id FROM t WHERE id = ?1");
  ASSERT_TRUE(one);
  auto count = query_i64_two_params(*one, int64_t{1}, int64_t{2});
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().text(), "Wrong number of parameters passed to query. Got 2, needed 1");
}

// The collected ids keep the query's row order, and an empty result is an empty vector, not an
// error.
TEST(CollectIdColumn, RowOrderEmptyAndAllOrNothing) {
  DbConnection db = memory_db(kRows);
  EXPECT_EQ(collect_id_column(db, "SELECT id FROM t WHERE id <= ?1 ORDER BY id DESC", {int64_t{3}}),
            (std::vector<int64_t>{3, 2, 1}));
  EXPECT_EQ(collect_id_column(db, "SELECT id FROM t WHERE id > 10"), std::vector<int64_t>{});

  // The fifth row holds a text: no partial list comes back.
  auto broken = collect_id_column(db, "SELECT CASE WHEN id = 5 THEN v ELSE id END FROM t ORDER BY id");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind(), SqliteError::Kind::InvalidColumnType);

  auto bad_sql = collect_id_column(db, "SELECT id FROM nowhere");
  ASSERT_FALSE(bad_sql);
  EXPECT_EQ(bad_sql.error().text(), "no such table: nowhere");
}

TEST(NextRowId, StopsAtTheEndOrHoldsTheFailure) {
  DbConnection db = memory_db(kRows);
  // Row 3 yields 'text' instead of an id, so reading stops after ids 1 and 2.
  auto st = db.prepare("SELECT CASE WHEN id = 3 THEN v ELSE id END FROM t ORDER BY id");
  ASSERT_TRUE(st);
  IdRows rows(*st);
  EXPECT_EQ(next_row_id(rows), 1);
  EXPECT_EQ(next_row_id(rows), 2);
  // The end of rows and a failure both return nullopt. The caller tells them apart only through
  // rows.error().
  EXPECT_EQ(next_row_id(rows), std::nullopt);
  ASSERT_TRUE(rows.error().has_value());
  EXPECT_EQ(rows.error()->text(), "Invalid column type Text at index: 0, name: CASE WHEN id = 3 THEN v ELSE id END");
  EXPECT_EQ(next_row_id(rows), std::nullopt);  // stays ended
}

TEST(CollectIdAmountRows, PairsWithIntegersReadAsReals) {
  DbConnection db = memory_db(kRows);
  auto st = db.prepare("SELECT id, v FROM t WHERE id <= ?1 ORDER BY id");
  ASSERT_TRUE(st);
  auto pairs = collect_id_amount_rows(*st, {int64_t{2}});
  ASSERT_TRUE(pairs);
  // Row 2 stores the integer 2, which comes back as the double 2.0.
  EXPECT_EQ(*pairs, (std::vector<std::pair<int64_t, double>>{{1, 1.5}, {2, 2.0}}));

  auto with_null = collect_id_amount_rows(*st, {int64_t{4}});
  ASSERT_FALSE(with_null);
  // Row 3's text is reached before row 4's NULL, so the error names Text.
  EXPECT_EQ(with_null.error().text(), "Invalid column type Text at index: 1, name: v");
}

TEST(ParseIdListJson, AcceptsOnlyAnArrayOfSigned64BitIntegers) {
  struct Case {
    const char* text;
    std::vector<int64_t> ids;
  };
  for (const Case& c : std::vector<Case>{
           {"[3,1,2]", {3, 1, 2}},
           {" \t\r\n[ ]\n ", {}},
           {"[7, 7, -2]", {7, 7, -2}},
           {"[-9223372036854775808, 9223372036854775807]", {INT64_MIN, INT64_MAX}},
       }) {
    auto r = parse_id_list_json(c.text);
    ASSERT_TRUE(r) << c.text << ": " << r.error();
    EXPECT_EQ(*r, c.ids) << c.text;
  }
  // Rejected: empty input, reals and exponents, non-integer elements, nesting, trailing content,
  // non-array tops and a trailing comma.
  for (const char* text : {"", "   ", "[1.0]", "[1e3]", "[null]", "[9223372036854775808]", "[-9223372036854775809]",
                           "[1] x", "[1][2]", "[[1]]", "{}", "[\"1\"]", "[true]", "7", "[1,]"}) {
    auto r = parse_id_list_json(text);
    ASSERT_FALSE(r) << text;
    EXPECT_FALSE(r.error().empty()) << text;
  }
  EXPECT_NE(parse_id_list_json("").error().find("end of input"), std::string::npos);
}

TEST(MonthTexts, CurrentMonthIsTheLocalMonthsFirstDay) {
  std::string month = current_month_text();
  auto parsed = parse_date_text(month);
  ASSERT_TRUE(parsed) << month;
  EXPECT_EQ(*parsed, current_month_local());
}

TEST(MonthTexts, NextMonthWithItsFallbacks) {
  struct Case {
    std::string_view text, next;
  };
  // The table shows how malformed input degrades. Month 13 carries into the next year. An
  // unreadable month acts as 1, giving month 02. An unreadable year acts as 0. Years print with at
  // least four digits, and negative years keep their sign.
  for (const Case& c : std::vector<Case>{
           {"2025-05-01", "2025-06-01"},
           {"2025-12-01", "2026-01-01"},
           {"1999-12-01", "2000-01-01"},
           {"0999-05-01", "0999-06-01"},
           {"2025-00-01", "2025-01-01"},
           {"2025-13-01", "2026-01-01"},
           {"2025-xx-01", "2025-02-01"},
           {"abcd-05-01", "0000-06-01"},
           {"+999-+5-01", "0999-06-01"},
           {"-999-12-01", "-998-01-01"},
           {"-001-12-01", "0000-01-01"},
           {"9999-12-01", "10000-01-01"},
           {"2025-05", "2025-06-01"},
           {"2025-5", "2025-02-01"},
           {"20", "0000-02-01"},
           {"", "0000-02-01"},
       }) {
    EXPECT_EQ(next_month_text(c.text), c.next) << c.text;
  }
}

TEST(Pragmas, ForeignKeysAndCurrentVersion) {
  DbConnection db = memory_db("");
  auto read = [&](const char* pragma) {
    return db.query_row(pragma, {}, [](const Statement& s) { return s.get_i64(0); });
  };
  ASSERT_TRUE(set_foreign_keys(db, true));
  EXPECT_EQ(read("PRAGMA foreign_keys"), 1);
  ASSERT_TRUE(set_foreign_keys(db, false));
  EXPECT_EQ(read("PRAGMA foreign_keys"), 0);
  ASSERT_TRUE(set_user_version_current(db));
  // The test expects 8 as the current schema version.
  EXPECT_EQ(read("PRAGMA user_version"), 8);
}

TEST(QuoteIdentifier, DoublesInnerQuotes) {
  EXPECT_EQ(quote_identifier("bills"), "\"bills\"");
  // An inner double quote is doubled, and the whole name is wrapped in double quotes.
  EXPECT_EQ(quote_identifier("odd\"name"), "\"odd\"\"name\"");
}

}  // namespace
}  // namespace tr
