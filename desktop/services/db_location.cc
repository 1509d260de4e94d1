#include "desktop/services/db_location.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "db-loader/sqlite.h"
#include "db-writer/store/open_rw.h"
#include "desktop/platform/keep_aside.h"
#include "desktop/services/startup_blocked.h"

namespace tr {

namespace {

void report(const std::string& line) {
  std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::expected<std::string, std::string> resolve_db_path(const App& app) {
  if (startup_blocked().load(std::memory_order_seq_cst) != 0) return std::unexpected(std::string(kStartupBlockedText));
  if (const char* env = std::getenv("TALLYROOST_DB"); env != nullptr && !find_utf8_fault(env)) return std::string(env);
  auto dir = app.app_data_dir();
  if (!dir) return std::unexpected("app_data_dir: " + dir.error());
  return (*dir / "data" / "tallyroost.db").string();
}

void open_database_at_startup(const App& app) {
  auto path = resolve_db_path(app);
  if (!path) {
    report("could not resolve the database path: " + path.error());
    return;
  }
  const bool plain_path = !path->starts_with("file:");
  // Only this copy of the program can be writing a safety copy now.
  if (plain_path) remove_safety_copy_leftovers(*path);
  struct stat st;
  if (::stat(path->c_str(), &st) == 0) {
    if (!(plain_path && S_ISREG(st.st_mode) && st.st_size == 0)) {
      // The open itself copies and migrates an older file; the connection is not kept.
      if (auto conn = open_rw(*path); !conn) {
        report("startup migration failed (will retry on first write): " + conn.error().text());
      }
      return;
    }
    // An empty file holds no data: it is kept aside and a new database takes its place.
    auto aside = keep_aside(*path, "empty");
    if (!aside) {
      report("the database file " + *path + " is empty and could not be kept aside (" + aside.error() + ")");
      return;
    }
    report("the database file " + *path + " was empty; it was kept as " + *aside + " and a new database is created");
  }
  if (auto r = create_fresh_db(*path); !r) report("first-run database creation failed: " + r.error().text());
}

}  // namespace tr
