#include "db-writer/preview/projected_copy.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <thread>

#include "db-loader/inputs.h"
#include "db-loader/load_error.h"
#include "db-writer/editor/request.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

// A new, empty, private database: read-write, create, URI names, no mutex.
constexpr int kInMemoryOpenFlags = 0x8046;
static_assert(kInMemoryOpenFlags ==
              (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX));
constexpr int kBackupPagesPerStep = 256;
// The same bound every statement has on a busy database.
constexpr std::chrono::milliseconds kBackupBusyLimit{DbConnection::kBusyTimeoutMs};

struct BackupFinisher {
  void operator()(sqlite3_backup* b) const { sqlite3_backup_finish(b); }
};
using BackupHandle = std::unique_ptr<sqlite3_backup, BackupFinisher>;

// The failure `rc` of the copy, read off the copy's connection once the backup has finished
// (which is where SQLite leaves it); a code the connection does not hold is given plainly.
SqliteError copy_failure(sqlite3* copy, int rc) {
  if (sqlite3_errcode(copy) == (rc & 0xff)) return SqliteError::from_handle(copy, rc);
  return SqliteError::failure(rc, std::nullopt);
}

}  // namespace

WriteResult<DbConnection> copy_into_memory(const DbConnection& live) {
  auto copy = DbConnection::open(":memory:", kInMemoryOpenFlags);
  if (!copy) return std::unexpected(WriteError::sqlite(std::move(copy.error())));
  {
    BackupHandle backup(sqlite3_backup_init(copy->raw(), "main", live.raw(), "main"));
    if (!backup) {
      return std::unexpected(WriteError::sqlite(SqliteError::from_handle(copy->raw(), sqlite3_errcode(copy->raw()))));
    }
    // A database that stays busy or locked is given up on after the busy timeout, counted from
    // the last step that copied something, rather than waited for forever.
    auto last_progress = std::chrono::steady_clock::now();
    for (;;) {
      const int rc = sqlite3_backup_step(backup.get(), kBackupPagesPerStep);
      if (rc == SQLITE_DONE) break;
      if (rc == SQLITE_OK) {
        last_progress = std::chrono::steady_clock::now();
        continue;
      }
      const bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
      if (busy && std::chrono::steady_clock::now() - last_progress < kBackupBusyLimit) {
        std::this_thread::yield();
        continue;
      }
      sqlite3_backup_finish(backup.release());
      return std::unexpected(WriteError::sqlite(copy_failure(copy->raw(), rc)));
    }
    if (const int rc = sqlite3_backup_finish(backup.release()); rc != SQLITE_OK) {
      return std::unexpected(WriteError::sqlite(copy_failure(copy->raw(), rc)));
    }
  }
  if (auto on = set_foreign_keys(*copy, true); !on) return std::unexpected(WriteError::sqlite(std::move(on.error())));
  return std::move(*copy);
}

WriteResult<std::pair<ProjectionInputs, ProjectionResult>> load_and_project(const DbConnection& conn, Date start,
                                                                            Date end) {
  auto inputs = load_inputs_from_connection(conn, start, std::nullopt);
  if (!inputs) return std::unexpected(invalid_input("projection load: " + inputs.error().text()));
  ProjectionResult projection = run_projection(*inputs, start, end, std::nullopt);
  return std::pair{std::move(*inputs), std::move(projection)};
}

}  // namespace tr
