/*
 * Reads the frontend's list of built page files and turns each listed name into a served path with
 * a leading slash. page_paths throws when the list cannot be opened, and page_path_ending builds
 * on it and demands exactly one match.
 */
#include "tests/support/page_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/source_dir.h"

namespace tr::test {
namespace {

std::filesystem::path frontend() { return source_dir() / "frontend"; }

}  // namespace

std::filesystem::path page_dist() { return frontend() / "dist"; }

std::vector<std::string> page_paths() {
  std::ifstream in(frontend() / "page-files.txt");
  if (!in) throw std::runtime_error("cannot read " + (frontend() / "page-files.txt").string());
  std::vector<std::string> paths;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string path;
    // Only a line's first word counts: blank lines, lines of spaces and lines whose first word
    // starts with '#' are skipped, so "assets/app.js # note" gives "/assets/app.js".
    if (!(words >> path) || path.starts_with('#')) continue;
    paths.push_back("/" + path);
  }
  return paths;
}

std::string page_path_ending(const std::string& extension) {
  std::string found;
  int count = 0;
  for (const std::string& path : page_paths()) {
    if (path.ends_with(extension)) {
      found = path;
      ++count;
    }
  }
  // Both no match and two or more matches throw, with the count in the message.
  if (count != 1) throw std::runtime_error("page-files.txt lists " + std::to_string(count) + " files ending with " + extension);
  return found;
}

}  // namespace tr::test
