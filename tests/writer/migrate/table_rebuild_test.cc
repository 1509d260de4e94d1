/*
 * Tests for rebuilding a table during a schema upgrade. table_columns and count_rows read a
 * table's column names and row count. rebuild_table creates a work table named as the old table
 * plus a suffix, copies the rows (with optional column expressions) and swaps the work table in
 * under the old name. It then runs an index script. foreign_key_guard compares the current
 * foreign-key violations with a baseline taken beforehand. Each test builds an in-memory database
 * from a SQL script with memory_db. Each refusal case checks the exact error text and that the old
 * table keeps every row.
 */
#include "db-writer/migrate/table_rebuild.h"

#include <gtest/gtest.h>

#include "tests/support/fixture_db.h"

namespace tr {
namespace {

using test::memory_db;

// Collects the first column of every row as text. A failed query is reported as a test failure
// naming the SQL, and it yields an empty list so the caller's comparison fails rather than
// dereferencing a missing result.
std::vector<std::string> strings(const DbConnection& db, const std::string& sql) {
  auto r = db.query_all(sql, {}, [](const Statement& s) { return s.get_text(0); });
  EXPECT_TRUE(r) << sql;
  return r ? *r : std::vector<std::string>{};
}

// The pre-upgrade table holds three rows with ids 1 to 3. Two of them have kind 'old' and one has
// a NULL body. The index on kind is the one the rebuild must recreate under the same name.
constexpr const char* kOldNotes =
    "CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, body TEXT);"
    "CREATE INDEX idx_notes_kind ON notes (kind);"
    "INSERT INTO notes (kind, body) VALUES ('old', 'a'), ('keep', 'b'), ('old', NULL);";

// The target definition is written under the work-table name, the old name plus the "_v8" suffix.
// It adds weight with default 5 and a CHECK that allows only 'new' or 'keep', so a row copied with
// kind 'old' unchanged would be refused.
constexpr const char* kNewNotes =
    "CREATE TABLE notes_v8 (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL CHECK (kind IN ('new', 'keep')),"
    " body TEXT, weight INTEGER NOT NULL DEFAULT 5);";

// The index script names the final table notes, so it can only succeed once the work table has
// taken that name.
constexpr const char* kNotesIndex = "CREATE INDEX idx_notes_kind ON notes (kind);";

// Maps a new column to an SQL expression over the old row: 'old' becomes 'new' and any other kind
// passes through. Without it, rows 1 and 3 would fail the CHECK in kNewNotes.
const std::vector<ColumnExpression> kRenameKind = {
    {"kind", "CASE kind WHEN 'old' THEN 'new' ELSE kind END"}};

// Columns come back in declaration order, and a table that doesn't exist gives an empty list
// rather than an error.
TEST(TableColumns, DeclarationOrderAndMissingTable) {
  DbConnection db = memory_db(kOldNotes);
  EXPECT_EQ(table_columns(db, "notes"), (std::vector<std::string>{"id", "kind", "body"}));
  EXPECT_EQ(table_columns(db, "nowhere"), std::vector<std::string>{});
  EXPECT_EQ(count_rows(db, "notes"), 3);
}

TEST(RebuildTable, CopiesRowsWithExpressionsAndDefaultsThenSwaps) {
  DbConnection db = memory_db(kOldNotes);
  // The column expressions feed kind; the other shared columns are copied as they are.
  ASSERT_TRUE(rebuild_table(db, "notes", "_v8", kNewNotes, kRenameKind, kNotesIndex));

  EXPECT_EQ(table_columns(db, "notes"), (std::vector<std::string>{"id", "kind", "body", "weight"}));
  // Row 1 ('old','a') becomes 1:new:a:5, row 2 keeps 'keep', and row 3 ('old', NULL) shows as
  // 3:new:-:5 through IFNULL. Every weight is 5 because no old column feeds it, so the column
  // default applies.
  EXPECT_EQ(strings(db, "SELECT id || ':' || kind || ':' || IFNULL(body, '-') || ':' || weight FROM notes ORDER BY id"),
            (std::vector<std::string>{"1:new:a:5", "2:keep:b:5", "3:new:-:5"}));
  // Only the final table and its index remain: no work table named notes_v8 and no second copy of
  // the old table is left behind.
  EXPECT_EQ(strings(db, "SELECT name FROM sqlite_master WHERE name LIKE 'notes%' OR name LIKE 'idx_notes%' ORDER BY name"),
            (std::vector<std::string>{"idx_notes_kind", "notes"}));
  // The new definition holds: its CHECK now refuses the old word.
  EXPECT_FALSE(db.execute("INSERT INTO notes (kind) VALUES ('old')"));
}

// With no rows to copy the swap still happens, the new definition's four columns take over, and an
// empty index script is accepted.
TEST(RebuildTable, EmptyTableSwapsToo) {
  DbConnection db = memory_db("CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, body TEXT);");
  ASSERT_TRUE(rebuild_table(db, "notes", "_v8", kNewNotes, {}, ""));
  EXPECT_EQ(count_rows(db, "notes"), 0);
  EXPECT_EQ(table_columns(db, "notes")->size(), 4u);
}

TEST(RebuildTable, Refusals) {
  struct Case {
    const char* name;
    std::string old_script, suffix, creation;
    std::string text;  // the whole shown text
  };
  // Trace of the third case: the trigger deletes the copied row whose body is NULL (row 3), so the
  // work table ends with 2 rows against 3 and the count check refuses. The suffixes "_v7", "_v8"
  // and "__v8" appear in the messages as v7, v8 and v8. The constraint and leftover-table cases
  // pass sqlite's own message through with a "sqlite:" prefix.
  for (const Case& c : std::vector<Case>{
           {"a column with no place stops before any row is copied",
            "CREATE TABLE notes (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, body TEXT, extra TEXT);"
            "INSERT INTO notes (kind) VALUES ('keep');",
            "_v7", "CREATE TABLE notes_v7 (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, body TEXT);",
            "invalid: schema v7 upgrade stopped: notes.extra has no place in the new table"},
           {"column names compare case-sensitively",
            "CREATE TABLE notes (id INTEGER PRIMARY KEY, Kind TEXT);", "_v8",
            "CREATE TABLE notes_v8 (id INTEGER PRIMARY KEY, kind TEXT);",
            "invalid: schema v8 upgrade stopped: notes.Kind has no place in the new table"},
           {"a row lost in the copy",
            std::string(kOldNotes), "__v8",
            std::string("CREATE TABLE notes__v8 (id INTEGER PRIMARY KEY, kind TEXT, body TEXT);"
                        "CREATE TRIGGER lose AFTER INSERT ON notes__v8 WHEN NEW.body IS NULL "
                        "BEGIN DELETE FROM notes__v8 WHERE id = NEW.id; END;"),
            "invalid: schema v8 upgrade stopped: notes rows did not all copy"},
           {"a copied row that the new definition refuses",
            "CREATE TABLE notes (id INTEGER PRIMARY KEY, kind TEXT);INSERT INTO notes (kind) VALUES (NULL);", "_v8",
            "CREATE TABLE notes_v8 (id INTEGER PRIMARY KEY, kind TEXT NOT NULL);",
            "sqlite: NOT NULL constraint failed: notes_v8.kind"},
           {"a work table left over", std::string(kOldNotes) + kNewNotes, "_v8", kNewNotes,
            "sqlite: table notes_v8 already exists"},
       }) {
    DbConnection db = memory_db(c.old_script);
    // Taken before the rebuild, so the survival check compares against however many rows each
    // script inserted.
    auto before = count_rows(db, "notes");
    auto r = rebuild_table(db, "notes", c.suffix, c.creation, {}, kNotesIndex);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text(), c.text) << c.name;
    // The old table is never dropped on a refusal.
    EXPECT_EQ(count_rows(db, "notes"), before) << c.name;
  }
}

// The placement check runs before any row is copied, so even the row that would fit never reaches
// notes_v8.
TEST(RebuildTable, NoRowIsCopiedWhenAColumnHasNoPlace) {
  DbConnection db = memory_db(
      "CREATE TABLE notes (id INTEGER PRIMARY KEY, kind TEXT, extra TEXT);INSERT INTO notes (kind) VALUES ('a');");
  ASSERT_FALSE(rebuild_table(db, "notes", "_v8", "CREATE TABLE notes_v8 (id INTEGER PRIMARY KEY, kind TEXT);", {}, ""));
  EXPECT_EQ(count_rows(db, "notes_v8"), 0);
}

// Foreign keys are off so that bill 11 can point at the absent account 99 and serve as a violation
// that already exists. tags is WITHOUT ROWID so that a violation in it has no rowid to report.
constexpr const char* kRebuildAccounts =
    "PRAGMA foreign_keys = OFF;"
    "CREATE TABLE accounts (id INTEGER PRIMARY KEY);"
    "CREATE TABLE bills (id INTEGER PRIMARY KEY, pay_to INTEGER REFERENCES accounts (id));"
    "CREATE TABLE tags (name TEXT PRIMARY KEY, account INTEGER REFERENCES accounts (id)) WITHOUT ROWID;"
    "INSERT INTO accounts (id) VALUES (1);"
    "INSERT INTO bills (id, pay_to) VALUES (10, 1), (11, 99);";  // 11 points at a deleted account

// A violation is described by child table, child rowid and parent table. The guard passes while
// every current violation is in the baseline. It fails with Invalid on a new one; rows 12 and 13
// are both new, but the message names only row 12.
TEST(ForeignKeyGuard, ToleratesOldViolationsAndStopsAtTheFirstNewOne) {
  DbConnection db = memory_db(kRebuildAccounts);
  auto baseline = foreign_key_violations(db);
  ASSERT_TRUE(baseline);
  EXPECT_EQ(*baseline, (std::vector<ForeignKeyViolation>{{"bills", 11, "accounts"}}));
  EXPECT_TRUE(foreign_key_guard(db, *baseline, "v8"));

  ASSERT_TRUE(db.execute_batch("INSERT INTO bills (id, pay_to) VALUES (12, 98), (13, 97);"));
  auto stopped = foreign_key_guard(db, *baseline, "v8");
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().kind(), WriteError::Kind::Invalid);
  EXPECT_EQ(stopped.error().text(),
            "invalid: schema v8 upgrade stopped: a row in bills would point at a missing accounts (row 12)");
}

// tags has no rowid, so its violating row is reported as row 0.
TEST(ForeignKeyGuard, ARowWithoutRowidShowsRowZero) {
  DbConnection db = memory_db(kRebuildAccounts);
  auto baseline = foreign_key_violations(db);
  ASSERT_TRUE(baseline);
  ASSERT_TRUE(db.execute_batch("INSERT INTO tags (name, account) VALUES ('x', 42);"));
  auto stopped = foreign_key_guard(db, *baseline, "v7");
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().text(),
            "invalid: schema v7 upgrade stopped: a row in tags would point at a missing accounts (row 0)");
}

}  // namespace
}  // namespace tr
