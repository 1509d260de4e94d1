#include "db-writer/store/open_rw.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "db-loader/load_error.h"
#include "db-writer/migrate/migrate.h"
#include "db-writer/store/ensure_schema.h"
#include "db-writer/store/store_helpers.h"

namespace tr {

namespace {

WriteError backup_failure(const std::string& copy_path, const std::string& cause) {
  return WriteError::invalid("could not write the pre-migration backup to " + copy_path + " (" + cause +
                             "). Tallyroost needs to update this database's format and will not do that without "
                             "saving a copy first — free up disk space or fix permissions on that folder, then "
                             "reopen.");
}

// Where the copy goes: beside the file the connection has open. A plain path names it as the
// caller wrote it; a URI is resolved to SQLite's own file name of the database.
std::string copy_target(const DbConnection& conn, std::string_view path) {
  if (path.starts_with("file:")) {
    if (const char* file = sqlite3_db_filename(conn.raw(), "main"); file != nullptr && *file != '\0') {
      return backup_path(file);
    }
  }
  return backup_path(path);
}

// Copies the open database page by page through SQLite's backup interface into a new file
// beside the copy, then renames it over the copy. A raw copy of an open database could be
// torn, and a failed copy must never destroy the previous one.
WriteResult<void> write_safety_copy(const DbConnection& conn, const std::string& copy_path) {
  // A new name no one else holds (made exclusively), opened without following a link.
  std::string work = copy_path + ".XXXXXX";
  int fd = mkstemp(work.data());
  if (fd < 0) return std::unexpected(backup_failure(copy_path, std::strerror(errno)));
  ::close(fd);

  std::string cause;
  {
    auto dest = DbConnection::open(work, DbConnection::kReadWriteCreate | SQLITE_OPEN_NOFOLLOW);
    if (!dest) {
      cause = dest.error().text();
    } else {
      sqlite3_backup* b = sqlite3_backup_init(dest->raw(), "main", conn.raw(), "main");
      if (b == nullptr) {
        cause = SqliteError::from_handle(dest->raw(), sqlite3_errcode(dest->raw())).text();
      } else {
        sqlite3_backup_step(b, -1);
        int rc = sqlite3_backup_finish(b);
        if (rc != SQLITE_OK) cause = SqliteError::from_handle(dest->raw(), rc).text();
      }
    }
  }  // the copy's connection is closed before the rename
  if (cause.empty() && std::rename(work.c_str(), copy_path.c_str()) != 0) cause = std::strerror(errno);
  if (!cause.empty()) {
    // The copy's journal too: a copy that ran out of room leaves it behind.
    ::unlink(work.c_str());
    ::unlink((work + "-journal").c_str());
    return std::unexpected(backup_failure(copy_path, cause));
  }
  return {};
}

bool is_work_suffix(std::string_view s) {
  if (s.ends_with("-journal")) s.remove_suffix(8);
  return s.size() == 6 && std::ranges::all_of(s, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
         });
}

}  // namespace

std::string backup_path(std::string_view path) {
  std::string p(path);
  p += ".pre-migration.bak";
  return p;
}

void remove_safety_copy_leftovers(std::string_view db_path) {
  const std::filesystem::path copy(backup_path(db_path));
  const std::string prefix = copy.filename().string() + ".";
  std::filesystem::path folder = copy.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || !is_work_suffix(std::string_view(name).substr(prefix.size()))) continue;
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;  // never ours
    ::unlink(it->path().c_str());
  }
}

WriteResult<DbConnection> open_rw(std::string_view path) {
  auto conn = DbConnection::open(path, DbConnection::kReadWriteUri);
  if (!conn) return std::unexpected(WriteError::sqlite(conn.error()));
  if (auto r = set_foreign_keys(*conn, true); !r) return std::unexpected(WriteError::sqlite(r.error()));

  auto version = conn->query_row("PRAGMA user_version", {}, [](const Statement& s) { return s.get_i64(0); });
  if (!version) return std::unexpected(WriteError::sqlite(version.error()));
  if (*version > kSchemaVersion) return std::unexpected(WriteError::invalid(schema_too_new_text(*version, kSchemaVersion)));
  if (*version < kSchemaVersion) {
    if (auto r = write_safety_copy(*conn, copy_target(*conn, path)); !r) return std::unexpected(r.error());
  }

  if (auto r = ensure_schema(*conn); !r) return std::unexpected(r.error());
  if (auto r = migrate::run(*conn); !r) return std::unexpected(r.error());
  return std::move(*conn);
}

}  // namespace tr
