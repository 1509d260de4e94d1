/*
 * Tests the editor's delete operations against one shared plan of bills, income streams, scenarios
 * and their dependent rows. A removal must take its dependants, set nullable references to NULL
 * and keep completion history. It must delete exactly the named row, refuse unknown ids without
 * changing anything, and leave no transaction open, even when SQLite itself fails. The fixture
 * seeds a fresh temporary database in SetUp, while the table-driven test builds its own database
 * per case so one deletion cannot leak into the next.
 */
#include "db-writer/editor/removals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/fixture_db.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::db_snapshot;
using test::text_rows;

// A live bill 1 and a sandbox bill 2 with their dependants, an income stream with its own, and a
// second scenario with switches into and out of it.
constexpr const char* kRemovalsPlan =
    "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Visa', 'credit_card');"
    "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');"
    "INSERT INTO bills (id, label, default_amount, start_month) VALUES (1, 'Rent', 1200, '2025-01-01');"
    "INSERT INTO bills (id, label, default_amount, start_month, sandbox_session_id) "
    "VALUES (2, 'Gym', 40, '2025-01-01', 1);"
    "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (1, 7, 900), (2, 7, 50);"
    "INSERT INTO spending_entries (id, bill_id, month, amount) VALUES (10, 1, '2025-03-01', 20), "
    "(11, 2, '2025-03-01', 5);"
    "INSERT INTO bill_amount_schedule (bill_id, effective_month, amount) VALUES (1, '2025-06-01', 1300);"
    "INSERT INTO cc_cycle_snapshots (account_id, cycle_closing_date, sealed_balance, bill_id) "
    "VALUES (2, '2025-02-15', 100, 1);"
    "INSERT INTO scenarios (id, name, is_baseline) VALUES (2, 'New job', 0);"
    "INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES "
    "(1, 1, 'Salary', 3000, '2025-01-01'), (2, 2, 'New salary', 4000, '2025-01-01');"
    "INSERT INTO income_adjustments (income_stream_id, effective_month, new_amount) VALUES (1, '2025-06-01', 3100);"
    "INSERT INTO one_time_income (id, label, amount, planned_month, income_stream_id) VALUES "
    "(1, 'Bonus', 500, '2025-12-01', 1), (2, 'Gift', 100, '2025-05-01', NULL);"
    "INSERT INTO one_time_expenses (id, label, amount, planned_month) VALUES (1, 'Car', 900, '2025-04-01');"
    "INSERT INTO amount_changes (id, item_type, item_id, effective_month, kind, value) VALUES "
    "(1, 'bill', 1, '2025-05-01', 'set', 1250), (2, 'income', 1, '2025-05-01', 'set', 3050);"
    "INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES "
    "('bill', 1, '2025-03-01', 0), ('income', 1, '2025-03-01', 0);"
    "INSERT INTO scenario_switches (id, from_scenario_id, to_scenario_id, switch_month) VALUES "
    "(1, 1, 2, '2026-01-01'), (2, 2, 1, '2027-01-01');";

// Each test gets a new temporary database seeded with kRemovalsPlan, and rows() runs text_rows on
// that connection.
class RemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = test::open_v8_db(dir_.file("t.db"));
    ASSERT_TRUE(db_.execute_batch(kRemovalsPlan));
  }
  std::vector<std::string> rows(const std::string& sql) { return text_rows(db_, sql); }

  test::TempDir dir_;
  DbConnection db_;
};

TEST_F(RemovalTest, RemoveBillTakesItsDependantsAndKeepsItsCompletions) {
  ASSERT_TRUE(remove_bill(db_, 1));
  EXPECT_EQ(rows("SELECT label FROM bills"), std::vector<std::string>{"Gym"});
  // Bill 2's month 7 override remains, while bill 1's went with it.
  EXPECT_EQ(rows("SELECT bill_id || '' FROM monthly_overrides"), std::vector<std::string>{"2"});
  EXPECT_EQ(rows("SELECT id || '' FROM spending_entries"), std::vector<std::string>{"11"});
  EXPECT_TRUE(rows("SELECT id FROM bill_amount_schedule").empty());
  // Amount changes are matched by item type as well as id, so income change 2, which also names
  // item 1, survives.
  EXPECT_EQ(rows("SELECT item_type FROM amount_changes"), std::vector<std::string>{"income"});
  // The card snapshot that pointed at bill 1 is kept, with its bill_id set to NULL as quote()
  // shows.
  EXPECT_EQ(rows("SELECT quote(bill_id) FROM cc_cycle_snapshots"), std::vector<std::string>{"NULL"});
  // Both completions survive, including bill 1's.
  EXPECT_EQ(rows("SELECT event_type FROM event_completions ORDER BY id"), (std::vector<std::string>{"bill", "income"}));
  // A sandbox bill is found like a live one.
  ASSERT_TRUE(remove_bill(db_, 2));
  EXPECT_TRUE(rows("SELECT id FROM bills").empty());
}

TEST_F(RemovalTest, RemoveIncomeStreamAndScenarioTakeTheirDependants) {
  ASSERT_TRUE(remove_income_stream(db_, 1));
  EXPECT_EQ(rows("SELECT label FROM income_streams"), std::vector<std::string>{"New salary"});
  EXPECT_TRUE(rows("SELECT id FROM income_adjustments").empty());
  // The bonus tied to stream 1 goes with it, and the gift with no stream stays.
  EXPECT_EQ(rows("SELECT label FROM one_time_income"), std::vector<std::string>{"Gift"});
  EXPECT_EQ(rows("SELECT item_type FROM amount_changes"), std::vector<std::string>{"bill"});
  // Both completions remain, including income 1's.
  EXPECT_EQ(rows("SELECT count(*) || '' FROM event_completions"), std::vector<std::string>{"2"});

  // Removing scenario 2 takes its stream, New salary, with it.
  ASSERT_TRUE(remove_scenario(db_, 2));
  // Only the baseline scenario 1 is left.
  EXPECT_EQ(rows("SELECT name FROM scenarios"), std::vector<std::string>{"Current"});
  EXPECT_TRUE(rows("SELECT id FROM income_streams").empty());
  // The switch into it is gone; the switch out of it now starts from any scenario.
  EXPECT_EQ(rows("SELECT id || '|' || quote(from_scenario_id) FROM scenario_switches"),
            std::vector<std::string>{"2|NULL"});
}

TEST_F(RemovalTest, RemovesExactlyTheNamedRow) {
  struct Case {
    const char* name;
    std::function<WriteResult<void>(const DbConnection&)> op;
    std::string count_sql;
    std::string left;
  };
  // Each count is what remains of the seeded rows. For example, amount_changes drops from two to
  // one because remove_income_adjustment deletes the income change, id 2, from that table.
  const std::vector<Case> cases = {
      {"spending entry", [](auto& c) { return remove_spending_entry(c, 1, 10); },
       "SELECT count(*) || '' FROM spending_entries", "1"},
      {"bill override", [](auto& c) { return remove_bill_override(c, 1, 7); },
       "SELECT count(*) || '' FROM monthly_overrides", "1"},
      {"income adjustment", [](auto& c) { return remove_income_adjustment(c, 2); },
       "SELECT count(*) || '' FROM amount_changes", "1"},
      {"one-time income", [](auto& c) { return remove_one_time_income(c, 2); },
       "SELECT count(*) || '' FROM one_time_income", "1"},
      {"one-time expense", [](auto& c) { return remove_one_time_expense(c, 1); },
       "SELECT count(*) || '' FROM one_time_expenses", "0"},
      {"scenario switch", [](auto& c) { return remove_scenario_switch(c, 1); },
       "SELECT count(*) || '' FROM scenario_switches", "1"},
  };
  for (const Case& c : cases) {
    // A fresh database per case, because db_ would carry earlier deletions into later cases.
    test::TempDir dir;
    DbConnection db = test::open_v8_db(dir.file("t.db"));
    ASSERT_TRUE(db.execute_batch(kRemovalsPlan));
    auto r = c.op(db);
    ASSERT_TRUE(r) << c.name << ": " << r.error().text();
    EXPECT_EQ(text_rows(db, c.count_sql), std::vector<std::string>{c.left}) << c.name;
    // Each operation must commit or roll back before it returns.
    EXPECT_FALSE(db.in_transaction()) << c.name;
  }
}

TEST_F(RemovalTest, RefusalsChangeNothing) {
  struct Case {
    std::function<WriteResult<void>(const DbConnection&)> op;
    std::string error;  // empty: succeeds without deleting anything
  };
  // Unknown ids are refused with a not-found message naming the table, and the baseline scenario
  // is refused with its own message.
  const std::vector<Case> cases = {
      {[](auto& c) { return remove_bill(c, 99); }, "invalid: bill 99 not found"},
      {[](auto& c) { return remove_income_stream(c, 98); }, "invalid: income_stream 98 not found"},
      // The id of a bill change is not an income adjustment, though the row exists.
      {[](auto& c) { return remove_income_adjustment(c, 1); }, "invalid: income_adjustment 1 not found"},
      {[](auto& c) { return remove_one_time_income(c, 7); }, "invalid: one_time_income 7 not found"},
      {[](auto& c) { return remove_one_time_expense(c, 7); }, "invalid: one_time_expenses 7 not found"},
      {[](auto& c) { return remove_scenario(c, 9); }, "invalid: scenario 9 not found"},
      {[](auto& c) { return remove_scenario(c, 1); },
       "invalid: Cannot delete the baseline scenario. Set another as baseline first."},
      {[](auto& c) { return remove_scenario_switch(c, 9); }, "invalid: scenario_switch 9 not found"},
      // Another bill's entry or override, or a missing one, is no error and deletes nothing.
      {[](auto& c) { return remove_spending_entry(c, 1, 11); }, ""},
      {[](auto& c) { return remove_spending_entry(c, 1, 99); }, ""},
      {[](auto& c) { return remove_bill_override(c, 1, 8); }, ""},
      {[](auto& c) { return remove_bill_override(c, 3, 7); }, ""},
  };
  // One snapshot is taken before all cases. Since no case may change anything, every later
  // snapshot must still equal it.
  const std::string before = db_snapshot(db_);
  for (const Case& c : cases) {
    auto r = c.op(db_);
    if (c.error.empty()) {
      // The error is streamed only when the expectation fails, that is, when r holds one.
      EXPECT_TRUE(r) << r.error().text();
    } else {
      ASSERT_FALSE(r) << c.error;
      EXPECT_EQ(r.error().text(), c.error);
    }
    EXPECT_FALSE(db_.in_transaction()) << c.error;
    EXPECT_EQ(db_snapshot(db_), before) << c.error;
  }
}

TEST_F(RemovalTest, ASqliteFailureRollsBack) {
  // A trigger that fails the delete: the failure is SQLite's and the bill stays.
  ASSERT_TRUE(
      db_.execute_batch("CREATE TRIGGER no_delete BEFORE DELETE ON bills "
                        "BEGIN SELECT RAISE(ABORT, 'kept'); END;"));
  // The trigger aborts the delete inside remove_bill's transaction.
  auto r = remove_bill(db_, 1);
  ASSERT_FALSE(r);
  // SQLite's RAISE message comes back prefixed with "sqlite: ".
  EXPECT_EQ(r.error().text(), "sqlite: kept");
  EXPECT_FALSE(db_.in_transaction());
  // After the rollback both seeded bills remain.
  EXPECT_EQ(rows("SELECT count(*) || '' FROM bills"), std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace tr
