/*
 * Tests read_amount_changes, which reads change rows for one item type and returns them per item
 * as lists ordered by month, then by row. A live read leaves out sandbox rows, and a sandbox read
 * adds that sandbox's rows to the live ones. It also checks the error text for rows it cannot
 * read, change_value_text's formatting of the value in that text, and the fallback to the
 * income_adjustments and bill_amount_schedule layouts when amount_changes is absent.
 */
#include "db-loader/readers_changes.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using namespace std::chrono;

using test::ymd;

// Runs each test against the db provided by test::PlanDb.
class AmountChanges : public ::testing::Test, protected test::PlanDb {
};

TEST_F(AmountChanges, ByItemTypeAndSandboxInMonthThenRowOrder) {
  test::run_sql(db, R"(
    INSERT INTO sandbox_sessions (id, label) VALUES (3, 'a'), (4, 'b');
    INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value, one_month, sandbox_session_id)
      VALUES (10, 'bill', 1, '2025-03-01', 'set', 80, 0, NULL),
             (11, 'bill', 1, '2025-01-01', 'percent', 2.5, 0, NULL),
             (12, 'bill', 1, '2025-03-01', 'set', 95, 1, NULL),
             (13, 'bill', 1, '2025-02-01', 'ends', 5, 0, 3),
             (14, 'bill', 2, '2025-02-01', 'resume', 50, 0, NULL),
             (15, 'income', 1, '2025-01-01', 'set', 1000, 0, NULL),
             (16, 'bill', 1, '2025-02-01', 'set', 1, 0, 4);
  )");
  // The live read drops rows 13 and 16, which belong to sandboxes, and row 15, which is income.
  // Row 11 comes first by month, then rows 10 and 12 share March and keep row order. Row 12 is
  // one-month.
  auto live = read_amount_changes(db, "bill", std::nullopt);
  ASSERT_TRUE(live) << live.error().text();
  const AmountChangeMap expected_live = {
      {1,
       {{ymd(2025, 1, 1), ChangeKind::percent, 2.5, false},
        {ymd(2025, 3, 1), ChangeKind::set, 80.0, false},
        {ymd(2025, 3, 1), ChangeKind::set, 95.0, true}}},
      {2, {{ymd(2025, 2, 1), ChangeKind::resume, std::nullopt, false}}},  // the stored 50 is dropped
  };
  EXPECT_EQ(*live, expected_live);

  // Sandbox 3 adds row 13 to the three live rows, giving four. Row 13 is February, so it sorts to
  // index 1. Its 'ends' kind drops the stored 5, as resume does.
  auto sandbox = read_amount_changes(db, "bill", 3);
  ASSERT_TRUE(sandbox);
  ASSERT_EQ(sandbox->at(1).size(), 4u);
  EXPECT_EQ(sandbox->at(1)[1], (AmountChange{ymd(2025, 2, 1), ChangeKind::ends, std::nullopt, false}));

  auto income = read_amount_changes(db, "income", std::nullopt);
  ASSERT_TRUE(income);
  EXPECT_EQ(*income, (AmountChangeMap{{1, {{ymd(2025, 1, 1), ChangeKind::set, 1000.0, false}}}}));
}

// A table like amount_changes without its CHECK, so a kind the program never writes can be stored.
constexpr const char* kLooseChanges =
    "CREATE TABLE amount_changes (id INTEGER PRIMARY KEY, item_type TEXT, item_id INTEGER, effective_month TEXT, "
    "kind TEXT, value REAL, one_month INTEGER, sandbox_session_id INTEGER);";

// A bad kind is reported before a bad month. The 'grow' row with month 'bad' gets the kind
// message, and only a valid kind on an impossible date gets the month parse error. Set and percent
// need a value, and kind matching is case-sensitive, as 'Set' fails.
TEST(AmountChangesUnreadable, KindIsCheckedBeforeTheMonth) {
  struct Case {
    const char* row;
    const char* text;
  } cases[] = {
      {"'bill', 7, '2025-02-01', 'set', NULL", "month parse: bill 7 2025-02-01: change 'set' with value None"},
      {"'bill', 7, '2025-02-01', 'percent', NULL",
       "month parse: bill 7 2025-02-01: change 'percent' with value None"},
      {"'bill', 7, '2025-02-01', 'Set', 12", "month parse: bill 7 2025-02-01: change 'Set' with value Some(12.0)"},
      {"'income', 3, 'bad', 'grow', 2.5", "month parse: income 3 bad: change 'grow' with value Some(2.5)"},
      {"'bill', 7, '2025-02-30', 'set', 12", "month parse: input is out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    auto db = DbConnection::open(":memory:", DbConnection::kReadWriteCreate);
    ASSERT_TRUE(db);
    test::run_sql(*db, std::string(kLooseChanges) +
                           "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, "
                           "one_month) VALUES (" + c.row + ", 0);");
    // The reader is asked for the row's own item type, so it actually sees the bad row.
    std::string type = std::string(c.row).starts_with("'bill'") ? "bill" : "income";
    auto r = read_amount_changes(*db, type, std::nullopt);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), LoadError::Kind::MonthParse);
    EXPECT_EQ(r.error().text(), c.text);
  }
}

// None for no value, and ".0" on whole numbers. Exponent form starts below 1e-4 and from 1e16, and
// infinity prints as inf.
TEST(ChangeValueText, ShortestRoundTripWithADecimal) {
  struct Case {
    std::optional<double> value;
    const char* text;
  } cases[] = {
      {std::nullopt, "None"},
      {12.0, "Some(12.0)"},
      {2.5, "Some(2.5)"},
      {-0.5, "Some(-0.5)"},
      {0.0, "Some(0.0)"},
      {0.1, "Some(0.1)"},
      {0.0001, "Some(0.0001)"},
      {0.00001, "Some(1e-5)"},
      {0.000015, "Some(1.5e-5)"},
      {1e15, "Some(1000000000000000.0)"},
      {1e16, "Some(1e16)"},
      {-1.25e20, "Some(-1.25e20)"},
      {1e300, "Some(1e300)"},
      {std::numeric_limits<double>::infinity(), "Some(inf)"},
  };
  for (const auto& c : cases) EXPECT_EQ(change_value_text(c.value), c.text);
}

TEST(AmountChangesOlderTables, ReadThroughAdjustmentsAndSchedule) {
  struct Case {
    const char* name;
    const char* schedule_table;
    const char* schedule_rows;
    AmountChangeMap bills;
  } cases[] = {
      {"with terminators",
       "CREATE TABLE bill_amount_schedule (id INTEGER PRIMARY KEY, bill_id INTEGER, effective_month TEXT, amount "
       "REAL, sandbox_session_id INTEGER, is_terminator INTEGER);",
       "INSERT INTO bill_amount_schedule (bill_id, effective_month, amount, sandbox_session_id, is_terminator) "
       "VALUES (2, '2025-01-01', 80, NULL, 0), (2, '2025-04-01', 99, NULL, 1), (2, '2025-06-01', 70, 9, 0);",
       {{2,
         {{ymd(2025, 1, 1), ChangeKind::set, 80.0, false},
          {ymd(2025, 4, 1), ChangeKind::resume, std::nullopt, false}}}}},
      {"without terminators",
       "CREATE TABLE bill_amount_schedule (id INTEGER PRIMARY KEY, bill_id INTEGER, effective_month TEXT, amount "
       "REAL, sandbox_session_id INTEGER);",
       "INSERT INTO bill_amount_schedule (bill_id, effective_month, amount) "
       "VALUES (2, '2025-03-01', NULL), (2, '2025-01-01', 80);",
       {{2,
         {{ymd(2025, 1, 1), ChangeKind::set, 80.0, false},
          {ymd(2025, 3, 1), ChangeKind::resume, std::nullopt, false}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = DbConnection::open(":memory:", DbConnection::kReadWriteCreate);
    ASSERT_TRUE(db);
    test::run_sql(*db,
                  "CREATE TABLE income_adjustments (id INTEGER PRIMARY KEY, income_stream_id INTEGER, "
                  "effective_month TEXT, new_amount REAL, sandbox_session_id INTEGER);"
                  "INSERT INTO income_adjustments (income_stream_id, effective_month, new_amount, sandbox_session_id) "
                  "VALUES (1, '2025-05-01', 1200, NULL), (1, '2025-02-01', 1100, NULL), (1, '2025-03-01', 5, 9);");
    test::run_sql(*db, c.schedule_table);
    test::run_sql(*db, c.schedule_rows);
    // amount_changes does not exist here, so bills come from bill_amount_schedule and income from
    // income_adjustments.
    auto bills = read_amount_changes(*db, "bill", std::nullopt);
    ASSERT_TRUE(bills) << bills.error().text();
    EXPECT_EQ(*bills, c.bills);
    auto income = read_amount_changes(*db, "income", std::nullopt);
    ASSERT_TRUE(income) << income.error().text();
    // Adjustments read as set changes, sorted by month. The sandbox 9 row is excluded.
    EXPECT_EQ(*income, (AmountChangeMap{{1,
                                          {{ymd(2025, 2, 1), ChangeKind::set, 1100.0, false},
                                           {ymd(2025, 5, 1), ChangeKind::set, 1200.0, false}}}}));
    // Sandbox 9 adds its March row to the two live ones.
    auto sandbox = read_amount_changes(*db, "income", 9);
    ASSERT_TRUE(sandbox);
    EXPECT_EQ(sandbox->at(1).size(), 3u);
  }

  // Neither the current table nor the older one: the main statement fails.
  auto empty = DbConnection::open(":memory:", DbConnection::kReadWriteCreate);
  ASSERT_TRUE(empty);
  auto none = read_amount_changes(*empty, "bill", std::nullopt);
  ASSERT_FALSE(none);
  // The error names the older table, showing that the reader went on to query it once
  // amount_changes was absent.
  EXPECT_EQ(none.error().text(), "sqlite: no such table: bill_amount_schedule");
}

}  // namespace
}  // namespace tr
