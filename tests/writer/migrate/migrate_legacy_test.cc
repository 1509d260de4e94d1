// Databases of the older shapes brought to version 8 as a whole: through the read-write open,
// in one transaction, and never half-way.
#include <gtest/gtest.h>

#include "db-loader/inputs.h"
#include "db-loader/open.h"
#include "db-writer/migrate/migrate.h"
#include "db-writer/migrate/migrate_steps.h"
#include "db-writer/store/ensure_schema.h"
#include "db-writer/store/open_rw.h"
#include "db-writer/store/store_helpers.h"
#include "tests/support/dates.h"
#include "tests/support/fixture_db.h"
#include "tests/support/legacy_fixtures.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/statement_trace.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

using test::db_snapshot;
using test::stored_version;
using test::text_rows;

// Opens the file with a plain read-write connection instead of open_rw, so inspecting a database
// never upgrades it.
DbConnection reopen(const std::string& path) {
  auto db = DbConnection::open(path, DbConnection::kReadWriteUri);
  EXPECT_TRUE(db) << db.error().text();
  return std::move(*db);
}

// The connection lives only for this expression, so it is closed before the next open of the same
// path.
std::string snapshot_of(const std::string& path) { return db_snapshot(reopen(path)); }

// Every object by name, every column with its type, null rule, default and key, every
// reference, and the text of every index and trigger.
std::vector<std::string> structure(const DbConnection& db) {
  // Table rows get no SQL text, so tables are compared through their columns and keys below rather
  // than by the wording of their CREATE statements. Index and trigger text is compared as written.
  auto out = text_rows(db, "SELECT type || ' ' || name || ' on ' || tbl_name || ' ' || IFNULL(CASE WHEN type <> "
                           "'table' THEN sql END, '') FROM sqlite_master ORDER BY type, name");
  for (const auto& t : text_rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    for (auto& c : text_rows(db, "SELECT '" + t + ".' || name || ' ' || type || ' ' || \"notnull\" || ' ' || "
                                 "IFNULL(dflt_value, '-') || ' ' || pk FROM pragma_table_info('" + t + "')"))
      out.push_back(std::move(c));
    for (auto& f : text_rows(db, "SELECT '" + t + ".' || \"from\" || ' -> ' || \"table\" || ' ' || on_delete "
                                 "FROM pragma_foreign_key_list('" + t + "') ORDER BY \"from\""))
      out.push_back(std::move(f));
  }
  return out;
}

// For each old version, the upgraded structure must equal a database created new at version 8, and
// the backup file must hold exactly the old content.
TEST(LegacyUpgrade, EveryOldShapeOpensAsANewDatabaseWithASafetyCopy) {
  test::TempDir dir;
  const auto fresh = structure(test::open_v8_db(dir.file("fresh.db")));
  for (int64_t version : {0, 3, 4, 5, 6}) {
    const std::string path = dir.file("v" + std::to_string(version) + ".db");
    // The snapshot is taken through the fixture's own connection, before open_rw touches the file.
    const std::string before = db_snapshot(test::open_legacy_db(path, version));

    auto db = open_rw(path);
    ASSERT_TRUE(db) << version << ": " << db.error().text();
    EXPECT_EQ(stored_version(*db), 8) << version;
    EXPECT_EQ(structure(*db), fresh) << version;
    // backup_path gives the safety copy's location, and its content must match the pre-upgrade
    // snapshot byte for byte in every row.
    EXPECT_EQ(snapshot_of(backup_path(path)), before) << version;
  }
}

constexpr const char* kVersion0Plan = R"sql(
INSERT INTO accounts (id, name, type, cc_is_autopay, cc_payment_type, cc_payment_account_id) VALUES
  (1, 'Checking', 'checking', 0, 'full', NULL), (2, 'Visa', 'credit_card', 1, 'minimum', 1),
  (3, 'Amex', 'credit_card', 0, 'fixed', 1), (4, 'Savings', 'savings', 0, 'full', NULL);
INSERT INTO income_streams (id, scenario_id, label, amount, frequency, start_month, pay_anchor_date) VALUES
  (5, 1, 'Salary', 500, 'weekly', '2024-04-01', NULL), (6, 1, 'Side', 300, 'biweekly', '2024-01-01', '2024-01-12');
INSERT INTO income_adjustments (income_stream_id, effective_month, new_amount, label, created_at)
  VALUES (5, '2024-06-01', 550, 'Raise', '2024-05-20');
INSERT INTO bills (id, label, default_amount, frequency, start_month, pay_from_account_id, pay_to_account_id,
                   is_auto_generated, auto_source_account_id) VALUES
  (10, 'Auto: Visa', 40, 'monthly', '2024-01-01', 1, 2, 1, 2),
  (11, 'Auto: Amex', 60, 'monthly', '2024-01-01', 1, 3, 1, 3),
  (12, 'Water', 45, 'bimonthly', '2024-01-01', 1, NULL, 0, NULL),
  (13, 'To savings', 100, 'monthly', '2024-01-01', 1, 4, 0, NULL);
INSERT INTO bill_amount_schedule (bill_id, effective_month, amount, created_at) VALUES
  (12, '2024-01-01', 50, '2023-12-01'), (12, '2024-03-01', 80, '2024-02-01'), (12, '2024-04-01', 50, '2024-03-01');
INSERT INTO event_completions (event_type, event_id, month) VALUES
  ('income', 53, '2024-05-01'), ('bill', 12, '2024-05-01');
INSERT INTO one_time_transfers (id, label, amount, planned_month, from_account_id, to_account_id, created_at)
  VALUES (20, 'Move', 100, '2024-07-01', 1, 4, '2024-06-01');
)sql";

// Opening the version-0 plan must print one note about the bill that moved money between own
// accounts, then show bills, cards, amount changes, income streams, completions and transfers in
// their version-8 form.
TEST(LegacyUpgrade, AVersion0PlanIsCarriedToVersion8) {
  test::TempDir dir;
  const std::string path = dir.file("plan.db");
  (void)test::open_legacy_db(path, 0, kVersion0Plan);

  // stderr is captured so the user-facing note can be compared in full.
  testing::internal::CaptureStderr();
  auto db = open_rw(path);
  const std::string notes = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(db) << db.error().text();
  EXPECT_EQ(notes,
            "schema v8: bill 13 \"To savings\" moved money between your own accounts; deleted (add it again on the "
            "Transfers page)\n");

  // The autopay card's generated bill gave way to a new payment bill; the other card's lost
  // its "Auto: " and became that card's payment bill; the water bill is every two months now.
  EXPECT_EQ(text_rows(*db, "SELECT id || '|' || label || '|' || default_amount || '|' || frequency || '|' || "
                           "start_month || '|' || quote(pay_from_account_id) || '|' || quote(pay_to_account_id) || "
                           "'|' || quote(parent_account_id) || '|' || is_auto_generated FROM bills ORDER BY id"),
            (std::vector<std::string>{
                "11|Amex|60.0|monthly|2024-01-01|1|3|3|0",
                "12|Water|45.0|every_2_months|2024-01-01|1|NULL|NULL|0",
                "14|Visa payment|0.0|monthly|" + current_month_text() + "|1|2|2|0",
            }));
  // After the upgrade, Visa (minimum with autopay in the old data) reads full with autopay off,
  // and Amex keeps fixed.
  EXPECT_EQ(text_rows(*db, "SELECT name || '|' || cc_payment_type || '|' || cc_is_autopay FROM accounts "
                           "WHERE type = 'credit_card' ORDER BY id"),
            (std::vector<std::string>{"Visa|full|0", "Amex|fixed|0"}));

  // April repeated the amount in force and went; March's 80 was for March alone.
  EXPECT_EQ(text_rows(*db, "SELECT item_type || '|' || item_id || '|' || effective_month || '|' || kind || '|' || "
                           "value || '|' || one_month || '|' || source || '|' || IFNULL(label, '-') || '|' || "
                           "created_at FROM amount_changes ORDER BY item_type, item_id, effective_month"),
            (std::vector<std::string>{
                "bill|12|2024-01-01|set|50.0|0|user|-|2023-12-01",
                "bill|12|2024-03-01|set|80.0|1|user|-|2024-02-01",
                "income|5|2024-06-01|set|550.0|0|user|Raise|2024-05-20",
            }));

  EXPECT_EQ(text_rows(*db, "SELECT label || '|' || frequency || '|' || quote(pay_anchor_date) || '|' || "
                           "schedule_checked FROM income_streams ORDER BY id"),
            (std::vector<std::string>{"Salary|weekly|'2024-04-05'|1", "Side|twice_a_month|NULL|0"}));
  EXPECT_EQ(text_rows(*db, "SELECT event_type || '|' || event_id || '|' || occurrence FROM event_completions "
                           "ORDER BY id"),
            (std::vector<std::string>{"income|5|3", "bill|12|0"}));
  EXPECT_EQ(text_rows(*db, "SELECT id || '|' || label || '|' || from_account_id || '|' || to_account_id || '|' || "
                           "frequency || '|' || start_month FROM transfers"),
            std::vector<std::string>{"20|Move|1|4|once|2024-07-01"});
}

TEST(LegacyUpgrade, AllStepsRunInOneTransaction) {
  test::TempDir dir;
  DbConnection db = test::open_legacy_db(dir.file("t.db"), 0, kVersion0Plan, true);
  // The schema check runs before tracing starts, so its statements are not counted.
  ASSERT_TRUE(ensure_schema(db));

  WriteResult<void> r;
  testing::internal::CaptureStderr();
  const auto seen = test::traced_statements(db, [&] { r = migrate::run(db); });
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(r) << r.error().text();

  const auto begin = std::find(seen.begin(), seen.end(), "BEGIN DEFERRED");
  const auto commit = std::find(seen.begin(), seen.end(), "COMMIT");
  ASSERT_NE(begin, seen.end());
  ASSERT_NE(commit, seen.end());
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "BEGIN DEFERRED"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "COMMIT"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "ROLLBACK"), 0);
  for (auto it = seen.begin(); it != seen.end(); ++it) {
    if (it < begin || it > commit) {
      EXPECT_TRUE(it->starts_with("PRAGMA ")) << *it;
    }
  }
  EXPECT_EQ(stored_version(db), 8);
}

// The real upgrade to version 6, then a failure before the step returns.
WriteResult<void> real_v6_then_fail(const DbConnection& conn) {
  // The real step 6 writes first, so the rollback must undo genuine changes, not an untouched
  // database.
  if (auto r = migrate::upgrade_to_v6(conn); !r) return r;
  return std::unexpected(WriteError::invalid("injected failure in step 6"));
}

TEST(LegacyUpgrade, AFailureInStep6LeavesTheDatabaseAsItWas) {
  using namespace migrate;
  // The list matches the normal steps except step 6, so run_with_steps starts the same way open_rw
  // would.
  constexpr UpgradeStep kFailIn6[] = {{1, upgrade_to_v1}, {2, upgrade_to_v2},     {3, upgrade_to_v3},
                                      {4, upgrade_to_v4}, {5, upgrade_to_v5},     {6, real_v6_then_fail},
                                      {7, upgrade_to_v7}, {8, upgrade_to_v8}};
  test::TempDir dir;
  const std::string path = dir.file("t.db");
  // The file is at version 3, so steps 4 to 8 run and the failure comes after steps 4 and 5 have
  // written.
  const std::string before = db_snapshot(test::open_legacy_db(path, 3, kVersion0Plan));
  {
    DbConnection db = reopen(path);
    // Enforcement is on before the run and must still be on after the failure, so the runner has
    // to restore it on the error path too.
    ASSERT_TRUE(set_foreign_keys(db, true));
    auto r = run_with_steps(db, kFailIn6);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "invalid: injected failure in step 6");
    EXPECT_FALSE(db.in_transaction());
    auto enforced = db.query_row("PRAGMA foreign_keys", {}, [](const Statement& s) { return s.get_flag(0); });
    EXPECT_TRUE(enforced && *enforced);
  }
  // The connection above is closed first, so this read sees what was actually left on disk.
  EXPECT_EQ(snapshot_of(path), before);

  // The next read-write open runs steps 4 to 8 again and finishes.
  testing::internal::CaptureStderr();
  auto db = open_rw(path);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(db) << db.error().text();
  EXPECT_EQ(stored_version(*db), 8);
  // After the retry, the amount changes match the clean upgrade of the same data: the income raise
  // plus bill 12's January and one-month March changes.
  EXPECT_EQ(text_rows(*db, "SELECT item_type || item_id || ' ' || effective_month || ' ' || one_month "
                           "FROM amount_changes ORDER BY id"),
            (std::vector<std::string>{"income5 2024-06-01 0", "bill12 2024-01-01 0", "bill12 2024-03-01 1"}));
}

// For each row that cannot be upgraded, open_rw must fail with the constraint or schema message
// and leave the file unchanged. Both the read-only open and input loading must then refuse with a
// message naming the from and to versions.
TEST(LegacyUpgrade, OldRowsThatDoNotFitLeaveTheDataAsItWasAndEveryReadSaysSo) {
  struct Case {
    const char* name;
    int64_t version;
    std::string rows;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"a weekly bill", 6,
            "INSERT INTO bills (label, default_amount, frequency, start_month) VALUES ('Gym', 30, 'weekly', "
            "'2024-01-01');",
            "sqlite: CHECK constraint failed: frequency IN ('every_2_weeks', 'monthly', 'every_2_months', "
            "'quarterly', 'semiannual', 'annual')"},
           {"a weekly income without a readable start month", 3,
            "INSERT INTO income_streams (scenario_id, label, amount, frequency, start_month) VALUES (1, 'Tips', 20, "
            "'weekly', 'soon');",
            "sqlite: CHECK constraint failed: (frequency IN ('weekly', 'every_2_weeks')) = (pay_anchor_date IS NOT "
            "NULL)"},
           {"a column the new bills do not have", 6, "ALTER TABLE bills ADD COLUMN legacy_note TEXT;",
            "invalid: schema v7 upgrade stopped: bills.legacy_note has no place in the new table"},
       }) {
    test::TempDir dir;
    const std::string path = dir.file("t.db");
    const std::string before = db_snapshot(test::open_legacy_db(path, c.version, c.rows));

    auto rw = open_rw(path);
    ASSERT_FALSE(rw) << c.name;
    EXPECT_EQ(rw.error().text(), c.error) << c.name;
    EXPECT_EQ(snapshot_of(path), before) << c.name;

    // The message is rebuilt per case, since it names the version the file is stuck at.
    const std::string not_done =
        "Tallyroost could not update your data to this version's format (from v" + std::to_string(c.version) +
        " to v8), so it will not show numbers that could be wrong. Your data has not been changed. Close Tallyroost "
        "and open it again. If this message comes back, there may not be enough free space on the disk for the "
        "safety copy Tallyroost makes before an update.";
    auto ro = open_read_only(path);
    ASSERT_FALSE(ro) << c.name;
    EXPECT_EQ(ro.error().text(), not_done) << c.name;
    auto inputs = load_inputs(path, test::ym(2024, 5), std::nullopt);
    ASSERT_FALSE(inputs) << c.name;
    EXPECT_EQ(inputs.error().text(), not_done) << c.name;
    // The refused reads must not have written to the file either.
    EXPECT_EQ(snapshot_of(path), before) << c.name;
  }
}

}  // namespace
}  // namespace tr
