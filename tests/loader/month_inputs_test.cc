/*
 * Checks load_month_inputs and read_projection_end_year against plan databases written with SQL.
 * Most tests insert rows through the fixture's db connection, then load from its path and compare
 * the MonthInputs fields that come back. Together they pin down which rows count as the live plan,
 * how bills, completions and spending entries are keyed, which bad values stop the load and with
 * what text, and how the projection's end year is read from user_settings.
 */
#include "db-loader/month_inputs.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/dates.h"

#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using namespace std::chrono;

using test::ymd;

// Through test::PlanDb each test gets db, the connection its SQL writes through, and path, the
// file the loaders read.
class MonthInputsLoad : public ::testing::Test, protected test::PlanDb {
};

// An untouched plan loads as a default MonthInputs with only the baseline scenario id set, so
// every list and map starts empty.
TEST_F(MonthInputsLoad, NewPlanGivesEmptyInputsAndTheBaseline) {
  auto in = load_month_inputs(path);
  ASSERT_TRUE(in) << in.error().text();
  MonthInputs expected;
  expected.baseline_scenario_id = 1;
  EXPECT_EQ(*in, expected);
}

TEST_F(MonthInputsLoad, LivePlanOnlyWithTheStateOfEveryMonth) {
  // Rows with sandbox_session_id 3 belong to the 'What if' session and stay out of the load, and
  // bill 3 stays out for is_active 0; the counts below follow from that, e.g. two of four bills
  // and one of two income streams.
  test::run_sql(db, R"(
    INSERT INTO sandbox_sessions (id, label) VALUES (3, 'What if');
    INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Savings', 'savings');
    INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, sandbox_session_id)
      VALUES (1, 1, 'Pay', 1000, 'monthly', '2025-01-01', NULL), (2, 1, 'Side', 50, 'monthly', '2025-01-01', 3);
    INSERT INTO bills (id, label, default_amount, frequency, start_month, is_locked, is_active, is_envelope,
                       sandbox_session_id)
      VALUES (1, 'Rent', 900, 'monthly', '2025-01-01', 2, 1, 0, NULL),
             (2, 'Food', 400, 'monthly', '2025-01-01', 0, 1, 1, NULL),
             (3, 'Old', 10, 'monthly', '2025-01-01', 1, 0, 0, NULL),
             (4, 'Boat', 90, 'monthly', '2025-01-01', 1, 1, 0, 3);
    INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, sandbox_session_id)
      VALUES ('bill', 1, '2025-03-01', 'set', 950, NULL), ('bill', 1, '2025-04-01', 'ends', NULL, 3),
             ('income', 1, '2025-02-01', 'percent', 3, NULL);
    INSERT INTO one_time_income (label, amount, planned_month, sandbox_session_id)
      VALUES ('Gift', 10, '2025-02-01', NULL), ('Dream', 10, '2025-02-01', 3);
    INSERT INTO one_time_expenses (label, amount, planned_month, sandbox_session_id) VALUES ('Trip', 10, '2025-02-01', 3);
    INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month,
                           sandbox_session_id)
      VALUES (1, 'Save', 1, 2, 'monthly', 'fixed', 20, '2025-01-01', NULL), (2, 'More', 1, 2, 'monthly', 'fixed', 5,
              '2025-01-01', 3);
    INSERT INTO event_completions (id, event_type, event_id, month, occurrence, amount)
      VALUES (7, 'transfer', 1, '2025-01-01', 0, 20), (8, 'transfer', 1, '2025-02-01', 0, NULL),
             (9, 'bill', 1, '2024-11-01', 0, NULL), (10, 'income', 1, '2025-01-01', 2, NULL);
    INSERT INTO spending_entries (id, bill_id, month, amount, label)
      VALUES (5, 2, '2025-01-01', 30, 'Market'), (3, 2, '2025-01-01', 12.5, NULL), (4, 2, '2025-02-01', 8, NULL);
  )");
  auto in = load_month_inputs(path);
  ASSERT_TRUE(in) << in.error().text();
  EXPECT_EQ(in->accounts.size(), 2u);
  EXPECT_EQ(in->income_streams.size(), 1u);
  EXPECT_EQ(in->income_changes.size(), 1u);
  ASSERT_EQ(in->bills.size(), 2u);
  // Bill 1 stores is_locked 2, which reads as true.
  EXPECT_EQ(in->bill_locks, (std::map<int64_t, bool>{{1, true}, {2, false}}));
  // Bill 1 has two amount changes, but the 'ends' one is in session 3, so one is left.
  EXPECT_EQ(in->bill_changes.at(1).size(), 1u);
  EXPECT_EQ(in->one_time_income.size(), 1u);
  EXPECT_TRUE(in->one_time_expenses.empty());
  ASSERT_EQ(in->transfers.size(), 1u);
  // Only transfer completions with an amount enter this map: row 8 has a NULL amount and is
  // missing here, yet it still shows in completion_records.
  EXPECT_EQ(in->transfer_completions, (std::map<std::pair<int64_t, Date>, double>{{{1, ymd(2025, 1, 1)}, 20.0}}));
  // Every completion, of any event type, is keyed by type, event id, month and occurrence, and
  // maps to its row id.
  EXPECT_EQ(in->completion_records, (std::map<CompletionKey, int64_t>{{{"bill", 1, ymd(2024, 11, 1), 0}, 9},
                                                                     {{"income", 1, ymd(2025, 1, 1), 2}, 10},
                                                                     {{"transfer", 1, ymd(2025, 1, 1), 0}, 7},
                                                                     {{"transfer", 1, ymd(2025, 2, 1), 0}, 8}}));
  using Entries = std::vector<SpendingEntry>;
  // Entries are grouped by bill and month and ordered by id within a group: id 3 comes before id
  // 5, though 5 was inserted first, and a NULL label loads as nullopt.
  EXPECT_EQ(in->spending_entries, (std::map<std::pair<int64_t, Date>, Entries>{
                                      {{2, ymd(2025, 1, 1)}, Entries{{3, 12.5, std::nullopt}, {5, 30.0, "Market"}}},
                                      {{2, ymd(2025, 2, 1)}, Entries{{4, 8.0, std::nullopt}}}}));
}

// Occurrences below 0 load as 0 and above 5 as 5: -2 becomes 0, while 7 and 9 both become 5, and
// for that shared key the map holds row 2, not row 1.
TEST_F(MonthInputsLoad, CompletionOccurrencesOutsideTheRangeAreClamped) {
  // Only a table without the occurrence CHECK and key can hold these rows.
  test::run_sql(db, R"(
    DROP TABLE event_completions;
    CREATE TABLE event_completions (id INTEGER PRIMARY KEY, event_type TEXT, event_id INTEGER, month TEXT,
                                    occurrence INTEGER, amount REAL);
    INSERT INTO event_completions VALUES (1, 'income', 4, '2025-01-01', 7, NULL), (2, 'income', 4, '2025-01-01', 9, NULL),
                                         (3, 'income', 4, '2025-01-01', -2, NULL);
  )");
  auto in = load_month_inputs(path);
  ASSERT_TRUE(in) << in.error().text();
  EXPECT_EQ(in->completion_records, (std::map<CompletionKey, int64_t>{{{"income", 4, ymd(2025, 1, 1), 0}, 3},
                                                                     {{"income", 4, ymd(2025, 1, 1), 5}, 2}}));
}

// The loader stops at the first failure and reports it with exactly this text. The first case also
// holds a spending month that would fail to parse, yet the error names the missing baseline, so
// the baseline is checked before spending entries are read.
TEST_F(MonthInputsLoad, FailuresStopTheLoad) {
  struct Case {
    const char* name;
    const char* sql;
    const char* text;
  } cases[] = {
      {"no baseline, later tables unread",
       "UPDATE scenarios SET is_baseline = 0; INSERT INTO spending_entries (bill_id, month, amount) "
       "VALUES (1, '2025-13-01', 1);",
       "no baseline scenario found (set is_baseline = 1 on one scenario)"},
      {"spending month", "INSERT INTO spending_entries (bill_id, month, amount) VALUES (1, '2025-13-01', 1);",
       "month parse: input is out of range"},
      {"completion month",
       "INSERT INTO event_completions (event_type, event_id, month) VALUES ('bill', 1, '2025-1-01');",
       "month parse: input contains invalid characters"},
      {"transfer completion month",
       "INSERT INTO event_completions (event_type, event_id, month, amount) VALUES ('transfer', 1, '2025-02', 5);",
       "month parse: premature end of input"},
      {"older schema", "PRAGMA user_version = 7;",
       "Tallyroost could not update your data to this version's format (from v7 to v8), so it will not show numbers "
       "that could be wrong. Your data has not been changed. Close Tallyroost and open it again. If this message "
       "comes back, there may not be enough free space on the disk for the safety copy Tallyroost makes before an "
       "update."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case keeps one case's rows out of the next.
    test::TempDir d;
    std::string p = d.file("case.db");
    {
      // The inner block ends this connection before load_month_inputs opens the same file.
      auto conn = test::open_v8_db(p);
      // Foreign keys are off so the inserted rows need not match keys in other tables.
      test::run_sql(conn, "PRAGMA foreign_keys = OFF;");
      test::run_sql(conn, c.sql);
    }
    auto in = load_month_inputs(p);
    ASSERT_FALSE(in);
    EXPECT_EQ(in.error().text(), c.text);
  }
}

// The cases run in order on one database, so each starts from what the one before left. With two
// settings rows, the one with the smaller id is read. With no row the year is 2069. 4294969366 is
// read through its low 32 bits, giving 2070.
TEST_F(MonthInputsLoad, ProjectionEndYear) {
  struct Case {
    const char* sql;
    int32_t year;
  } cases[] = {
      {"UPDATE user_settings SET projection_end_year = 2070;", 2070},
      {"INSERT INTO user_settings (id, projection_end_year) VALUES (0, 2055);", 2055},  // smaller id counts
      {"DELETE FROM user_settings;", 2069},
      {"INSERT INTO user_settings (projection_end_year) VALUES (4294969366);", 2070},  // 2^32 + 2070
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    test::run_sql(db, c.sql);
    auto year = read_projection_end_year(path);
    ASSERT_TRUE(year) << year.error().text();
    EXPECT_EQ(*year, c.year);
  }
  // Version 9 is newer than the schema the reader knows, so it fails with SchemaTooNew instead of
  // giving a year.
  test::run_sql(db, "PRAGMA user_version = 9;");
  auto newer = read_projection_end_year(path);
  ASSERT_FALSE(newer);
  EXPECT_EQ(newer.error().kind(), LoadError::Kind::SchemaTooNew);
}

// An older file may hold this year or an earlier one, which would end the forecast before it
// starts: such a year is read as next year.
TEST_F(MonthInputsLoad, AnEndYearBeforeNextYearIsReadAsNextYear) {
  // Next year by the local clock: this year, 1999 and -5 all read as it, while next year and later
  // stay as stored.
  const int32_t next = static_cast<int>(today_local().year()) + 1;
  struct Case {
    std::string sql;
    int32_t year;
  } cases[] = {
      {"UPDATE user_settings SET projection_end_year = strftime('%Y', 'now', 'localtime');", next},
      {"UPDATE user_settings SET projection_end_year = 1999;", next},
      {"UPDATE user_settings SET projection_end_year = -5;", next},
      {"UPDATE user_settings SET projection_end_year = " + std::to_string(next) + ";", next},
      {"UPDATE user_settings SET projection_end_year = " + std::to_string(next + 1) + ";", next + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    test::run_sql(db, c.sql.c_str());
    auto year = read_projection_end_year(path);
    ASSERT_TRUE(year) << year.error().text();
    EXPECT_EQ(*year, c.year);
  }
}

}  // namespace
}  // namespace tr
