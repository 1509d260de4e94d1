/*
 * Exercises open_rw, which opens a database file for writing after checking its stored
 * user_version. A current version-eight file opens unchanged with foreign keys on; an older one is
 * first copied to backup_path and then migrated; a newer one, a missing path or a path that is not
 * a regular file is refused without being touched. Failure cases check the exact error text, that
 * the database's bytes and version stay as they were, and which files remain in the folder. Other
 * tests cover has_column, the adding of missing columns to a version-eight file, and
 * remove_safety_copy_leftovers, which deletes only exactly named work files.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "db-writer/store/ensure_schema.h"
#include "db-writer/store/open_rw.h"
#include "db-writer/store/schema.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using test::files_in;
using test::bytes_of;

// Returns -1 after recording a failure, so a broken query shows up as a failed expectation and a
// mismatching value instead of stopping the test.
int64_t int_of(const DbConnection& conn, const std::string& sql) {
  auto r = conn.query_row(sql, {}, [](const Statement& s) { return s.get_i64(0); });
  EXPECT_TRUE(r) << sql << ": " << r.error().text();
  return r ? *r : -1;
}

// The stored version of a database file, read without changing it.
int64_t version_of(const std::string& path) { return test::query_int(path, "PRAGMA user_version"); }

// One line per schema object with its type, name and CREATE text; ifnull covers entries such as
// automatic indexes, whose sql column is NULL. Two dumps that compare equal mean nothing in the
// schema changed.
std::string schema_of(const DbConnection& conn) {
  auto rows = conn.query_all("SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master ORDER BY name",
                             {}, [](const Statement& s) { return s.get_text(0); });
  EXPECT_TRUE(rows);
  std::string out;
  for (const auto& r : *rows) out += r + "\n";
  return out;
}

// A new database as first-run creation leaves it before its first migration.
void make_v7_db(const std::string& path) {
  auto conn = DbConnection::open(path, DbConnection::kReadWriteCreate);
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->execute_batch(fresh_db_batch_sql()));
}

// Builds the exact message open_rw gives when the pre-migration copy cannot be written, from the
// copy's path and the system's error text, so the cases below differ only in the cause they pass.
std::string backup_text(const std::string& copy, const std::string& cause) {
  return "invalid: could not write the pre-migration backup to " + copy + " (" + cause +
         "). Tallyroost needs to update this database's format and will not do that without saving a copy first "
         "— free up disk space or fix permissions on that folder, then reopen.";
}

TEST(OpenRw, CurrentDatabaseOpensWithoutCopyOrChange) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  test::make_v8_db(path);
  std::string before;
  {
    // The baseline schema is read through a read-only connection, so taking it cannot itself
    // change the file.
    auto plain = DbConnection::open(path, DbConnection::kReadOnlyUri);
    ASSERT_TRUE(plain);
    before = schema_of(*plain);
  }
  auto conn = open_rw(path);
  ASSERT_TRUE(conn) << conn.error().text();
  EXPECT_EQ(int_of(*conn, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(int_of(*conn, "PRAGMA user_version"), 8);
  EXPECT_EQ(schema_of(*conn), before);
  // A current-version file needs no migration, so no copy is made.
  EXPECT_FALSE(fs::exists(backup_path(path)));
}

TEST(OpenRw, OlderDatabaseIsCopiedThenMigrated) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  make_v7_db(path);
  { std::ofstream(backup_path(path)) << "an older copy"; }

  // A stale file already sits at the backup path before this call.
  auto conn = open_rw(path);
  ASSERT_TRUE(conn) << conn.error().text();
  EXPECT_EQ(int_of(*conn, "PRAGMA user_version"), 8);
  EXPECT_EQ(int_of(*conn, "SELECT count(*) FROM sqlite_master WHERE name = 'one_time_transfers'"), 0);
  conn->close();

  // The stale placeholder has been replaced by a real copy of the version-seven file, taken before
  // the migration ran.
  EXPECT_EQ(version_of(backup_path(path)), 7);
  // Nothing but the database and its copy is left in the folder.
  std::vector<std::string> files;
  // Listing the folder shows that no journal or work file was left beside the database and its
  // copy.
  for (const auto& e : fs::directory_iterator(dir.path())) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"plan.db", "plan.db.pre-migration.bak"}));

  // From now on the version is current and no new copy is made.
  fs::remove(backup_path(path));
  // The file is now version eight, so opening it again makes no new copy even though the old one
  // was removed.
  ASSERT_TRUE(open_rw(path));
  EXPECT_FALSE(fs::exists(backup_path(path)));
}

TEST(OpenRw, NewerDatabaseIsRefusedUntouched) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  test::make_v8_db(path);
  {
    auto c = DbConnection::open(path, DbConnection::kReadWriteUri);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->execute_batch("PRAGMA user_version = 9;"));
  }
  // Taken after the version bump, so an equal byte string afterwards proves open_rw wrote nothing
  // to the refused file.
  std::string before = bytes_of(path);
  auto conn = open_rw(path);
  ASSERT_FALSE(conn);
  EXPECT_EQ(conn.error().text(),
            "invalid: this database (schema v9) is newer than this version of Tallyroost supports (schema v8) — "
            "update the app before opening it");
  EXPECT_EQ(bytes_of(path), before);
  EXPECT_FALSE(fs::exists(backup_path(path)));
}

TEST(OpenRw, FailedCopyStopsBeforeAnyChange) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  make_v7_db(path);
  // A folder sitting at the backup path makes writing the copy fail with "Is a directory" before
  // any migration starts.
  fs::create_directory(backup_path(path));
  std::string before = bytes_of(path);

  auto conn = open_rw(path);
  ASSERT_FALSE(conn);
  EXPECT_EQ(conn.error().text(), backup_text(backup_path(path), "Is a directory"));
  EXPECT_EQ(bytes_of(path), before);
  // Still version seven: the migration never ran, because the copy failed first.
  EXPECT_EQ(version_of(path), 7);
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir.path())) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"plan.db", "plan.db.pre-migration.bak"}));
}

TEST(OpenRw, UnwritableFolderGivesTheBackupText) {
  // The superuser is not bound by the folder's permissions, so the copy would succeed and the case
  // would check nothing.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  test::TempDir dir;
  fs::create_directory(dir.path() / "ro");
  std::string path = (dir.path() / "ro" / "plan.db").string();
  make_v7_db(path);
  // Read and search only: the database can still be opened, but no new file can be created beside
  // it.
  fs::permissions(dir.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  auto conn = open_rw(path);
  // Restored before any assertion, so an early return from ASSERT_FALSE still leaves the temporary
  // folder removable.
  fs::permissions(dir.path() / "ro", fs::perms::owner_all);
  ASSERT_FALSE(conn);
  EXPECT_EQ(conn.error().text(), backup_text(backup_path(path), "Permission denied"));
  EXPECT_EQ(version_of(path), 7);
}

TEST(OpenRw, UpkeepAddsMissingColumnsAndTable) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  {
    auto c = DbConnection::open(path, DbConnection::kReadWriteCreate);
    ASSERT_TRUE(c);
    // A file already at version eight but missing columns and a table; open_rw must add them
    // without a migration, and so without a copy.
    ASSERT_TRUE(c->execute_batch(
        "CREATE TABLE accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);"
        "CREATE TABLE bills (id INTEGER PRIMARY KEY AUTOINCREMENT, label TEXT NOT NULL);"
        "CREATE TABLE bill_amount_schedule (id INTEGER PRIMARY KEY AUTOINCREMENT, bill_id INTEGER NOT NULL);"
        "INSERT INTO bill_amount_schedule (bill_id) VALUES (1);"
        "PRAGMA user_version = 8;"));
  }
  auto conn = open_rw(path);
  ASSERT_TRUE(conn) << conn.error().text();
  for (auto [table, column] : {std::pair{"bills", "parent_account_id"}, {"bill_amount_schedule", "is_terminator"},
                               {"bill_amount_schedule", "source"}, {"strategy_config", "attack_order"}}) {
    auto has = has_column(*conn, table, column);
    ASSERT_TRUE(has);
    EXPECT_TRUE(*has) << table << "." << column;
  }
  // The schedule row that existed before ends with is_terminator 0 and source 'user' once the
  // columns are added.
  EXPECT_EQ(int_of(*conn, "SELECT count(*) FROM bill_amount_schedule WHERE is_terminator = 0 AND source = 'user'"), 1);
  EXPECT_EQ(int_of(*conn, "SELECT count(*) FROM pragma_foreign_key_list('bills') WHERE \"from\" = "
                          "'parent_account_id' AND on_delete = 'CASCADE'"),
            1);
  EXPECT_FALSE(fs::exists(backup_path(path)));
}

TEST(OpenRw, HasColumnAnswers) {
  auto conn = DbConnection::open(":memory:", DbConnection::kReadWriteCreate);
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->execute_batch("CREATE TABLE t (a INTEGER, \"B c\" TEXT);"));
  struct Case {
    const char* table;
    const char* column;
    bool want;
  };
  // has_column matches names exactly: "A" and "b c" differ only in case from real columns and are
  // not found, a name with a space is found, and a missing table gives false instead of an error.
  for (const auto& c : std::vector<Case>{{"t", "a", true}, {"t", "B c", true}, {"t", "A", false},
                                         {"t", "b c", false}, {"missing", "a", false}}) {
    auto r = has_column(*conn, c.table, c.column);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(*r, c.want) << c.table << "." << c.column;
  }
}

TEST(OpenRw, FailuresAfterTheCopy) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* text;
    int64_t version_after;
  };
  // Each case makes a file that gets past the copy but then fails to migrate, so a backup must
  // exist while the database keeps its earlier version. The empty file stores version 0, which is
  // older than eight, so it is copied and then fails on the missing bills table.
  const std::vector<Case> cases = {
      {"an empty SQLite file", [](const std::string& p) { std::ofstream{p}; }, "sqlite: no such table: bills", 0},
      {"a migration that fails",
       [](const std::string& p) {
         make_v7_db(p);
         auto c = DbConnection::open(p, DbConnection::kReadWriteUri);
         // A transfer_changes table made ahead of time collides with the migration's own CREATE,
         // so the migration fails with "already exists".
         ASSERT_TRUE(c->execute_batch("CREATE TABLE transfer_changes (id INTEGER);"));
       },
       "sqlite: table transfer_changes already exists", 7},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    std::string path = dir.file("plan.db");
    c.make(path);
    auto conn = open_rw(path);
    ASSERT_FALSE(conn) << c.name;
    EXPECT_EQ(conn.error().text(), c.text) << c.name;
    EXPECT_TRUE(fs::exists(backup_path(path))) << c.name;
    // The stored version is unchanged after the failure: 0 for the empty file and 7 for the
    // version-seven one.
    EXPECT_EQ(version_of(path), c.version_after) << c.name;
  }
}

TEST(OpenRw, OpenNeverCreatesAFileAndAcceptsUris) {
  test::TempDir dir;
  std::string missing = dir.file("missing.db");
  // open_rw never creates a file: a missing path fails with SQLite's open error and no file
  // appears.
  auto none = open_rw(missing);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text(), "sqlite: unable to open database file: " + missing);
  EXPECT_FALSE(fs::exists(missing));

  std::string path = dir.file("plan.db");
  make_v7_db(path);
  // A file: URI with a query string is accepted, and the backup is still named after the plain
  // file path inside it, as the check on backup_path(path) shows.
  auto conn = open_rw("file:" + path + "?cache=private");
  ASSERT_TRUE(conn) << conn.error().text();
  EXPECT_EQ(int_of(*conn, "PRAGMA user_version"), 8);
  EXPECT_EQ(version_of(backup_path(path)), 7);
}

TEST(OpenRw, ACopyThatRunsOutOfRoomLeavesNoWorkFiles) {
  test::TempDir dir;
  std::string path = dir.file("plan.db");
  make_v7_db(path);
  {
    auto conn = DbConnection::open(path, DbConnection::kReadWriteCreate);
    // A 400000-byte zero blob makes the file large enough that half its size, the limit set below,
    // is well under what a full copy must write.
    ASSERT_TRUE(conn && conn->execute_batch("CREATE TABLE pad(b BLOB); INSERT INTO pad VALUES (zeroblob(400000));"));
  }
  const std::string before = bytes_of(path);

  // A file-size limit below the database's size stands for a full disk: the copy's writes fail.
  struct sigaction ignore {}, old_action {};
  // A write past the file-size limit raises SIGXFSZ, which ends the process by default; ignoring
  // it makes the write fail with an error instead.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old_action);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  // The soft limit is half the database's size, for example about 200000 bytes for a file just
  // over 400000, while the hard limit is kept so the old limit can be set back.
  rlimit small{before.size() / 2, old_limit.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit and the signal handler are restored right after this call, before any assertion can
  // return early.
  auto failed = open_rw(path);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::sigaction(SIGXFSZ, &old_action, nullptr);

  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().text().starts_with("invalid: could not write the pre-migration backup to ")) << failed.error().text();
  // Whatever the copy wrote before running out of room has been removed; only the database is
  // left.
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"plan.db"});
  EXPECT_EQ(bytes_of(path), before);

  // With the limit lifted the same file now migrates and leaves its backup, so the failed attempt
  // left nothing in the way.
  auto conn = open_rw(path);
  ASSERT_TRUE(conn) << conn.error().text();
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"plan.db", "plan.db.pre-migration.bak"}));
}

// Removed names are the database's name plus ".pre-migration.bak." and exactly six letters or
// digits, with or without "-journal". Five or seven characters, an underscore, "-wal", a doubled
// "-journal" or another base name keep a file, and a folder or a symlink whose name fits the
// pattern is kept as well.
TEST(SafetyCopyLeftovers, OnlyExactlyOurWorkFileNamesAreRemoved) {
  test::TempDir dir;
  const fs::path elsewhere = dir.path() / "elsewhere";
  fs::create_directory(elsewhere);
  { std::ofstream(elsewhere / "target") << "keep"; }
  fs::create_directory(dir.path() / "plan.db.pre-migration.bak.folder");
  fs::create_symlink(elsewhere / "target", dir.path() / "plan.db.pre-migration.bak.link01");
  const std::vector<std::string> removed = {"plan.db.pre-migration.bak.Ab12Z9", "plan.db.pre-migration.bak.Ab12Z9-journal",
                                            "plan.db.pre-migration.bak.000000"};
  const std::vector<std::string> kept = {"plan.db",
                                         "plan.db.pre-migration.bak",
                                         "plan.db.pre-migration.bak.Ab12Z",
                                         "plan.db.pre-migration.bak.Ab12Z9x",
                                         "plan.db.pre-migration.bak.Ab_2Z9",
                                         "plan.db.pre-migration.bak.Ab12Z9-wal",
                                         "plan.db.pre-migration.bak.Ab12Z9-journal-journal",
                                         "other.db.pre-migration.bak.Ab12Z9",
                                         "xplan.db.pre-migration.bak.Ab12Z9"};
  for (const auto& name : removed) std::ofstream(dir.path() / name) << "x";
  for (const auto& name : kept) std::ofstream(dir.path() / name) << "x";

  remove_safety_copy_leftovers(dir.file("plan.db"));

  std::vector<std::string> want = kept;
  // The folder, the symlink and the elsewhere folder remain beside the kept files.
  want.insert(want.end(), {"elsewhere", "plan.db.pre-migration.bak.folder", "plan.db.pre-migration.bak.link01"});
  std::sort(want.begin(), want.end());
  EXPECT_EQ(files_in(dir.path()), want);
  // The symlink's target still holds its text, so removing leftovers did not follow the link.
  EXPECT_EQ(bytes_of((elsewhere / "target").string()), "keep");
}

TEST(OpenRw, APathThatIsNotARegularFileIsRefusedAtOnce) {
  test::TempDir dir;
  std::string fifo = dir.file("plan.db");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.db");
  // A FIFO, the same FIFO named by a file: URI, and a folder are each refused with "not a regular
  // file"; for the URI the message names the plain path inside it.
  for (const std::string& path : {fifo, "file:" + fifo + "?mode=rw", dir.file("folder.db")}) {
    SCOPED_TRACE(path);
    auto conn = open_rw(path);
    ASSERT_FALSE(conn);
    std::string file = path.starts_with("file:") ? fifo : path;
    EXPECT_EQ(conn.error().text(), "sqlite: not a regular file: " + file);
  }
  // Nothing new appeared beside them, no backup or journal.
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"folder.db", "plan.db"}));
}

}  // namespace
}  // namespace tr
