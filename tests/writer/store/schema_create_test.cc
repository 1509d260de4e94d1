/*
 * Tests create_fresh_db, which builds a new version-eight database with its seed rows and any
 * missing parent folders, writing it first under the path plus ".creating" and then moving it into
 * place with move_new_database. The cases check that a stale work file is rebuilt, an existing
 * database is left alone, failures name the folder or work file involved, and the move never
 * overwrites a database that appeared in the meantime.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "db-writer/store/schema_create.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using test::files_in;
using test::bytes_of;

TEST(CreateFreshDb, BuildsVersionEightWithItsFolders) {
  test::TempDir dir;
  // The data folder does not exist yet, so creation must make it.
  std::string path = (dir.path() / "data" / "tallyroost.db").string();
  auto r = create_fresh_db(path);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(test::query_int(path, "PRAGMA user_version"), 8);
  EXPECT_EQ(test::query_int(path, "SELECT count(*) FROM sqlite_master WHERE name = 'one_time_transfers'"), 0);
  EXPECT_EQ(test::query_int(path, "SELECT count(*) FROM scenarios WHERE name = 'Current' AND is_baseline = 1"), 1);
  EXPECT_EQ(test::query_int(path, "SELECT count(*) FROM user_settings"), 1);
  EXPECT_EQ(test::query_int(path, "SELECT count(*) FROM chart_series WHERE series_type = 'net_worth'"), 1);
  // Only the database remains: the work file was moved into place, not copied.
  EXPECT_EQ(files_in(dir.path() / "data"), std::vector<std::string>{"tallyroost.db"});
}

TEST(CreateFreshDb, StaleWorkFileIsRebuilt) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  { std::ofstream(path + ".creating") << "half a database from an interrupted start"; }
  // A stale work file from an interrupted start is rebuilt rather than reused or reported as an
  // error.
  auto r = create_fresh_db(path);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(test::query_int(path, "PRAGMA user_version"), 8);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"plan.db"});
}

TEST(CreateFreshDb, ExistingFileIsLeftAlone) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  { std::ofstream(path) << "not touched"; }
  // An existing file counts as success with nothing to do; its unchanged bytes show it was not
  // rebuilt.
  ASSERT_TRUE(create_fresh_db(path));
  EXPECT_EQ(bytes_of(path), "not touched");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"plan.db"});
}

TEST(CreateFreshDb, FailuresGiveTheirTexts) {
  test::TempDir dir;
  { std::ofstream(dir.file("file")) << "x"; }
  fs::create_directory(dir.path() / "taken.db.creating");
  struct Case {
    std::string path;
    std::string text;
  };
  // In the first case a parent is a regular file, so its folder cannot be made; in the second a
  // folder sits where the work file must go.
  const std::vector<Case> cases = {
      {dir.file("file") + "/sub/plan.db",
       "invalid: could not create the folder " + dir.file("file") + "/sub (Not a directory)"},
      // A folder in the way of the work file: it cannot be deleted, so the work file cannot be made.
      {dir.file("taken.db"),
       "invalid: could not create the new database " + dir.file("taken.db.creating") + " (File exists)"},
  };
  for (const auto& c : cases) {
    auto r = create_fresh_db(c.path);
    ASSERT_FALSE(r) << c.path;
    EXPECT_EQ(r.error().text(), c.text);
    EXPECT_FALSE(fs::exists(c.path));
  }
}

TEST(MoveNewDatabase, NeverReplacesADatabaseThatAppearedMeanwhile) {
  test::TempDir dir;
  std::string work = dir.file("plan.db.creating"), path = dir.file("plan.db");
  { std::ofstream(work) << "mine"; }
  { std::ofstream(path) << "the other start's"; }
  // The database that appeared first wins: the move reports success, keeps the existing file and
  // removes the work file.
  ASSERT_TRUE(move_new_database(work, path));
  EXPECT_EQ(bytes_of(path), "the other start's");
  EXPECT_FALSE(fs::exists(work));

  { std::ofstream(work) << "mine"; }
  fs::remove(path);
  // With the destination gone, the same move puts the work file's contents in place.
  ASSERT_TRUE(move_new_database(work, path));
  EXPECT_EQ(bytes_of(path), "mine");
  EXPECT_FALSE(fs::exists(work));

  { std::ofstream(work) << "mine"; }
  std::string nowhere = dir.file("gone") + "/plan.db";
  // The destination folder does not exist, so the move fails and the work file stays where it was.
  auto r = move_new_database(work, nowhere);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "invalid: could not move the new database into " + nowhere + " (No such file or directory)");
  EXPECT_TRUE(fs::exists(work));
}

}  // namespace
}  // namespace tr
