// The single-instance guard against stand-ins for other copies: small programs started from a copy
// of a dummy under the program's names.
#include "desktop/services/instance_guard.h"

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

// A deadline short enough that a test of it is quick. The pause is the program's own: the pass after
// the forced end is the last, and a killed copy needs that long to be gone on a busy machine (a copy
// built with AddressSanitizer takes a while to tear down its memory).
constexpr EndCopiesWaits kQuick{std::chrono::milliseconds(300), EndCopiesWaits{}.pause};

TEST(InstanceGuard, NoOtherCopyEndsAtOnceWithoutSignals) {
  ASSERT_TRUE(find_other_copies().empty()) << "another copy of the program runs on this machine";
  // With nothing to end the guard neither pauses nor waits: an hour's pause would hold the test.
  EXPECT_TRUE(end_other_copies({std::chrono::hours(1), std::chrono::hours(1)}));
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
  // A deadline far off: the copy ends by the request alone, no forced end is needed.
  EXPECT_TRUE(end_other_copies({std::chrono::minutes(1), std::chrono::milliseconds(20)}));
  EXPECT_TRUE(dummy.process().ended_by(SIGTERM));
}

// A stubborn copy and an obedient one: the guard waits out the deadline, then kills the stubborn.
void expect_killed_at_the_deadline(const EndCopiesWaits& waits) {
  DummyCopy stubborn(true);
  DummyCopy obedient(false);
  auto start = Clock::now();
  EXPECT_TRUE(end_other_copies(waits));
  EXPECT_GE(Clock::now() - start, waits.deadline);
  EXPECT_TRUE(stubborn.process().ended_by(SIGKILL));
  EXPECT_TRUE(obedient.process().ended_by(SIGTERM));
}

TEST(InstanceGuard, ACopyThatIgnoresTheRequestIsKilledAtTheDeadline) { expect_killed_at_the_deadline(kQuick); }

// The same with the program's own five seconds.
TEST(InstanceGuardRealWait, ACopyThatIgnoresTheRequestIsKilledAtTheFiveSecondDeadline) {
  expect_killed_at_the_deadline({});
  EXPECT_EQ(EndCopiesWaits{}.deadline, std::chrono::seconds(5));
}

}  // namespace
}  // namespace tr
