/*
 * Creates a uniquely named folder under the system temp directory on construction and removes it
 * with its contents on destruction. Two helpers read a folder's names and a file's bytes.
 */
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tr::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tallyroost-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so tmpl holds the created folder's name
  // afterwards.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner permissions are added first so that remove_all can enter folders a test made read-only.
  // Both calls report through ec, so the destructor does not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> files_in(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  // directory_iterator gives no set order, so the names are sorted to make the list comparable.
  std::sort(out.begin(), out.end());
  return out;
}

std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace tr::test
