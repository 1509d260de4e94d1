// Version-8 databases for tests, built the way a first start builds them.
#pragma once

#include <string>

#include "db-loader/sqlite.h"

namespace tr::test {

// Builds a new database file at `path` (which must not exist) with first-run creation: schema
// version 8 with its seed rows. Throws std::runtime_error when it cannot (a broken fixture is
// a programming error).
void make_v8_db(const std::string& path);

// `make_v8_db`, then an open read-write connection to it with foreign keys on.
[[nodiscard]] DbConnection open_v8_db(const std::string& path);

// The same database built straight from the schema texts: the version-7 batch, then the
// version-8 shape by hand, without the migration. Kept to prove that both give one structure.
void make_v8_db_from_texts(const std::string& path);

}  // namespace tr::test
