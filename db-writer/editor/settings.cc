/*
 * Turns a request body into a settings change and applies it to the lowest-id row of
 * `user_settings`. read_settings_update only parses. edit_settings validates the end year, then in
 * one transaction finds the row, updates it, re-reads it and commits. first_settings_row reads
 * that same row with every column.
 */
#include "db-writer/editor/settings.h"

#include <string>
#include <utility>

#include "db-loader/rows_json.h"
#include "db-writer/editor/request.h"
#include "engine/dates.h"

namespace tr {

namespace {

constexpr int64_t kEndYearSpan = 100;

// The end year may run from next year through this year + 100: the forecast ends with January of
// it, so this year's January would leave no month to forecast. Both refusals name the range, as
// the Settings screen does.
WriteResult<void> check_end_year(int64_t year) {
  // With the current year Y, the years Y + 1 through Y + 100 pass and Y itself is refused.
  const int64_t now = static_cast<int>(today_local().year());
  if (year <= now || year > now + kEndYearSpan) {
    return std::unexpected(invalid_input("Choose a year from " + std::to_string(now + 1) + " to " +
                                         std::to_string(now + kEndYearSpan) + "."));
  }
  return {};
}

}  // namespace

SettingsUpdate read_settings_update(const Json& body) {
  SettingsUpdate u;
  // A non-object body yields no years and leaves the account as Keep.
  if (!body.is_object()) return u;
  u.birth_year = i64_member(body, "birth_year");
  u.projection_end_year = i64_member(body, "projection_end_year");
  // A present key that is not an integer, such as null or "5", clears the account.
  if (auto it = body.find("default_account_id"); it != body.end()) {
    if (auto id = json_i64(*it)) {
      u.default_account = SettingsUpdate::AccountChange::Set;
      u.default_account_id = *id;
    } else {
      u.default_account = SettingsUpdate::AccountChange::Clear;
    }
  }
  return u;
}

WriteResult<Json> edit_settings(const DbConnection& conn, const SettingsUpdate& update) {
  // Before any database access, so a bad year reads the same whatever the database holds.
  if (update.projection_end_year) {
    if (auto ok = check_end_year(*update.projection_end_year); !ok) return std::unexpected(ok.error());
  }

  auto tx = lift(Transaction::begin(conn));
  if (!tx) return std::unexpected(tx.error());

  auto row_id = conn.query_row("SELECT id FROM user_settings ORDER BY id LIMIT 1", {},
                               [](const Statement& s) { return s.get_i64(0); });
  // Any failure here, a missing row included, is answered as not initialised.
  if (!row_id) return std::unexpected(invalid_input("user settings not initialised"));

  // The flag in ?5 is needed because ?3 is NULL both when keeping and when clearing; COALESCE
  // could not tell those apart, so the CASE keeps the column only when the flag is 0.
  const bool account_given = update.default_account != SettingsUpdate::AccountChange::Keep;
  const SqlParam account = update.default_account == SettingsUpdate::AccountChange::Set
                               ? SqlParam{update.default_account_id}
                               : SqlParam{nullptr};
  auto updated = lift(conn.execute(
      "UPDATE user_settings SET birth_year = COALESCE(?1, birth_year), "
      "projection_end_year = COALESCE(?2, projection_end_year), "
      "default_account_id = CASE WHEN ?5 THEN ?3 ELSE default_account_id END WHERE id = ?4",
      {opt_param(update.birth_year), opt_param(update.projection_end_year), account, *row_id,
       int64_t{account_given ? 1 : 0}}));
  if (!updated) return std::unexpected(updated.error());

  auto rows = lift(query_rows_as_json(
      conn,
      "SELECT id, birth_year, projection_end_year, default_account_id, created_at, updated_at "
      "FROM user_settings WHERE id = ?1",
      {*row_id}));
  if (!rows) return std::unexpected(rows.error());
  // The row was just found by this id, but an empty result still answers with the database's
  // no-rows error.
  if (rows->empty()) return std::unexpected(WriteError::sqlite(SqliteError::no_rows()));

  // The commit comes only after the re-read succeeds, so a failed re-read returns before anything
  // is committed.
  if (auto committed = lift(tx->commit()); !committed) return std::unexpected(committed.error());
  return std::move(rows->front());
}

SqlResult<Json> first_settings_row(const DbConnection& conn) {
  auto found = query_rows_as_json(conn, "SELECT * FROM user_settings ORDER BY id LIMIT 1", {});
  if (!found) return found;
  if (found->empty()) return std::unexpected(SqliteError::no_rows());
  return std::move(found->front());
}

}  // namespace tr
