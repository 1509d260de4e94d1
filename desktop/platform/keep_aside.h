// Moving a file that must not be replaced silently out of the way, under a new name beside it.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tr {

// Renames `path` to "<path>.<tag>.XXXXXX" (a name made exclusively, so no earlier file is
// replaced). Gives the new name, or the operating system's error text; on failure `path` is
// left as it was.
[[nodiscard]] std::expected<std::string, std::string> keep_aside(const std::filesystem::path& path,
                                                                 std::string_view tag);

}  // namespace tr
