// The namespaces the tests that start the program run in: their own /tmp still shows the
// checkout and the build tree, wherever the clone lives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/desktop/program_harness.h"
#include "tests/support/source_dir.h"

namespace tr {
namespace {

using test::RunInOwnProcessNamespace;

TEST(OwnNamespace, KeepsTheEntryOfTmpThatHoldsEachPath) {
  struct Case {
    const char* name;
    std::vector<std::filesystem::path> paths;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases{
      {"nothing under /tmp", {"/work/clone/build/tallyroost", "/home/u/src"}, {}},
      {"a clone under /tmp, once for its build tree and its sources",
       {"/tmp/tr-clone/build/release/tallyroost", "/tmp/tr-clone", "/tmp/tr-clone/build/release/tests"},
       {"tr-clone"}},
      {"a build tree apart from its sources", {"/tmp/build/tallyroost", "/tmp/src"}, {"build", "src"}},
      {"a path that only passes through /tmp", {"/tmp/../work/clone"}, {}},
      {"/tmp itself, and a folder named tmp elsewhere", {"/tmp", "/tmp/", "/work/tmp/x"}, {}},
      {"a relative path", {"tmp/x"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunInOwnProcessNamespace::tmp_entries_holding(c.paths), c.kept) << c.name;
  }
}

// From a clone under /tmp, the test's own /tmp used to hide everything the test starts or reads.
TEST(OwnNamespace, TheProgramTheStandInAndTheCheckoutAreInSight) {
  EXPECT_TRUE(std::filesystem::exists(TR_PROGRAM_PATH)) << TR_PROGRAM_PATH;
  EXPECT_TRUE(std::filesystem::exists(TR_DUMMY_COPY_PATH)) << TR_DUMMY_COPY_PATH;
  EXPECT_TRUE(std::filesystem::exists(test::source_dir() / "tests" / "CMakeLists.txt")) << test::source_dir();
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::read_symlink("/proc/self/exe", ec))) << ec.message();
}

}  // namespace
}  // namespace tr
