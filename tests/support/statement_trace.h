// The SQL statements a connection runs while an action runs, as SQLite's trace reports them.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "db-loader/sqlite.h"

namespace tr::test {

std::vector<std::string> traced_statements(const DbConnection& db, auto&& action) {
  std::vector<std::string> seen;
  sqlite3_trace_v2(
      db.raw(), SQLITE_TRACE_STMT,
      [](unsigned, void* ctx, void*, void* x) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(static_cast<const char*>(x));
        return 0;
      },
      &seen);
  action();
  sqlite3_trace_v2(db.raw(), 0, nullptr, nullptr);
  return seen;
}

}  // namespace tr::test
