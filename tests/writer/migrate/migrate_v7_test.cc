// The upgrade to version 7, run on its own over a database of the version-6 shape.
#include <gtest/gtest.h>

#include "db-writer/migrate/migrate_steps.h"
#include "db-writer/migrate/table_rebuild.h"
#include "tests/support/legacy_fixtures.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr::migrate {
namespace {

using test::db_snapshot;
using test::text_rows;

// Builds a version-6 database at t.db in the temporary directory with the given SQL applied, so
// each test starts from the pre-upgrade shape plus only the rows it needs.
DbConnection v6_db(const test::TempDir& dir, const std::string& rows) {
  return test::open_legacy_db(dir.file("t.db"), 6, rows);
}

// The step must change nothing in two cases: a database already in the version-7 shape, and a
// version-6 one whose income_streams table was dropped. Whole-database snapshots are compared, so
// a change to any table would be caught.
TEST(UpgradeToV7, LeavesTheVersion7ShapeAndAMissingTableAlone) {
  test::TempDir dir;
  DbConnection current = test::open_v7_db(dir.file("v7.db"), "", 6, false);
  DbConnection missing = test::open_legacy_db(dir.file("v6.db"), 6, "DROP TABLE income_streams;");
  // Both connections go through the same checks: each upgrade must succeed and leave its snapshot
  // identical.
  for (DbConnection* db : {&current, &missing}) {
    const std::string before = db_snapshot(*db);
    auto r = upgrade_to_v7(*db);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(db_snapshot(*db), before);
  }
}

// Weekly streams stay weekly with schedule_checked 1: stream 1 had no anchor and gets 2024-04-05,
// and stream 2's anchor 2024-03-08 becomes 2024-03-01. The biweekly stream becomes twice_a_month
// with its anchor cleared and schedule_checked 0. The monthly stream keeps its frequency but loses
// its anchor. Escalation rate, raise month and created_at pass through the rebuild unchanged.
TEST(UpgradeToV7, IncomeStreamsAndBillsTakeTheNewFrequencies) {
  test::TempDir dir;
  DbConnection db = v6_db(
      dir,
      "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, pay_anchor_date, "
      "escalation_rate, raise_month, created_at) VALUES "
      "(1, 1, 'Salary', 500, 'weekly', '2024-04-01', NULL, 0.02, 3, '2024-01-01 08:00:00'), "
      "(2, 1, 'Shifts', 200, 'weekly', '2024-03-01', '2024-03-08', NULL, NULL, '2024-01-01 08:00:00'), "
      "(3, 1, 'Side', 300, 'biweekly', '2024-01-01', '2024-01-12', NULL, NULL, '2024-01-01 08:00:00'), "
      "(4, 1, 'Rent in', 900, 'monthly', '2024-01-01', '2024-01-05', NULL, NULL, '2024-01-01 08:00:00');"
      "INSERT INTO bills (id, label, default_amount, frequency, start_month, escalation_rate, raise_month, "
      "parent_account_id, is_envelope) VALUES (10, 'Water', 45, 'bimonthly', '2024-01-01', 0.05, 7, NULL, 0), "
      "(11, 'Insurance', 300, 'quarterly', '2024-02-01', NULL, NULL, 3, 1);");
  auto r = upgrade_to_v7(db);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(text_rows(db, "SELECT id || '|' || frequency || '|' || quote(pay_anchor_date) || '|' || "
                          "schedule_checked || '|' || quote(escalation_rate) || '|' || quote(raise_month) || '|' || "
                          "created_at FROM income_streams ORDER BY id"),
            (std::vector<std::string>{"1|weekly|'2024-04-05'|1|0.02|3|2024-01-01 08:00:00",
                                      "2|weekly|'2024-03-01'|1|NULL|NULL|2024-01-01 08:00:00",
                                      "3|twice_a_month|NULL|0|NULL|NULL|2024-01-01 08:00:00",
                                      "4|monthly|NULL|1|NULL|NULL|2024-01-01 08:00:00"}));
  // Bills map bimonthly to every_2_months and keep quarterly. Parent account, envelope flag,
  // escalation and raise month survive the rebuild, and pay_anchor_date is NULL for both.
  EXPECT_EQ(text_rows(db, "SELECT id || '|' || frequency || '|' || quote(pay_anchor_date) || '|' || "
                          "quote(escalation_rate) || '|' || quote(raise_month) || '|' || quote(parent_account_id) || "
                          "'|' || is_envelope FROM bills ORDER BY id"),
            (std::vector<std::string>{"10|every_2_months|NULL|0.05|7|NULL|0", "11|quarterly|NULL|NULL|NULL|3|1"}));
  // The new definitions and their indexes and update trigger are in place.
  EXPECT_EQ(text_rows(db, "SELECT type || ' ' || name FROM sqlite_master WHERE tbl_name IN ('income_streams', "
                          "'bills', 'event_completions') ORDER BY 1"),
            (std::vector<std::string>{
                "index idx_bills_active", "index idx_bills_category", "index idx_event_completions_lookup",
                "index idx_event_completions_month", "index idx_income_streams_scenario",
                "index sqlite_autoindex_event_completions_1", "table bills", "table event_completions",
                "table income_streams", "trigger trg_ac_bill_deleted", "trigger trg_ac_income_deleted",
                "trigger trg_bills_updated"}));
  // After the upgrade the rebuilt bills table refuses the retired value bimonthly, so an old
  // frequency cannot be written again.
  EXPECT_FALSE(db.execute("INSERT INTO bills (label, default_amount, frequency, start_month) VALUES ('x', 1, "
                          "'bimonthly', '2024-01-01')"));
}

// The cases show when an old income completion's event_id is split into a stream id and an
// occurrence: 123 on weekly stream 12 becomes event 12, occurrence 3. The id stays whole with
// occurrence 0 when a monthly stream has that full id, when the completion is a bill's, when the
// stream starts after the completion's month, when the stream is monthly, or when the last digit
// is 0 or 6.
TEST(UpgradeToV7, OldIncomeCompletionKeysAreDecoded) {
  struct Case {
    const char* name;
    std::string streams;  // (id, frequency, start_month)
    std::string completion;  // (event_type, event_id)
    std::string after;  // event id and occurrence
  };
  for (const Case& c : std::vector<Case>{
           {"a pay date of a weekly stream", "(12, 'weekly', '2024-01-01')", "('income', 123)", "12|3"},
           {"a pay date of a formerly biweekly stream", "(12, 'biweekly', '2024-01-01')", "('income', 125)", "12|5"},
           {"a stream that starts in the completion's month", "(12, 'weekly', '2024-05-01')", "('income', 121)",
            "12|1"},
           {"the id of a monthly stream itself", "(12, 'weekly', '2024-01-01'), (123, 'monthly', '2024-01-01')",
            "('income', 123)", "123|0"},
           {"a completion of a bill", "(12, 'weekly', '2024-01-01')", "('bill', 123)", "123|0"},
           {"a stream that starts after the completion's month", "(12, 'weekly', '2024-06-01')", "('income', 123)",
            "123|0"},
           {"a last digit of 0", "(12, 'weekly', '2024-01-01')", "('income', 120)", "120|0"},
           {"a last digit of 6", "(12, 'weekly', '2024-01-01')", "('income', 126)", "126|0"},
           {"a monthly stream", "(12, 'monthly', '2024-01-01')", "('income', 123)", "123|0"},
       }) {
    test::TempDir dir;
    // Streams and completions are inserted from VALUES lists, so each case supplies only its
    // tuples. Every completion is dated 2024-05-01, the month that the start months are compared
    // against.
    DbConnection db = v6_db(dir,
                            "INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month) "
                            "SELECT column1, 1, 'Pay', 100, column2, column3 FROM (VALUES " +
                                c.streams +
                                ");"
                                "INSERT INTO event_completions (event_type, event_id, month) SELECT column1, column2, "
                                "'2024-05-01' FROM (VALUES " +
                                c.completion + ");");
    auto r = upgrade_to_v7(db);
    ASSERT_TRUE(r) << c.name << ": " << r.error().text();
    // Exactly one completion must remain, so decoding rewrites the row rather than adding another.
    EXPECT_EQ(text_rows(db, "SELECT event_id || '|' || occurrence FROM event_completions"),
              std::vector<std::string>{c.after})
        << c.name;
  }
}

// One-time income gains income_stream_id as its last column, referencing income_streams with ON
// DELETE CASCADE. A plain column of that name that already exists is kept as it is, without
// gaining the reference. The other two references are unchanged in both cases.
TEST(UpgradeToV7, OneTimeIncomeNamesItsIncomeStream) {
  struct Case {
    const char* name;
    std::string rows;
    std::vector<std::string> references;
  };
  for (const Case& c : std::vector<Case>{
           {"the column is added with its reference", "",
            {"deposit_account_id accounts SET NULL", "income_stream_id income_streams CASCADE",
             "sandbox_session_id sandbox_sessions CASCADE"}},
           {"a column already there is kept as it is", "ALTER TABLE one_time_income ADD COLUMN income_stream_id "
                                                       "INTEGER NULL;",
            {"deposit_account_id accounts SET NULL", "sandbox_session_id sandbox_sessions CASCADE"}},
       }) {
    test::TempDir dir;
    DbConnection db = v6_db(dir, c.rows);
    auto r = upgrade_to_v7(db);
    ASSERT_TRUE(r) << c.name << ": " << r.error().text();
    EXPECT_EQ(text_rows(db, "SELECT \"from\" || ' ' || \"table\" || ' ' || on_delete FROM "
                            "pragma_foreign_key_list('one_time_income') ORDER BY \"from\""),
              c.references)
        << c.name;
    auto columns = table_columns(db, "one_time_income");
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->back(), "income_stream_id") << c.name;
  }
}

// The rebuilt tables must again remove the amount_changes rows of a deleted item. Deleting bill 1
// and stream 1 must leave only the rows for bill 2 and income 2, so both the item type and the id
// have to match.
TEST(UpgradeToV7, DeletingAnItemDeletesItsAmountChangesAgain) {
  test::TempDir dir;
  DbConnection db = v6_db(
      dir,
      "INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES (1, 1, 'Pay', 10, "
      "'2024-01-01'), (2, 1, 'Other', 10, '2024-01-01');"
      "INSERT INTO bills (id, label, default_amount, start_month) VALUES (1, 'Power', 80, '2024-01-01'), "
      "(2, 'Water', 30, '2024-01-01');"
      "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value) VALUES "
      "('bill', 1, '2024-02-01', 'set', 90), ('bill', 2, '2024-02-01', 'set', 35), "
      "('income', 1, '2024-02-01', 'set', 11), ('income', 2, '2024-02-01', 'set', 12);");
  ASSERT_TRUE(upgrade_to_v7(db));
  ASSERT_TRUE(db.execute_batch("DELETE FROM bills WHERE id = 1; DELETE FROM income_streams WHERE id = 1;"));
  EXPECT_EQ(text_rows(db, "SELECT item_type || item_id FROM amount_changes ORDER BY id"),
            (std::vector<std::string>{"bill2", "income2"}));
}

// An older shape in which income streams did not yet declare the reference of their deposit
// account: the schema text is edited in place, as such a file would have been written.
constexpr const char* kUndeclaredDeposit =
    "PRAGMA writable_schema = ON;"
    "UPDATE sqlite_master SET sql = replace(sql, 'deposit_account_id INTEGER NULL REFERENCES accounts (id) ON "
    "DELETE SET NULL', 'deposit_account_id INTEGER NULL') WHERE name = 'income_streams';"
    "PRAGMA writable_schema = OFF;";

// References are checked after the rebuild. Bill 4 paying from missing account 98 passes, because
// that reference was already declared. Stream 7's missing deposit account 98 becomes a newly
// declared reference under the version-7 definition, so it stops the step with a message that
// names the table, the target and the row. A missing bills or one_time_income table surfaces as a
// plain SQLite error.
TEST(UpgradeToV7, ABrokenReferenceItCreatesStopsItButAnOldOneDoesNot) {
  struct Case {
    const char* name;
    std::string rows;
    std::string error;  // empty: the step succeeds
  };
  for (const Case& c : std::vector<Case>{
           {"a bill that already paid from a missing account",
            "INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id) VALUES (4, 'Gym', 30, "
            "'2024-01-01', 98);",
            ""},
           {"an income stream whose missing account is now a reference",
            std::string(kUndeclaredDeposit) +
                "INSERT INTO income_streams (id, scenario_id, label, amount, start_month, deposit_account_id) VALUES "
                "(7, 1, 'Pay', 10, '2024-01-01', 98);",
            "invalid: schema v7 upgrade stopped: a row in income_streams would point at a missing accounts (row 7)"},
           {"no bills table", "DROP TABLE bills;", "sqlite: no such table: bills"},
           {"no one-time income table", "DROP TABLE one_time_income;", "sqlite: no such table: one_time_income"},
       }) {
    test::TempDir dir;
    DbConnection db = v6_db(dir, c.rows);
    auto r = upgrade_to_v7(db);
    // An empty expected error means the case must succeed.
    if (c.error.empty()) {
      EXPECT_TRUE(r) << c.name << ": " << r.error().text();
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().text(), c.error) << c.name;
    }
  }
}

}  // namespace
}  // namespace tr::migrate
