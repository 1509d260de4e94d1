// The page's built file names, read from frontend/page-files.txt (their one list).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tr::test {

// The source tree's frontend/dist, where the page's build writes them.
[[nodiscard]] std::filesystem::path page_dist();

// The served paths ("/index.html", "/assets/…", "/fonts/…"), in the list's order.
[[nodiscard]] std::vector<std::string> page_paths();

// The one served path that ends with `extension` (".js", ".css").
[[nodiscard]] std::string page_path_ending(const std::string& extension);

}  // namespace tr::test
