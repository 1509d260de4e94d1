/*
 * Checks the driver that brings a database up to version 8: run with the real steps,
 * run_with_steps with a given table of steps, and run_migration_steps with a version already read.
 * Most tests pass record<N> steps, which log N into g_ran and leave a table and a scenarios row,
 * so both the steps that ran and the undoing of a rollback can be seen. Each test compares
 * db_snapshot before and after, and reads user_version, foreign_keys and in_transaction
 * afterwards. g_ran is shared by every test and is cleared before each run whose log is checked.
 */
#include "db-writer/migrate/migrate.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db-writer/migrate/migrate_steps.h"
#include "tests/support/migration_fixture.h"
#include "tests/support/statement_trace.h"
#include "tests/support/temp_dir.h"

namespace tr::migrate {
namespace {

int64_t pragma(const DbConnection& db, const char* name) {
  auto v = db.query_row(std::string("PRAGMA ") + name, {}, [](const Statement& s) { return s.get_i64(0); });
  EXPECT_TRUE(v);
  return v ? *v : -100;
}

using test::db_snapshot;

// Steps receive only the connection, so the log of step numbers they ran has to live outside them,
// here.
std::vector<int64_t> g_ran;

// N is a template argument, so each step is its own function and fits a constexpr table. N is
// logged before any SQL runs, so g_ran lists a step even when its statements fail; record<3>
// creates step_3 and a scenarios row named 'step 3'.
template <int64_t N>
WriteResult<void> record(const DbConnection& conn) {
  g_ran.push_back(N);
  // Each step leaves a trace, so a rollback can be seen undoing it.
  if (auto r = conn.execute_batch("CREATE TABLE step_" + std::to_string(N) + " (x); INSERT INTO scenarios (name) "
                                  "VALUES ('step " + std::to_string(N) + "');");
      !r)
    return std::unexpected(WriteError::sqlite(r.error()));
  return {};
}

// Leaves all of record<N>'s writes in place and then fails; the driver reports this as 'invalid:
// injected failure in step N'.
template <int64_t N>
WriteResult<void> record_then_fail(const DbConnection& conn) {
  if (auto r = record<N>(conn); !r) return r;
  return std::unexpected(WriteError::invalid("injected failure in step " + std::to_string(N)));
}

// The real upgrade to version 8, then a failure, as if the commit had not been reached.
WriteResult<void> real_v8_then_fail(const DbConnection& conn) {
  if (auto r = upgrade_to_v8(conn); !r) return r;
  return std::unexpected(WriteError::invalid("injected failure after step 8"));
}

// Versions 1 to 8 in ascending order; from stored version v the driver should call exactly the
// steps above v, in this order.
constexpr UpgradeStep kRecorded[] = {{1, record<1>}, {2, record<2>}, {3, record<3>}, {4, record<4>},
                                     {5, record<5>}, {6, record<6>}, {7, record<7>}, {8, record<8>}};

using test::traced_statements;

TEST(MigrateRun, LeavesVersion8AndAboveAlone) {
  for (int64_t version : {8, 9, 120}) {
    test::TempDir dir;
    DbConnection db = test::open_v7_db(dir.file("t.db"), "", version, true);
    const std::string before = db_snapshot(db);
    g_ran.clear();
    auto statements = traced_statements(db, [&] { EXPECT_TRUE(run_with_steps(db, kRecorded)); });
    EXPECT_EQ(statements, std::vector<std::string>{"PRAGMA user_version"}) << version;
    EXPECT_TRUE(g_ran.empty());
    EXPECT_EQ(db_snapshot(db), before);
  }
}

// Stored versions -1 and 0 both run every step, and 5 runs 6, 7 and 8; each run must end at
// version 8 with no transaction left open.
TEST(MigrateRun, RunsEveryStepAboveTheStoredVersionOnce) {
  struct Case {
    int64_t stored;
    std::vector<int64_t> steps;
  };
  for (const Case& c : std::vector<Case>{{-1, {1, 2, 3, 4, 5, 6, 7, 8}},
                                         {0, {1, 2, 3, 4, 5, 6, 7, 8}},
                                         {3, {4, 5, 6, 7, 8}},
                                         {4, {5, 6, 7, 8}},
                                         {5, {6, 7, 8}},
                                         {6, {7, 8}},
                                         {7, {8}}}) {
    test::TempDir dir;
    DbConnection db = test::open_v7_db(dir.file("t.db"), "", c.stored, false);
    g_ran.clear();
    ASSERT_TRUE(run_with_steps(db, kRecorded)) << c.stored;
    EXPECT_EQ(g_ran, c.steps) << c.stored;
    EXPECT_EQ(pragma(db, "user_version"), 8);
    EXPECT_FALSE(db.in_transaction());
  }
}

// Starting from version 5, the failure comes in step 7, in step 8, or after the real upgrade to 8;
// in each case the rows written by earlier steps, the version and foreign_keys must read as
// before, with enforcement on or off.
TEST(MigrateRun, AFailedStepLeavesContentsVersionAndForeignKeysAsTheyWere) {
  constexpr UpgradeStep kFailIn6[] = {{6, record<6>}, {7, record_then_fail<7>}, {8, record<8>}};
  constexpr UpgradeStep kFailIn8[] = {{6, record<6>}, {7, record<7>}, {8, record_then_fail<8>}};
  constexpr UpgradeStep kFailAfterRealV8[] = {{6, record<6>}, {7, record<7>}, {8, real_v8_then_fail}};
  struct Case {
    const char* name;
    std::span<const UpgradeStep> steps;
    bool foreign_keys;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{
           {"step 7 of 6 to 8, enforcement on", kFailIn6, true, "invalid: injected failure in step 7"},
           {"step 7 of 6 to 8, enforcement off", kFailIn6, false, "invalid: injected failure in step 7"},
           {"the last step", kFailIn8, true, "invalid: injected failure in step 8"},
           {"after the real upgrade to 8", kFailAfterRealV8, true, "invalid: injected failure after step 8"},
       }) {
    test::TempDir dir;
    DbConnection db = test::open_v7_db(dir.file("t.db"), "", 5, c.foreign_keys);
    ASSERT_TRUE(db.execute_batch(
        "INSERT INTO accounts (id, name, type) VALUES (1, 'Checking', 'checking'), (2, 'Savings', 'savings');"
        "INSERT INTO one_time_transfers (label, amount, planned_month, from_account_id, to_account_id) "
        "VALUES ('Move', 50, '2025-03-01', 1, 2);"));
    const std::string before = db_snapshot(db);

    auto r = run_with_steps(db, c.steps);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text(), c.text) << c.name;
    EXPECT_EQ(db_snapshot(db), before) << c.name;
    EXPECT_EQ(pragma(db, "foreign_keys"), c.foreign_keys ? 1 : 0) << c.name;
    EXPECT_FALSE(db.in_transaction()) << c.name;

    // The next attempt starts again from the stored version.
    g_ran.clear();
    // Running 6, 7 and 8 again shows that the failed run did not raise the stored version.
    ASSERT_TRUE(run_with_steps(db, kRecorded)) << c.name;
    EXPECT_EQ(g_ran, (std::vector<int64_t>{6, 7, 8})) << c.name;
    EXPECT_EQ(pragma(db, "foreign_keys"), c.foreign_keys ? 1 : 0) << c.name;
  }
}

// Told the version is 7 while the file holds 8, the driver must read it again inside its
// transaction and find nothing to do.
TEST(MigrateRun, ReadsTheVersionAgainInsideItsTransaction) {
  // Another connection finished the migration after this one read version 7.
  test::TempDir dir;
  DbConnection db = test::open_v7_db(dir.file("t.db"), "", 8, false);
  const std::string before = db_snapshot(db);
  g_ran.clear();
  ASSERT_TRUE(run_migration_steps(db, 7, kRecorded));
  EXPECT_TRUE(g_ran.empty());
  EXPECT_FALSE(db.in_transaction());
  EXPECT_EQ(db_snapshot(db), before);
}

TEST(MigrateRun, ANewDatabaseReachesVersion8WithEnforcementKept) {
  test::TempDir dir;
  DbConnection db = test::open_v7_db(dir.file("t.db"), "", 7, true);
  ASSERT_TRUE(run(db));
  EXPECT_EQ(pragma(db, "user_version"), 8);
  EXPECT_EQ(pragma(db, "foreign_keys"), 1);
  ASSERT_TRUE(run(db));  // a second run finds nothing to do
}

// Whatever steps 1 to 4 wrote is rolled back along with the failure in step 5, so the snapshot and
// enforcement come out unchanged.
TEST(MigrateRun, AVersion7ShapeMarkedOlderThan5StopsUntouched) {
  // The upgrade to version 5 creates the table of amount changes, which this shape already has.
  for (int64_t stored : {0, -1, 3, 4}) {
    test::TempDir dir;
    DbConnection db = test::open_v7_db(dir.file("t.db"), "", stored, true);
    const std::string before = db_snapshot(db);
    auto r = run(db);
    ASSERT_FALSE(r) << stored;
    EXPECT_EQ(r.error().text(), "sqlite: table amount_changes already exists");
    EXPECT_EQ(db_snapshot(db), before);
    EXPECT_EQ(pragma(db, "foreign_keys"), 1);
  }
}

}  // namespace
}  // namespace tr::migrate
