// Where the database lives, and its preparation at start-up.
#pragma once

#include <expected>
#include <string>

#include "db-writer/store/schema_create.h"  // create_fresh_db
#include "desktop/app.h"

namespace tr {

inline constexpr const char* kStartupBlockedText = "Tallyroost is already open in another window. Close it first.";

// The database path, or the refusal text while start-up is blocked. `TALLYROOST_DB`, when
// set and valid UTF-8, is used verbatim (empty and relative values included); otherwise the
// application-data folder + "data" + "tallyroost.db". Nothing is created here.
[[nodiscard]] std::expected<std::string, std::string> resolve_db_path(const App& app);

// Opens (and so migrates) or creates the database once at start-up. Never fails:
// problems become lines on standard error. First removes the work files of safety copies that an
// ended earlier run left beside the database; an empty database file is kept aside (renamed to
// "<path>.empty.XXXXXX", with a line on standard error) and a new database created in its place.
void open_database_at_startup(const App& app);

}  // namespace tr
