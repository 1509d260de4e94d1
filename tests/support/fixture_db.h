// Version-8 databases for tests, built from the schema texts the program itself runs.
#pragma once

#include <string>

#include "db-loader/sqlite.h"

namespace tr::test {

// Builds a new database file at `path` at schema version 8 with the seed rows of a first run.
// Throws std::runtime_error when it cannot (a broken fixture is a programming error).
void make_v8_db(const std::string& path);

// `make_v8_db`, then an open read-write connection to it with foreign keys on.
[[nodiscard]] DbConnection open_v8_db(const std::string& path);

}  // namespace tr::test
