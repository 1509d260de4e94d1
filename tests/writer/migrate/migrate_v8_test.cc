/*
 * Exercises the version-8 upgrade through migrate::run while capturing standard error, so that
 * each per-row notice can be checked word for word alongside the stored version. A shared
 * version-7 plan covers the main path: one-time transfers are copied into transfers, a missing
 * From account is filled in, rows that cannot be copied are skipped, and bills that move money
 * between the user's own accounts are deleted together with what refers to them. Other cases cover
 * older shapes, a database that already has transfers, and failures that must leave the database
 * untouched.
 */
#include <gtest/gtest.h>

#include "db-writer/migrate/migrate.h"
#include "db-writer/migrate/table_rebuild.h"
#include "db-writer/store/schema.h"
#include "tests/support/fixture_db.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

// Pairs the migration result with the text captured from standard error, so both can be asserted
// after capture ends.
struct Outcome {
  WriteResult<void> result;
  std::string stderr_text;
};

// Capture starts before run and is read after it, so every notice printed during the migration
// lands in stderr_text.
Outcome migrate_capturing(const DbConnection& db) {
  testing::internal::CaptureStderr();
  auto r = migrate::run(db);
  return Outcome{std::move(r), testing::internal::GetCapturedStderr()};
}

using test::db_snapshot;
using test::stored_version;
using test::text_rows;

// The name is pasted into a string literal, and every call passes a fixed table name. Any returned
// row means the table exists.
bool has_table(const DbConnection& db, const std::string& name) {
  return !text_rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = '" + name + "'").empty();
}

// A fresh version-7 database reaches version 8 with no notices. one_time_transfers is gone and
// transfers, transfer_changes and event_completions are empty.
TEST(UpgradeToV8, ANewDatabaseGetsTheVersion8ShapeQuietly) {
  test::TempDir dir;
  DbConnection db = test::open_v7_db(dir.file("new.db"), "");
  auto out = migrate_capturing(db);
  ASSERT_TRUE(out.result) << out.result.error().text();
  EXPECT_EQ(out.stderr_text, "");
  EXPECT_EQ(stored_version(db), 8);
  EXPECT_FALSE(has_table(db, "one_time_transfers"));
  EXPECT_EQ(text_rows(db, "SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM transfer_changes) || '/' || "
                     "(SELECT COUNT(*) FROM event_completions) FROM transfers"),
            std::vector<std::string>{"0/0/0"});

  // Same tables, columns, indexes and triggers as a database built straight at version 8.
  DbConnection fixture = test::open_v8_db(dir.file("fixture.db"));
  // Every object name, and then every table's columns, are compared with a database built straight
  // at version 8, so the upgrade path and the fresh path must agree.
  const std::string objects = "SELECT type || ' ' || name FROM sqlite_master ORDER BY 1";
  EXPECT_EQ(text_rows(db, objects), text_rows(fixture, objects));
  for (const auto& table : text_rows(fixture, "SELECT name FROM sqlite_master WHERE type = 'table'"))
    EXPECT_EQ(table_columns(db, table), table_columns(fixture, table)) << table;
  // The new completions table accepts an amount and the event type transfer, and it refuses the
  // retired one_time_transfer type.
  EXPECT_TRUE(db.execute("INSERT INTO event_completions (event_type, event_id, month, amount) "
                         "VALUES ('transfer', 1, '2025-01-01', 5)"));
  EXPECT_FALSE(db.execute("INSERT INTO event_completions (event_type, event_id, month) "
                          "VALUES ('one_time_transfer', 1, '2025-01-01')"));
}

// Each one-time transfer hits one rule: 11 has no From, 12 has a From of 0, 12 and 20 have
// whitespace-only notes (20 uses non-ASCII blanks), 13's default From equals its To, 14 has no To,
// 15 and 21 have non-positive amounts, 16's To is missing, 17's sandbox is missing, 18 keeps its
// sandbox and 19 has a note to keep. Bills 30 and 33 pay into savings and investment accounts.
// Bills 31, 32 and 34 pay a card, nothing and a line of credit. Later rows reference these bills,
// including from a table whose name contains a quote.
constexpr const char* kV7Plan = R"sql(
INSERT INTO accounts (id, name, type, is_active) VALUES
  (1, 'Checking', 'checking', 1), (2, 'Savings', 'savings', 1), (3, 'Card', 'credit_card', 1),
  (4, 'Old checking', 'checking', 0), (5, 'Brokerage', 'investment', 1), (6, 'Line', 'line_of_credit', 1);
INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');
INSERT INTO income_streams (id, scenario_id, label, amount, start_month, deposit_account_id)
  VALUES (1, 1, 'Pay', 1000, '2025-01-01', 98);
INSERT INTO one_time_transfers
  (id, label, amount, planned_month, from_account_id, to_account_id, sandbox_session_id, notes, created_at) VALUES
  (10, 'Rainy day', 100, '2025-03-01', 1, 2, NULL, 'n', '2024-01-02'),
  (11, 'No from', 25.5, '2025-04-01', NULL, 2, NULL, NULL, '2024-01-03'),
  (12, 'Zero from', 30, '2025-04-01', 0, 5, NULL, char(32, 9, 10), '2024-01-03'),
  (13, 'Self', 40, '2025-05-01', NULL, 1, NULL, NULL, '2024-01-04'),
  (14, 'Nowhere', 40, '2025-05-01', NULL, NULL, NULL, NULL, '2024-01-04'),
  (15, 'Free', 0, '2025-05-01', 1, 2, NULL, NULL, '2024-01-04'),
  (16, 'Gone', 10, '2025-05-01', 1, 99, NULL, NULL, '2024-01-04'),
  (17, 'Lost sandbox', 10, '2025-05-01', 1, 2, 77, NULL, '2024-01-04'),
  (18, 'Sandbox move', 10, '2025-06-01', 2, 1, 1, NULL, '2024-01-05'),
  (19, 'Kept note', 60, '2025-06-01', NULL, 2, NULL, 'keep me', '2024-01-05'),
  (20, 'Unicode blank', 5, '2025-06-01', NULL, 2, NULL, char(12288, 160), '2024-01-05'),
  (21, 'Owes', -3, '2025-06-01', 1, 2, NULL, NULL, '2024-01-05');
INSERT INTO bills (id, label, default_amount, start_month, pay_from_account_id, pay_to_account_id,
                   sandbox_session_id, is_active) VALUES
  (30, 'Savings top-up', 200, '2025-01-01', 1, 2, NULL, 1),
  (31, 'Card payment', 150, '2025-01-01', 1, 3, NULL, 1),
  (32, 'Rent', 1200, '2025-01-01', 1, NULL, NULL, 1),
  (33, 'Try investing', 50, '2025-01-01', 1, 5, 1, 0),
  (34, 'Line payment', 80, '2025-01-01', 1, 6, NULL, 1);
INSERT INTO event_completions (event_type, event_id, month, occurrence) VALUES
  ('one_time_transfer', 10, '2025-03-01', 0), ('one_time_transfer', 13, '2025-05-01', 0),
  ('bill', 30, '2025-03-01', 0), ('bill', 31, '2025-03-01', 0), ('income', 1, '2025-03-01', 2);
INSERT INTO monthly_overrides (bill_id, month_number, amount) VALUES (30, 1, 210), (31, 1, 160);
INSERT INTO spending_entries (bill_id, month, amount) VALUES (30, '2025-03-01', 5);
INSERT INTO cc_cycle_snapshots (account_id, cycle_closing_date, sealed_balance, bill_id)
  VALUES (3, '2025-02-15', 100, 30), (3, '2025-03-15', 90, 31);
INSERT INTO bill_amount_schedule (bill_id, effective_month, amount) VALUES (30, '2025-06-01', 250);
INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value) VALUES
  ('bill', 30, '2025-06-01', 'set', 250), ('bill', 31, '2025-06-01', 'set', 175), ('income', 30, '2025-06-01', 'set', 9);
CREATE TABLE bill_links (id INTEGER PRIMARY KEY, bill_ref INTEGER REFERENCES bills (id) ON DELETE set null);
INSERT INTO bill_links (id, bill_ref) VALUES (1, 30), (2, 31);
CREATE TABLE "odd""name" (id INTEGER PRIMARY KEY, "b""id" INTEGER REFERENCES bills (id));
INSERT INTO "odd""name" (id, "b""id") VALUES (1, 33), (2, 32);
)sql";

// Skipped transfers are reported in id order before the deleted bills. Each notice names the id,
// label and reason, and the run still succeeds.
TEST(UpgradeToV8, CarriesOneTimeTransfersOverAndRemovesBillsBetweenOwnAccounts) {
  test::TempDir dir;
  DbConnection db = test::open_v7_db(dir.file("plan.db"), kV7Plan);
  auto out = migrate_capturing(db);
  ASSERT_TRUE(out.result) << out.result.error().text();
  EXPECT_EQ(stored_version(db), 8);
  EXPECT_EQ(out.stderr_text,
            "schema v8: one-time transfer 13 \"Self\" not copied: From and To are the same account\n"
            "schema v8: one-time transfer 14 \"Nowhere\" not copied: it has no To account\n"
            "schema v8: one-time transfer 15 \"Free\" not copied: its amount is $0 or less\n"
            "schema v8: one-time transfer 16 \"Gone\" not copied: one of its accounts no longer exists\n"
            "schema v8: one-time transfer 17 \"Lost sandbox\" not copied: its Harvest scenario no longer exists\n"
            "schema v8: one-time transfer 21 \"Owes\" not copied: its amount is $0 or less\n"
            "schema v8: bill 30 \"Savings top-up\" moved money between your own accounts; deleted (add it again "
            "on the Transfers page)\n"
            "schema v8: bill 33 \"Try investing\" moved money between your own accounts; deleted (add it again "
            "on the Transfers page)\n");

  // A From account filled in by the upgrade adds this note. It replaces blank notes and is
  // appended after a newline to a real one, as rows 11, 12, 19 and 20 show.
  const std::string note = "From account set to Checking by the 1.3.8 update.";
  // Copied rows become once transfers with a fixed amount. Start and end are both the planned
  // month, sandbox and created_at are kept, there is no floor or cap, and nothing has moved yet. A
  // NULL or 0 From resolves to Checking, id 1.
  EXPECT_EQ(text_rows(db, "SELECT id || '|' || label || '|' || from_account_id || '|' || to_account_id || '|' || "
                     "frequency || '|' || amount_mode || '|' || amount || '|' || start_month || '|' || end_month || "
                     "'|' || quote(notes) || '|' || quote(sandbox_session_id) || '|' || created_at || '|' || "
                     "quote(keep_at_least) || '|' || quote(stop_after_total) || '|' || moved_before "
                     "FROM transfers ORDER BY id"),
            (std::vector<std::string>{
                "10|Rainy day|1|2|once|fixed|100.0|2025-03-01|2025-03-01|'n'|NULL|2024-01-02|NULL|NULL|0.0",
                "11|No from|1|2|once|fixed|25.5|2025-04-01|2025-04-01|'" + note + "'|NULL|2024-01-03|NULL|NULL|0.0",
                "12|Zero from|1|5|once|fixed|30.0|2025-04-01|2025-04-01|'" + note + "'|NULL|2024-01-03|NULL|NULL|0.0",
                "18|Sandbox move|2|1|once|fixed|10.0|2025-06-01|2025-06-01|NULL|1|2024-01-05|NULL|NULL|0.0",
                "19|Kept note|1|2|once|fixed|60.0|2025-06-01|2025-06-01|'keep me\n" + note +
                    "'|NULL|2024-01-05|NULL|NULL|0.0",
                "20|Unicode blank|1|2|once|fixed|5.0|2025-06-01|2025-06-01|'" + note + "'|NULL|2024-01-05|NULL|NULL|0.0",
            }));
  EXPECT_FALSE(has_table(db, "one_time_transfers"));

  // Completions of copied transfers are renamed to transfer. Those of skipped transfer 13 and of
  // deleted bill 30 disappear, and the income completion keeps occurrence 2.
  EXPECT_EQ(text_rows(db, "SELECT event_type || ' ' || event_id || ' ' || month || ' ' || occurrence || ' ' || "
                     "quote(amount) FROM event_completions ORDER BY id"),
            (std::vector<std::string>{"transfer 10 2025-03-01 0 NULL", "bill 31 2025-03-01 0 NULL",
                                      "income 1 2025-03-01 2 NULL"}));
  // Only bills 30 and 33, which paid into savings and investment, are deleted.
  EXPECT_EQ(text_rows(db, "SELECT group_concat(id) FROM (SELECT id FROM bills ORDER BY id)"),
            std::vector<std::string>{"31,32,34"});
  // Bill 30's overrides, spending, amount schedule and amount change are removed. Its card
  // snapshot stays with a NULL bill_id, and the income change for item 30 survives because only
  // bill items match.
  EXPECT_EQ(text_rows(db, "SELECT group_concat(bill_id) FROM monthly_overrides"), std::vector<std::string>{"31"});
  EXPECT_EQ(text_rows(db, "SELECT '' || COUNT(*) FROM spending_entries"), std::vector<std::string>{"0"});
  EXPECT_EQ(text_rows(db, "SELECT '' || COUNT(*) FROM bill_amount_schedule"), std::vector<std::string>{"0"});
  EXPECT_EQ(text_rows(db, "SELECT group_concat(quote(bill_id)) FROM (SELECT bill_id FROM cc_cycle_snapshots ORDER BY id)"),
            std::vector<std::string>{"NULL,31"});
  EXPECT_EQ(text_rows(db, "SELECT group_concat(item_type || item_id) FROM (SELECT * FROM amount_changes ORDER BY id)"),
            std::vector<std::string>{"bill31,income30"});
  // A reference declared with a lower-case set null action gets NULL. In the quoted table, the row
  // pointing at deleted bill 33 is gone while the row pointing at bill 32 remains.
  EXPECT_EQ(text_rows(db, "SELECT group_concat(id || ':' || quote(bill_ref)) FROM bill_links"),
            std::vector<std::string>{"1:NULL,2:31"});
  EXPECT_EQ(text_rows(db, "SELECT group_concat(id) FROM \"odd\"\"name\""), std::vector<std::string>{"2"});
  // The income stream that pointed at a deleted account before still does; that did not stop the step.
  EXPECT_EQ(text_rows(db, "SELECT quote(deposit_account_id) FROM income_streams"), std::vector<std::string>{"98"});
}

// The missing From is chosen in this order: the settings' default if it is active, then the first
// active checking account, then the first active account (here Savings, id 1). The note names the
// chosen account. A choice equal to To, or having no active account at all, skips the transfer
// with a notice.
TEST(UpgradeToV8, DefaultPayFromAccount) {
  constexpr const char* kAccounts =
      "INSERT INTO accounts (id, name, type, is_active) VALUES (1, 'Savings', 'savings', 1), "
      "(2, 'Checking', 'checking', 1), (3, 'Spare', 'other', 1), (4, 'Old', 'checking', 0), "
      "(5, 'Target', 'savings', 1);"
      "INSERT INTO one_time_transfers (id, label, amount, planned_month, from_account_id, to_account_id) "
      "VALUES (1, 'Move', 10, '2025-01-01', NULL, 5);";
  struct Case {
    const char* name;
    std::string setup;
    std::string transfer;  // "from|notes", or empty when skipped
    std::string note;      // the standard-error text
  };
  for (const Case& c : std::vector<Case>{
           {"the settings' active default", "UPDATE user_settings SET default_account_id = 3;",
            "3|From account set to Spare by the 1.3.8 update.", ""},
           {"an inactive default falls to the first active checking",
            "UPDATE user_settings SET default_account_id = 4;",
            "2|From account set to Checking by the 1.3.8 update.", ""},
           {"no default: the first active checking", "", "2|From account set to Checking by the 1.3.8 update.", ""},
           {"no active checking: the first active account", "UPDATE accounts SET is_active = 0 WHERE id = 2;",
            "1|From account set to Savings by the 1.3.8 update.", ""},
           {"the default equals To", "UPDATE user_settings SET default_account_id = 5;", "",
            "schema v8: one-time transfer 1 \"Move\" not copied: From and To are the same account\n"},
           {"no active account at all", "UPDATE accounts SET is_active = 0;", "",
            "schema v8: one-time transfer 1 \"Move\" not copied: it has no From account\n"},
       }) {
    test::TempDir dir;
    DbConnection db = test::open_v7_db(dir.file("t.db"), std::string(kAccounts) + c.setup);
    auto out = migrate_capturing(db);
    ASSERT_TRUE(out.result) << c.name << ": " << out.result.error().text();
    EXPECT_EQ(out.stderr_text, c.note) << c.name;
    // Either the single copied row matches the case, or nothing was copied.
    auto copied = text_rows(db, "SELECT from_account_id || '|' || notes FROM transfers");
    EXPECT_EQ(copied, c.transfer.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.transfer})
        << c.name;
  }
}

// An old accounts table without is_active, and no settings table: every account counts as active,
// so Checking (id 2) is chosen over Savings. The step also creates event_completions in the
// version-8 shape.
TEST(UpgradeToV8, AnOldShapeWithoutActivityOrSettingsCountsEveryAccount) {
  test::TempDir dir;
  auto db = DbConnection::open(dir.file("old.db"), DbConnection::kReadWriteCreate);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->execute_batch(
      "CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT, type TEXT);"
      "CREATE TABLE one_time_transfers (id INTEGER PRIMARY KEY, label TEXT, amount REAL, planned_month TEXT, "
      "from_account_id INTEGER, to_account_id INTEGER, sandbox_session_id INTEGER, notes TEXT, created_at TEXT);"
      "INSERT INTO accounts VALUES (1, 'Savings', 'savings'), (2, 'Checking', 'checking');"
      "INSERT INTO one_time_transfers VALUES (1, 'Move', 10, '2025-01-01', NULL, 1, NULL, NULL, '2024-01-01');"
      "PRAGMA user_version = 7;"));
  auto out = migrate_capturing(*db);
  ASSERT_TRUE(out.result) << out.result.error().text();
  EXPECT_EQ(text_rows(*db, "SELECT from_account_id || '|' || notes FROM transfers"),
            std::vector<std::string>{"2|From account set to Checking by the 1.3.8 update."});
  // With no completions table before, the step creates it in the version-8 shape.
  EXPECT_EQ(*table_columns(*db, "event_completions"),
            (std::vector<std::string>{"id", "event_type", "event_id", "month", "occurrence", "amount", "completed_at"}));
}

// When transfers already exists, the step only records the new version. There are no notices, and
// the snapshot differs only in its leading version text.
TEST(UpgradeToV8, ADatabaseThatHasTransfersOnlyGetsItsVersion) {
  test::TempDir dir;
  DbConnection db = test::open_v7_db(dir.file("t.db"), std::string(kV7Plan) + transfers_table_sql("transfers"));
  const std::string before = db_snapshot(db);
  auto out = migrate_capturing(db);
  ASSERT_TRUE(out.result) << out.result.error().text();
  EXPECT_EQ(out.stderr_text, "");
  EXPECT_EQ(stored_version(db), 8);
  std::string expected = before;
  // The snapshot is expected to begin with "version 7", so overwriting those leading characters
  // gives the expected result.
  expected.replace(0, std::string("version 7").size(), "version 8");
  EXPECT_EQ(db_snapshot(db), expected);
}

// Each case makes the step fail partway, and the snapshot afterwards must equal the one taken
// before. The minimal data always gives it a transfer to copy, a completion to rename and a bill
// paying into savings to delete.
TEST(UpgradeToV8, StopsLeaveTheDatabaseAsItWas) {
  constexpr const char* kMinimal =
      "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Savings', 'savings');"
      "INSERT INTO one_time_transfers (id, label, amount, planned_month, from_account_id, to_account_id) "
      "VALUES (1, 'Move', 10, '2025-01-01', 1, 2);"
      "INSERT INTO event_completions (event_type, event_id, month) VALUES ('one_time_transfer', 1, '2025-01-01');"
      "INSERT INTO bills (id, label, default_amount, start_month, pay_to_account_id) "
      "VALUES (30, 'Top-up', 5, '2025-01-01', 2);";
  struct Case {
    const char* name;
    std::string setup;
    std::string text;
  };
  // A trigger that ignores deletes keeps bill 30, and the step notices it is still there. A
  // reference to Bills from bill_refs becomes a new violation once bill 30 goes, and the message
  // uses the table name as declared. Text in amount fails when the row is read. A trigger's RAISE
  // message comes back with the sqlite prefix.
  for (const Case& c : std::vector<Case>{
           {"a completions column with no place", "ALTER TABLE event_completions ADD COLUMN note TEXT;",
            "invalid: schema v8 upgrade stopped: event_completions.note has no place in the new table"},
           {"a leftover transfer_changes table", "CREATE TABLE transfer_changes (id INTEGER PRIMARY KEY);",
            "sqlite: table transfer_changes already exists"},
           {"a bill between own accounts that stays", "CREATE TRIGGER keep BEFORE DELETE ON bills BEGIN "
                                                      "SELECT RAISE(IGNORE); END;",
            "invalid: schema v8 upgrade stopped: a bill that moves money between your accounts is still there"},
           {"a new foreign-key violation",
            "CREATE TABLE bill_refs (id INTEGER PRIMARY KEY, bill INTEGER REFERENCES Bills (id));"
            "INSERT INTO bill_refs VALUES (7, 30);",
            "invalid: schema v8 upgrade stopped: a row in bill_refs would point at a missing Bills (row 7)"},
           {"an unreadable one-time transfer", "UPDATE one_time_transfers SET amount = 'lots';",
            "sqlite: Invalid column type Text at index: 2, name: amount"},
           {"a failing deletion", "CREATE TRIGGER frozen BEFORE DELETE ON bills BEGIN "
                                  "SELECT RAISE(ABORT, 'bills are frozen'); END;",
            "sqlite: bills are frozen"},
       }) {
    test::TempDir dir;
    DbConnection db = test::open_v7_db(dir.file("t.db"), std::string(kMinimal) + c.setup);
    const std::string before = db_snapshot(db);
    auto out = migrate_capturing(db);
    ASSERT_FALSE(out.result) << c.name;
    EXPECT_EQ(out.result.error().text(), c.text) << c.name;
    EXPECT_EQ(db_snapshot(db), before) << c.name;
  }
}

}  // namespace
}  // namespace tr
