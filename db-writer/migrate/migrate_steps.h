// The numbered upgrade steps behind `migrate::run`. Step k turns the shape of version k - 1
// into that of version k; each runs on the migration connection inside the one migration
// transaction, with foreign-key enforcement off, and never stores a version itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "db-loader/sqlite.h"
#include "db-writer/store/write_error.h"

namespace tr::migrate {

[[nodiscard]] WriteResult<void> upgrade_to_v1(const DbConnection& conn);
[[nodiscard]] WriteResult<void> upgrade_to_v2(const DbConnection& conn);
[[nodiscard]] WriteResult<void> upgrade_to_v3(const DbConnection& conn);
[[nodiscard]] WriteResult<void> upgrade_to_v4(const DbConnection& conn);
[[nodiscard]] WriteResult<void> upgrade_to_v5(const DbConnection& conn);
[[nodiscard]] WriteResult<void> upgrade_to_v6(const DbConnection& conn);
[[nodiscard]] WriteResult<void> upgrade_to_v7(const DbConnection& conn);
[[nodiscard]] WriteResult<void> upgrade_to_v8(const DbConnection& conn);

// The account a one-time transfer without a From account is paid from in the upgrade to
// version 8: the settings' default account, else the first checking account, else the first
// account; active ones only where the accounts table knows activity.
struct PayFromAccount {
  int64_t id;
  std::string name;
};
[[nodiscard]] SqlResult<std::optional<PayFromAccount>> pick_default_pay_from_account(const DbConnection& conn);

// One step and the version it brings the database to; it runs only when the stored version
// is below that number.
struct UpgradeStep {
  int64_t version;
  WriteResult<void> (*run)(const DbConnection& conn);
};

// The steps 1 to 8, in order.
[[nodiscard]] std::span<const UpgradeStep> upgrade_steps();

// `migrate::run` over the given steps (tests pass steps that fail on purpose).
[[nodiscard]] WriteResult<void> run_with_steps(const DbConnection& conn, std::span<const UpgradeStep> steps);

// Runs, in order, every step above `from_version` and stores version 8, all in one
// deferred transaction that is rolled back on any failure.
[[nodiscard]] WriteResult<void> run_migration_steps(const DbConnection& conn, int64_t from_version,
                                                    std::span<const UpgradeStep> steps);

}  // namespace tr::migrate
