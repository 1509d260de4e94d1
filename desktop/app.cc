#include "desktop/app.h"

#include <cstdlib>

namespace tr {

std::expected<std::filesystem::path, std::string> App::app_data_dir() const {
  std::filesystem::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::unexpected(std::string("could not find the home folder"));
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / "com.tallyroost";
}

}  // namespace tr
