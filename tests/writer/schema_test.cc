/*
 * Checks that a version-eight database made by the test fixture holds exactly the expected tables
 * and triggers and stores user_version 8. The names_of helper lists the sqlite_master names of one
 * object type in sorted order, so each check compares against an alphabetical list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db-writer/schema.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

// Returns an empty list after recording a failure when the query fails, so the comparison below
// fails as a mismatch instead of stopping the test. gtest evaluates the streamed r.error() only
// when the expectation fails, that is only when r holds no value.
std::vector<std::string> names_of(const DbConnection& conn, const std::string& type) {
  auto r = conn.query_all("SELECT name FROM sqlite_master WHERE type = ?1 ORDER BY name", {type},
                          [](const Statement& s) { return s.get_text(0); });
  EXPECT_TRUE(r.has_value()) << r.error().text();
  return r ? *r : std::vector<std::string>{};
}

TEST(Schema, VersionEightHasItsTablesAndTriggers) {
  test::TempDir dir;
  auto conn = test::open_v8_db(dir.file("t.db"));
  // sqlite_sequence is listed because SQLite creates it itself once any table uses AUTOINCREMENT.
  EXPECT_EQ(names_of(conn, "table"),
            (std::vector<std::string>{
                "accounts", "amount_changes", "balance_history", "bill_amount_schedule", "bills",
                "cc_cycle_snapshots", "chart_configurations", "chart_series", "event_completions",
                "income_adjustments", "income_streams", "milestones", "monthly_overrides", "one_time_expenses",
                "one_time_income", "sandbox_sessions", "scenario_switches", "scenarios", "spending_entries",
                "sqlite_sequence", "strategy_config", "transfer_changes", "transfers", "user_settings"}));
  EXPECT_EQ(names_of(conn, "trigger"),
            (std::vector<std::string>{"trg_ac_bill_deleted", "trg_ac_income_deleted", "trg_accounts_updated",
                                      "trg_bills_updated", "trg_chart_configurations_updated",
                                      "trg_monthly_overrides_updated", "trg_sandbox_sessions_updated",
                                      "trg_scenarios_updated", "trg_transfers_updated",
                                      "trg_user_settings_updated"}));
  auto v = conn.query_row("PRAGMA user_version", {}, [](const Statement& s) { return s.get_i64(0); });
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, 8);
}

}  // namespace
}  // namespace tr
