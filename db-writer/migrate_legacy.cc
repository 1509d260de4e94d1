// Upgrade steps from databases older than version 7. Not carried over yet: each answers a
// clear stop, so such a database stays untouched at its version until they are.
#include <string>

#include "db-writer/migrate_steps.h"

namespace tr::migrate {

namespace {

WriteResult<void> not_yet(int version) {
  return std::unexpected(WriteError::invalid("schema v" + std::to_string(version) +
                                             " upgrade stopped: this build cannot yet upgrade a database older "
                                             "than version 7"));
}

}  // namespace

WriteResult<void> upgrade_to_v1(const DbConnection&) { return not_yet(1); }
WriteResult<void> upgrade_to_v2(const DbConnection&) { return not_yet(2); }
WriteResult<void> upgrade_to_v3(const DbConnection&) { return not_yet(3); }
WriteResult<void> upgrade_to_v4(const DbConnection&) { return not_yet(4); }
WriteResult<void> upgrade_to_v5(const DbConnection&) { return not_yet(5); }
WriteResult<void> upgrade_to_v6(const DbConnection&) { return not_yet(6); }
WriteResult<void> upgrade_to_v7(const DbConnection&) { return not_yet(7); }

}  // namespace tr::migrate
