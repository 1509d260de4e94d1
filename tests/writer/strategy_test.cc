/*
 * Checks clear_strategy_plan on a version-8 database file with one credit card and one bill that
 * pays it. The tests cover these behaviours: prune-sourced amount changes from the current month
 * onward are removed, a system "resume" row is added when an earlier prune amount would otherwise
 * still apply, and user rows remain. A second run leaves the same state. When nothing applies, the
 * database is byte-for-byte unchanged. A failure rolls everything back and leaves no transaction
 * open.
 */
#include "db-writer/strategy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db-writer/store_helpers.h"
#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/large_plan.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::month_from_now;
using test::text_rows;

// This is the month that the clear counts from, read once for all tests.
const std::string kM0 = current_month_text();

// Bill 20 pays card 9. Rows are "month|kind|value|one_month|source".
class StrategyClearTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::run_sql(db_,
                  "INSERT INTO accounts (id, name, type, current_balance, interest_rate, cc_payment_type) VALUES "
                  "(9, 'Visa', 'credit_card', -500, 0.2, 'minimum');"
                  "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, parent_account_id) "
                  "VALUES (20, 'Visa payment', 30, '2025-01-01', 9, 9);");
  }

  // The value is spliced in unquoted, so it must be numeric SQL text such as "120".
  void add_change(const std::string& month, const std::string& kind, const std::string& value,
                  const std::string& source, int one_month = 0) {
    test::run_sql(db_,
                  "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month, source) "
                  "VALUES ('bill', 20, '" +
                      month + "', '" + kind + "', " + value + ", " + std::to_string(one_month) + ", '" + source +
                      "')");
  }
  // NULL values are rendered as the word NULL, and the id tiebreak keeps the order stable within a
  // month.
  std::vector<std::string> changes() {
    return text_rows(db_,
                     "SELECT effective_month || '|' || kind || '|' || coalesce(value, 'NULL') || '|' || one_month "
                     "|| '|' || source FROM amount_changes WHERE item_type = 'bill' AND item_id = 20 "
                     "ORDER BY effective_month, one_month, id");
  }
  std::string strategy_rows() { return text_rows(db_, "SELECT count(*) || '' FROM strategy_config")[0]; }
  // INSERT OR REPLACE on id 1 keeps strategy_config at a single row however often it is called.
  void store_strategy() {
    test::run_sql(db_,
                  "INSERT OR REPLACE INTO strategy_config (id, attack_order, applied_at) VALUES (1, '[9]', "
                  "'2025-01-01')");
  }

  test::TempDir dir_;
  // This is declared after dir_ so that the directory exists before the file is opened.
  DbConnection db_ = test::open_v8_db(dir_.file("t.db"));
};

TEST_F(StrategyClearTest, RemovesTheStrategyFromThisMonthOnAndEndsAnEarlierStrategyAmount) {
  const std::string before = month_from_now(-2);
  const std::string later = month_from_now(3);
  add_change(before, "set", "120", "prune");
  add_change(kM0, "set", "150", "prune");
  add_change(later, "set", "200", "prune");
  add_change(later, "set", "75", "user", 1);
  store_strategy();

  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(clear_strategy_plan(db_).has_value()) << "run " << run;
    // The earlier prune amount of 120 stays. Its effect ends through the resume row at kM0, the
    // prune rows at kM0 and later are gone, and the later one-month user amount of 75 stays.
    EXPECT_EQ(changes(), (std::vector<std::string>{before + "|set|120.0|0|prune", kM0 + "|resume|NULL|0|system",
                                                   later + "|set|75.0|1|user"}))
        << "run " << run;
    EXPECT_EQ(strategy_rows(), "0");
  }
}

// The earlier amount comes from the user, so no resume row is added, and only the prune row at kM0
// is deleted.
TEST_F(StrategyClearTest, AUserAmountBeforeTheMonthIsLeftToGovern) {
  const std::string before = month_from_now(-1);
  add_change(before, "set", "60", "user");
  add_change(kM0, "set", "150", "prune");
  ASSERT_TRUE(clear_strategy_plan(db_).has_value());
  EXPECT_EQ(changes(), (std::vector<std::string>{before + "|set|60.0|0|user"}));
}

TEST_F(StrategyClearTest, NothingToClearSucceedsAndChangesNothing) {
  add_change(kM0, "set", "40", "user");
  const std::string snapshot = test::db_snapshot(db_);
  ASSERT_TRUE(clear_strategy_plan(db_).has_value());
  EXPECT_EQ(test::db_snapshot(db_), snapshot);
}

TEST_F(StrategyClearTest, AFailureRollsBackEverything) {
  add_change(kM0, "set", "150", "prune");
  store_strategy();
  const std::string snapshot = test::db_snapshot(db_);
  // The trigger makes the strategy_config delete abort after earlier steps of the clear may
  // already have run.
  test::run_sql(db_,
                "CREATE TRIGGER refuse_clear BEFORE DELETE ON strategy_config BEGIN SELECT RAISE(ABORT, 'no'); END");
  auto r = clear_strategy_plan(db_);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().text(), "sqlite: no");
  test::run_sql(db_, "DROP TRIGGER refuse_clear");
  // The trigger is dropped before the snapshot so that the comparison covers only table data.
  EXPECT_EQ(test::db_snapshot(db_), snapshot);
  EXPECT_FALSE(db_.in_transaction());
}

}  // namespace
}  // namespace tr
