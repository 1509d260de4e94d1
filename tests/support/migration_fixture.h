// Databases for the migration tests: a first-run database at an older version, and a text
// of a database's whole contents to show that a refused migration changed nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db-loader/sqlite.h"

namespace tr::test {

// A database as first-run creation leaves it (the version-7 shape), with `rows` run while
// foreign-key enforcement is off, then stored at `version` and reopened as the read-write
// open leaves it: enforcement on (or off when asked).
[[nodiscard]] DbConnection open_v7_db(const std::string& path, const std::string& rows = "", int64_t version = 7,
                                      bool foreign_keys = true);

// The stored version, every table's rows in rowid order, and every definition.
[[nodiscard]] std::string db_snapshot(const DbConnection& db);

// Column 0 of every row of a query that yields texts.
[[nodiscard]] std::vector<std::string> text_rows(const DbConnection& db, const std::string& sql);

// PRAGMA user_version.
[[nodiscard]] int64_t stored_version(const DbConnection& db);

}  // namespace tr::test
