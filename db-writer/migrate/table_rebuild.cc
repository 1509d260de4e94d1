#include "db-writer/migrate/table_rebuild.h"

#include <algorithm>

#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

// Joins the parts with ", "; an empty vector gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += ", ";
    out += p;
  }
  return out;
}

// For the version word "v8" and rest "x", gives "schema v8 upgrade stopped: x".
WriteError stopped(std::string_view version_word, std::string_view rest) {
  return WriteError::invalid("schema " + std::string(version_word) + " upgrade stopped: " + std::string(rest));
}

}  // namespace

// The table name is bound as ?1, so it needs no quoting; a missing table yields no rows.
SqlResult<std::vector<std::string>> table_columns(const DbConnection& conn, std::string_view table) {
  return conn.query_all("SELECT name FROM pragma_table_info(?1)", {std::string(table)},
                        [](const Statement& s) { return s.get_text(0); });
}

// The table name is spliced into the SQL, so it is quoted with quote_identifier first.
SqlResult<int64_t> count_rows(const DbConnection& conn, std::string_view table) {
  return conn.query_row("SELECT COUNT(*) FROM " + quote_identifier(table), {},
                        [](const Statement& s) { return s.get_i64(0); });
}

WriteResult<void> rebuild_table(const DbConnection& conn, std::string_view table, std::string_view suffix,
                                std::string_view creation_script, const std::vector<ColumnExpression>& expressions,
                                std::string_view closing_script) {
  // Suffix "_v7" on table "bills" gives the work table "bills_v7" and the version word "v7".
  const std::string work = std::string(table) + std::string(suffix);
  std::string_view version_word = suffix;
  while (!version_word.empty() && version_word.front() == '_') version_word.remove_prefix(1);

  // The work table is created first so that its column list can be read back; creation_script must
  // create it under exactly this name.
  if (auto r = conn.execute_batch(creation_script); !r) return std::unexpected(WriteError::sqlite(r.error()));
  auto old_cols = table_columns(conn, table);
  if (!old_cols) return std::unexpected(WriteError::sqlite(old_cols.error()));
  auto new_cols = table_columns(conn, work);
  if (!new_cols) return std::unexpected(WriteError::sqlite(new_cols.error()));

  // No old column may be left without a place, so no data is dropped. A column that only the new
  // table has is allowed.
  for (const auto& c : *old_cols) {
    if (std::find(new_cols->begin(), new_cols->end(), c) == new_cols->end())
      return std::unexpected(stopped(version_word, std::string(table) + "." + c + " has no place in the new table"));
  }

  std::vector<std::string> targets, sources;
  // Walks the new columns in order, and an expression wins over an old column of the same name.
  // Example: new columns (id, frequency, pay_anchor_date), old columns (id, frequency), and
  // expressions for frequency and pay_anchor_date. This gives id, frequency, pay_anchor_date
  // filled from id, CASE ..., CASE .... A new column with neither a source nor an expression is
  // left out and takes its default.
  for (const auto& c : *new_cols) {
    auto pair = std::find_if(expressions.begin(), expressions.end(),
                             [&](const ColumnExpression& e) { return e.column == c; });
    if (pair != expressions.end()) {
      targets.push_back(c);
      sources.push_back(pair->expression);
    } else if (std::find(old_cols->begin(), old_cols->end(), c) != old_cols->end()) {
      targets.push_back(c);
      sources.push_back(c);
    }
  }

  // The names come from the code and from the table definitions themselves.
  const std::string copy = "INSERT INTO " + work + " (" + joined(targets) + ") SELECT " + joined(sources) +
                           " FROM " + std::string(table);
  if (auto r = conn.execute(copy); !r) return std::unexpected(WriteError::sqlite(r.error()));

  // Counted after the copy and before the drop, so a mismatch stops with both tables still
  // present.
  auto before = count_rows(conn, table);
  if (!before) return std::unexpected(WriteError::sqlite(before.error()));
  auto after = count_rows(conn, work);
  if (!after) return std::unexpected(WriteError::sqlite(after.error()));
  if (*before != *after) return std::unexpected(stopped(version_word, std::string(table) + " rows did not all copy"));

  // The old table is dropped first so its name is free for the rename. Its indexes and triggers go
  // with it, which is why closing_script recreates them.
  const std::string swap = "DROP TABLE " + std::string(table) + "; ALTER TABLE " + work + " RENAME TO " +
                           std::string(table) + ";";
  if (auto r = conn.execute_batch(swap); !r) return std::unexpected(WriteError::sqlite(r.error()));
  if (auto r = conn.execute_batch(closing_script); !r) return std::unexpected(WriteError::sqlite(r.error()));
  return {};
}

// Reads column 0 as the child table, column 1 as its rowid (NULL for a table without rowids,
// stored as 0) and column 2 as the parent table.
SqlResult<std::vector<ForeignKeyViolation>> foreign_key_violations(const DbConnection& conn) {
  return conn.query_all("PRAGMA foreign_key_check", {}, [](const Statement& s) -> SqlResult<ForeignKeyViolation> {
    auto table = s.get_text(0);
    if (!table) return std::unexpected(table.error());
    auto rowid = s.get_opt_i64(1);
    if (!rowid) return std::unexpected(rowid.error());
    auto parent = s.get_text(2);
    if (!parent) return std::unexpected(parent.error());
    return ForeignKeyViolation{std::move(*table), rowid->value_or(0), std::move(*parent)};
  });
}

// Each current violation is looked up in the baseline with the defaulted operator== over table,
// rowid and parent.
WriteResult<void> foreign_key_guard(const DbConnection& conn, const std::vector<ForeignKeyViolation>& baseline,
                                    std::string_view version_word) {
  auto now = foreign_key_violations(conn);
  if (!now) return std::unexpected(WriteError::sqlite(now.error()));
  for (const auto& v : *now) {
    if (std::find(baseline.begin(), baseline.end(), v) != baseline.end()) continue;
    return std::unexpected(stopped(version_word, "a row in " + v.table + " would point at a missing " + v.parent +
                                                     " (row " + std::to_string(v.rowid) + ")"));
  }
  return {};
}

}  // namespace tr
