/*
 * Works out the database file's path, refusing while start-up is blocked.
 */
#include "desktop/store/db_location.h"

#include <cstdlib>

#include "db-loader/sqlite.h"
#include "desktop/startup_flag.h"

namespace tr {

std::expected<std::string, std::string> resolve_db_path(const App& app) {
  // Checked before anything else, so a blocked start-up refuses even when TALLYROOST_DB is set.
  if (startup_blocked().load(std::memory_order_seq_cst) != 0) return std::unexpected(std::string(kStartupBlockedText));
  // TALLYROOST_DB is used only when `find_utf8_fault` finds nothing in it; otherwise the path is
  // under the app data folder.
  if (const char* env = std::getenv("TALLYROOST_DB"); env != nullptr && !find_utf8_fault(env)) return std::string(env);
  auto dir = app.app_data_dir();
  if (!dir) return std::unexpected("app_data_dir: " + dir.error());
  return (*dir / "data" / "tallyroost.db").string();
}

// TODO(store): first-run creation and start-up migration.
void open_database_at_startup(const App&) {}

WriteResult<void> create_fresh_db(const std::string&) {
  return std::unexpected(WriteError::invalid("first-run creation is not built yet"));
}

}  // namespace tr
