/*
 * Tests load_inputs and load_inputs_from_connection, which read a plan database into
 * ProjectionInputs for a given date and an optional sandbox session. They cover a large generated
 * plan loaded field by field and the rows each sandbox session adds. They also check that the
 * first failure becomes the load's error and that no connection is left open afterwards. Finally,
 * a load made through a connection with an open transaction sees its uncommitted changes and does
 * not end the transaction.
 */
#include "db-loader/inputs.h"

#include <gtest/gtest.h>

#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using namespace std::chrono;

using test::ymd;

// The base provides db, an open connection to a fresh plan file, together with its path and
// temporary dir, which the tests below use.
class LoadInputs : public ::testing::Test, protected test::PlanDb {
};

// The counts are the ones build_large_plan writes. The 400 changes are summed over both the income
// and the bill change maps, which are keyed by item id.
TEST_F(LoadInputs, LargePlanLoadsEveryField) {
  test::build_large_plan(db);
  auto in = load_inputs(path, ymd(2025, 1, 1), std::nullopt);
  ASSERT_TRUE(in) << in.error().text();
  EXPECT_EQ(in->accounts.size(), 20u);
  EXPECT_EQ(in->scenarios.size(), 2u);
  EXPECT_EQ(in->baseline_scenario_id, 1);
  EXPECT_EQ(in->income_streams.size(), 30u);
  EXPECT_EQ(in->bills.size(), 150u);
  EXPECT_EQ(in->scenario_switches.size(), 1u);
  EXPECT_FALSE(in->monthly_overrides.empty());
  size_t changes = 0;
  for (const auto& [id, list] : in->income_changes) changes += list.size();
  for (const auto& [id, list] : in->bill_changes) changes += list.size();
  EXPECT_EQ(changes, 400u);
  EXPECT_EQ(in->completions.size(), 4u);
  EXPECT_EQ(in->one_time_income.size(), 2u);
  EXPECT_EQ(in->one_time_expenses.size(), 2u);
  ASSERT_EQ(in->transfers.size(), 3u);
  EXPECT_EQ(in->transfers[0].changes.size(), 2u);
  EXPECT_EQ(in->transfer_completion_totals, (std::map<int64_t, double>{{1, 200.0}}));
  EXPECT_EQ(in->default_account_id, std::optional<int64_t>(1));
  EXPECT_FALSE(in->month_spending.empty());

  // The same plan loads equal, and the month only moves the spending totals.
  auto again = load_inputs(path, ymd(2025, 1, 20), std::nullopt);
  ASSERT_TRUE(again);
  EXPECT_EQ(*in, *again);
  auto other = load_inputs(path, ymd(2025, 2, 1), std::nullopt);
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->month_spending.empty());
  other->month_spending = in->month_spending;
  EXPECT_EQ(*in, *other);
}

TEST_F(LoadInputs, SandboxRowsOnlyWhereTheSandboxIsAsked) {
  test::run_sql(db, R"(
    INSERT INTO sandbox_sessions (id, label) VALUES (3, 'What if'), (4, 'Other');
    INSERT INTO accounts (id, name, type, current_balance) VALUES (1, 'Checking', 'checking', 100), (2, 'Savings', 'savings', 0);
    INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, sandbox_session_id)
      VALUES (1, 1, 'Pay', 1000, 'monthly', '2025-01-01', NULL), (2, 1, 'Side', 50, 'monthly', '2025-01-01', 3);
    INSERT INTO bills (id, label, default_amount, frequency, start_month, sandbox_session_id)
      VALUES (1, 'Rent', 500, 'monthly', '2025-01-01', NULL), (2, 'Gym', 30, 'monthly', '2025-01-01', 3),
             (3, 'Boat', 90, 'monthly', '2025-01-01', 4);
    INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, sandbox_session_id)
      VALUES ('bill', 1, '2025-03-01', 'ends', NULL, 3), ('income', 1, '2025-02-01', 'set', 1100, 3);
    INSERT INTO scenario_switches (to_scenario_id, switch_month, sandbox_session_id) VALUES (1, '2026-01-01', 3);
    INSERT INTO one_time_income (label, amount, planned_month, sandbox_session_id) VALUES ('Gift', 10, '2025-02-01', 3);
    INSERT INTO one_time_expenses (label, amount, planned_month, sandbox_session_id) VALUES ('Trip', 10, '2025-02-01', 3);
    INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month, sandbox_session_id)
      VALUES (1, 'Save', 1, 2, 'monthly', 'fixed', 20, '2025-01-01', 3);
  )");
  // With no session, only rows whose sandbox_session_id is NULL are loaded: one income stream, one
  // bill and none of the other session-3 rows. Session 4's Boat appears in neither load.
  auto live = load_inputs(path, ymd(2025, 1, 1), std::nullopt);
  ASSERT_TRUE(live) << live.error().text();
  EXPECT_EQ(live->income_streams.size(), 1u);
  EXPECT_EQ(live->bills.size(), 1u);
  EXPECT_TRUE(live->income_changes.empty());
  EXPECT_TRUE(live->bill_changes.empty());
  EXPECT_TRUE(live->scenario_switches.empty());
  EXPECT_TRUE(live->one_time_income.empty());
  EXPECT_TRUE(live->one_time_expenses.empty());
  EXPECT_TRUE(live->transfers.empty());

  // Session 3 adds its own rows on top of the live ones. Its Gym bill comes after Rent, and its
  // "ends" change is attached to the live bill 1.
  auto sandbox = load_inputs(path, ymd(2025, 1, 1), 3);
  ASSERT_TRUE(sandbox) << sandbox.error().text();
  EXPECT_EQ(sandbox->income_streams.size(), 2u);
  ASSERT_EQ(sandbox->bills.size(), 2u);
  EXPECT_EQ(sandbox->bills[1].id, 2);
  EXPECT_EQ(sandbox->income_changes.size(), 1u);
  EXPECT_EQ(sandbox->bill_changes.at(1).front().kind, ChangeKind::ends);
  EXPECT_EQ(sandbox->scenario_switches.size(), 1u);
  EXPECT_EQ(sandbox->one_time_income.size(), 1u);
  EXPECT_EQ(sandbox->one_time_expenses.size(), 1u);
  EXPECT_EQ(sandbox->transfers.size(), 1u);
  // Accounts and scenarios are never a sandbox's.
  EXPECT_EQ(sandbox->accounts, live->accounts);
  EXPECT_EQ(sandbox->scenarios, live->scenarios);
}

TEST_F(LoadInputs, FirstFailureIsTheLoadsError) {
  struct Case {
    const char* name;
    const char* sql;
    const char* text;
  } cases[] = {
      // Income streams come after the baseline, so their bad month is never reached.
      {"no baseline",
       "UPDATE scenarios SET is_baseline = 0; INSERT INTO income_streams (scenario_id, label, amount, frequency, "
       "start_month) VALUES (1, 'Pay', 1, 'monthly', 'bad');",
       "no baseline scenario found (set is_baseline = 1 on one scenario)"},
      {"bad one-time month",
       "INSERT INTO one_time_income (label, amount, planned_month) VALUES ('Gift', 10, '2025-13-01');",
       "month parse: input is out of range"},
      {"set without value",
       "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value) VALUES ('bill', 7, "
       "'2025-02-01', 'set', NULL);",
       "month parse: bill 7 2025-02-01: change 'set' with value None"},
  };
  // Each case gets its own temporary database, and the inner scope closes the setup connection
  // before loading. Afterwards, opening the file read-write and taking an exclusive lock succeeds
  // only if the failed load released the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir d;
    std::string p = d.file("case.db");
    {
      auto conn = test::open_v8_db(p);
      test::run_sql(conn, c.sql);
    }
    auto in = load_inputs(p, ymd(2025, 1, 1), std::nullopt);
    ASSERT_FALSE(in);
    EXPECT_EQ(in.error().text(), c.text);
    // The failed load left nothing open: the file can be removed and replaced at once.
    auto rw = DbConnection::open(p, DbConnection::kReadWriteUri);
    ASSERT_TRUE(rw);
    EXPECT_TRUE(rw->execute_batch("BEGIN EXCLUSIVE; COMMIT;"));
  }

  // A path with no database behind it fails with an error of the Sqlite kind rather than a parse
  // error.
  auto missing = load_inputs(dir.file("none.db"), ymd(2025, 1, 1), std::nullopt);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), LoadError::Kind::Sqlite);
}

TEST_F(LoadInputs, SeesTheChangesOfAnOpenTransactionAndLeavesThemUncommitted) {
  test::run_sql(db, "INSERT INTO bills (id, label, default_amount, frequency, start_month) "
                    "VALUES (1, 'Rent', 500, 'monthly', '2025-01-01');");
  // The update and the insert run inside this transaction. Loading through the same connection
  // must see them, and it must leave the transaction open so the rollback can still undo them.
  auto tx = Transaction::begin(db);
  ASSERT_TRUE(tx);
  test::run_sql(db, "UPDATE bills SET default_amount = 650 WHERE id = 1; "
                    "INSERT INTO bills (id, label, default_amount, frequency, start_month) "
                    "VALUES (2, 'Phone', 40, 'monthly', '2025-01-01');");
  auto in = load_inputs_from_connection(db, ymd(2025, 1, 1), std::nullopt);
  ASSERT_TRUE(in) << in.error().text();
  ASSERT_EQ(in->bills.size(), 2u);
  EXPECT_EQ(in->bills[0].default_amount, 650.0);
  EXPECT_TRUE(db.in_transaction());
  // After the rollback, the same connection sees only the committed Rent row at 500.
  tx->rollback();
  auto after = load_inputs_from_connection(db, ymd(2025, 1, 1), std::nullopt);
  ASSERT_TRUE(after);
  ASSERT_EQ(after->bills.size(), 1u);
  EXPECT_EQ(after->bills[0].default_amount, 500.0);
}

}  // namespace
}  // namespace tr
