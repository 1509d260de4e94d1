// A temporary folder removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tr::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The names in a folder, sorted.
[[nodiscard]] std::vector<std::string> files_in(const std::filesystem::path& dir);

// A file's whole contents ("" when it cannot be read).
[[nodiscard]] std::string bytes_of(const std::filesystem::path& path);

}  // namespace tr::test
