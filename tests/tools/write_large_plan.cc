// Writes the large test plan into a new database file, for measuring the page against a plan of
// realistic size: write_large_plan PATH (PATH must not exist yet).
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tests/support/large_plan.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
    return 2;
  }
  const std::filesystem::path path = argv[1];
  if (std::filesystem::exists(path)) {
    std::fprintf(stderr, "%s exists already\n", argv[1]);
    return 1;
  }
  try {
    tr::DbConnection conn = tr::test::open_v8_db(path.string());
    tr::test::build_large_plan(conn);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_large_plan: %s\n", e.what());
    return 1;
  }
  return 0;
}
