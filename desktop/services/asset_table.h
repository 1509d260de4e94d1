// The embedded page: the nine files the web view may ask for, decompressed on request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tr {

struct Asset {
  std::string_view content_type;
  std::string bytes;
};

// The file served at `path` (exactly as the web view asks for it, such as "/index.html" or
// "/fonts/Sora-Regular.ttf"); nothing for any path outside the table.
[[nodiscard]] std::optional<Asset> find_asset(std::string_view path);

}  // namespace tr
