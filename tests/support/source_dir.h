// The source tree the tests were built from, where they find their data files (tests/golden,
// frontend/dist, frontend/page-files.txt).
#pragma once

#include <filesystem>

namespace tr::test {

[[nodiscard]] std::filesystem::path source_dir();

}  // namespace tr::test
