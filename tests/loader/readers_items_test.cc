/*
 * Tests the item readers that load scenario switches, monthly bill overrides, event completions
 * and one-time income and expenses from a plan database. Each test seeds rows, reads them back and
 * compares them with the expected values, including how sandbox ids filter rows and how readers
 * order, clamp or default values. The fixture seeds sandboxes, scenarios and an account that the
 * seeded rows refer to. The last test checks that an impossible month makes each reader fail with
 * the same month parse error.
 */
#include "db-loader/readers_items.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using namespace std::chrono;

using test::ymd;

// Sandboxes 3 and 4, scenarios 2 and 3, and account 1 are the ids the tests' rows point to.
class ItemReaders : public ::testing::Test, protected test::PlanDb {
 protected:
  void SetUp() override {
    test::run_sql(db, R"(
      INSERT INTO sandbox_sessions (id, label) VALUES (3, 'a'), (4, 'b');
      INSERT INTO scenarios (id, name) VALUES (2, 'Two'), (3, 'Three');
      INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking');
    )");
  }
};

TEST_F(ItemReaders, SwitchesBySandboxInMonthOrderKeepingTheirDay) {
  test::run_sql(db, R"(
    INSERT INTO scenario_switches (from_scenario_id, to_scenario_id, switch_month, sandbox_session_id)
      VALUES (1, 2, '2026-03-01', NULL), (NULL, 3, '2025-07-15', NULL), (2, 1, '2025-01-01', 3),
             (1, 3, '2025-02-01', 4);
  )");
  // The live read drops both sandbox rows and orders by month. The July switch keeps its 15th, and
  // a NULL from-scenario reads as nullopt.
  auto live = read_scenario_switches(db, std::nullopt);
  ASSERT_TRUE(live) << live.error().text();
  EXPECT_EQ(*live, (std::vector<ScenarioSwitch>{{std::nullopt, 3, ymd(2025, 7, 15)}, {1, 2, ymd(2026, 3, 1)}}));
  // Sandbox 3 adds its January row, which sorts first. Sandbox 4's row stays out.
  auto sandbox = read_scenario_switches(db, 3);
  ASSERT_TRUE(sandbox);
  ASSERT_EQ(sandbox->size(), 3u);
  EXPECT_EQ(sandbox->front(), (ScenarioSwitch{2, 1, ymd(2025, 1, 1)}));
}

TEST_F(ItemReaders, OverridesOfEveryBill) {
  test::run_sql(db, R"(
    INSERT INTO bills (id, label, default_amount, frequency, start_month, is_seasonal, sandbox_session_id)
      VALUES (1, 'Heat', 100, 'monthly', '2025-01-01', 1, NULL), (2, 'Pool', 40, 'monthly', '2025-01-01', 1, 3),
             (3, 'Rent', 900, 'monthly', '2025-01-01', 0, NULL);
    INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (1, 12, 180), (1, 1, 200), (2, 7, 60.5);
  )");
  // The reader takes no sandbox and returns overrides for every bill, including sandbox bill 2.
  // Month numbers are ordered per bill.
  auto o = read_monthly_overrides(db);
  ASSERT_TRUE(o) << o.error().text();
  EXPECT_EQ(*o, (MonthlyOverrides{{1, {{1, 200.0}, {12, 180.0}}}, {2, {{7, 60.5}}}}));
}

TEST_F(ItemReaders, CompletionsOfEveryKindClampedAndCollapsed) {
  // The version-8 table refuses occurrences outside 0 to 5, as the program writes them; older
  // files may hold any number, so this table is rebuilt without the CHECK.
  test::run_sql(db, R"(
    DROP TABLE event_completions;
    CREATE TABLE event_completions (id INTEGER PRIMARY KEY, event_type TEXT, event_id INTEGER, month TEXT,
                                    occurrence INTEGER, amount REAL);
    INSERT INTO event_completions (event_type, event_id, month, occurrence, amount)
      VALUES ('bill', 1, '2025-01-01', 0, NULL), ('transfer', 2, '2025-01-01', 0, 50),
             ('income', 3, '2025-02-01', 7, NULL), ('income', 3, '2025-02-01', 9, NULL),
             ('income', 3, '2025-02-01', -1, NULL), ('odd', 4, '2025-03-01', 2, NULL);
  )");
  auto set = read_completions(db);
  ASSERT_TRUE(set) << set.error().text();
  // Occurrences are clamped to 0 to 5, so 7 and 9 both become 5 and collapse to one entry, and -1
  // becomes 0. An unknown event type is kept as is.
  EXPECT_EQ(*set, (CompletionSet{{"bill", 1, ymd(2025, 1, 1), 0},
                                 {"transfer", 2, ymd(2025, 1, 1), 0},
                                 {"income", 3, ymd(2025, 2, 1), 5},
                                 {"income", 3, ymd(2025, 2, 1), 0},
                                 {"odd", 4, ymd(2025, 3, 1), 2}}));
}

TEST(CompletionsOlderTable, WithoutOccurrenceEveryKeyIsZero) {
  auto db = DbConnection::open(":memory:", DbConnection::kReadWriteCreate);
  ASSERT_TRUE(db);
  test::run_sql(*db,
                "CREATE TABLE event_completions (id INTEGER PRIMARY KEY, event_type TEXT, event_id INTEGER, month "
                "TEXT); INSERT INTO event_completions (event_type, event_id, month) VALUES ('bill', 1, '2025-01-01');");
  // When the table has no occurrence column, the occurrence expression is the literal "0".
  EXPECT_EQ(completion_occurrence_expr(*db), "0");
  auto set = read_completions(*db);
  ASSERT_TRUE(set) << set.error().text();
  EXPECT_EQ(*set, (CompletionSet{{"bill", 1, ymd(2025, 1, 1), 0}}));
}

TEST_F(ItemReaders, OneTimeItemsBySandboxWithAbsentFields) {
  test::run_sql(db, R"(
    INSERT INTO one_time_income (id, label, amount, planned_month, deposit_account_id, sandbox_session_id, is_milestone)
      VALUES (1, 'Bonus', 2500, '2025-03-01', 1, NULL, 1), (2, 'Gift', 100, '2025-04-01', NULL, 3, 0),
             (3, 'Other', 1, '2025-04-01', NULL, 4, 0);
    INSERT INTO one_time_expenses (id, label, amount, planned_month, pay_from_account_id, sandbox_session_id)
      VALUES (1, 'Trip', 900, '2025-06-01', NULL, NULL), (2, 'Car', 5000, '2025-07-01', 1, 4);
  )");
  // Sandbox 3 sees the live row plus its own, not sandbox 4's. A NULL deposit account reads as
  // nullopt.
  auto income = read_one_time_income(db, 3);
  ASSERT_TRUE(income) << income.error().text();
  EXPECT_EQ(*income, (std::vector<OneTimeItem>{{1, "Bonus", 2500.0, ymd(2025, 3, 1), 1},
                                               {2, "Gift", 100.0, ymd(2025, 4, 1), std::nullopt}}));
  // Only the live expense is read. Sandbox 4 adds the car.
  auto expenses = read_one_time_expenses(db, std::nullopt);
  ASSERT_TRUE(expenses);
  EXPECT_EQ(*expenses, (std::vector<OneTimeItem>{{1, "Trip", 900.0, ymd(2025, 6, 1), std::nullopt}}));
  auto sandbox_expenses = read_one_time_expenses(db, 4);
  ASSERT_TRUE(sandbox_expenses);
  EXPECT_EQ(sandbox_expenses->size(), 2u);
}

TEST_F(ItemReaders, BadMonthsStopTheirReader) {
  struct Case {
    const char* name;
    const char* sql;
    std::function<std::optional<LoadError>(const DbConnection&)> read;
  } cases[] = {
      {"one-time income", "INSERT INTO one_time_income (label, amount, planned_month) VALUES ('x', 1, '2025-13-01');",
       [](const DbConnection& c) { auto r = read_one_time_income(c, std::nullopt); return r ? std::nullopt : std::optional(r.error()); }},
      {"one-time expense", "INSERT INTO one_time_expenses (label, amount, planned_month) VALUES ('x', 1, '2025-13-01');",
       [](const DbConnection& c) { auto r = read_one_time_expenses(c, std::nullopt); return r ? std::nullopt : std::optional(r.error()); }},
      {"switch", "INSERT INTO scenario_switches (to_scenario_id, switch_month) VALUES (2, '2025-13-01');",
       [](const DbConnection& c) { auto r = read_scenario_switches(c, std::nullopt); return r ? std::nullopt : std::optional(r.error()); }},
      {"completion", "INSERT INTO event_completions (event_type, event_id, month) VALUES ('bill', 1, '2025-13-01');",
       [](const DbConnection& c) { auto r = read_completions(c); return r ? std::nullopt : std::optional(r.error()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir d;
    // Each case gets a fresh database, so one case's bad row cannot affect another.
    auto conn = test::open_v8_db(d.file("case.db"));
    // Scenario 2 exists for the switch row to name.
    test::run_sql(conn, "INSERT INTO scenarios (id, name) VALUES (2, 'Two');");
    // The read succeeds before the bad row goes in, so the later failure comes from that row.
    EXPECT_EQ(c.read(conn), std::nullopt);
    test::run_sql(conn, c.sql);
    auto e = c.read(conn);
    ASSERT_TRUE(e);
    // Month 13 gives the same out-of-range text from every reader.
    EXPECT_EQ(e->text(), "month parse: input is out of range");
  }
}

}  // namespace
}  // namespace tr
