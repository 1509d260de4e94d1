#include "db-writer/migrate/migrate.h"

#include "db-loader/load_error.h"
#include "db-writer/migrate/migrate_steps.h"
#include "db-writer/store/store_helpers.h"

namespace tr::migrate {

namespace {

constexpr UpgradeStep kSteps[] = {
    {1, upgrade_to_v1}, {2, upgrade_to_v2}, {3, upgrade_to_v3}, {4, upgrade_to_v4},
    {5, upgrade_to_v5}, {6, upgrade_to_v6}, {7, upgrade_to_v7}, {8, upgrade_to_v8},
};

// The schema version lives in SQLite's user_version header field, read as an integer.
SqlResult<int64_t> stored_version(const DbConnection& conn) {
  return conn.query_row("PRAGMA user_version", {}, [](const Statement& s) { return s.get_i64(0); });
}

}  // namespace

std::span<const UpgradeStep> upgrade_steps() { return kSteps; }

WriteResult<void> run_migration_steps(const DbConnection& conn, int64_t from_version,
                                      std::span<const UpgradeStep> steps) {
  auto tx = Transaction::begin(conn);
  if (!tx) return std::unexpected(WriteError::sqlite(tx.error()));

  // Another connection may have finished the migration since the caller read the version.
  auto current = stored_version(conn);
  if (!current) return std::unexpected(WriteError::sqlite(current.error()));
  if (*current >= kSchemaVersion) return lift(tx->commit());
  // The version read inside the transaction replaces the caller's `from_version`, so only the
  // steps still missing run.
  from_version = *current;

  for (const UpgradeStep& step : steps) {
    // With a stored version of 5, steps 1 to 5 are skipped and 6, 7 and 8 run in table order.
    if (from_version >= step.version) continue;
    if (auto r = step.run(conn); !r) return r;  // the transaction rolls back as it goes
  }
  if (auto r = set_user_version_current(conn); !r) return std::unexpected(WriteError::sqlite(r.error()));
  return lift(tx->commit());
}

WriteResult<void> run_with_steps(const DbConnection& conn, std::span<const UpgradeStep> steps) {
  auto version = stored_version(conn);
  if (!version) return std::unexpected(WriteError::sqlite(version.error()));
  if (*version >= kSchemaVersion) return {};

  auto enforced = conn.query_row("PRAGMA foreign_keys", {}, [](const Statement& s) { return s.get_flag(0); });
  if (!enforced) return std::unexpected(WriteError::sqlite(enforced.error()));
  if (!*enforced) return run_migration_steps(conn, *version, steps);

  if (auto off = set_foreign_keys(conn, false); !off) return std::unexpected(WriteError::sqlite(off.error()));
  auto outcome = run_migration_steps(conn, *version, steps);
  // Enforcement comes back on whether the steps succeeded or not; a failure to restore it is
  // answered in place of their outcome.
  if (auto on = set_foreign_keys(conn, true); !on) return std::unexpected(WriteError::sqlite(on.error()));
  return outcome;
}

WriteResult<void> run(const DbConnection& conn) { return run_with_steps(conn, upgrade_steps()); }

}  // namespace tr::migrate
