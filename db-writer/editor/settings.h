// The user settings: birth year, projection end year and default account, one row of
// `user_settings` that the first run creates and that changes are written to.
#pragma once

#include <cstdint>
#include <optional>

#include "db-loader/json_util.h"
#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr {

// A change of the settings as the page sends it. A year that is none leaves the stored one.
struct SettingsUpdate {
  enum class AccountChange : uint8_t { Keep, Clear, Set };

  std::optional<int64_t> birth_year;
  std::optional<int64_t> projection_end_year;
  AccountChange default_account = AccountChange::Keep;
  int64_t default_account_id = 0;  // read only when `default_account` is `Set`

  bool operator==(const SettingsUpdate&) const = default;
};

// Reads a request body; never fails. The years count only as JSON integers within the signed
// 64-bit range. `default_account_id`: absent keeps, such an integer sets, any other present
// value (null, a text, a fraction) clears.
[[nodiscard]] SettingsUpdate read_settings_update(const Json& body);

// Checks the end year against the current year by the local clock (from the next year to it +
// 100; outside, "Choose a year from {next year} to {year + 100}."), then
// updates the first settings row in one transaction and answers it as {id, birth_year,
// projection_end_year, default_account_id, created_at, updated_at}. The row is updated even
// when nothing is given, so `updated_at` is always refreshed. Never inserts a row.
[[nodiscard]] WriteResult<Json> edit_settings(const DbConnection& conn, const SettingsUpdate& update);

// The first settings row, every column; no row is the database's "Query returned no rows".
[[nodiscard]] SqlResult<Json> first_settings_row(const DbConnection& conn);

}  // namespace tr
