/*
 * Reserves a fresh name beside the file with mkstemp, then renames the file onto it. If the rename
 * fails, the empty reserved file is removed again.
 */
#include "desktop/platform/keep_aside.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace tr {

std::expected<std::string, std::string> keep_aside(const std::filesystem::path& path, std::string_view tag) {
  std::string aside = path.string() + "." + std::string(tag) + ".XXXXXX";
  int fd = ::mkstemp(aside.data());
  if (fd < 0) return std::unexpected(std::system_category().message(errno));
  ::close(fd);
  // The rename replaces the empty placeholder that mkstemp just created.
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    // Kept before unlink, which may change errno.
    int err = errno;
    ::unlink(aside.c_str());
    return std::unexpected(std::system_category().message(err));
  }
  return aside;
}

}  // namespace tr
