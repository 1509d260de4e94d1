#include "db-writer/store/schema_create.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "db-loader/sqlite.h"
#include "db-writer/migrate/migrate.h"
#include "db-writer/store/schema.h"

namespace tr {

namespace {

bool names_existing_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

WriteError move_failure(const std::string& path, int err) {
  return WriteError::invalid("could not move the new database into " + path + " (" + std::strerror(err) + ")");
}

}  // namespace

WriteResult<void> move_new_database(const std::string& work, const std::string& path) {
  if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return {};
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // The file system cannot rename without replacing: a hard link refuses an existing name too.
    if (::link(work.c_str(), path.c_str()) == 0) {
      ::unlink(work.c_str());
      return {};
    }
    err = errno;
  }
  if (err == EEXIST) {
    ::unlink(work.c_str());
    return {};
  }
  return std::unexpected(move_failure(path, err));
}

WriteResult<void> create_fresh_db(const std::string& path) {
  if (names_existing_file(path)) return {};

  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      return std::unexpected(
          WriteError::invalid("could not create the folder " + folder.string() + " (" + ec.message() + ")"));
    }
  }

  std::string work = path + ".creating";
  ::unlink(work.c_str());  // left by an interrupted earlier start, or absent
  // Made anew, never through a link planted under that name.
  int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    return std::unexpected(
        WriteError::invalid("could not create the new database " + work + " (" + std::strerror(errno) + ")"));
  }
  ::close(fd);

  {
    auto conn = DbConnection::open(work, DbConnection::kReadWriteCreate | SQLITE_OPEN_NOFOLLOW);
    if (!conn) return std::unexpected(WriteError::sqlite(conn.error()));
    // On failure the open transaction rolls back when the connection closes.
    if (auto r = conn->execute_batch(fresh_db_batch_sql()); !r) return std::unexpected(WriteError::sqlite(r.error()));
    if (auto r = migrate::run(*conn); !r) return std::unexpected(r.error());
  }

  return move_new_database(work, path);
}

}  // namespace tr
