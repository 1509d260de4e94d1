/*
 * Checks the version-eight schema made by the test fixture: its tables, indexes, triggers and seed
 * rows, the CHECK, UNIQUE and foreign-key rules that refuse bad rows, what deleting a parent row
 * does to the rows that name it, and the triggers that stamp updated_at. Small helpers run SQL and
 * record a failure instead of stopping the test. structure_of renders a database's whole structure
 * as text, so a database from first-run creation can be compared with one built from the schema
 * texts, and the last test calls those text builders directly. Most tests use SchemaTest, which
 * opens a fresh fixture database in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "db-writer/store/schema.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

// Collects the first column of every row as text; on failure it records the error and returns an
// empty list, so the comparison that follows fails as a mismatch.
std::vector<std::string> texts(const DbConnection& conn, const std::string& sql, std::vector<SqlParam> params = {}) {
  auto r = conn.query_all(sql, params, [](const Statement& s) { return s.get_text(0); });
  EXPECT_TRUE(r.has_value()) << sql << ": " << r.error().text();
  return r ? *r : std::vector<std::string>{};
}

// Reads one integer from the first row; -1 after a recorded failure.
int64_t count(const DbConnection& conn, const std::string& sql) {
  auto r = conn.query_row(sql, {}, [](const Statement& s) { return s.get_i64(0); });
  EXPECT_TRUE(r.has_value()) << sql << ": " << r.error().text();
  return r ? *r : -1;
}

// A failed ASSERT_TRUE returns only from this helper, not from the calling test, so the caller
// goes on after a failed setup with the failure already recorded.
void exec(const DbConnection& conn, const std::string& sql) {
  auto r = conn.execute_batch(sql);
  ASSERT_TRUE(r.has_value()) << sql << ": " << r.error().text();
}

class SchemaTest : public ::testing::Test {
 protected:
  // Declared before conn because members are initialised in declaration order and conn's path
  // comes from dir; destruction runs in reverse, so the connection closes before the folder is
  // removed.
  test::TempDir dir;
  DbConnection conn = test::open_v8_db(dir.file("plan.db"));
};

TEST_F(SchemaTest, VersionEightHasItsTablesIndexesAndTriggers) {
  EXPECT_EQ(texts(conn, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            (std::vector<std::string>{
                "accounts", "amount_changes", "balance_history", "bill_amount_schedule", "bills",
                "cc_cycle_snapshots", "chart_configurations", "chart_series", "event_completions",
                "income_adjustments", "income_streams", "milestones", "monthly_overrides", "one_time_expenses",
                "one_time_income", "sandbox_sessions", "scenario_switches", "scenarios", "spending_entries",
                "sqlite_sequence", "strategy_config", "transfer_changes", "transfers", "user_settings"}));
  EXPECT_EQ(texts(conn, "SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"),
            (std::vector<std::string>{"trg_ac_bill_deleted", "trg_ac_income_deleted", "trg_accounts_updated",
                                      "trg_bills_updated", "trg_chart_configurations_updated",
                                      "trg_monthly_overrides_updated", "trg_sandbox_sessions_updated",
                                      "trg_scenarios_updated", "trg_transfers_updated",
                                      "trg_user_settings_updated"}));
  // Automatic indexes are left out, since SQLite names them itself after their table.
  EXPECT_EQ(texts(conn,
                  "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_autoindex%' "
                  "ORDER BY name"),
            (std::vector<std::string>{
                "idx_ac_live", "idx_ac_sandbox", "idx_balance_history_account_date", "idx_bas_live",
                "idx_bas_sandbox", "idx_bill_amount_schedule_bill", "idx_bills_active", "idx_bills_category",
                "idx_chart_series_chart", "idx_event_completions_lookup", "idx_event_completions_month",
                "idx_income_adjustments_stream", "idx_income_streams_scenario", "idx_milestones_month",
                "idx_milestones_sandbox", "idx_one_time_expenses_month", "idx_one_time_income_month",
                "idx_scenario_switches_month", "idx_spending_entries_bill_month", "idx_tc_live", "idx_tc_sandbox",
                "idx_transfers_from", "idx_transfers_to"}));
  EXPECT_EQ(count(conn, "PRAGMA user_version"), 8);
  // The amount column on event_completions is checked on its own, since the table list alone does
  // not show it.
  EXPECT_EQ(count(conn, "SELECT count(*) FROM pragma_table_info('event_completions') WHERE name = 'amount'"), 1);
}

TEST_F(SchemaTest, NewDatabaseHoldsTheSeedRows) {
  // The seed scenario with id 1 is the baseline one.
  EXPECT_EQ(texts(conn, "SELECT id || '|' || name || '|' || description || '|' || is_baseline FROM scenarios"),
            std::vector<std::string>{"1|Current|My current income and employment|1"});
  EXPECT_EQ(texts(conn,
                  "SELECT id || '|' || chart_type || '|' || ifnull(date_range_months, 'NULL') || '|' || is_default "
                  "|| '|' || label FROM chart_configurations"),
            std::vector<std::string>{"1|line|NULL|1|Net worth overview"});
  EXPECT_EQ(texts(conn,
                  "SELECT chart_id || '|' || series_type || '|' || ifnull(source_id, 'NULL') || '|' || "
                  "label_override || '|' || sort_order FROM chart_series"),
            std::vector<std::string>{"1|net_worth|NULL|Net worth|1"});
  // Settings start with no birth year and no default account.
  EXPECT_EQ(count(conn, "SELECT count(*) FROM user_settings WHERE birth_year IS NULL AND default_account_id IS NULL"),
            1);
  // The end year is the UTC year at creation plus 40, whatever the local date says.
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // gmtime_r counts years from 1900, so tm_year 124 means 2024 and the expected end year would
  // then be 2064.
  EXPECT_EQ(count(conn, "SELECT projection_end_year FROM user_settings"), utc.tm_year + 1900 + 40);
  // Apart from the seed rows, each of these tables starts empty.
  for (const char* empty : {"accounts", "bills", "income_streams", "transfers", "event_completions",
                            "amount_changes", "strategy_config", "sandbox_sessions", "milestones"}) {
    EXPECT_EQ(count(conn, std::string("SELECT count(*) FROM ") + empty), 0) << empty;
  }
}

// Rows every constraint case below can lean on.
constexpr const char* kPlanRows =
    "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Savings', 'savings');\n"
    "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'A'), (2, 'B');\n"
    "INSERT INTO bills (id, label, default_amount, start_month) VALUES (1, 'Rent', 1200, '2024-01-01');\n"
    "INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES (1, 1, 'Pay', 3000, "
    "'2024-01-01');\n"
    "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month) "
    "VALUES (1, 'Save', 1, 2, 'monthly', 'fixed', 100, '2024-01-01');\n"
    "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (1, 3, 90);\n"
    "INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES ('bill', 1, '2024-01-01', 0);\n"
    "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value) VALUES ('bill', 1, "
    "'2024-02-01', 'set', 50);\n"
    "INSERT INTO strategy_config (id, attack_order, applied_at) VALUES (1, '[]', '2024-01-01');\n";

// One insert and whether the schema should take it; a refusal must carry SQLITE_CONSTRAINT as its
// primary code.
struct RowCase {
  const char* name;
  const char* sql;
  bool accepted;
};

TEST_F(SchemaTest, ConstraintsRefuseWhatTheSchemaForbids) {
  // The plan rows give fixed ids for the cases to name: accounts 1 and 2, sandboxes 1 and 2, bill,
  // income stream and transfer 1, and scenario 1 from the seed. They also add the rows the
  // duplicate cases clash with: a month-3 override, a January completion with occurrence 0, a live
  // February 'set' change for bill 1, and strategy row 1.
  exec(conn, kPlanRows);
  // Cases run in order on one connection and accepted rows stay, so some depend on earlier ones:
  // the change accepted for sandbox 2 makes "same sandbox twice" a duplicate, and the accepted
  // one-month pause makes "second live pause" one.
  const std::vector<RowCase> cases = {
      // Bills: no weekly, twice-a-month or when-planned; an anchor exactly for every_2_weeks.
      {"bill weekly", "INSERT INTO bills (label, default_amount, frequency, start_month, pay_anchor_date) "
                      "VALUES ('x', 1, 'weekly', '2024-01-01', '2024-01-05')", false},
      {"bill twice a month", "INSERT INTO bills (label, default_amount, frequency, start_month) "
                             "VALUES ('x', 1, 'twice_a_month', '2024-01-01')", false},
      {"bill when planned", "INSERT INTO bills (label, default_amount, frequency, start_month) "
                            "VALUES ('x', 1, 'when_planned', '2024-01-01')", false},
      {"bill two-weekly without anchor", "INSERT INTO bills (label, default_amount, frequency, start_month) "
                                         "VALUES ('x', 1, 'every_2_weeks', '2024-01-01')", false},
      {"bill monthly with anchor", "INSERT INTO bills (label, default_amount, frequency, start_month, "
                                   "pay_anchor_date) VALUES ('x', 1, 'monthly', '2024-01-01', '2024-01-05')", false},
      {"bill two-weekly with anchor", "INSERT INTO bills (label, default_amount, frequency, start_month, "
                                      "pay_anchor_date) VALUES ('x', 1, 'every_2_weeks', '2024-01-01', '2024-01-05')",
       true},
      {"bill paying a missing account", "INSERT INTO bills (label, default_amount, start_month, pay_from_account_id) "
                                        "VALUES ('x', 1, '2024-01-01', 99)", false},
      // Income streams.
      {"income weekly without anchor", "INSERT INTO income_streams (scenario_id, label, amount, frequency, "
                                       "start_month) VALUES (1, 'x', 1, 'weekly', '2024-01-01')", false},
      {"income two-weekly without anchor", "INSERT INTO income_streams (scenario_id, label, amount, frequency, "
                                           "start_month) VALUES (1, 'x', 1, 'every_2_weeks', '2024-01-01')", false},
      {"income monthly with anchor", "INSERT INTO income_streams (scenario_id, label, amount, frequency, "
                                     "start_month, pay_anchor_date) VALUES (1, 'x', 1, 'monthly', '2024-01-01', "
                                     "'2024-01-05')", false},
      {"income weekly with anchor", "INSERT INTO income_streams (scenario_id, label, amount, frequency, "
                                    "start_month, pay_anchor_date) VALUES (1, 'x', 1, 'weekly', '2024-01-01', "
                                    "'2024-01-05')", true},
      {"income twice a month", "INSERT INTO income_streams (scenario_id, label, amount, frequency, start_month) "
                               "VALUES (1, 'x', 1, 'twice_a_month', '2024-01-01')", true},
      {"income when planned", "INSERT INTO income_streams (scenario_id, label, amount, frequency, start_month) "
                              "VALUES (1, 'x', 1, 'when_planned', '2024-01-01')", true},
      {"income biweekly", "INSERT INTO income_streams (scenario_id, label, amount, frequency, start_month) "
                          "VALUES (1, 'x', 1, 'biweekly', '2024-01-01')", false},
      // Seasonal amounts.
      {"month number 0", "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (1, 0, 1)", false},
      {"month number 13", "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (1, 13, 1)", false},
      {"month number twice", "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (1, 3, 1)", false},
      {"month number 12", "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (1, 12, 1)", true},
      // Completions.
      {"occurrence 6", "INSERT INTO event_completions (event_type, event_id, month, occurrence) "
                       "VALUES ('bill', 1, '2024-02-01', 6)", false},
      {"completion twice", "INSERT INTO event_completions (event_type, event_id, month, occurrence) "
                           "VALUES ('bill', 1, '2024-01-01', 0)", false},
      {"old one-time transfer completion", "INSERT INTO event_completions (event_type, event_id, month) "
                                           "VALUES ('one_time_transfer', 1, '2024-01-01')", false},
      {"transfer completion with amount", "INSERT INTO event_completions (event_type, event_id, month, occurrence, "
                                          "amount) VALUES ('transfer', 1, '2024-01-01', 5, 100)", true},
      // Amount changes.
      {"second live change", "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value) "
                             "VALUES ('bill', 1, '2024-02-01', 'set', 60)", false},
      {"same change in a sandbox", "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, "
                                   "sandbox_session_id) VALUES ('bill', 1, '2024-02-01', 'set', 60, 1)", true},
      {"same change in another sandbox", "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, "
                                         "value, sandbox_session_id) VALUES ('bill', 1, '2024-02-01', 'set', 60, 2)",
       true},
      {"same sandbox twice", "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, "
                             "sandbox_session_id) VALUES ('bill', 1, '2024-02-01', 'set', 70, 2)", false},
      {"one-month change beside a running one", "INSERT INTO amount_changes (item_type, item_id, effective_month, "
                                                "kind, value, one_month) VALUES ('bill', 1, '2024-02-01', 'set', 70, 1)",
       true},
      {"unknown change kind", "INSERT INTO amount_changes (item_type, item_id, effective_month, kind) "
                              "VALUES ('bill', 1, '2024-05-01', 'double')", false},
      {"unknown item type", "INSERT INTO amount_changes (item_type, item_id, effective_month, kind) "
                            "VALUES ('transfer', 1, '2024-05-01', 'ends')", false},
      // Transfers.
      {"transfer to itself", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, "
                             "amount, start_month) VALUES ('x', 1, 1, 'monthly', 'fixed', 10, '2024-01-01')", false},
      {"fixed without amount", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, "
                               "amount_mode, start_month) VALUES ('x', 1, 2, 'monthly', 'fixed', '2024-01-01')", false},
      {"above with amount", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, "
                            "amount, keep_at_least, start_month) VALUES ('x', 1, 2, 'monthly', 'above', 10, 0, "
                            "'2024-01-01')", false},
      {"above made once", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, "
                          "keep_at_least, start_month, end_month) VALUES ('x', 1, 2, 'once', 'above', 0, "
                          "'2024-01-01', '2024-01-01')", false},
      {"above without keep", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, "
                             "start_month) VALUES ('x', 1, 2, 'monthly', 'above', '2024-01-01')", false},
      {"above with keep", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, "
                          "keep_at_least, start_month) VALUES ('x', 1, 2, 'monthly', 'above', 500, '2024-01-01')",
       true},
      {"once ending later", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, "
                            "amount, start_month, end_month) VALUES ('x', 1, 2, 'once', 'fixed', 10, '2024-01-01', "
                            "'2024-02-01')", false},
      {"once in its month", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, "
                            "amount, start_month, end_month) VALUES ('x', 1, 2, 'once', 'fixed', 10, '2024-01-01', "
                            "'2024-01-01')", true},
      {"amount 0", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, amount, "
                   "start_month) VALUES ('x', 1, 2, 'monthly', 'fixed', 0, '2024-01-01')", false},
      {"negative keep", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, "
                        "keep_at_least, start_month) VALUES ('x', 1, 2, 'monthly', 'above', -1, '2024-01-01')", false},
      {"end before start", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, "
                           "amount, start_month, end_month) VALUES ('x', 1, 2, 'monthly', 'fixed', 10, '2024-03-01', "
                           "'2024-02-01')", false},
      {"stop after 0", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, "
                       "amount, start_month, stop_after_total) VALUES ('x', 1, 2, 'monthly', 'fixed', 10, "
                       "'2024-01-01', 0)", false},
      {"stop after on a once", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, "
                               "amount_mode, amount, start_month, end_month, stop_after_total) VALUES ('x', 1, 2, "
                               "'once', 'fixed', 10, '2024-01-01', '2024-01-01', 50)", false},
      {"negative moved before", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, "
                                "amount_mode, amount, start_month, moved_before) VALUES ('x', 1, 2, 'monthly', "
                                "'fixed', 10, '2024-01-01', -1)", false},
      {"transfer from a missing account", "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, "
                                          "amount_mode, amount, start_month) VALUES ('x', 99, 2, 'monthly', 'fixed', "
                                          "10, '2024-01-01')", false},
      // Transfer changes.
      {"pause for good", "INSERT INTO transfer_changes (transfer_id, effective_month, kind, one_month) "
                         "VALUES (1, '2024-02-01', 'pause', 0)", false},
      {"end for one month", "INSERT INTO transfer_changes (transfer_id, effective_month, kind, one_month) "
                            "VALUES (1, '2024-02-01', 'ends', 1)", false},
      {"amount without value", "INSERT INTO transfer_changes (transfer_id, effective_month, kind) "
                               "VALUES (1, '2024-02-01', 'amount')", false},
      {"keep without value", "INSERT INTO transfer_changes (transfer_id, effective_month, kind) "
                             "VALUES (1, '2024-02-01', 'keep')", false},
      {"pause with value", "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, one_month) "
                           "VALUES (1, '2024-02-01', 'pause', 5, 1)", false},
      {"end with value", "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value) "
                         "VALUES (1, '2024-02-01', 'ends', 5)", false},
      {"negative value", "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value) "
                         "VALUES (1, '2024-02-01', 'amount', -5)", false},
      {"one month 2", "INSERT INTO transfer_changes (transfer_id, effective_month, kind, value, one_month) "
                      "VALUES (1, '2024-02-01', 'amount', 5, 2)", false},
      {"pause for one month", "INSERT INTO transfer_changes (transfer_id, effective_month, kind, one_month) "
                              "VALUES (1, '2024-02-01', 'pause', 1)", true},
      {"second live pause", "INSERT INTO transfer_changes (transfer_id, effective_month, kind, one_month) "
                            "VALUES (1, '2024-02-01', 'pause', 1)", false},
      // Strategy, accounts, charts.
      {"strategy id 2", "INSERT INTO strategy_config (id, attack_order, applied_at) VALUES (2, '[]', 'x')", false},
      {"second strategy row", "INSERT INTO strategy_config (attack_order, applied_at) VALUES ('[]', 'x')", false},
      {"account type loan", "INSERT INTO accounts (name, type) VALUES ('x', 'loan')", false},
      {"card payment type", "INSERT INTO accounts (name, cc_payment_type) VALUES ('x', 'half')", false},
      {"line of credit", "INSERT INTO accounts (name, type, loc_payment_type) VALUES ('x', 'line_of_credit', "
                         "'interest_only')", true},
      {"chart type pie", "INSERT INTO chart_configurations (label, chart_type) VALUES ('x', 'pie')", false},
      {"series type", "INSERT INTO chart_series (chart_id, series_type) VALUES (1, 'savings_rate')", false},
  };
  // Ranges the cases pin down: month_number 3 and 12 are taken while 0 and 13 are refused,
  // occurrence 5 is taken while 6 is refused, and one_month 2 is refused. A live change and a
  // one-month change may share the same item, month and kind.
  for (const auto& c : cases) {
    // Each case runs as one statement through execute, so a refusal leaves earlier rows as they
    // were.
    auto r = conn.execute(c.sql);
    if (c.accepted) {
      EXPECT_TRUE(r.has_value()) << c.name << ": " << r.error().text();
    } else {
      // ASSERT stops at a bad row that was wrongly accepted, so later cases do not run against the
      // extra row it left.
      ASSERT_FALSE(r.has_value()) << c.name;
      // CHECK, UNIQUE, NOT NULL and foreign-key failures all share this primary code, so the
      // case's name tells which rule is meant.
      EXPECT_EQ(r.error().code(), SQLITE_CONSTRAINT) << c.name << ": " << r.error().text();
    }
  }
}

TEST(SchemaTrigger, DeletingABillDeletesItsAmountChangesWithForeignKeysOff) {
  test::TempDir dir;
  test::make_v8_db(dir.file("plan.db"));
  // Opened without the fixture helper; the assertion below shows foreign-key enforcement is off on
  // this connection.
  auto conn = DbConnection::open(dir.file("plan.db"), DbConnection::kReadWriteUri);
  ASSERT_TRUE(conn);
  ASSERT_EQ(count(*conn, "PRAGMA foreign_keys"), 0);
  // Both of bill 1's changes, the live one and the sandbox one, must go with it, while bill 2's
  // and the income stream's stay.
  exec(*conn,
       "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'A');"
       "INSERT INTO bills (id, label, default_amount, start_month) VALUES (1, 'Rent', 1, '2024-01-01'),"
       " (2, 'Gym', 1, '2024-01-01');"
       "INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES (1, 1, 'Pay', 1, '2024-01-01');"
       "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, sandbox_session_id) VALUES"
       " ('bill', 1, '2024-02-01', 'set', 5, NULL), ('bill', 1, '2024-02-01', 'set', 6, 1),"
       " ('bill', 2, '2024-02-01', 'set', 7, NULL), ('income', 1, '2024-02-01', 'set', 8, NULL);"
       "DELETE FROM bills WHERE id = 1;");
  // With enforcement off, the removal of bill 1's changes can only come from a trigger on the bill
  // deletion.
  EXPECT_EQ(texts(*conn, "SELECT item_type || item_id FROM amount_changes ORDER BY id"),
            (std::vector<std::string>{"bill2", "income1"}));
  // Deleting the income stream removes its 'income' change in the same way, leaving only bill 2's.
  exec(*conn, "DELETE FROM income_streams WHERE id = 1;");
  EXPECT_EQ(texts(*conn, "SELECT item_type || item_id FROM amount_changes ORDER BY id"),
            (std::vector<std::string>{"bill2"}));
}

// What deleting one row leaves behind, with enforcement on.
struct DeleteCase {
  const char* name;
  const char* setup;
  // One statement run through execute; it must succeed, so a foreign-key refusal fails the case.
  const char* deletion;
  std::vector<std::pair<const char*, int64_t>> counts;  // query → expected count afterwards
};

// In the bill and transfer cases the overrides, spending entries, schedule rows and transfer
// changes go with their parent, a snapshot's bill_id is cleared, and the event_completions row
// stays, as its count of 1 shows.
TEST_F(SchemaTest, DeletionsFollowTheDeclaredActions) {
  // In the account case, references from another account, the settings, an income deposit and a
  // bill's payer become NULL, while history, snapshots and bill 2, owned through
  // parent_account_id, are deleted. Bill 2 also names the account as pay_to_account_id, which on
  // its own blocks a deletion (see the next test), yet the cascade removes the bill in the same
  // statement.
  const std::vector<DeleteCase> cases = {
      {"account",
       "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Card', 'credit_card');"
       "UPDATE accounts SET cc_payment_account_id = 1 WHERE id = 2;"
       "UPDATE user_settings SET default_account_id = 1;"
       "INSERT INTO balance_history (account_id, balance) VALUES (1, 10);"
       "INSERT INTO cc_cycle_snapshots (account_id, cycle_closing_date, sealed_balance) VALUES (1, '2024-01-15', 5);"
       "INSERT INTO income_streams (scenario_id, label, amount, start_month, deposit_account_id) "
       "VALUES (1, 'Pay', 1, '2024-01-01', 1);"
       "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id) "
       "VALUES (1, 'Rent', 1, '2024-01-01', 1);"
       "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id, parent_account_id) "
       "VALUES (2, 'Own payment', 1, '2024-01-01', 1, 1);",
       "DELETE FROM accounts WHERE id = 1",
       {{"SELECT count(*) FROM accounts WHERE id = 2 AND cc_payment_account_id IS NULL", 1},
        {"SELECT count(*) FROM user_settings WHERE default_account_id IS NULL", 1},
        {"SELECT count(*) FROM balance_history", 0},
        {"SELECT count(*) FROM cc_cycle_snapshots", 0},
        {"SELECT count(*) FROM income_streams WHERE deposit_account_id IS NULL", 1},
        {"SELECT count(*) FROM bills WHERE id = 1 AND pay_from_account_id IS NULL", 1},
        {"SELECT count(*) FROM bills WHERE id = 2", 0}}},
      {"scenario",
       "INSERT INTO scenarios (id, name) VALUES (2, 'New job');"
       "INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES (1, 2, 'Pay', 1, '2024-01-01');"
       "INSERT INTO income_adjustments (income_stream_id, effective_month, new_amount) VALUES (1, '2024-02-01', 2);"
       "INSERT INTO one_time_income (label, amount, planned_month, income_stream_id) VALUES ('Bonus', 1, "
       "'2024-03-01', 1);"
       "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value) VALUES ('income', 1, "
       "'2024-02-01', 'set', 2);"
       "INSERT INTO scenario_switches (from_scenario_id, to_scenario_id, switch_month) VALUES (1, 2, '2025-01-01'),"
       " (2, 1, '2026-01-01');",
       "DELETE FROM scenarios WHERE id = 2",
       {{"SELECT count(*) FROM income_streams", 0},
        {"SELECT count(*) FROM income_adjustments", 0},
        {"SELECT count(*) FROM one_time_income", 0},
        {"SELECT count(*) FROM amount_changes", 0},
        {"SELECT count(*) FROM scenario_switches", 1},
        {"SELECT count(*) FROM scenario_switches WHERE from_scenario_id IS NULL AND to_scenario_id = 1", 1}}},
      {"bill",
       "INSERT INTO accounts (id, name, type) VALUES (1, 'Card', 'credit_card');"
       "INSERT INTO bills (id, label, default_amount, start_month) VALUES (1, 'Power', 1, '2024-01-01');"
       "INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (1, 1, 5);"
       "INSERT INTO spending_entries (bill_id, month, amount) VALUES (1, '2024-01-01', 5);"
       "INSERT INTO bill_amount_schedule (bill_id, effective_month, amount) VALUES (1, '2024-01-01', 5);"
       "INSERT INTO cc_cycle_snapshots (account_id, cycle_closing_date, sealed_balance, bill_id) "
       "VALUES (1, '2024-01-15', 5, 1);"
       "INSERT INTO event_completions (event_type, event_id, month) VALUES ('bill', 1, '2024-01-01');",
       "DELETE FROM bills WHERE id = 1",
       {{"SELECT count(*) FROM monthly_overrides", 0},
        {"SELECT count(*) FROM spending_entries", 0},
        {"SELECT count(*) FROM bill_amount_schedule", 0},
        {"SELECT count(*) FROM cc_cycle_snapshots WHERE bill_id IS NULL", 1},
        {"SELECT count(*) FROM event_completions", 1}}},
      {"transfer",
       "INSERT INTO accounts (id, name) VALUES (1, 'A'), (2, 'B');"
       "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
       "start_month) VALUES (1, 'Save', 1, 2, 'monthly', 'fixed', 10, '2024-01-01');"
       "INSERT INTO transfer_changes (transfer_id, effective_month, kind, one_month) VALUES (1, '2024-02-01', "
       "'pause', 1);"
       "INSERT INTO event_completions (event_type, event_id, month, amount) VALUES ('transfer', 1, '2024-01-01', 10);",
       "DELETE FROM transfers WHERE id = 1",
       {{"SELECT count(*) FROM transfer_changes", 0}, {"SELECT count(*) FROM event_completions", 1}}},
      {"sandbox",
       "INSERT INTO accounts (id, name) VALUES (1, 'A'), (2, 'B');"
       "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'What if');"
       "INSERT INTO bills (label, default_amount, start_month, sandbox_session_id) VALUES ('x', 1, '2024-01-01', 1);"
       "INSERT INTO income_streams (scenario_id, label, amount, start_month, sandbox_session_id) "
       "VALUES (1, 'x', 1, '2024-01-01', 1);"
       "INSERT INTO one_time_expenses (label, amount, planned_month, sandbox_session_id) VALUES ('x', 1, "
       "'2024-01-01', 1);"
       "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
       "start_month, sandbox_session_id) VALUES (1, 'x', 1, 2, 'monthly', 'fixed', 10, '2024-01-01', 1);"
       "INSERT INTO transfer_changes (transfer_id, effective_month, kind, one_month) VALUES (1, '2024-02-01', "
       "'pause', 1);"
       "INSERT INTO milestones (label, planned_month, sandbox_session_id) VALUES ('x', '2024-01-01', 1);"
       "INSERT INTO scenario_switches (to_scenario_id, switch_month, sandbox_session_id) VALUES (1, '2024-01-01', 1);"
       "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, sandbox_session_id) "
       "VALUES ('bill', 7, '2024-01-01', 'ends', 1);"
       "INSERT INTO bill_amount_schedule (bill_id, effective_month, amount, sandbox_session_id) "
       "SELECT id, '2024-01-01', 1, 1 FROM bills;"
       "UPDATE chart_configurations SET sandbox_session_id = 1 WHERE id = 1;",
       "DELETE FROM sandbox_sessions WHERE id = 1",
       {{"SELECT count(*) FROM bills", 0},
        {"SELECT count(*) FROM income_streams", 0},
        {"SELECT count(*) FROM one_time_expenses", 0},
        {"SELECT count(*) FROM transfers", 0},
        {"SELECT count(*) FROM transfer_changes", 0},
        {"SELECT count(*) FROM milestones", 0},
        {"SELECT count(*) FROM scenario_switches", 0},
        {"SELECT count(*) FROM amount_changes", 0},
        {"SELECT count(*) FROM chart_configurations WHERE id = 1 AND sandbox_session_id IS NULL", 1}}},
  };
  // In the scenario case, deleting scenario 2 removes its income stream and with it the
  // adjustment, the one-time income and the 'income' amount change; of the two switches the one
  // into scenario 2 goes, and the one out of it stays with from_scenario_id NULL.
  for (const auto& c : cases) {
    test::TempDir d;
    // A fresh database per case keeps the fixed ids of one setup from clashing with another's.
    auto db = test::open_v8_db(d.file("plan.db"));
    exec(db, c.setup);
    // In the sandbox case every row tagged with the session goes, including the schedule row
    // copied from the sandbox bill and the change for bill id 7, which exists in no table; the
    // seed chart stays with its sandbox_session_id cleared.
    auto r = db.execute(c.deletion);
    ASSERT_TRUE(r.has_value()) << c.name << ": " << r.error().text();
    for (const auto& [sql, want] : c.counts) EXPECT_EQ(count(db, sql), want) << c.name << ": " << sql;
  }
}

// Accounts 1 and 2 are a transfer's source and target and account 3 is a bill's pay_to_account_id;
// these references refuse the deletion with the foreign-key extended code. Each deletion fails, so
// all three accounts are still there for the next id.
TEST_F(SchemaTest, AccountStillNamedWithoutActionCannotBeDeleted) {
  exec(conn,
       "INSERT INTO accounts (id, name, type) VALUES (1, 'A', 'checking'), (2, 'B', 'savings'), (3, 'Card', "
       "'credit_card');"
       "INSERT INTO transfers (label, from_account_id, to_account_id, frequency, amount_mode, amount, start_month) "
       "VALUES ('Save', 1, 2, 'monthly', 'fixed', 10, '2024-01-01');"
       "INSERT INTO bills (label, default_amount, start_month, pay_to_account_id) VALUES ('Card payment', 1, "
       "'2024-01-01', 3);");
  for (int64_t id : {1, 2, 3}) {
    auto r = conn.execute("DELETE FROM accounts WHERE id = ?1", {id});
    ASSERT_FALSE(r.has_value()) << id;
    EXPECT_EQ(r.error().extended_code(), SQLITE_CONSTRAINT_FOREIGNKEY) << r.error().text();
  }
}

TEST_F(SchemaTest, UpdateTriggersStampTheDate) {
  // Scenario, settings and chart rows with id 1 come from the seed; the rest are inserted here so
  // every listed table has a row with id 1.
  exec(conn,
       "INSERT INTO accounts (id, name) VALUES (1, 'A');"
       "INSERT INTO bills (id, label, default_amount, start_month) VALUES (1, 'x', 1, '2024-01-01');"
       "INSERT INTO monthly_overrides (id, bill_id, month_number, amount) VALUES (1, 1, 1, 1);"
       "INSERT INTO sandbox_sessions (id, label) VALUES (1, 'A');"
       "INSERT INTO accounts (id, name) VALUES (2, 'B');"
       "INSERT INTO transfers (id, label, from_account_id, to_account_id, frequency, amount_mode, amount, "
       "start_month) VALUES (1, 'x', 1, 2, 'monthly', 'fixed', 10, '2024-01-01');"
       "INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES (1, 1, 'x', 1, "
       "'2024-01-01');");
  for (const char* table : {"accounts", "bills", "scenarios", "monthly_overrides", "user_settings",
                            "chart_configurations", "sandbox_sessions", "transfers", "income_streams"}) {
    std::string t = table;
    // Plants an old date that a later stamp must replace.
    exec(conn, "UPDATE " + t + " SET updated_at = '2000-01-01' WHERE id = 1;");
    // This update changes no value, yet afterwards every table but income_streams must show
    // today's date, so the stamp comes from a trigger and not from the statement.
    exec(conn, "UPDATE " + t + " SET id = id WHERE id = 1;");
    auto stamped = texts(conn, "SELECT updated_at FROM " + t + " WHERE id = 1");
    ASSERT_EQ(stamped.size(), 1u) << t;
    // Income streams have no trigger: their stamp stays unless the update sets it.
    std::string want = t == "income_streams" ? "2000-01-01" : texts(conn, "SELECT date('now')").at(0);
    EXPECT_EQ(stamped[0], want) << t;
  }
}

// Tables with their columns, CHECKs, foreign keys and indexes, plus triggers, as pragmas and
// the schema table report them; a table's own name in its CREATE text is left out, since a
// rebuilt table carries the quoted name SQLite writes on a rename.
std::string structure_of(const std::string& path) {
  // Opened read-only, so producing the description cannot change the file it describes.
  auto conn = DbConnection::open(path, DbConnection::kReadOnlyUri);
  EXPECT_TRUE(conn) << conn.error().text();
  std::string out = "user_version " + std::to_string(count(*conn, "PRAGMA user_version")) + "\n";
  for (const auto& table : texts(*conn, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    out += "table " + table + "\n";
    const std::vector<SqlParam> p = {table};
    // Each column line gives its position, name, declared type, not-null flag, default ('-' when
    // none) and primary-key position.
    for (const auto& line : texts(*conn,
                                  "SELECT cid || ' ' || name || ' ' || type || ' ' || \"notnull\" || ' ' || "
                                  "ifnull(dflt_value, '-') || ' ' || pk FROM pragma_table_info(?1) ORDER BY cid",
                                  p))
      out += "  column " + line + "\n";
    // Ordering by id and seq keeps the column order within multi-column keys; "to" is NULL when a
    // key refers to the parent's primary key without naming it, shown as '-'.
    for (const auto& line : texts(*conn,
                                  "SELECT id || ' ' || seq || ' ' || \"table\" || ' ' || \"from\" || ' ' || "
                                  "ifnull(\"to\", '-') || ' ' || on_update || ' ' || on_delete || ' ' || match "
                                  "FROM pragma_foreign_key_list(?1) ORDER BY id, seq",
                                  p))
      out += "  foreign key " + line + "\n";
    // Unlike the earlier index check this includes automatic indexes, so UNIQUE and primary-key
    // constraints are compared too.
    for (const auto& index : texts(*conn, "SELECT name FROM pragma_index_list(?1) ORDER BY name", p)) {
      out += "  index " + index + ":";
      for (const auto& line : texts(*conn,
                                    "SELECT (SELECT \"unique\" || origin || partial FROM pragma_index_list(?1) "
                                    "WHERE name = ?2) || ' ' || group_concat(ifnull(name, '-') || ' ' || \"desc\", "
                                    "', ') FROM (SELECT * FROM pragma_index_xinfo(?2) WHERE key = 1 ORDER BY seqno)",
                                    {table, index}))
        out += " " + line;
      out += "\n";
    }
    // Keeps the CREATE text from the first parenthesis on, so "CREATE TABLE bills (id ..." becomes
    // "(id ...".
    for (const auto& sql : texts(*conn,
                                 "SELECT substr(sql, instr(sql, '(')) FROM sqlite_master WHERE type = 'table' AND "
                                 "name = ?1",
                                 p))
      out += "  definition " + sql + "\n";
    // The rebuild of a table leaves its own mark in sqlite_sequence: data, not structure.
    if (table != "sqlite_sequence")
      out += "  rows " + std::to_string(count(*conn, "SELECT count(*) FROM \"" + table + "\"")) + "\n";
  }
  // The full text of every index and trigger is compared last, ordered by name.
  for (const auto& line : texts(*conn,
                                "SELECT type || ' ' || name || ' ' || tbl_name || ' ' || ifnull(sql, '-') FROM "
                                "sqlite_master WHERE type IN ('index', 'trigger') ORDER BY name"))
    out += line + "\n";
  return out;
}

TEST(SchemaStructure, FirstRunCreationAndTheSchemaTextsAgree) {
  test::TempDir dir;
  test::make_v8_db(dir.file("created.db"));
  // The same version built from the schema texts, to be compared with the one from first-run
  // creation.
  test::make_v8_db_from_texts(dir.file("texts.db"));
  std::string created = structure_of(dir.file("created.db"));
  // Guards against the two descriptions agreeing only because neither found any tables.
  EXPECT_NE(created.find("table transfers"), std::string::npos);
  EXPECT_EQ(created, structure_of(dir.file("texts.db")));
}

TEST(SchemaTexts, QuotedListsAndBuildersTakeTheirNames) {
  // Each value is single-quoted and the values are joined with ", " in the list's own order.
  EXPECT_EQ(sql_quoted_list(BILL_FREQUENCIES),
            "'every_2_weeks', 'monthly', 'every_2_months', 'quarterly', 'semiannual', 'annual'");
  // An empty list gives an empty string.
  EXPECT_EQ(sql_quoted_list(std::span<const std::string_view>{}), "");
  // The upgrades build these under work names before renaming them.
  auto conn = DbConnection::open(":memory:", DbConnection::kReadWriteCreate);
  ASSERT_TRUE(conn);
  // Each builder takes the name to give its table; the texts are joined and run as one batch, so
  // each must end its own statements, and the index text comes after the transfers table it is
  // built with.
  exec(*conn, income_streams_table_sql("income_streams_v7") + bills_table_sql("bills_v7") +
                  event_completions_v7_table_sql("event_completions_v7") +
                  event_completions_table_sql("event_completions_v8") + transfers_table_sql("transfers") +
                  transfer_changes_table_sql("transfer_changes") + std::string(transfers_index_sql));
  // Only the names passed to the builders appear, apart from SQLite's own sqlite_sequence, which
  // is filtered out.
  EXPECT_EQ(texts(*conn, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' "
                         "ORDER BY name"),
            (std::vector<std::string>{"bills_v7", "event_completions_v7", "event_completions_v8", "income_streams_v7",
                                      "transfer_changes", "transfers"}));
  // transfer_changes' foreign key names the transfers table, which exists here under that exact
  // name.
  EXPECT_EQ(count(*conn, "SELECT count(*) FROM pragma_foreign_key_list('transfer_changes') WHERE \"table\" = "
                         "'transfers'"),
            1);
}

}  // namespace
}  // namespace tr
