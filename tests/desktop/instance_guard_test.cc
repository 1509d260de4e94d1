// The single-instance guard against stand-ins for other copies: small programs started from a copy
// of a dummy under the program's names.
#include "desktop/shell/instance_guard.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "tests/desktop/program_harness.h"

namespace tr {
namespace {

using Clock = std::chrono::steady_clock;
using test::DummyCopy;

bool listed(pid_t pid) {
  auto copies = find_other_copies();
  return std::ranges::find(copies, pid) != copies.end();
}

TEST(InstanceGuard, NoOtherCopyEndsAtOnceWithoutSignals) {
  ASSERT_TRUE(find_other_copies().empty()) << "another copy of the program runs on this machine";
  auto start = Clock::now();
  EXPECT_TRUE(end_other_copies());
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
}

TEST(InstanceGuard, RecognisesCopiesByExecutableName) {
  struct Case {
    const char* name;
    bool copy;
  };
  const Case cases[] = {
      {"tallyroost", true},
      {"Tallyroost.EXE", true},
      {"TALLYROOST.exe", true},
      {"tallyroost-desk", true},
      {"tallyroost-desk.exe", true},
      {"Tallyroost (2).exe", false},
      {"tallyroost2", false},
  };
  for (const Case& c : cases) {
    DummyCopy dummy(false, c.name);
    EXPECT_EQ(listed(dummy.process().pid()), c.copy) << c.name;
  }
}

TEST(InstanceGuard, FindsACopyWhoseExecutableWasReplaced) {
  DummyCopy dummy(false);
  std::filesystem::remove(dummy.folder() / "tallyroost");
  EXPECT_TRUE(listed(dummy.process().pid()));
}

TEST(InstanceGuard, IgnoresAnotherUsersCopy) {
  if (::getuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
  test::TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                               ~std::filesystem::perms::group_write);
  std::filesystem::path exe = dir.path() / "tallyroost";
  std::filesystem::copy_file(TR_DUMMY_COPY_PATH, exe);
  std::filesystem::permissions(exe, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                        std::filesystem::perms::others_exec);
  test::ChildProcess other("/usr/bin/setpriv",
                           {"--reuid=65534", "--regid=65534", "--clear-groups", exe.string(), "obey"});
  ASSERT_EQ(other.read_line(), "ready");
  EXPECT_FALSE(listed(other.pid()));
  EXPECT_TRUE(end_other_copies());
  EXPECT_TRUE(other.running());
}

TEST(InstanceGuard, ACopyThatObeysIsEndedAtOnce) {
  DummyCopy dummy(false);
  ASSERT_TRUE(listed(dummy.process().pid()));
  auto start = Clock::now();
  EXPECT_TRUE(end_other_copies());
  // Well before the 5-second deadline: no forced end was needed.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  EXPECT_TRUE(dummy.process().ended_by(SIGTERM));
}

TEST(InstanceGuard, ACopyThatIgnoresTheRequestIsKilledAtTheDeadline) {
  DummyCopy stubborn(true);
  DummyCopy obedient(false);
  auto start = Clock::now();
  EXPECT_TRUE(end_other_copies());
  EXPECT_GE(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(stubborn.process().ended_by(SIGKILL));
  EXPECT_TRUE(obedient.process().ended_by(SIGTERM));
}

}  // namespace
}  // namespace tr
