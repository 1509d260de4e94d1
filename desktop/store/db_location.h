// Where the database lives, and its preparation at start-up.
#pragma once

#include <expected>
#include <string>

#include "db-writer/write_error.h"
#include "desktop/app.h"

namespace tr {

inline constexpr const char* kStartupBlockedText = "Tallyroost is already open in another window. Close it first.";

// The database path, or the refusal text while start-up is blocked.
[[nodiscard]] std::expected<std::string, std::string> resolve_db_path(const App& app);

// Opens (and so migrates) or creates the database once at start-up. Never fails:
// problems become lines on standard error.
void open_database_at_startup(const App& app);

// Builds a new database at `path` under a work name and moves it into place.
[[nodiscard]] WriteResult<void> create_fresh_db(const std::string& path);

}  // namespace tr
