// Version-8 databases for tests, built the way a first start builds them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db-loader/sqlite.h"

namespace tr::test {

// Builds a new database file at `path` (which must not exist) with first-run creation: schema
// version 8 with its seed rows. Throws std::runtime_error when it cannot (a broken fixture is
// a programming error).
void make_v8_db(const std::string& path);

// `make_v8_db`, then `open_rw` on it: a read-write connection with foreign keys on.
[[nodiscard]] DbConnection open_v8_db(const std::string& path);

// The same database built straight from the schema texts: the version-7 batch, then the
// version-8 shape by hand, without the migration. Kept to prove that both give one structure.
void make_v8_db_from_texts(const std::string& path);

// Column 0 of the first row of `sql` as an integer, read from the database file at `path`
// opened read-only (so the file is left as it is). Throws std::runtime_error on any failure.
[[nodiscard]] int64_t query_int(const std::string& path, const std::string& sql);

// A fresh in-memory database with `script` run on it; a failure fails the test.
[[nodiscard]] DbConnection memory_db(std::string_view script = {});

}  // namespace tr::test
