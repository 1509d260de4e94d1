/*
 * Tests how the desktop start-up chooses its database path and then opens, creates or migrates the
 * database there. resolve_db_path is checked against a table of cases that combine the start-up
 * block flag, the TALLYROOST_DB variable and the folder reported by TestApp.
 * open_database_at_startup is checked through what it writes to standard error and the files it
 * leaves in a temporary folder. The block flag and the variable are shared by the whole process,
 * so each test sets them through scoped helpers that reset them when the test ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "db-writer/store/schema.h"
#include "desktop/services/db_location.h"
#include "desktop/services/startup_blocked.h"
#include "tests/support/env_var.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using test::files_in;

// Sets or clears an environment variable for one test and puts the old value back.
using test::EnvVar;

// Sets the process-wide start-up block for one scope. The destructor always stores 0 rather than
// the earlier value, so a nested flag clears the block when it ends.
class BlockedFlag {
 public:
  explicit BlockedFlag(bool on) { startup_blocked().store(on ? 1 : 0); }
  ~BlockedFlag() { startup_blocked().store(0); }
};

// An application whose data folder is chosen by the test.
class TestApp : public App {
 public:
  explicit TestApp(std::expected<fs::path, std::string> dir) : dir_(std::move(dir)) {}
  // Returns the stored result unchanged, so a test can hand either a folder or an error text to
  // code that asks the App for its data folder.
  std::expected<fs::path, std::string> app_data_dir() const override { return dir_; }

 private:
  std::expected<fs::path, std::string> dir_;
};

// The cases fix the order of precedence. A set block wins over everything. Next, a UTF-8 variable
// is returned exactly as given, even when it is empty or relative. Otherwise the path is the
// folder plus "data/tallyroost.db", and a folder error gets the prefix "app_data_dir: ".
TEST(ResolveDbPath, PicksThePathInOrder) {
  struct Case {
    const char* name;
    bool blocked;
    std::optional<std::string> env;
    std::expected<fs::path, std::string> app_dir;
    std::expected<std::string, std::string> want;
  };
  const std::string blocked = "Tallyroost is already open in another window. Close it first.";
  const std::vector<Case> cases = {
      {"blocked wins over the variable", true, "/tmp/x.db", fs::path("/home/u/app"), std::unexpected(blocked)},
      {"blocked wins over a missing folder", true, std::nullopt, std::unexpected("no home"), std::unexpected(blocked)},
      {"variable verbatim", false, "/tmp/x.db", fs::path("/home/u/app"), "/tmp/x.db"},
      {"relative variable unchanged", false, "rel/../x.db", fs::path("/home/u/app"), "rel/../x.db"},
      {"empty variable gives an empty path", false, "", fs::path("/home/u/app"), ""},
      {"variable that is not UTF-8 is ignored", false, "/tmp/\xff.db", fs::path("/home/u/app"),
       "/home/u/app/data/tallyroost.db"},
      {"application folder", false, std::nullopt, fs::path("/home/u/app"), "/home/u/app/data/tallyroost.db"},
      {"application folder missing", false, std::nullopt, std::unexpected("no home"),
       std::unexpected("app_data_dir: no home")},
  };
  // Each pass builds a fresh flag and variable, and their destructors reset both before the next
  // case runs.
  for (const auto& c : cases) {
    BlockedFlag flag(c.blocked);
    EnvVar env("TALLYROOST_DB", c.env);
    EXPECT_EQ(resolve_db_path(TestApp(c.app_dir)), c.want) << c.name;
  }
}

// What open_database_at_startup writes to standard error.
std::string startup_lines(const App& app) {
  ::testing::internal::CaptureStderr();
  // Capturing starts before the call and is collected after it, so the result holds only this
  // call's output; an empty string means nothing was reported.
  open_database_at_startup(app);
  return ::testing::internal::GetCapturedStderr();
}

// Clearing the variable sends the path through the application folder, so the
// "com.tallyroost/data" folder must be made on the way.
TEST(OpenDatabaseAtStartup, FirstStartCreatesTheDatabase) {
  test::TempDir dir;
  EnvVar env("TALLYROOST_DB", std::nullopt);
  TestApp app(dir.path() / "com.tallyroost");
  EXPECT_EQ(startup_lines(app), "");
  std::string path = (dir.path() / "com.tallyroost" / "data" / "tallyroost.db").string();
  // A newly created database is at version 8, has no one_time_transfers table and holds one
  // scenario, and no ".creating" file is left behind.
  EXPECT_EQ(test::query_int(path, "PRAGMA user_version"), 8);
  EXPECT_EQ(test::query_int(path, "SELECT count(*) FROM sqlite_master WHERE name = 'one_time_transfers'"), 0);
  EXPECT_EQ(test::query_int(path, "SELECT count(*) FROM scenarios"), 1);
  EXPECT_FALSE(fs::exists(path + ".creating"));
  // A second start only opens it.
  EXPECT_EQ(startup_lines(app), "");
  // The second start finds the database already current, so no pre-migration copy is made.
  EXPECT_FALSE(fs::exists(path + ".pre-migration.bak"));
}

// The database built from fresh_db_batch_sql reads version 7, so start-up migrates it to 8 and
// keeps the copy taken before migration at 7. The variable is set, so the folder error text is
// never used.
TEST(OpenDatabaseAtStartup, OlderDatabaseIsMigrated) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  {
    auto c = DbConnection::open(path, DbConnection::kReadWriteCreate);
    ASSERT_TRUE(c && c->execute_batch(fresh_db_batch_sql()));
  }
  EnvVar env("TALLYROOST_DB", path);
  EXPECT_EQ(startup_lines(TestApp(std::unexpected("unused"))), "");
  EXPECT_EQ(test::query_int(path, "PRAGMA user_version"), 8);
  EXPECT_EQ(test::query_int(path + ".pre-migration.bak", "PRAGMA user_version"), 7);
}

// Each failure yields exactly one line on standard error. In stuck.db an extra transfer_changes
// table makes the migration fail with "already exists", so it stays at version 7. Creation fails
// because "file" is a regular file and cannot serve as a folder.
TEST(OpenDatabaseAtStartup, ProblemsBecomeLines) {
  test::TempDir dir;
  { std::ofstream(dir.file("file")) << "x"; }
  std::string stuck = dir.file("stuck.db");
  {
    auto c = DbConnection::open(stuck, DbConnection::kReadWriteCreate);
    ASSERT_TRUE(c && c->execute_batch(fresh_db_batch_sql()));
    ASSERT_TRUE(c->execute_batch("CREATE TABLE transfer_changes (id INTEGER);"));
  }
  struct Case {
    const char* name;
    bool blocked;
    std::optional<std::string> env;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"blocked", true, dir.file("any.db"),
       "could not resolve the database path: Tallyroost is already open in another window. Close it first.\n"},
      {"migration fails", false, stuck,
       "startup migration failed (will retry on first write): sqlite: table transfer_changes already exists\n"},
      {"creation fails", false, dir.file("file") + "/data/plan.db",
       "first-run database creation failed: invalid: could not create the folder " + dir.file("file") +
           "/data (Not a directory)\n"},
  };
  for (const auto& c : cases) {
    BlockedFlag flag(c.blocked);
    EnvVar env("TALLYROOST_DB", c.env);
    EXPECT_EQ(startup_lines(TestApp(std::unexpected("no folder"))), c.line) << c.name;
  }
  EXPECT_EQ(test::query_int(stuck, "PRAGMA user_version"), 7);
  // In the blocked case, start-up stops before it opens or creates anything at the path.
  EXPECT_FALSE(fs::exists(dir.file("any.db")));
}

// A zero-length file at the path is renamed to "plan.db.empty." plus a suffix and stays empty. A
// new database is then created at the path, and one line reports both names.
TEST(OpenDatabaseAtStartup, AnEmptyFileIsKeptAsideAndReplacedByANewDatabase) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  { std::ofstream touch(path); }
  EnvVar env("TALLYROOST_DB", path);
  std::string lines = startup_lines(TestApp(std::unexpected("unused")));

  EXPECT_EQ(test::query_int(path, "PRAGMA user_version"), 8);
  EXPECT_EQ(test::query_int(path, "SELECT count(*) FROM scenarios"), 1);
  auto files = files_in(dir.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], "plan.db");
  EXPECT_TRUE(files[1].starts_with("plan.db.empty.")) << files[1];
  EXPECT_EQ(fs::file_size(dir.path() / files[1]), 0u);
  EXPECT_EQ(lines, "the database file " + path + " was empty; it was kept as " + dir.file(files[1]) +
                       " and a new database is created\n");
}

// Leftovers named after the backup with an added suffix, and their "-journal" file, are deleted,
// while the unrelated notes.txt is kept. The migration then leaves a single
// "plan.db.pre-migration.bak".
TEST(OpenDatabaseAtStartup, LeftoversOfAnInterruptedSafetyCopyAreRemoved) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  {
    auto c = DbConnection::open(path, DbConnection::kReadWriteCreate);
    ASSERT_TRUE(c && c->execute_batch(fresh_db_batch_sql()));
  }
  for (const char* name : {"plan.db.pre-migration.bak.Qx81aZ", "plan.db.pre-migration.bak.Qx81aZ-journal"}) {
    std::ofstream(dir.path() / name) << "torn";
  }
  std::ofstream(dir.path() / "notes.txt") << "mine";
  EnvVar env("TALLYROOST_DB", path);
  EXPECT_EQ(startup_lines(TestApp(std::unexpected("unused"))), "");
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"notes.txt", "plan.db", "plan.db.pre-migration.bak"}));
}

// Opening a FIFO to read would wait for a writer. The expected line shows the path is refused as
// "not a regular file" before any such wait, and no other file appears next to it.
TEST(OpenDatabaseAtStartup, AFifoAtTheDatabasePathIsReportedWithoutWaiting) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EnvVar env("TALLYROOST_DB", path);
  EXPECT_EQ(startup_lines(TestApp(std::unexpected("unused"))),
            "startup migration failed (will retry on first write): sqlite: not a regular file: " + path + "\n");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"plan.db"});
}

}  // namespace
}  // namespace tr
