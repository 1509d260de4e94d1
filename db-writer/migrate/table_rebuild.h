// Tools with which the migration changes the shape of tables that hold the user's data:
// a column-by-column table rebuild that refuses to lose a column or a row, and a guard that
// refuses foreign-key violations created by a migration step. Both run inside the
// migration's transaction with foreign-key enforcement off.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// The column names of a table in declaration order (empty when there is no such table).
[[nodiscard]] SqlResult<std::vector<std::string>> table_columns(const DbConnection& conn, std::string_view table);

// SELECT COUNT(*) of a table.
[[nodiscard]] SqlResult<int64_t> count_rows(const DbConnection& conn, std::string_view table);

// One column of the new table and the SQL expression over the old table's columns that fills it.
struct ColumnExpression {
  std::string column;
  std::string expression;
};

// Creates the new definition under `table` + `suffix` (`creation_script` must use that name),
// copies every row column by column (a column named in `expressions` takes its expression, a
// column the old table also has is copied, any other takes its default), checks the row
// count, swaps the copy in and runs `closing_script` (indexes and triggers). An old column
// without a place in the new table, or a row count that differs, stops with the version word
// (the suffix without its leading underscores) in the text. Nothing is undone here: the
// migration's rollback does that.
[[nodiscard]] WriteResult<void> rebuild_table(const DbConnection& conn, std::string_view table,
                                              std::string_view suffix, std::string_view creation_script,
                                              const std::vector<ColumnExpression>& expressions,
                                              std::string_view closing_script);

// One row of PRAGMA foreign_key_check: the table holding the row, its rowid (0 when the
// check gives none) and the parent table it would point into.
struct ForeignKeyViolation {
  std::string table;
  int64_t rowid = 0;
  std::string parent;
  bool operator==(const ForeignKeyViolation&) const = default;
};

// Every violation, in the order SQLite reports them.
[[nodiscard]] SqlResult<std::vector<ForeignKeyViolation>> foreign_key_violations(const DbConnection& conn);

// Compares today's violations with `baseline` (taken before the step's first change). The
// first new one stops with "schema {version_word} upgrade stopped: a row in {table} would
// point at a missing {parent} (row {rowid})"; violations already in the baseline are tolerated.
[[nodiscard]] WriteResult<void> foreign_key_guard(const DbConnection& conn,
                                                  const std::vector<ForeignKeyViolation>& baseline,
                                                  std::string_view version_word);

}  // namespace tr
