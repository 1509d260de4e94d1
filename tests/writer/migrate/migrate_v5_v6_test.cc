// The upgrades to versions 5 and 6, each run on its own over a database of the older shape.
#include <gtest/gtest.h>

#include "db-writer/migrate/migrate_steps.h"
#include "tests/support/fixture_db.h"
#include "tests/support/legacy_fixtures.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/temp_dir.h"

namespace tr::migrate {
namespace {

using test::text_rows;

// label, value and sandbox id go through quote(), so 'Raise' prints with quotes and a missing
// value prints as NULL, keeping text, numbers and NULL apart.
constexpr const char* kChangeRows =
    "SELECT item_type || '|' || item_id || '|' || effective_month || '|' || kind || '|' || quote(value) || '|' || "
    "one_month || '|' || source || '|' || quote(label) || '|' || quote(sandbox_session_id) || '|' || created_at "
    "FROM amount_changes ORDER BY id";

// Stream 5, bill 10 and sandbox 7 exist. The cases also refer to stream 6, bill 11 and sandbox 9,
// which do not, and rows pointing at them must be dropped.
constexpr const char* kItems =
    "INSERT INTO income_streams (id, scenario_id, label, amount, start_month) VALUES (5, 1, 'Salary', 900, "
    "'2024-01-01');"
    "INSERT INTO bills (id, label, default_amount, start_month) VALUES (10, 'Power', 80, '2024-01-01');"
    "INSERT INTO sandbox_sessions (id, label) VALUES (7, 'Try');";

TEST(UpgradeToV5, DatedAmountsMoveIntoAmountChanges) {
  struct Case {
    const char* name;
    std::string rows;
    std::vector<std::string> changes;
  };
  // Each income adjustment becomes a live or sandbox 'set' with one_month 0 and source user,
  // keeping its label and created_at. Two adjustments of one month merge into one row with the
  // later amount, the later label when it has one (else the earlier label), and the earlier
  // created_at: 2024-02-01 gives 110 with 'Raise', and 2024-03-01 gives 105 with 'B'. Schedule
  // rows keep their source and become 'set', or 'resume' with no value when they are terminators;
  // a live row and a sandbox row of one month both stay. A missing table is skipped.
  for (const Case& c : std::vector<Case>{
           {"adjustments of streams that exist, live or of a sandbox that exists",
            "INSERT INTO income_adjustments (income_stream_id, effective_month, new_amount, label, "
            "sandbox_session_id, created_at) VALUES (5, '2024-02-01', 100, 'Raise', NULL, '2024-01-10'), "
            "(5, '2024-03-01', 120, NULL, 7, '2024-01-11'), (6, '2024-03-01', 130, NULL, NULL, '2024-01-12'), "
            "(5, '2024-04-01', 140, NULL, 9, '2024-01-13');",
            {"income|5|2024-02-01|set|100.0|0|user|'Raise'|NULL|2024-01-10",
             "income|5|2024-03-01|set|120.0|0|user|NULL|7|2024-01-11"}},
           {"two adjustments of one month: the later amount, and its label when it has one",
            "INSERT INTO income_adjustments (income_stream_id, effective_month, new_amount, label, created_at) "
            "VALUES (5, '2024-02-01', 100, 'Raise', '2024-01-10'), (5, '2024-02-01', 110, NULL, '2024-01-11'), "
            "(5, '2024-03-01', 100, 'A', '2024-01-12'), (5, '2024-03-01', 105, 'B', '2024-01-13');",
            {"income|5|2024-02-01|set|110.0|0|user|'Raise'|NULL|2024-01-10",
             "income|5|2024-03-01|set|105.0|0|user|'B'|NULL|2024-01-12"}},
           {"schedule rows: end rows resume, sources carried, a live and a sandbox row of one month",
            "INSERT INTO bill_amount_schedule (bill_id, effective_month, amount, label, is_terminator, source, "
            "sandbox_session_id, created_at) VALUES (10, '2024-01-01', 60, 'Prune: Power', 0, 'prune', NULL, "
            "'2023-12-01'), (10, '2024-01-01', 90, NULL, 0, 'user', 7, '2023-12-02'), (10, '2024-02-01', 0, NULL, "
            "1, 'system', NULL, '2023-12-03'), (11, '2024-02-01', 5, NULL, 0, 'user', NULL, '2023-12-04'), "
            "(10, '2024-03-01', 70, NULL, 0, 'user', 9, '2023-12-05');",
            {"bill|10|2024-01-01|set|60.0|0|prune|'Prune: Power'|NULL|2023-12-01",
             "bill|10|2024-01-01|set|90.0|0|user|NULL|7|2023-12-02",
             "bill|10|2024-02-01|resume|NULL|0|system|NULL|NULL|2023-12-03"}},
           {"no table of income adjustments",
            "DROP TABLE income_adjustments;"
            "INSERT INTO bill_amount_schedule (bill_id, effective_month, amount, created_at) VALUES (10, "
            "'2024-01-01', 60, '2023-12-01');",
            {"bill|10|2024-01-01|set|60.0|0|user|NULL|NULL|2023-12-01"}},
           {"a table without creation dates",
            "DROP TABLE income_adjustments;"
            "CREATE TABLE income_adjustments (id INTEGER PRIMARY KEY AUTOINCREMENT, income_stream_id INTEGER NOT "
            "NULL, effective_month TEXT NOT NULL, new_amount REAL NOT NULL, label TEXT NULL, sandbox_session_id "
            "INTEGER NULL);"
            "INSERT INTO income_adjustments (income_stream_id, effective_month, new_amount) VALUES (5, "
            "'2024-02-01', 100);",
            {"income|5|2024-02-01|set|100.0|0|user|NULL|NULL|today"}},
       }) {
    test::TempDir dir;
    // Opened directly at version 4, without running ensure_schema first.
    DbConnection db = test::open_legacy_db(dir.file("t.db"), 4, kItems + c.rows);
    auto r = upgrade_to_v5(db);
    ASSERT_TRUE(r) << c.name << ": " << r.error().text();
    auto expected = c.changes;
    // SQLite's date('now') is the date the upgrade writes when created_at is missing; the trailing
    // five characters 'today' of an expected line are replaced by it.
    const std::string today = text_rows(db, "SELECT date('now')").front();
    for (auto& line : expected)
      if (line.ends_with("|today")) line.replace(line.size() - 5, 5, today);
    EXPECT_EQ(text_rows(db, kChangeRows), expected) << c.name;
    // The triggers delete an item's changes with the item.
    ASSERT_TRUE(db.execute_batch("DELETE FROM bills WHERE id = 10; DELETE FROM income_streams WHERE id = 5;"));
    // Every expected row belongs to bill 10 or stream 5, so an empty table shows that the triggers
    // reach both kinds of item.
    EXPECT_EQ(text_rows(db, kChangeRows), std::vector<std::string>{}) << c.name;
  }
}

// Versions 5 and 6 must both end with raise_month on income_streams and on bills, and with
// amount_changes indexes whose SQL, ordered by name, matches that of a newly created version 8
// database.
TEST(UpgradeToV6, RaiseMonthsAndTheIndexesOfAmountChanges) {
  test::TempDir dir;
  const auto index_sql = [](const DbConnection& db) {
    return text_rows(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'amount_changes' AND "
                         "sql IS NOT NULL ORDER BY name");
  };
  const auto fresh = index_sql(test::open_v8_db(dir.file("fresh.db")));
  for (int64_t version : {5, 6}) {  // version 6 has the columns already
    // idx_ac_live is redefined on item_id alone, so matching the fresh indexes shows the step
    // rebuilds an existing index rather than only creating missing ones.
    DbConnection db = test::open_legacy_db(dir.file("v" + std::to_string(version) + ".db"), version,
                                           "DROP INDEX idx_ac_live; CREATE INDEX idx_ac_live ON amount_changes "
                                           "(item_id);");
    auto r = upgrade_to_v6(db);
    ASSERT_TRUE(r) << version << ": " << r.error().text();
    EXPECT_EQ(text_rows(db, "SELECT name FROM pragma_table_info('income_streams') WHERE name = 'raise_month' UNION "
                            "ALL SELECT name FROM pragma_table_info('bills') WHERE name = 'raise_month'"),
              (std::vector<std::string>{"raise_month", "raise_month"}))
        << version;
    EXPECT_EQ(index_sql(db), fresh) << version;
  }
}

// Only a sandbox 'set' to 0 becomes 'ends' with no value; the live 0, the sandbox 5 and the
// sandbox percent 0 stay as they are.
TEST(UpgradeToV6, SandboxChangesToZeroEnd) {
  test::TempDir dir;
  DbConnection db = test::open_legacy_db(
      dir.file("t.db"), 5,
      std::string(kItems) +
          "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, sandbox_session_id) VALUES "
          "('bill', 10, '2024-01-01', 'set', 0, NULL), ('bill', 10, '2024-01-01', 'set', 0, 7), "
          "('bill', 10, '2024-02-01', 'set', 5, 7), ('income', 5, '2024-01-01', 'set', 0, 7), "
          "('income', 5, '2024-02-01', 'percent', 0, 7);");
  ASSERT_TRUE(upgrade_to_v6(db));
  EXPECT_EQ(text_rows(db, "SELECT item_type || item_id || ' ' || effective_month || ' ' || kind || ' ' || "
                          "quote(value) || ' ' || quote(sandbox_session_id) FROM amount_changes ORDER BY id"),
            (std::vector<std::string>{"bill10 2024-01-01 set 0.0 NULL", "bill10 2024-01-01 ends NULL 7",
                                      "bill10 2024-02-01 set 5.0 7", "income5 2024-01-01 ends NULL 7",
                                      "income5 2024-02-01 percent 0.0 7"}));
}

TEST(UpgradeToV6, OneMonthReviewOfBillChanges) {
  struct Case {
    const char* name;
    double escalation;  // of bill 10
    std::string changes;  // (item_id, effective_month, kind, value, source) of live bill changes
    std::vector<std::string> after;
  };
  // A change followed by one in the very next month, December to January included, gets one_month
  // 1. The next change is then removed if it is a resume or restores the amount in force: January
  // 50, March 80, April 50 loses April. With escalation_rate 0.03, April stays. A set equal to the
  // amount in force is dropped (February 100). Changes months apart are left alone, and a resume
  // ends the amount in force. An 'ends' row is skipped, so March 100 repeats January's 100 and is
  // removed. Bill 10's set is not paired with bill 11's resume.
  for (const Case& c : std::vector<Case>{
           {"a set followed by a resume, nothing before", 0,
            "(10, '2025-01-01', 'set', 100, 'user'), (10, '2025-02-01', 'resume', NULL, 'user')",
            {"10 2025-01-01 set 100.0 1"}},
           {"a month away and back to the amount in force", 0,
            "(10, '2025-01-01', 'set', 50, 'user'), (10, '2025-03-01', 'set', 80, 'user'), "
            "(10, '2025-04-01', 'set', 50, 'user')",
            {"10 2025-01-01 set 50.0 0", "10 2025-03-01 set 80.0 1"}},
           {"the same on a bill with a yearly escalation", 0.03,
            "(10, '2025-01-01', 'set', 50, 'user'), (10, '2025-03-01', 'set', 80, 'user'), "
            "(10, '2025-04-01', 'set', 50, 'user')",
            {"10 2025-01-01 set 50.0 0", "10 2025-03-01 set 80.0 1", "10 2025-04-01 set 50.0 0"}},
           {"a repeat of the amount in force", 0,
            "(10, '2025-01-01', 'set', 100, 'user'), (10, '2025-02-01', 'set', 100, 'user')",
            {"10 2025-01-01 set 100.0 0"}},
           {"statement amounts month after month", 0,
            "(10, '2025-01-01', 'set', 210, 'statement'), (10, '2025-02-01', 'set', 180, 'statement'), "
            "(10, '2025-03-01', 'set', 250, 'statement')",
            {"10 2025-01-01 set 210.0 1", "10 2025-02-01 set 180.0 1", "10 2025-03-01 set 250.0 0"}},
           {"a month missing between two changes", 0,
            "(10, '2025-01-01', 'set', 60, 'user'), (10, '2025-03-01', 'set', 90, 'user')",
            {"10 2025-01-01 set 60.0 0", "10 2025-03-01 set 90.0 0"}},
           {"a resume ends the amount in force, so it is no repeat afterwards", 0,
            "(10, '2025-01-01', 'set', 50, 'user'), (10, '2025-06-01', 'resume', NULL, 'user'), "
            "(10, '2025-09-01', 'set', 50, 'user')",
            {"10 2025-01-01 set 50.0 0", "10 2025-06-01 resume NULL 0", "10 2025-09-01 set 50.0 0"}},
           {"December and January are neighbours", 0,
            "(10, '2024-12-01', 'set', 70, 'user'), (10, '2025-01-01', 'resume', NULL, 'user')",
            {"10 2024-12-01 set 70.0 1"}},
           {"an end is not reviewed and is no neighbour", 0,
            "(10, '2025-01-01', 'set', 100, 'user'), (10, '2025-02-01', 'ends', NULL, 'user'), "
            "(10, '2025-03-01', 'set', 100, 'user')",
            {"10 2025-01-01 set 100.0 0", "10 2025-02-01 ends NULL 0"}},
           {"each bill is reviewed on its own", 0,
            "(10, '2025-01-01', 'set', 100, 'user'), (11, '2025-02-01', 'resume', NULL, 'user')",
            {"10 2025-01-01 set 100.0 0"}},
       }) {
    test::TempDir dir;
    // std::to_string writes the rate as 0.030000 or 0.000000 in the SQL; bill 11 has no
    // escalation.
    DbConnection db = test::open_legacy_db(
        dir.file("t.db"), 5,
        "INSERT INTO bills (id, label, default_amount, start_month, escalation_rate) VALUES (10, 'Power', 80, "
        "'2024-01-01', " +
            std::to_string(c.escalation) +
            "), (11, 'Water', 30, '2024-01-01', NULL);"
            "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, source) "
            "SELECT 'bill', column1, column2, column3, column4, column5 FROM (VALUES " +
            c.changes + ");");
    auto r = upgrade_to_v6(db);
    ASSERT_TRUE(r) << c.name << ": " << r.error().text();
    EXPECT_EQ(text_rows(db, "SELECT item_id || ' ' || effective_month || ' ' || kind || ' ' || quote(value) || ' ' "
                            "|| one_month FROM amount_changes ORDER BY item_id, effective_month"),
              c.after)
        << c.name;
  }
}

// Income changes, sandbox bill changes, bill rows already marked one_month and 'percent' changes
// all sit in adjacent months, yet every id, kind, value and flag must come through unchanged.
TEST(UpgradeToV6, ChangesOutsideTheReviewStayAsTheyAre) {
  test::TempDir dir;
  DbConnection db = test::open_legacy_db(
      dir.file("t.db"), 5,
      std::string(kItems) +
          "INSERT INTO amount_changes (item_type, item_id, effective_month, kind, value, one_month, "
          "sandbox_session_id) VALUES "
          "('income', 5, '2025-01-01', 'set', 100, 0, NULL), ('income', 5, '2025-02-01', 'resume', NULL, 0, NULL), "
          "('bill', 10, '2025-01-01', 'set', 100, 0, 7), ('bill', 10, '2025-02-01', 'resume', NULL, 0, 7), "
          "('bill', 10, '2025-05-01', 'set', 40, 1, NULL), ('bill', 10, '2025-06-01', 'resume', NULL, 1, NULL), "
          "('bill', 10, '2025-07-01', 'percent', 3, 0, NULL), ('bill', 10, '2025-08-01', 'percent', 3, 0, NULL);");
  const auto changes = [&] {
    return text_rows(db, "SELECT id || ' ' || kind || ' ' || quote(value) || ' ' || one_month FROM amount_changes "
                         "ORDER BY id");
  };
  const auto before = changes();
  ASSERT_TRUE(upgrade_to_v6(db));
  EXPECT_EQ(changes(), before);
}

}  // namespace
}  // namespace tr::migrate
